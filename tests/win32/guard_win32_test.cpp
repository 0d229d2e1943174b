// The password guard's Windows side, in-process under Wine: window facts,
// MSAA answers from a worker thread, a hanging program, the guard following
// focus events raised with NotifyWinEvent, desktop switches, and the global
// hotkey. (Wine raises no focus events by itself; another program's
// accessibility and a real secure desktop are out of reach here.)
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "guard/InputGuard.h"
#include "tools/pwfields/SecretAccessible.h"
#include "ui/Application.h"
#include "win32/Pump.h"
#include "ui/FocusInspector.h"
#include "ui/Hotkey.h"
#include "ui/SystemEvents.h"

namespace {

using win32test::PumpUntil;
// The default wait for AskAndWait and the pumps below, taken from the shared pump helper rather
// than chosen per test.
constexpr DWORD kBoundMs = win32test::kPumpBoundMs;

// Window handles go through the ui and guard interfaces as plain integers; this turns an HWND into
// that form without changing its value.
std::uintptr_t Id(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

// A window with an ordinary edit, a password edit and a protected custom
// control (whose thread, like any program that serves accessible objects,
// has COM).
class Fields {
public:
    Fields() {
        // Once for the test process's interface thread, kept to the end.
        static const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        (void)com;
        // RegisterClassW runs on every construction. After the first time the class already exists
        // and the call fails, which is ignored, so later windows use the first registration.
        WNDCLASSW wc{};
        wc.lpfnWndProc = pwfields::SecretWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"GuardTestSecret";
        ::RegisterClassW(&wc);
        top = ::CreateWindowExW(0, L"Static", L"fields", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        normal = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, top, nullptr, nullptr, nullptr);
        // Only this edit carries ES_PASSWORD. WindowFactsComeFromClassAndStyle expects
        // PasswordStyle to follow that style bit, not the class.
        password = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 30, 200, 20, top, nullptr,
                                     nullptr, nullptr);
        // The custom control's behaviour comes only from pwfields::SecretWindowProc. The protected
        // MSAA answer expected in the tests below comes from that procedure.
        secret = ::CreateWindowExW(0, L"GuardTestSecret", L"", WS_CHILD | WS_VISIBLE, 0, 60, 200, 20, top, nullptr,
                                   nullptr, nullptr);
    }
    // Destroying the parent also destroys its three child windows, so only top is destroyed here.
    ~Fields() { ::DestroyWindow(top); }
    // Copying is deleted so that two objects never destroy the same window.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;
    HWND top, normal, password, secret;
};

// Returns the answer about hwnd's own client object, or nothing if none came within boundMs. It
// pumps this thread's messages while waiting, so answers delivered as messages can arrive.
std::optional<ui::AccessibilityAnswer> AskAndWait(ui::FocusInspector& inspector, HWND hwnd, DWORD boundMs = kBoundMs) {
    std::optional<ui::AccessibilityAnswer> got;
    std::uint64_t expected = 0;
    // The handler is installed before Ask. It keeps only the answer whose ticket matches the one
    // Ask returned, so a late answer to an earlier question is ignored.
    inspector.OnAnswer = [&](std::uint64_t ticket, const ui::AccessibilityAnswer& a) {
        if (ticket == expected) got = a;
    };
    expected = inspector.Ask({Id(hwnd), ui::kClientObject, ui::kSelfChild});
    PumpUntil([&] { return got.has_value(); }, boundMs);
    return got;
}

TEST(FocusInspectorWin32, WindowFactsComeFromClassAndStyle) {
    Fields f;
    ui::FocusInspector inspector;
    const ui::WindowFacts normal = inspector.ReadWindow(Id(f.normal));
    const ui::WindowFacts password = inspector.ReadWindow(Id(f.password));
    EXPECT_EQ(normal.ClassName, L"Edit");
    EXPECT_FALSE(normal.PasswordStyle);
    EXPECT_EQ(password.ClassName, L"Edit");
    EXPECT_TRUE(password.PasswordStyle);
    EXPECT_EQ(inspector.ReadWindow(Id(f.secret)).ClassName, L"GuardTestSecret");
}

// SetForegroundWindow may be refused, so the test skips instead of failing when the window did not
// come forward. FocusedWindow must then follow a later SetFocus with no event in between.
TEST(FocusInspectorWin32, FocusedWindowIsTheForegroundThreadsFocus) {
    Fields f;
    ::SetForegroundWindow(f.top);
    ::SetFocus(f.password);
    ASSERT_EQ(::GetFocus(), f.password);
    ui::FocusInspector inspector;
    if (::GetForegroundWindow() != f.top) GTEST_SKIP() << "this window could not come to the foreground";
    EXPECT_EQ(inspector.FocusedWindow(), Id(f.password));
    ::SetFocus(f.normal);
    EXPECT_EQ(inspector.FocusedWindow(), Id(f.normal));
}

// The protected control is answered by MSAA, so IsPassword stays unset. The ordinary edit is then
// judged Ordinary from its accessibility answer alone.
TEST(FocusInspectorWin32, MsaaAnswersFromTheWorkerThread) {
    Fields f;
    ui::FocusInspector inspector;
    const auto secret = AskAndWait(inspector, f.secret);
    ASSERT_TRUE(secret.has_value()) << "no answer for the protected control";
    EXPECT_EQ(secret->Protected, std::optional<bool>(true));
    EXPECT_FALSE(secret->IsPassword.has_value()) << "UI Automation is not asked when MSAA answered";
    const auto normal = AskAndWait(inspector, f.normal);
    ASSERT_TRUE(normal.has_value()) << "no answer for the ordinary edit";
    EXPECT_EQ(guard::JudgeAccessibility(*normal), guard::Field::Ordinary);
}

// Records each key-down together with whether keys were shown at that moment, read through hidden.
// The hidden pointer must be set before any key arrives.
struct Recorder final : guard::KeyReceiver {
    std::vector<std::pair<std::uint16_t, bool>> keys;  // key, shown (down while not hidden)
    bool* hidden = nullptr;
    void ReceiveKeyDown(std::uint16_t key, bool) override { keys.emplace_back(key, !*hidden); }
    void ReceiveKeyUp(std::uint16_t, bool) override {}
};

TEST(InputGuardWin32, FollowsFocusEventsAndDesktopSwitches) {
    Fields f;
    ui::FocusInspector inspector;
    bool keysHidden = false, mouseHidden = false;
    Recorder rec;
    rec.hidden = &keysHidden;
    // The test expects keysHidden and mouseHidden to change as the guard decides. The check after
    // each step reads them directly.
    guard::InputGuard guard(inspector, rec, {keysHidden, mouseHidden});
    ui::SystemEventWatcher watcher;
    std::wstring heard;
    // Each event is appended to heard before it reaches the guard, so a failed step can print the
    // events that did arrive.
    watcher.Add([&](const ui::SystemEvent& e) {
        heard += std::to_wstring(int(e.Kind)) + L":" + std::to_wstring(e.Window) + L" ";
        guard.OnSystemEvent(e);
    });
    watcher.Start();

    struct Step {
        HWND window;
        guard::Field expected;
    };
    // The steps alternate between hidden and shown, so each step must change the state. The secret
    // control counts as Password even though it is not an edit.
    for (const Step& s : {Step{f.password, guard::Field::Password}, Step{f.normal, guard::Field::Ordinary},
                          Step{f.secret, guard::Field::Password}, Step{f.normal, guard::Field::Ordinary}}) {
        ::NotifyWinEvent(EVENT_OBJECT_FOCUS, s.window, OBJID_CLIENT, CHILDID_SELF);
        // Focus events arrive through the watcher asynchronously, so the check pumps until the
        // guard's field matches or the bound runs out.
        EXPECT_TRUE(PumpUntil([&] { return guard.FocusField() == s.expected; }))
            << "field of window " << s.window << ": " << int(guard.FocusField()) << " events "
            << testing::PrintToString(heard);
        EXPECT_EQ(keysHidden, s.expected != guard::Field::Ordinary);
    }
    // Under Wine the input desktop is always the user's: a switch event leaves everything shown.
    ::NotifyWinEvent(EVENT_SYSTEM_DESKTOPSWITCH, ::GetDesktopWindow(), OBJID_WINDOW, CHILDID_SELF);
    // Nothing signals that the switch was handled, so this pumps for a fixed 200 ms and then
    // checks.
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(guard.DesktopAway());
    EXPECT_FALSE(mouseHidden);
    watcher.Stop();
}

TEST(GlobalHotkeyWin32, TheSecondHolderIsRefusedAndAPressArrives) {
    const ui::Hotkey key{true, true, true, false, 'H'};
    ui::GlobalHotkey first;
    ASSERT_TRUE(first.Register(key));
    ui::GlobalHotkey second;
    EXPECT_FALSE(second.Register(key)) << "taken by the first";
    EXPECT_FALSE(second.Registered());
    first.Unregister();
    ASSERT_TRUE(second.Register(key)) << "free again once the first let it go";
    int presses = 0;
    second.OnPressed = [&] { ++presses; };

    // The keys pressed as the user would (through the system's input).
    std::vector<INPUT> in;
    // Control, Alt, Shift and H go down in that order and come up in reverse. This is one full
    // press of the combination.
    for (WORD vk : {WORD(VK_CONTROL), WORD(VK_MENU), WORD(VK_SHIFT), WORD('H')}) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        in.push_back(i);
    }
    for (WORD vk : {WORD('H'), WORD(VK_SHIFT), WORD(VK_MENU), WORD(VK_CONTROL)}) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    ASSERT_EQ(::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)), in.size());
    // One down-and-up sequence must give exactly one press within 3 s.
    EXPECT_TRUE(PumpUntil([&] { return presses == 1; }, 3000)) << "presses " << presses;
}

// A program that hangs when asked: its window's thread does not answer for a
// while.
TEST(FocusInspectorWin32, AHangingProgramNeverBlocksAndAFreshWorkerTakesTheNextQuestion) {
    // A manual-reset event, created unset. The other thread waits on it, and Joiner sets it.
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> hung{nullptr};
    std::thread other([&] {
        // A message-only window whose thread then does not pump. Anything sent to it waits until
        // the event is set or 20 s pass.
        HWND w = ::CreateWindowExW(0, L"Static", L"hung", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        hung = w;
        ::WaitForSingleObject(release, 20000);  // not pumping: a hung program
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
        ::DestroyWindow(w);
    });
    // Runs on every way out of the test, including a failed ASSERT. It releases and joins the
    // thread before the std::thread is destroyed, since destroying a joinable std::thread calls
    // std::terminate.
    struct Joiner {
        HANDLE release;
        std::thread& t;
        ~Joiner() {
            ::SetEvent(release);
            t.join();
            ::CloseHandle(release);
        }
    } joiner{release, other};
    // The window must exist before the question can name it.
    ASSERT_TRUE(PumpUntil([&] { return hung.load() != nullptr; }));
    Fields f;
    ui::FocusInspector inspector;
    const DWORD start = ::GetTickCount();
    // The answer cannot come, so this waits the full 1.5 s. Finishing under 3 s shows the wait ran
    // in this thread's pump and was not blocked inside a call to the hung window.
    EXPECT_FALSE(AskAndWait(inspector, hung.load(), 1500).has_value()) << "the hung program cannot answer";
    EXPECT_LT(::GetTickCount() - start, 3000u) << "the interface thread stayed free";
    // The worker is still stuck: the next question goes to a fresh one.
    const auto secret = AskAndWait(inspector, f.secret);
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(secret->Protected, std::optional<bool>(true));
}

}  // namespace
