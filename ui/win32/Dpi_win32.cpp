// The display scale Windows gives our windows. The functions came with
// Windows 10 (1607); they are looked up at run time so the programs still
// start on older systems, which then see 96 DPI everywhere.
#include "ui/win32/Win32Util.h"

namespace ui::win32 {

namespace {

template <class Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // The cast through void* keeps the conversion of function types quiet.
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

int Checked(UINT dpi) { return dpi == 0 ? kBaseDpi : static_cast<int>(dpi); }

// Whether the program draws for the display's scale. taplumo declares itself
// per-monitor aware in its manifest; taplumo-classic declares nothing and is
// drawn at 96 DPI: Windows stretches it. Wine answers every program as aware
// (IsProcessDPIAware is TRUE without a manifest) and stretches nothing, so the
// classic build does not ask.
bool Aware() {
#if TAPLUMO_CLASSIC
    return false;
#else
    static const bool aware = ::IsProcessDPIAware() != FALSE;
    return aware;
#endif
}

}  // namespace

int DpiOfWindow(HWND hwnd) {
    static const auto fn = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    return fn && hwnd && Aware() ? Checked(fn(hwnd)) : kBaseDpi;
}

int SystemDpi() {
    static const auto fn = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
    return fn && Aware() ? Checked(fn()) : kBaseDpi;
}

bool AdjustWindowRectForDpi(RECT& r, DWORD style, DWORD exStyle, int dpi) {
    static const auto fn = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    if (fn) return fn(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)) != FALSE;
    return ::AdjustWindowRectEx(&r, style, FALSE, exStyle) != FALSE;
}

}  // namespace ui::win32
