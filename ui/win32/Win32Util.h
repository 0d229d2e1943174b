// Internal to the Win32 backend (and its tests): RAII owners of Win32 handles,
// colour and font conversions, and the few shared windows of the backend.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <utility>

#include "ui/Dpi.h"
#include "ui/Types.h"

namespace ui {
class Control;
class Form;
class PopupMenu;
}  // namespace ui

namespace ui::win32 {

// One owner type per handle kind: the traits name the empty value and how the
// handle is given back. Copying is forbidden, moving hands the handle over.
template <class Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;

    Unique() = default;
    explicit Unique(Handle h) : handle_(h) { Adopted(h); }
    ~Unique() { Reset(); }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& o) noexcept : handle_(std::exchange(o.handle_, Traits::Empty())) {}
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, Traits::Empty());
        }
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Empty(); }
    void Reset(Handle h = Traits::Empty()) {
        if (handle_ != Traits::Empty()) Traits::Close(handle_);
        handle_ = h;
        Adopted(h);
    }
    [[nodiscard]] Handle Release() { return std::exchange(handle_, Traits::Empty()); }

private:
    static void Adopted(Handle h) {
        if constexpr (requires { Traits::Adopted(h); }) {
            if (h != Traits::Empty()) Traits::Adopted(h);
        }
    }

    Handle handle_ = Traits::Empty();
};

struct WindowTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { ::DestroyWindow(h); }
};
// GDI objects (fonts, brushes, bitmaps) our wrappers hold right now; the
// diagnostics message reports it, so a test can see a leak from outside.
inline int& LiveGdiObjects() {
    static int count = 0;
    return count;
}

template <class H>
struct GdiTraits {
    using Handle = H;
    static Handle Empty() { return nullptr; }
    static void Adopted(Handle) { ++LiveGdiObjects(); }
    static void Close(Handle h) {
        ::DeleteObject(h);
        --LiveGdiObjects();
    }
};
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle Empty() { return nullptr; }
    static void Adopted(Handle) { ++LiveGdiObjects(); }
    static void Close(Handle h) {
        ::DeleteDC(h);
        --LiveGdiObjects();
    }
};
struct MenuTraits {
    using Handle = HMENU;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { ::DestroyMenu(h); }
};
struct IconTraits {
    using Handle = HICON;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { ::DestroyIcon(h); }
};
struct KernelTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

using UniqueWindow = Unique<WindowTraits>;
using UniqueFont = Unique<GdiTraits<HFONT>>;
using UniqueBitmap = Unique<GdiTraits<HBITMAP>>;
using UniqueMemoryDc = Unique<MemoryDcTraits>;
using UniqueMenu = Unique<MenuTraits>;
using UniqueIcon = Unique<IconTraits>;
using UniqueHandle = Unique<KernelTraits>;

// Selects a GDI object into a DC and puts the previous one back.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? ::SelectObject(dc, obj) : nullptr) {}
    ~ScopedSelect() {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// BeginPaint ... EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &ps_); }
    ~PaintScope() { ::EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return dc_; }
    const RECT& Area() const { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_ = nullptr;
};

// A window DC of GetDC, released at the end of the scope.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_) ::ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// The colour value Windows draws for `c` (clBtnFace becomes the system's face colour).
COLORREF ToColorRef(Color c);
// Fills `r` with a solid colour without creating a brush.
void FillSolid(HDC dc, const RECT& r, COLORREF color);
// The answer to WM_CTLCOLOR...: sets the DC's background colour and returns
// a brush of that colour that stays valid (one kept per colour).
HBRUSH BackgroundBrush(HDC dc, COLORREF color);

// A GDI font for `font` (height in pixels, style bits, charset, face) on a
// display of `dpi`, the height scaled to it; empty on failure.
UniqueFont CreateFontFrom(const Font& font, int dpi = kBaseDpi);
LOGFONTW LogFontFrom(const Font& font, int dpi = kBaseDpi);
// One font object per distinct font and DPI among the controls that use it:
// the object lives while any of them holds it (caption windows of one look
// share one font instead of making their own).
using SharedFont = std::shared_ptr<const UniqueFont>;
SharedFont SharedFontFor(const Font& font, int dpi = kBaseDpi);
inline HFONT HandleOf(const SharedFont& font) { return font ? font->Get() : nullptr; }

// Display scale (ui/Dpi.h). The DPI Windows gives the window: its monitor's
// for a per-monitor aware program, 96 for one that does not declare itself
// DPI-aware (taplumo-classic) and on systems without the function.
int DpiOfWindow(HWND hwnd);
// The system DPI (the primary monitor's when the user signed in); 96 for an
// unaware program.
int SystemDpi();
// AdjustWindowRectEx for a display of `dpi`.
bool AdjustWindowRectForDpi(RECT& r, DWORD style, DWORD exStyle, int dpi);

// The hidden top-level window that owns every form and carries the
// application's title; created on first use.
HWND OwnerWindow();

// Common controls, initialised once before the first control is made.
void InitCommonControlsOnce();

// Registers a window class of the backend once; returns its atom (0 on failure).
ATOM RegisterClassOnce(const wchar_t* name, WNDPROC proc, UINT style = 0);

// The window of a control, or nullptr (tests and the dialogs use it).
HWND WindowOf(const Control& control);

// Builds the popup menu of the notification-area icon: item i has the command id i + 1.
UniqueMenu BuildPopupMenu(const PopupMenu& menu);

// The window every timer of the process reports to (message-only).
HWND TimerWindow();
// Timers of this process that run now.
int RunningTimerCount();

// Taplumo never keeps the focus from the user's program. When the icon's
// menu opens, the foreground window of another program is remembered. Once
// the menu and its item are done, a foreground left on a window of this
// process that the user cannot work in (hidden, disabled, WS_EX_NOACTIVATE)
// or on no window at all goes back there (ReturnUserForeground); when the
// item opened a window to work in (the settings window), it goes back there
// once that window closes, whichever window the system chose next
// (GiveForegroundBack). Either way it is remembered for one use only.
// (Asking for the foreground window while the settings window opens from a
// double-click made Wine lose key releases now and then: not done there.)
void RememberUserForeground();
void ReturnUserForeground();
void GiveForegroundBack();

// Whether `msg` was a dialog navigation key of one of the program's dialog
// forms (then it has been handled).
bool HandleDialogKeys(MSG& msg);

// Window class names, for tests and for other processes that look for our windows.
// Every window class this backend registers starts with kOwnClassPrefix.
inline constexpr std::wstring_view kOwnClassPrefix = L"Taplumo";
inline constexpr wchar_t kOwnerClass[] = L"TaplumoApplication";
inline constexpr wchar_t kFormClass[] = L"TaplumoForm";
inline constexpr wchar_t kPanelClass[] = L"TaplumoPanel";
inline constexpr wchar_t kLabelClass[] = L"TaplumoLabel";
inline constexpr wchar_t kPictureClass[] = L"TaplumoPicture";
inline constexpr wchar_t kRadioGroupClass[] = L"TaplumoRadioGroup";
inline constexpr wchar_t kTimerClass[] = L"TaplumoTimers";
inline constexpr wchar_t kTrayClass[] = L"TaplumoTrayIcon";

// The notification-area icon: its id and the message its window receives.
inline constexpr UINT kTrayIconId = 1;
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;

}  // namespace ui::win32
