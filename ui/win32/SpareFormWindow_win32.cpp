#include "ui/win32/SpareFormWindow.h"

#include "ui/win32/WindowPeer.h"

namespace ui::win32 {

namespace {

constexpr UINT_PTR kMakeSpareTimer = 0x5EA7;
// Long enough for the form just made to be painted and shown first.
constexpr UINT kIdleBeforeMakingMs = 50;

struct Spare {
    UniqueWindow window;
    DWORD exStyle = 0;
    DWORD style = 0;
    int made = 0;  // form windows made so far
};

Spare& TheSpare() {
    static Spare spare;
    return spare;
}

void CALLBACK MakeSpare(HWND owner, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(owner, id);
    Spare& s = TheSpare();
    if (s.window) return;
    // Hidden, at no size: the form that takes it gives it text, place and
    // size (CreateWindowExW makes no window visible without WS_VISIBLE).
    HWND hwnd = ::CreateWindowExW(s.exStyle, kFormClass, L"", s.style, 0, 0, 0, 0, owner, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        ReportLastError(L"CreateWindowExW");
        return;
    }
    s.window.Reset(hwnd);
}

}  // namespace

HWND TakeSpareFormWindow(DWORD exStyle, DWORD style) {
    Spare& s = TheSpare();
    if (!s.window || s.exStyle != exStyle || s.style != style) return nullptr;
    return s.window.Release();
}

void FormWindowMade(DWORD exStyle, DWORD style) {
    Spare& s = TheSpare();
    if (++s.made < 2) return;
    if (s.window && (s.exStyle != exStyle || s.style != style)) s.window.Reset();
    s.exStyle = exStyle;
    s.style = style;
    if (s.window) return;
    // WM_TIMER is a low-priority message: GetMessage returns it only when no
    // other message waits, and setting the timer again restarts its period,
    // so a stream of keys does not make windows in between. With a TimerProc,
    // DispatchMessage calls it instead of the owner window's procedure.
    if (!::SetTimer(OwnerWindow(), kMakeSpareTimer, kIdleBeforeMakingMs, &MakeSpare)) ReportLastError(L"SetTimer");
}

}  // namespace ui::win32
