// The notification-area icon: a hidden top-level window of its own receives
// the icon's callback messages and the shell's "TaskbarCreated" broadcast
// (message-only windows get no broadcasts), so the icon comes back when the
// shell restarts. The same window owns the icon's menu.
#include "ui/win32/WindowPeer.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

#include "ui/Application.h"
#include "ui/Tray.h"

namespace ui::win32 {

namespace {

UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

class TrayPeerWin32 final : public TrayPeer {
public:
    explicit TrayPeerWin32(TrayIcon& tray) : tray_(tray) {
        static const ATOM atom = RegisterClassOnce(kTrayClass, &Proc);
        (void)atom;
        TaskbarCreatedMessage();
        // Off the taskbar, fully transparent and click-through, never chosen
        // by the system for the foreground (SetForegroundWindow still brings
        // it there): it is shown (1 x 1 at the cursor) only for its menu.
        HWND hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
                                      kTrayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
        if (!hwnd) {
            ReportLastError(L"CreateWindowExW");
            throw Error(L"Cannot create a window");
        }
        window_.Reset(hwnd);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        if (!::SetLayeredWindowAttributes(hwnd, 0, 0, LWA_ALPHA)) ReportLastError(L"SetLayeredWindowAttributes");
        // Run as administrator, the program sits above the shell's integrity
        // level, and the shell's broadcast reaches it only through the filter.
        if (!::ChangeWindowMessageFilterEx(hwnd, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr))
            ReportLastError(L"ChangeWindowMessageFilterEx");
        LoadProgramIcon();
    }

    ~TrayPeerWin32() override {
        Remove();
        ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    }
    TrayPeerWin32(const TrayPeerWin32&) = delete;
    TrayPeerWin32& operator=(const TrayPeerWin32&) = delete;

    void Apply(Change what) override {
        switch (what) {
            case Change::Visible:
                if (tray_.Visible())
                    Add();
                else
                    Remove();
                break;
            case Change::Text:
                if (added_) Notify(NIM_MODIFY, NIF_TIP);
                break;
            case Change::Picture:
                LoadProgramIcon();
                if (added_) Notify(NIM_MODIFY, NIF_ICON);
                break;
            default: break;
        }
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* peer = reinterpret_cast<TrayPeerWin32*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (peer) {
            if (msg == kTrayCallbackMessage) {
                peer->OnIconMessage(static_cast<UINT>(lp));
                return 0;
            }
            if (msg == TaskbarCreatedMessage() && msg != 0) {
                peer->OnTaskbarCreated();
                return 0;
            }
            if (msg == WM_TIMER && wp == kHideTimer) {
                peer->HideOnceKeysAreUp();
                return 0;
            }
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

    // The tray's icon resource at the small icon size; the system's
    // application icon when the program has none (the tests).
    void LoadProgramIcon() {
        HANDLE icon = ::LoadImageW(::GetModuleHandleW(nullptr), tray_.IconName().c_str(), IMAGE_ICON,
                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
        if (icon) {
            ownedIcon_.Reset(static_cast<HICON>(icon));
            icon_ = ownedIcon_.Get();
        } else {
            ownedIcon_.Reset(nullptr);
            icon_ = ::LoadIconW(nullptr, IDI_APPLICATION);  // shared, never destroyed
        }
    }

    bool Notify(DWORD action, UINT flags) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = window_.Get();
        data.uID = kTrayIconId;
        data.uFlags = flags;
        data.uCallbackMessage = kTrayCallbackMessage;
        data.hIcon = icon_;
        const std::wstring& hint = tray_.Hint();
        const std::size_t n = std::min<std::size_t>(hint.size(), std::size(data.szTip) - 1);
        std::copy_n(hint.data(), n, data.szTip);
        data.szTip[n] = L'\0';
        if (!::Shell_NotifyIconW(action, &data)) {
            ReportLastError(L"Shell_NotifyIconW");
            return false;
        }
        return true;
    }

    void Add() {
        if (added_) return;
        added_ = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    }

    void Remove() {
        if (!added_) return;
        added_ = false;
        Notify(NIM_DELETE, 0);
    }

    // A new shell knows no icon of ours. The message also comes without a
    // restart (e.g. a display change), when the icon is still there.
    void OnTaskbarCreated() {
        added_ = false;
        if (!tray_.Visible()) return;
        added_ = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP) ||
                 Notify(NIM_MODIFY, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    }

    void OnIconMessage(UINT mouse) {
        switch (mouse) {
            case WM_RBUTTONUP: ShowMenu(); break;
            case WM_LBUTTONDBLCLK: {
                TrayIcon& t = tray_;
                Application::Instance().Guard([&t] { t.NotifyDblClick(); });
                break;
            }
            default: break;
        }
    }

    // The icon's own window owns the menu and is the foreground window while
    // it is open (a menu closes only when its owner is in the foreground), so
    // no window the user sees is ever activated. Once the menu has closed,
    // the application's hidden window takes the activation over; the chosen
    // item's click runs; then the window that had the foreground gets it
    // back, unless the item opened a window of ours to work in (the settings
    // window).
    //
    // The icon's window is shown, 1 x 1 and fully transparent, for the time
    // of the menu. Under Wine keys go to the program whose X window has the X
    // input focus, and Wine gives that focus to a window it activates only
    // when the window is on the display. Wine stamps that focus change with
    // the time of the last message the thread took from its queue, and the X
    // server ignores a focus change stamped before the last one (the user's
    // click in another program, say) or after its own clock, which may run a
    // few milliseconds behind Wine's. The icon's messages come as sent
    // messages, which leave that time as it was: so a message of our own is
    // taken first, and the window comes to the foreground once that time is
    // a little in the past.
    // The window stays on the display until the keys that worked the menu
    // are up (hidden, it would leave the X focus to no window, and the
    // release of the key that chose the item would reach no program). It is
    // never shown, moved or hidden while it is the active window, nor does it
    // own a window: Wine would then hand it to the window manager for good,
    // and a window so handed never gets the X focus from Wine again.
    void ShowMenu() {
        if (menuOpen_) return;
        PopupMenu* menu = tray_.GetPopupMenu();
        if (!menu) return;
        UniqueMenu handle = BuildPopupMenu(*menu);
        if (!handle) return;
        HWND owner = window_.Get();
        POINT at{};
        if (!::GetCursorPos(&at)) ReportLastError(L"GetCursorPos");
        menuOpen_ = true;
        ::KillTimer(owner, kHideTimer);
        RememberUserForeground();
        TakeOwnMessage();
        if (!::SetWindowPos(owner, HWND_TOPMOST, at.x, at.y, 1, 1, SWP_NOACTIVATE | SWP_SHOWWINDOW))
            ReportLastError(L"SetWindowPos");
        const DWORD age = ::GetTickCount() - static_cast<DWORD>(::GetMessageTime());
        if (age < kMessageAgeMs) ::Sleep(kMessageAgeMs - age);
        ::SetForegroundWindow(owner);
        const UINT align = ::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        const int chosen = static_cast<int>(::TrackPopupMenuEx(
            handle.Get(), align | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
        ::PostMessageW(owner, WM_NULL, 0, 0);  // lets the menu close properly
        StepAside();
        hideTries_ = 0;
        HideOnceKeysAreUp();
        menuOpen_ = false;
        const auto& items = menu->Items();
        if (chosen > 0 && static_cast<std::size_t>(chosen) <= items.size()) {
            MenuItem* item = items[static_cast<std::size_t>(chosen) - 1];
            Application::Instance().Guard([item] { item->Click(); });
        }
        ReturnUserForeground();
    }

    // Unless a click in another program closed the menu (that program has the
    // foreground now), this process keeps the foreground, on the
    // application's hidden window, for the boxes and windows an item shows.
    void StepAside() {
        if (::GetActiveWindow() == window_.Get()) ::SetActiveWindow(OwnerWindow());
    }

    // Hides the icon's window when no key is held down; else looks again a
    // little later (for five seconds at most).
    void HideOnceKeysAreUp() {
        HWND owner = window_.Get();
        if (!::IsWindowVisible(owner)) return;
        if (AnyKeyDown() && hideTries_++ < kHideTries) {
            if (!::SetTimer(owner, kHideTimer, kHideIntervalMs, nullptr)) ReportLastError(L"SetTimer");
            else return;
        }
        ::KillTimer(owner, kHideTimer);
        StepAside();
        ::ShowWindow(owner, SW_HIDE);
    }

    static bool AnyKeyDown() {
        for (int vk = VK_BACK; vk <= VK_OEM_CLEAR; ++vk)
            if (::GetAsyncKeyState(vk) & 0x8000) return true;
        return false;
    }

    // Posts a message to the icon's window and takes it from the queue: the
    // thread's last message time is now.
    void TakeOwnMessage() {
        if (!::PostMessageW(window_.Get(), WM_NULL, 0, 0)) return;
        MSG msg;
        ::PeekMessageW(&msg, window_.Get(), WM_NULL, WM_NULL, PM_REMOVE);
    }

    TrayIcon& tray_;
    UniqueWindow window_;
    UniqueIcon ownedIcon_;
    HICON icon_ = nullptr;
    bool added_ = false;
    bool menuOpen_ = false;
    int hideTries_ = 0;

    static constexpr UINT_PTR kHideTimer = 1;
    static constexpr UINT kHideIntervalMs = 50;
    static constexpr int kHideTries = 100;
    static constexpr DWORD kMessageAgeMs = 20;
};

}  // namespace

UniqueMenu BuildPopupMenu(const PopupMenu& menu) {
    UniqueMenu handle(::CreatePopupMenu());
    if (!handle) {
        ReportLastError(L"CreatePopupMenu");
        return handle;
    }
    const auto& items = menu.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BOOL ok = items[i]->IsSeparator()
                            ? ::AppendMenuW(handle.Get(), MF_SEPARATOR, 0, nullptr)
                            : ::AppendMenuW(handle.Get(), MF_STRING | (items[i]->Checked() ? MF_CHECKED : 0u),
                                            i + 1, items[i]->Caption().c_str());
        if (!ok) ReportLastError(L"AppendMenuW");
    }
    return handle;
}

}  // namespace ui::win32

namespace ui {

std::unique_ptr<TrayPeer> CreateTrayPeer(TrayIcon& tray) { return std::make_unique<win32::TrayPeerWin32>(tray); }

}  // namespace ui
