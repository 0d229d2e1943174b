// System-wide hotkeys (RegisterHotKey): each registered hotkey has a
// message-only window of its own that receives its WM_HOTKEY.
#include "ui/Application.h"
#include "ui/Hotkey.h"
#include "ui/win32/WindowPeer.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kHotkeyClass[] = L"TaplumoHotkey";
// Each peer owns its own window, so every registration can use the same id; Proc checks
// WM_HOTKEY's wParam against it.
constexpr int kHotkeyId = 1;

class HotkeyPeerWin32 final : public HotkeyPeer {
public:
    HotkeyPeerWin32(GlobalHotkey& owner, const Hotkey& key) : owner_(owner) {
        static const ATOM atom = RegisterClassOnce(kHotkeyClass, &Proc);
        if (!atom) return;
        // HWND_MESSAGE makes a message-only window: never shown, yet still a target for the
        // WM_HOTKEY that RegisterHotKey posts.
        window_.Reset(::CreateWindowExW(0, kHotkeyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
        if (!window_) {
            ReportLastError(L"CreateWindowExW");
            return;
        }
        ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // MOD_NOREPEAT: holding the combination down raises one WM_HOTKEY, not one per
        // auto-repeat.
        const UINT modifiers = (key.Ctrl ? MOD_CONTROL : 0u) | (key.Alt ? MOD_ALT : 0u) |
                               (key.Shift ? MOD_SHIFT : 0u) | (key.Win ? MOD_WIN : 0u) | MOD_NOREPEAT;
        // Fails with ERROR_HOTKEY_ALREADY_REGISTERED when another program holds it.
        registered_ = ::RegisterHotKey(window_.Get(), kHotkeyId, modifiers, key.Key) != FALSE;
    }
    ~HotkeyPeerWin32() override {
        // Unregistering comes first, while window_ still exists; members such as window_ are
        // destroyed only after this body runs.
        if (registered_) ::UnregisterHotKey(window_.Get(), kHotkeyId);
        // Clearing the pointer sends any later message to DefWindowProcW instead of a peer being
        // destroyed.
        if (window_) ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    }
    HotkeyPeerWin32(const HotkeyPeerWin32&) = delete;
    HotkeyPeerWin32& operator=(const HotkeyPeerWin32&) = delete;

    bool Registered() const override { return registered_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        // Null before the constructor stores the pointer, as for messages sent during
        // CreateWindowExW, and after the destructor clears it.
        auto* peer = reinterpret_cast<HotkeyPeerWin32*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (peer && msg == WM_HOTKEY && wp == kHotkeyId) {
            GlobalHotkey& owner = peer->owner_;
            Application::Instance().Guard([&owner] { owner.NotifyPressed(); });
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

    GlobalHotkey& owner_;
    UniqueWindow window_;
    bool registered_ = false;
};

}  // namespace

}  // namespace ui::win32

namespace ui {

std::unique_ptr<HotkeyPeer> CreateHotkeyPeer(GlobalHotkey& owner, const Hotkey& key) {
    return std::make_unique<win32::HotkeyPeerWin32>(owner, key);
}

}  // namespace ui
