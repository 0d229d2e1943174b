// Handing the foreground back to the user's program (Win32Util.h).
#include "ui/win32/Win32Util.h"

#include <utility>

namespace ui::win32 {

namespace {

HWND g_userForeground = nullptr;

bool IsOurs(HWND hwnd) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return pid == ::GetCurrentProcessId();
}

// A window of ours the user works in: the settings window, a message box.
bool IsUsable(HWND hwnd) {
    return ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd) &&
           (::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0;
}

}  // namespace

void RememberUserForeground() {
    HWND now = ::GetForegroundWindow();
    if (now && !IsOurs(now)) g_userForeground = now;
}

void ReturnUserForeground() {
    HWND now = ::GetForegroundWindow();
    if (now && IsOurs(now) && IsUsable(now)) return;  // kept for when that window closes
    if (now && !IsOurs(now)) {
        g_userForeground = nullptr;  // another program has it already
        return;
    }
    GiveForegroundBack();
}

void GiveForegroundBack() {
    HWND back = std::exchange(g_userForeground, nullptr);
    if (!back || !::IsWindow(back) || !::IsWindowVisible(back) || ::GetForegroundWindow() == back) return;
    // Allowed: this process has just been in the foreground.
    ::SetForegroundWindow(back);
}

}  // namespace ui::win32
