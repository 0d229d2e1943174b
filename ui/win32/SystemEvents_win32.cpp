// The system's notifications for ui::SystemEventWatcher:
//  - focus, foreground and desktop switches from SetWinEventHook, out of
//    context (no DLL goes into other programs; the callbacks run on this
//    thread from its message loop);
//  - session lock/unlock (WTSRegisterSessionNotification) and resume
//    (WM_POWERBROADCAST) on a hidden top-level window of its own, since
//    message-only windows get no broadcasts.
#include <windows.h>
#include <wtsapi32.h>

#include <array>
#include <cwchar>

#include "ui/SystemEvents.h"
#include "ui/win32/Win32Util.h"
#include "ui/win32/WindowPeer.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kSystemEventsClass[] = L"TaplumoSystemEvents";
// The user's own desktop; secure desktops are named "Winlogon", "Screen-saver"...
constexpr wchar_t kUserDesktop[] = L"Default";

struct WinEventHookTraits {
    using Handle = HWINEVENTHOOK;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { ::UnhookWinEvent(h); }
};
using UniqueWinEventHook = Unique<WinEventHookTraits>;

// Whether keyboard input now goes to a desktop other than the user's. A
// secure desktop cannot be opened by a user's program at all.
bool InputDesktopIsAway() {
    HDESK desk = ::OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (!desk) return true;
    std::array<wchar_t, 64> name{};
    DWORD needed = 0;
    const bool named = ::GetUserObjectInformationW(desk, UOI_NAME, name.data(),
                                                   static_cast<DWORD>(name.size() * sizeof(wchar_t)), &needed);
    ::CloseDesktop(desk);
    return !named || ::_wcsicmp(name.data(), kUserDesktop) != 0;
}

void Raise(const SystemEvent& event) {
    if (SystemEventWatcher* watcher = SystemEventWatcher::Current()) watcher->Notify(event);
}

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD eventId, HWND hwnd, LONG objectId, LONG childId, DWORD, DWORD) {
    SystemEvent event;
    event.Window = reinterpret_cast<std::uintptr_t>(hwnd);
    event.ObjectId = objectId;
    event.ChildId = childId;
    switch (eventId) {
        case EVENT_OBJECT_FOCUS: event.Kind = SystemEventKind::FocusChanged; break;
        case EVENT_SYSTEM_FOREGROUND: event.Kind = SystemEventKind::ForegroundChanged; break;
        case EVENT_SYSTEM_DESKTOPSWITCH:
            event.Kind = SystemEventKind::DesktopSwitched;
            event.AwayFromDesktop = InputDesktopIsAway();
            break;
        default: return;
    }
    Raise(event);
}

LRESULT CALLBACK SystemEventsProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_WTSSESSION_CHANGE:
            if (wp == WTS_SESSION_LOCK) Raise({.Kind = SystemEventKind::SessionLocked});
            if (wp == WTS_SESSION_UNLOCK) Raise({.Kind = SystemEventKind::SessionUnlocked});
            return 0;
        case WM_POWERBROADCAST:
            if (wp == PBT_APMRESUMEAUTOMATIC || wp == PBT_APMRESUMESUSPEND)
                Raise({.Kind = SystemEventKind::Resumed});
            return TRUE;
        default: return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
}

class SystemEventPeerWin32 final : public SystemEventPeer {
public:
    SystemEventPeerWin32() {
        for (DWORD id : {EVENT_OBJECT_FOCUS, EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_DESKTOPSWITCH}) {
            UniqueWinEventHook hook(
                ::SetWinEventHook(id, id, nullptr, &OnWinEvent, 0, 0, WINEVENT_OUTOFCONTEXT));
            if (!hook) ReportLastError(L"SetWinEventHook");
            hooks_[count_++] = std::move(hook);
        }
        static const ATOM atom = RegisterClassOnce(kSystemEventsClass, &SystemEventsProc);
        if (atom) {
            window_.Reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kSystemEventsClass, L"", WS_POPUP, 0, 0, 0, 0,
                                            nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
        }
        if (!window_) {
            ReportLastError(L"CreateWindowExW");
        } else {
            sessionRegistered_ = ::WTSRegisterSessionNotification(window_.Get(), NOTIFY_FOR_THIS_SESSION);
            if (!sessionRegistered_) ReportLastError(L"WTSRegisterSessionNotification");
        }
    }
    ~SystemEventPeerWin32() override {
        if (sessionRegistered_) ::WTSUnRegisterSessionNotification(window_.Get());
    }
    SystemEventPeerWin32(const SystemEventPeerWin32&) = delete;
    SystemEventPeerWin32& operator=(const SystemEventPeerWin32&) = delete;

private:
    std::array<UniqueWinEventHook, 3> hooks_;
    std::size_t count_ = 0;
    UniqueWindow window_;
    bool sessionRegistered_ = false;
};

}  // namespace

}  // namespace ui::win32

namespace ui {

std::unique_ptr<SystemEventPeer> CreateSystemEventPeer(SystemEventWatcher&) {
    return std::make_unique<win32::SystemEventPeerWin32>();
}

}  // namespace ui
