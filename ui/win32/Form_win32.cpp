// Forms: top-level windows owned by the application's hidden owner window,
// so no form has a taskbar button of its own.
#include "ui/win32/WindowPeer.h"

#include <algorithm>

#include "ui/Application.h"

namespace ui::win32 {

namespace {

constexpr DWORD kBaseStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// A dialog: caption with the close button only, fixed frame. A borderless
// form (the overlay, a caption) is never activated, neither by a click nor
// when the system looks for a window to activate after another one closed.
DWORD FrameStyleOf(FormStyle s) { return s == FormStyle::Dialog ? WS_CAPTION | WS_SYSMENU : 0; }
DWORD FrameExStyleOf(FormStyle s) { return s == FormStyle::Dialog ? WS_EX_DLGMODALFRAME : WS_EX_NOACTIVATE; }

ATOM FormClassAtom() {
    static const ATOM atom = RegisterClassOnce(kFormClass, &WindowPeer::ClassProc);
    return atom;
}

RECT ToRECT(const Rect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// Sets or clears `bits` of a window long; false when Windows refused.
bool SetWindowBits(HWND hwnd, int index, LONG_PTR mask, LONG_PTR bits) {
    const LONG_PTR old = ::GetWindowLongPtrW(hwnd, index);
    const LONG_PTR now = (old & ~mask) | (bits & mask);
    if (now == old) return true;
    ::SetLastError(0);
    if (::SetWindowLongPtrW(hwnd, index, now) == 0 && ::GetLastError() != 0) {
        ReportLastError(L"SetWindowLongPtrW");
        return false;
    }
    return true;
}

class FormPeer final : public WindowPeer {
public:
    explicit FormPeer(Control& control) : WindowPeer(control), isDialog_(form().Style() == FormStyle::Dialog) {
        FormClassAtom();
        const FormStyle style = form().Style();
        dpi_ = SystemDpi();
        {
            Applying applying(applying_);
            Create(WS_EX_CONTROLPARENT | FrameExStyleOf(style), kFormClass, control.Caption(),
                   kBaseStyle | FrameStyleOf(style) | (control.Enabled() ? 0 : WS_DISABLED),
                   ToRECT(ScaleBoundsToDpi(control.BoundsRect(), dpi_)), OwnerWindow());
        }
        // A window on another monitor than the primary one may have another scale.
        if (const int dpi = DpiOfWindow(hwnd_); dpi != dpi_) {
            dpi_ = dpi;
            ApplyBounds();
        }
        ApplyLayered();
        Apply(Change::ClickThrough);
        if (form().StayOnTop()) ApplyStayOnTop();
        if (control.Visible()) ApplyVisible();
    }

    // A dialog the user closed hands the foreground back to the user's program.
    ~FormPeer() override {
        const bool wasForeground = isDialog_ && hwnd_ && ::GetForegroundWindow() == hwnd_;
        Unbind();
        if (wasForeground) GiveForegroundBack();
    }
    FormPeer(const FormPeer&) = delete;
    FormPeer& operator=(const FormPeer&) = delete;

    bool IsDialog() const { return isDialog_; }

    int Dpi() const override { return dpi_; }

    void Apply(Change what) override {
        switch (what) {
            case Change::Bounds: ApplyBounds(); break;
            case Change::Visible: ApplyVisible(); break;
            case Change::Enabled: ::EnableWindow(hwnd_, control_.Enabled()); break;
            case Change::Text:
                if (!::SetWindowTextW(hwnd_, control_.Caption().c_str())) ReportLastError(L"SetWindowTextW");
                break;
            case Change::Background:
                ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                break;
            case Change::Alpha:
            case Change::ColorKey: ApplyLayered(); break;
            case Change::StayOnTop: ApplyStayOnTop(); break;
            case Change::ClickThrough:
                SetWindowBits(hwnd_, GWL_EXSTYLE, WS_EX_TRANSPARENT, form().ClickThrough() ? WS_EX_TRANSPARENT : 0);
                break;
            case Change::BringToFront: BringToFront(); break;
            default: break;
        }
    }

    // A form's style never changes, so its frame is worked out once per
    // scale: a caption asks for it about ten times while it opens, and under
    // Wine every AdjustWindowRectExForDpi measures the system font anew.
    Point FrameSize() const override {
        if (frameDpi_ == dpi_) return frame_;
        const FormStyle style = form().Style();
        RECT r{0, 0, 0, 0};
        if (!AdjustWindowRectForDpi(r, kBaseStyle | FrameStyleOf(style), FrameExStyleOf(style), dpi_)) {
            ReportLastError(L"AdjustWindowRectEx");
            return {};
        }
        frame_ = ScaleFromDpi(Point{r.right - r.left, r.bottom - r.top}, dpi_);
        frameDpi_ = dpi_;
        return frame_;
    }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        switch (msg) {
            case WM_NCCALCSIZE:
                // A borderless form has no non-client area: the client area is
                // the whole window rectangle, which lParam holds on entry, and
                // the answer is zero (WM_NCCALCSIZE: "If wParam is FALSE, the
                // application should return zero"; with TRUE, zero keeps the
                // old client area aligned with the new one's upper-left
                // corner, as DefWindowProc answers for a class without
                // CS_HREDRAW or CS_VREDRAW). DefWindowProc would measure the
                // caption and menu fonts first, for nothing.
                if (IsDialog()) return false;
                result = 0;
                return true;
            case WM_ERASEBKGND:
                OnEraseBackground(reinterpret_cast<HDC>(wp));
                result = 1;
                return true;
            case WM_PAINT:
                OnPaint();
                return true;
            case WM_CLOSE:
                OnClose();
                return true;
            case WM_WINDOWPOSCHANGED:
                OnWindowPosChanged();
                return false;  // the default sends WM_SIZE and WM_MOVE
            case WM_ACTIVATE:
                OnActivate(LOWORD(wp));
                return false;
            case WM_SETFOCUS:
                return OnSetFocus();
            case WM_DPICHANGED:
                OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
                result = 0;
                return true;
            case WM_MOUSEACTIVATE:  // a click on a caption window leaves the focus where it is
                if (IsDialog()) return false;
                result = MA_NOACTIVATE;
                return true;
            default:
                return OnContainerMessage(msg, wp, lp, result);
        }
    }

private:
    const Form& form() const { return static_cast<const Form&>(control_); }

    // Our own moves are not reported back as the user's.
    class Applying {
    public:
        explicit Applying(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
        ~Applying() { flag_ = old_; }
        Applying(const Applying&) = delete;
        Applying& operator=(const Applying&) = delete;

    private:
        bool& flag_;
        bool old_;
    };

    // A fully transparent window shows nothing wherever it is, so its moves
    // wait until it can be seen again: a faded caption drifting on until it is
    // freed costs no window operation.
    bool FullyTransparent() const { return form().AlphaBlend() && form().AlphaBlendValue() == 0; }

    void ApplyBounds() {
        if (FullyTransparent()) {
            boundsPending_ = true;
            return;
        }
        boundsPending_ = false;
        const Rect b = ScaleBoundsToDpi(control_.BoundsRect(), dpi_);
        Applying applying(applying_);
        if (!::SetWindowPos(hwnd_, nullptr, b.Left, b.Top, std::max(0, b.Width()), std::max(0, b.Height()),
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER))
            ReportLastError(L"SetWindowPos");
    }

    // A borderless form never takes the keyboard focus from the user's
    // application; a dialog is shown active.
    void ApplyVisible() {
        if (!control_.Visible()) {
            const bool wasForeground = IsDialog() && ::GetForegroundWindow() == hwnd_;
            ::ShowWindow(hwnd_, SW_HIDE);
            if (wasForeground) GiveForegroundBack();
            return;
        }
        ::ShowWindow(hwnd_, IsDialog() ? SW_SHOW : SW_SHOWNOACTIVATE);
    }

    // Alpha and colour key share one layered state: LWA_ALPHA and
    // LWA_COLORKEY as set; neither removes WS_EX_LAYERED.
    void ApplyLayered() {
        if (boundsPending_ && !FullyTransparent()) ApplyBounds();  // in place before it shows again
        const Form& f = form();
        const bool alpha = f.AlphaBlend();
        const bool key = f.TransparentColor();
        if (!alpha && !key) {
            const bool layered = (::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
            if (layered && SetWindowBits(hwnd_, GWL_EXSTYLE, WS_EX_LAYERED, 0))
                ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            return;
        }
        if (!SetWindowBits(hwnd_, GWL_EXSTYLE, WS_EX_LAYERED, WS_EX_LAYERED)) return;
        const DWORD flags = (alpha ? LWA_ALPHA : 0) | (key ? LWA_COLORKEY : 0);
        if (!::SetLayeredWindowAttributes(hwnd_, ToColorRef(f.TransparentColorValue()), f.AlphaBlendValue(), flags))
            ReportLastError(L"SetLayeredWindowAttributes");
    }

    void ApplyStayOnTop() {
        const bool on = form().StayOnTop();
        // Some window managers (Wine's) place an owned window that leaves the
        // topmost band right above its owner, and when the owner comes right
        // after the topmost windows it stays in the band. The owner is hidden,
        // so its place never shows: it goes to the bottom first.
        if (!on) ::SetWindowPos(OwnerWindow(), HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
        if (!::SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kZOrderOnly))
            ReportLastError(L"SetWindowPos");
    }

    void BringToFront() {
        if (!::SetWindowPos(hwnd_, form().StayOnTop() ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, kZOrderOnly))
            ReportLastError(L"SetWindowPos");
        if (IsDialog() && control_.Visible()) {
            ::SetForegroundWindow(hwnd_);
        }
    }

    void OnEraseBackground(HDC dc) {
        RECT r;
        if (::GetClientRect(hwnd_, &r)) FillSolid(dc, r, ToColorRef(control_.GetColor()));
    }

    void OnPaint() {
        { PaintScope paint(hwnd_); }
        Form& f = static_cast<Form&>(control_);
        Application::Instance().Guard([&f] { f.NotifyPaint(); });
    }

    // Closing is the form's decision, never DefWindowProc's destruction.
    void OnClose() {
        Form& f = static_cast<Form&>(control_);
        Application::Instance().Guard([&f] { f.NotifyCloseRequest(); });
    }

    // The user dragged the window (or the system moved it).
    void OnWindowPosChanged() {
        if (applying_) return;
        RECT r;
        if (!::GetWindowRect(hwnd_, &r)) return;
        const Rect now = ScaleBoundsFromDpi(Rect{r.left, r.top, r.right, r.bottom}, dpi_);
        if (now == control_.BoundsRect()) return;
        Control& c = control_;
        Application::Instance().Guard([&c, now] { c.NotifyBounds(now); });
    }

    // The window moved to a monitor of another scale, or its monitor's scale
    // changed: it stays where Windows puts it (its top-left corner), takes
    // its size at the new scale, and so do its controls and fonts.
    void OnDpiChanged(int dpi, const RECT& suggested) {
        if (dpi <= 0) return;
        dpi_ = dpi;
        const Rect b = control_.BoundsRect();
        {
            Applying applying(applying_);
            if (!::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                                std::max(0, ScaleToDpi(b.Width(), dpi)), std::max(0, ScaleToDpi(b.Height(), dpi)),
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER))
                ReportLastError(L"SetWindowPos");
        }
        RescaleChildren(control_);
        const Point place = ScaleFromDpi(Point{suggested.left, suggested.top}, dpi);
        const Rect now{place.X, place.Y, place.X + b.Width(), place.Y + b.Height()};
        if (now == b) return;
        Control& c = control_;
        Application::Instance().Guard([&c, now] { c.NotifyBounds(now); });
    }

    static void RescaleChildren(const Control& parent) {
        for (Control* child : parent.Children()) {
            if (auto* peer = dynamic_cast<WindowPeer*>(child->GetPeer())) peer->Rescale();
            RescaleChildren(*child);
        }
    }

    // A dialog gives the keyboard focus back to the control that had it.
    void OnActivate(WORD state) {
        if (state != WA_INACTIVE) return;
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd_, focus)) lastFocus_ = focus;
    }

    bool OnSetFocus() {
        if (!IsDialog()) return false;
        HWND target = lastFocus_;
        if (!target || !::IsWindow(target) || !::IsChild(hwnd_, target))
            target = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE);
        if (!target) return false;
        ::SetFocus(target);
        return true;
    }

    const bool isDialog_;
    bool applying_ = false;
    bool boundsPending_ = false;
    HWND lastFocus_ = nullptr;
    int dpi_ = kBaseDpi;
    // FrameSize() at the scale frameDpi_ (0: not worked out yet).
    mutable Point frame_;
    mutable int frameDpi_ = 0;
};

}  // namespace

std::unique_ptr<Peer> CreateFormPeer(Control& control) { return std::make_unique<FormPeer>(control); }

bool HandleDialogKeys(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    if (!root || ::GetClassLongPtrW(root, GCW_ATOM) != FormClassAtom()) return false;
    const auto* form = dynamic_cast<const FormPeer*>(WindowPeer::FromWindow(root));
    if (!form || !form->IsDialog()) return false;
    return ::IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace ui::win32
