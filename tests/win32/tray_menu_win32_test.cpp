// The icon's menu on the Win32 backend: the icon's own window owns it and is
// the active window while it is open, keys typed reach it, and the overlay is
// never activated: not by the menu, not by an item that shows a message box,
// not when the box closes.
#include "ui/win32/Win32Util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/System.h"
#include "ui/Tray.h"
#include "win32/Pump.h"

using namespace ui;

namespace {

std::wstring ClassOf(HWND hwnd) {
    wchar_t buf[64] = {};
    ::GetClassNameW(hwnd, buf, 64);
    return buf;
}

// The first visible window of this thread with the class.
HWND VisibleOfThread(const wchar_t* cls) {
    struct Search {
        const wchar_t* cls;
        HWND found;
    } search{cls, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (!::IsWindowVisible(h) || ClassOf(h) != s->cls) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Activations of the overlay, counted in front of its window procedure.
struct ActivationCount {
    int activate = 0;    // WM_ACTIVATE, other than WA_INACTIVE
    int ncActivate = 0;  // WM_NCACTIVATE drawn active
    int setFocus = 0;    // WM_SETFOCUS
};
ActivationCount g_overlay;
WNDPROC g_overlayProc = nullptr;

LRESULT CALLBACK CountActivations(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) ++g_overlay.activate;
    if (msg == WM_NCACTIVATE && wp) ++g_overlay.ncActivate;
    if (msg == WM_SETFOCUS) ++g_overlay.setFocus;
    return ::CallWindowProcW(g_overlayProc, hwnd, msg, wp, lp);
}

// The window that owns the thread's open menu. Windows names it in
// GUITHREADINFO::hwndMenuOwner; Wine names the menu's own window there (a
// window of class #32768, owned by the menu's owner).
HWND MenuOwnerOf(const GUITHREADINFO& info) {
    HWND named = info.hwndMenuOwner;
    if (named && ClassOf(named) == L"#32768") return ::GetWindow(named, GW_OWNER);
    return named;
}

// What a thread timer saw once the menu showed, and the keys it then typed
// (SendInput, as a keyboard gives them).
struct MenuVisit {
    std::vector<WORD> keys;
    bool seen = false;
    HWND menuOwner = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    bool inMenu = false;
};
MenuVisit* g_visit = nullptr;

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

void CALLBACK TypeIntoMenu(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_visit || g_visit->seen || !VisibleOfThread(L"#32768")) return;
    g_visit->seen = true;
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info)) {
        g_visit->menuOwner = MenuOwnerOf(info);
        g_visit->active = info.hwndActive;
        g_visit->inMenu = (info.flags & GUI_INMENUMODE) != 0;
    }
    g_visit->foreground = ::GetForegroundWindow();
    std::vector<INPUT> input;
    for (WORD vk : g_visit->keys) {
        input.push_back(Key(vk, false));
        input.push_back(Key(vk, true));
    }
    ::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Answers each message box an item shows, once it is up.
int g_boxesAnswered = 0;
HWND g_lastBox = nullptr;
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = VisibleOfThread(L"#32770");
    if (!box || box == g_lastBox) return;
    g_lastBox = box;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ++g_boxesAnswered;
}

class TrayMenuWin32 : public ::testing::Test {
protected:
    void TearDown() override {
        g_visit = nullptr;
        Application::Instance().ResetForTests();
    }
};

struct MenuCase {
    const char* what;
    std::vector<WORD> keys;
    int firstClicks;  // clicks of the first item after the menu
    int boxClicks;    // clicks of the item that shows a box
};

TEST_F(TrayMenuWin32, TheIconWindowOwnsTheMenuTakesItsKeysAndTheOverlayIsNeverActivated) {
    Form overlay(FormStyle::Borderless);
    overlay.SetBounds(100, 300, 300, 100);
    overlay.SetClickThrough(true);
    overlay.SetStayOnTop(true);
    overlay.Show();
    HWND overlayWindow = win32::WindowOf(overlay);
    ASSERT_NE(overlayWindow, nullptr);
    g_overlay = {};
    g_boxesAnswered = 0;
    g_lastBox = nullptr;
    g_overlayProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(overlayWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountActivations)));
    ASSERT_NE(g_overlayProc, nullptr);

    MenuItem first(L"&One");
    MenuItem box(L"&Box");
    MenuItem separator(L"-");
    MenuItem last(L"&Last");
    PopupMenu menu;
    menu.Add(first);
    menu.Add(box);
    menu.Add(separator);
    menu.Add(last);
    int firstClicks = 0;
    int boxClicks = 0;
    first.OnClick = [&] { ++firstClicks; };
    box.OnClick = [&] {
        ++boxClicks;
        ShowMessageBox(L"About", L"Taplumo", ui::box::Ok);  // like About: a box over the menu's owner
    };
    TrayIcon tray(overlay);
    tray.SetPopupMenu(&menu);
    HWND trayWindow = ::FindWindowExW(nullptr, nullptr, win32::kTrayClass, nullptr);
    ASSERT_NE(trayWindow, nullptr);

    const UINT_PTR typist = ::SetTimer(nullptr, 0, 30, &TypeIntoMenu);
    const UINT_PTR answerer = ::SetTimer(nullptr, 0, 30, &AnswerBox);
    ASSERT_NE(typist, 0u);
    ASSERT_NE(answerer, 0u);
    // Each one opens the menu again: the keyboard reaches every one of them.
    const MenuCase cases[] = {
        {"arrow down and Return: the first item", {VK_DOWN, VK_RETURN}, 1, 0},
        {"Escape: nothing", {VK_ESCAPE}, 1, 0},
        {"the accelerator of the box item", {'B'}, 1, 1},
        {"arrows up from the last item over the separator: the box item", {VK_UP, VK_UP, VK_RETURN}, 1, 2},
        {"after the second box: the first item", {VK_DOWN, VK_RETURN}, 2, 2},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        MenuVisit visit;
        visit.keys = c.keys;
        g_visit = &visit;
        // Returns once the menu has closed and the chosen item has run.
        ::SendMessageW(trayWindow, win32::kTrayCallbackMessage, win32::kTrayIconId, WM_RBUTTONUP);
        g_visit = nullptr;
        ASSERT_TRUE(visit.seen) << "the menu never showed";
        EXPECT_EQ(visit.menuOwner, trayWindow);
        EXPECT_TRUE(visit.inMenu);
        EXPECT_EQ(visit.active, trayWindow);
        EXPECT_EQ(visit.foreground, trayWindow);
        EXPECT_EQ(firstClicks, c.firstClicks);
        EXPECT_EQ(boxClicks, c.boxClicks);
        EXPECT_EQ(VisibleOfThread(L"#32768"), nullptr) << "the menu stayed open";
        EXPECT_TRUE(win32test::PumpUntil([&] { return !::IsWindowVisible(trayWindow); }))
            << "the icon's window is shown only for its menu";
        EXPECT_NE(::GetForegroundWindow(), overlayWindow);
        EXPECT_NE(::GetActiveWindow(), overlayWindow);
    }

    ::KillTimer(nullptr, typist);
    ::KillTimer(nullptr, answerer);
    EXPECT_EQ(g_boxesAnswered, 2);
    EXPECT_EQ(g_overlay.activate, 0);
    EXPECT_EQ(g_overlay.ncActivate, 0);
    EXPECT_EQ(g_overlay.setFocus, 0);
    ::SetWindowLongPtrW(overlayWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_overlayProc));
}

}  // namespace
