// The controls that sit on forms: each one is a child window of its parent's
// window. Panels, labels, pictures and radio groups are classes of ours; group
// boxes, buttons, track bars and drop-down lists are the system's controls.
//
// A Win32 group box cannot be a parent (the notifications of its children
// would go to the button class and be lost), so the children of a GroupBox
// live in the group box's nearest real parent window, offset by the group
// box's position and stacked right above it.
#include "ui/win32/WindowPeer.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Application.h"

namespace ui::win32 {

namespace {

// Radio groups: the frame and the items are child windows of the group's own window.
constexpr UINT_PTR kFrameId = 1;
constexpr UINT_PTR kFirstItemId = 100;
// Drop-down lists open this many rows.
constexpr int kDropDownRows = 8;
// Track bars move by these steps with the arrow and page keys.
constexpr LPARAM kTrackLineSize = 1;
constexpr LPARAM kTrackPageSize = 2;

constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS;
constexpr UINT kMoveOnly = SWP_NOZORDER | SWP_NOACTIVATE;

template <class F>
void Guarded(F&& fn) {
    Application::Instance().Guard(static_cast<F&&>(fn));
}

// Where a child control's window lives: the nearest ancestor that is not a
// group box, and the sum of the group boxes' positions on the way.
struct Placement {
    const Control* host = nullptr;
    POINT offset{0, 0};
    bool visible = true;
    bool enabled = true;
};

Placement PlacementOf(const Control& c) {
    Placement p;
    p.visible = c.Visible();
    p.enabled = c.Enabled();
    const Control* parent = c.Parent();
    while (parent && parent->Kind() == ControlKind::GroupBox) {
        p.offset.x += parent->Left();
        p.offset.y += parent->Top();
        p.visible = p.visible && parent->Visible();
        p.enabled = p.enabled && parent->Enabled();
        parent = parent->Parent();
    }
    p.host = parent;
    return p;
}

// The colour behind a transparent control: its parent chain's.
Color ParentColor(const Control& c) {
    const Control* p = c.Parent();
    while (p && p->Kind() == ControlKind::Label && static_cast<const Label*>(p)->Transparent()) p = p->Parent();
    return p ? p->GetColor() : clBtnFace;
}

ATOM ClassAtom(const wchar_t* name, UINT style = 0) { return RegisterClassOnce(name, &WindowPeer::ClassProc, style); }

// The system's group box erases nothing inside its frame, and its parent
// (WS_CLIPCHILDREN) paints nothing under it: the frame's window fills its
// own background with the colour of the control it belongs to.
constexpr UINT_PTR kFrameSubclassId = 1;

LRESULT CALLBACK GroupFrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT r;
            const WindowPeer* peer = WindowPeer::FromWindow(hwnd);
            if (peer && ::GetClientRect(hwnd, &r))
                FillSolid(reinterpret_cast<HDC>(wp), r, ToColorRef(peer->Owner().GetColor()));
            return 1;
        }
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, &GroupFrameProc, id);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

void PaintFrameBackground(HWND frame) {
    if (!::SetWindowSubclass(frame, &GroupFrameProc, kFrameSubclassId, 0)) ReportLastError(L"SetWindowSubclass");
}

// --- the common part of every child control ------------------------------------

class ChildPeer : public WindowPeer {
public:
    // The window goes first: no message reaches a peer whose members are gone.
    ~ChildPeer() override { Unbind(); }

    void Apply(Change what) override {
        switch (what) {
            case Change::Bounds: ApplyBounds(); break;
            case Change::Visible: ::ShowWindow(hwnd_, PlacementOf(control_).visible ? SW_SHOWNA : SW_HIDE); break;
            case Change::Enabled: ApplyEnabled(PlacementOf(control_).enabled); break;
            case Change::Text: ApplyText(); break;
            case Change::Font: ApplyFont(); break;
            default: break;
        }
    }

protected:
    using WindowPeer::WindowPeer;

    // Creates the window in its host with the control's current base state.
    void CreateChild(DWORD exStyle, const wchar_t* className, DWORD style) {
        const Placement p = PlacementOf(control_);
        HWND host = p.host ? WindowOf(*p.host) : nullptr;
        if (!host) throw Error(L"A control needs a parent window");
        const Rect b = ScaleBoundsToDpi(HostBounds(p), Dpi());
        const RECT r{b.Left, b.Top, b.Right, b.Bottom};
        style |= kChildStyle | (p.visible ? WS_VISIBLE : 0) | (p.enabled ? 0 : WS_DISABLED);
        Create(exStyle, className, control_.Caption(), style, r, host);
        if (control_.Parent()->Kind() == ControlKind::GroupBox) StackAbove(WindowOf(*control_.Parent()));
    }

    // The control's bounds in its host window, in 96-DPI units.
    Rect HostBounds(const Placement& p) const {
        const Rect b = control_.BoundsRect();
        return {p.offset.x + b.Left, p.offset.y + b.Top, p.offset.x + b.Right, p.offset.y + b.Bottom};
    }

    virtual void ApplyBounds() {
        const Rect b = ScaleBoundsToDpi(HostBounds(PlacementOf(control_)), Dpi());
        if (!::SetWindowPos(hwnd_, nullptr, b.Left, b.Top, std::max(0, b.Width()), std::max(0, b.Height()), kMoveOnly))
            ReportLastError(L"SetWindowPos");
    }
    virtual void ApplyEnabled(bool enabled) { ::EnableWindow(hwnd_, enabled); }
    virtual void ApplyText() {
        if (!::SetWindowTextW(hwnd_, control_.Caption().c_str())) ReportLastError(L"SetWindowTextW");
    }
    // System controls draw their text with the font of WM_SETFONT.
    virtual void ApplyFont() {
        SharedFont font = SharedFontFor(control_.GetFont(), Dpi());
        if (!font) return;
        ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(HandleOf(font)), TRUE);
        font_ = std::move(font);  // the old font is deleted once no longer selected
    }

    // Puts this window right above `sibling` (children of a group box over its frame).
    void StackAbove(HWND sibling) {
        HWND above = ::GetWindow(sibling, GW_HWNDPREV);
        if (above == hwnd_) return;
        if (!::SetWindowPos(hwnd_, above ? above : HWND_TOP, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE))
            ReportLastError(L"SetWindowPos");
    }

    // A window that is all background (panels, radio group frames): filled
    // with the control's colour, nothing else painted.
    bool OnBackgroundMessage(UINT msg, WPARAM wp, LRESULT& result) {
        switch (msg) {
            case WM_ERASEBKGND: {
                RECT r;
                if (::GetClientRect(hwnd_, &r))
                    FillSolid(reinterpret_cast<HDC>(wp), r, ToColorRef(control_.GetColor()));
                result = 1;
                return true;
            }
            case WM_PAINT: {
                PaintScope paint(hwnd_);
                return true;
            }
            default:
                return false;
        }
    }

    SharedFont font_;
};

// --- Panel ------------------------------------------------------------------------

class PanelPeer final : public ChildPeer {
public:
    explicit PanelPeer(Control& control) : ChildPeer(control) {
        static const ATOM atom = ClassAtom(kPanelClass);
        (void)atom;
        CreateChild(WS_EX_CONTROLPARENT, kPanelClass, WS_CLIPCHILDREN);
    }

    void Apply(Change what) override {
        ChildPeer::Apply(what);
        if (what == Change::Background)
            ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

protected:
    void ApplyFont() override {}

    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        return OnBackgroundMessage(msg, wp, result) || OnContainerMessage(msg, wp, lp, result);
    }
};

// --- Label ------------------------------------------------------------------------

class LabelPeer final : public ChildPeer {
public:
    explicit LabelPeer(Control& control) : ChildPeer(control) {
        static const ATOM atom = ClassAtom(kLabelClass, CS_HREDRAW | CS_VREDRAW);
        (void)atom;
        CreateChild(0, kLabelClass, 0);
    }

    void Apply(Change what) override {
        ChildPeer::Apply(what);
        switch (what) {
            case Change::Text:
            case Change::Background:
            case Change::Alignment:
            case Change::Font: ::InvalidateRect(hwnd_, nullptr, FALSE); break;
            default: break;
        }
    }

protected:
    // The font object is found when the label is first painted with it.
    void ApplyFont() override { font_.reset(); }

    bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
        switch (msg) {
            case WM_ERASEBKGND:  // all painted in WM_PAINT, without flicker
                result = 1;
                return true;
            case WM_PAINT:
                OnPaint();
                return true;
            case WM_NCHITTEST:  // labels let the mouse through to their parent
                result = HTTRANSPARENT;
                return true;
            case WM_GETFONT:  // the font the text is drawn with, as system controls answer
                if (!font_) font_ = SharedFontFor(label().GetFont(), Dpi());
                result = reinterpret_cast<LRESULT>(HandleOf(font_));
                return true;
            default:
                return false;
        }
    }

private:
    const Label& label() const { return static_cast<const Label&>(control_); }

    void OnPaint() {
        PaintScope paint(hwnd_);
        RECT r;
        if (!::GetClientRect(hwnd_, &r)) return;
        const Label& l = label();
        HDC dc = paint.Dc();
        FillSolid(dc, r, ToColorRef(l.Transparent() ? ParentColor(l) : l.GetColor()));
        if (!font_) font_ = SharedFontFor(l.GetFont(), Dpi());
        ScopedSelect font(dc, HandleOf(font_));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ToColorRef(l.GetFont().Color));
        UINT format = DT_SINGLELINE | DT_NOPREFIX;
        switch (l.Alignment()) {
            case TextAlign::Left: format |= DT_LEFT; break;
            case TextAlign::Center: format |= DT_CENTER; break;
            case TextAlign::Right: format |= DT_RIGHT; break;
        }
        const std::wstring& text = l.Caption();
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    }
};

// --- Picture ----------------------------------------------------------------------

// The hot path of input: every lit or unlit key invalidates its rectangle and
// the paint copies just that part of the canvas into a DIB section kept with
// its memory DC, then blits that rectangle to the window: no allocation and no
// format conversion per paint.
//
// At another scale than 96 DPI the peer shows its own copy of the canvas at
// that scale: the picture as set, drawn for the scale (Bitmap::AtDpi), and
// every rectangle copied onto the canvas since then copied from its source
// at that scale too, so a lit key covers exactly its scaled rectangle.
class PicturePeer final : public ChildPeer {
public:
    explicit PicturePeer(Control& control) : ChildPeer(control) {
        static const ATOM atom = ClassAtom(kPictureClass);
        (void)atom;
        dpi_ = Dpi();
        CreateChild(0, kPictureClass, 0);
    }

    void Apply(Change what) override {
        ChildPeer::Apply(what);
        if (what == Change::Picture) {
            base_.Assign(Canvas());
            ShowPictureAsSet();
        }
        if (what == Change::Picture || what == Change::Background) ::InvalidateRect(hwnd_, nullptr, FALSE);
    }

    void Invalidate(const Rect& r) override {
        if (r.IsEmpty()) return;
        const Rect s = ScaleToDpi(r, dpi_);
        const RECT rc{s.Left, s.Top, s.Right, s.Bottom};
        ::InvalidateRect(hwnd_, &rc, FALSE);
    }

    void Copied(const Rect& r, const Bitmap& src) override {
        if (dpi_ != kBaseDpi) view_.CopyRect(ScaleToDpi(r, dpi_), src.AtDpi(dpi_));
        Invalidate(r);
    }

    void Rescale() override {
        dpi_ = Dpi();
        ChildPeer::Rescale();
        ShowPictureAsSet();
        // What was copied onto the canvas since the picture was set, pixel by pixel.
        const Bitmap& canvas = Canvas();
        if (dpi_ != kBaseDpi && base_.Width() == canvas.Width() && base_.Height() == canvas.Height())
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x)
                    if (const Color c = canvas.Pixel(x, y); c != base_.Pixel(x, y))
                        view_.FillRect(ScaleToDpi(Rect{x, y, x + 1, y + 1}, dpi_), c);
        ::InvalidateRect(hwnd_, nullptr, FALSE);
    }

protected:
    void ApplyFont() override {}

    bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
        switch (msg) {
            case WM_ERASEBKGND:
                result = 1;
                return true;
            case WM_PAINT:
                OnPaint();
                return true;
            default:
                return false;
        }
    }

private:
    const Bitmap& Canvas() const { return static_cast<const Picture&>(control_).Canvas(); }
    // What the window shows: the canvas itself at 96 DPI.
    const Bitmap& Shown() const { return dpi_ == kBaseDpi ? Canvas() : view_; }

    // The picture as set, at this scale.
    void ShowPictureAsSet() {
        if (dpi_ == kBaseDpi)
            view_ = Bitmap();
        else
            view_.Assign(base_.AtDpi(dpi_));
    }

    void OnPaint() {
        PaintScope paint(hwnd_);
        HDC dc = paint.Dc();
        const RECT area = paint.Area();
        const Bitmap& canvas = Shown();
        const RECT image{0, 0, canvas.Width(), canvas.Height()};
        RECT part;
        if (::IntersectRect(&part, &area, &image) && Prepare(dc, canvas)) {
            CopyRows(canvas, part);
            if (!::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, memory_.Get(),
                          part.left, part.top, SRCCOPY))
                ReportLastError(L"BitBlt");
        }
        // Beyond the canvas: the parent's colour.
        const COLORREF back = ToColorRef(ParentColor(control_));
        if (area.right > image.right)
            FillSolid(dc, RECT{std::max(area.left, image.right), area.top, area.right, area.bottom}, back);
        if (area.bottom > image.bottom)
            FillSolid(dc, RECT{area.left, std::max(area.top, image.bottom), std::min(area.right, image.right),
                               area.bottom},
                      back);
    }

    // The DIB section of the canvas's size, selected into its memory DC; made
    // again only when the canvas changes size.
    bool Prepare(HDC dc, const Bitmap& canvas) {
        if (memory_ && dibWidth_ == canvas.Width() && dibHeight_ == canvas.Height()) return true;
        selected_.reset();
        memory_.Reset();
        dib_.Reset();
        bits_ = nullptr;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = canvas.Width();
        info.bmiHeader.biHeight = -canvas.Height();  // top-down, like the canvas
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        UniqueBitmap dib(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!dib || !bits) {
            ReportLastError(L"CreateDIBSection");
            return false;
        }
        UniqueMemoryDc memory(::CreateCompatibleDC(dc));
        if (!memory) {
            ReportLastError(L"CreateCompatibleDC");
            return false;
        }
        dib_ = std::move(dib);
        memory_ = std::move(memory);
        selected_ = std::make_unique<ScopedSelect>(memory_.Get(), dib_.Get());
        bits_ = static_cast<std::uint32_t*>(bits);
        dibWidth_ = canvas.Width();
        dibHeight_ = canvas.Height();
        return true;
    }

    // The canvas's pixels of `part` into the DIB (both top-down, 32 bits).
    void CopyRows(const Bitmap& canvas, const RECT& part) {
        ::GdiFlush();  // GDI is done with the DIB before we write to it
        const auto width = static_cast<std::size_t>(part.right - part.left);
        const auto stride = static_cast<std::size_t>(canvas.Width());
        for (LONG y = part.top; y < part.bottom; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(part.left);
            std::copy_n(canvas.Data() + at, width, bits_ + at);
        }
    }

    int dpi_ = kBaseDpi;
    Bitmap base_;  // the picture as set, at 96 DPI
    Bitmap view_;  // what is shown at another scale
    UniqueBitmap dib_;
    UniqueMemoryDc memory_;
    // Declared after both: the DIB leaves the DC before either is deleted.
    std::unique_ptr<ScopedSelect> selected_;
    std::uint32_t* bits_ = nullptr;
    int dibWidth_ = 0;
    int dibHeight_ = 0;
};

// --- GroupBox -----------------------------------------------------------------------

class GroupBoxPeer final : public ChildPeer {
public:
    explicit GroupBoxPeer(Control& control) : ChildPeer(control) {
        CreateChild(0, WC_BUTTONW, BS_GROUPBOX | WS_GROUP);
        PaintFrameBackground(hwnd_);
        ApplyFont();
    }

    // Its children live beside it, so they follow its place, visibility and state.
    void Apply(Change what) override {
        ChildPeer::Apply(what);
        if (what == Change::Background) ::InvalidateRect(hwnd_, nullptr, TRUE);
        if (what == Change::Bounds || what == Change::Visible || what == Change::Enabled)
            for (Control* child : control_.Children())
                if (Peer* peer = child->GetPeer()) peer->Apply(what);
    }
};

// --- Button -------------------------------------------------------------------------

class ButtonPeer final : public ChildPeer {
public:
    explicit ButtonPeer(Control& control) : ChildPeer(control) {
        CreateChild(0, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP);
        ApplyFont();
    }

    void OnCommand(HWND, WORD code) override {
        if (code != BN_CLICKED) return;
        auto& button = static_cast<Button&>(control_);
        Guarded([&button] { button.Click(); });
    }
};

// --- TrackBar -----------------------------------------------------------------------

class TrackBarPeer final : public ChildPeer {
public:
    explicit TrackBarPeer(Control& control) : ChildPeer(control) {
        CreateChild(0, TRACKBAR_CLASSW, TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP);
        ::SendMessageW(hwnd_, TBM_SETLINESIZE, 0, kTrackLineSize);
        ::SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, kTrackPageSize);
        Apply(Change::Range);
    }

    // Range and position are always set together: the window clamps its
    // position to its range, the control has done the same already.
    void Apply(Change what) override {
        ChildPeer::Apply(what);
        if (what != Change::Range && what != Change::Position) return;
        const TrackBar& t = trackBar();
        ::SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, t.Min());
        ::SendMessageW(hwnd_, TBM_SETRANGEMAX, FALSE, t.Max());
        ::SendMessageW(hwnd_, TBM_SETPOS, TRUE, t.Position());
    }

    // WM_HSCROLL: the user moved the thumb.
    void OnScroll(HWND) override {
        const int position = static_cast<int>(::SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
        TrackBar& t = trackBar();
        Guarded([&t, position] { t.NotifyUserPosition(position); });
    }

protected:
    void ApplyFont() override {}

private:
    TrackBar& trackBar() const { return static_cast<TrackBar&>(control_); }
};

// --- RadioGroup ---------------------------------------------------------------------

// A window of ours holding a group box frame and one radio button per item,
// so the buttons' notifications arrive here.
class RadioGroupPeer final : public ChildPeer {
public:
    explicit RadioGroupPeer(Control& control) : ChildPeer(control) {
        static const ATOM atom = ClassAtom(kRadioGroupClass);
        (void)atom;
        CreateChild(WS_EX_CONTROLPARENT, kRadioGroupClass, WS_CLIPCHILDREN);
        frame_ = ::CreateWindowExW(0, WC_BUTTONW, control.Caption().c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | BS_GROUPBOX, 0, 0,
                                   std::max(0, ScaleToDpi(control.Width(), Dpi())),
                                   std::max(0, ScaleToDpi(control.Height(), Dpi())), hwnd_,
                                   reinterpret_cast<HMENU>(kFrameId), ::GetModuleHandleW(nullptr), nullptr);
        if (!frame_) {
            ReportLastError(L"CreateWindowExW");
            throw Error(L"Cannot create a window");
        }
        BindPart(frame_);
        PaintFrameBackground(frame_);
        ApplyFont();
        RebuildItems();
    }

    ~RadioGroupPeer() override {
        Unbind();  // destroys the frame and the items with the group's window
        items_.clear();
    }

    void Apply(Change what) override {
        ChildPeer::Apply(what);
        switch (what) {
            case Change::Items: RebuildItems(); break;
            case Change::Selection: ApplySelection(); break;
            case Change::Background: ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); break;
            default: break;
        }
    }

    void OnCommand(HWND from, WORD code) override {
        if (code != BN_CLICKED) return;
        const auto id = static_cast<UINT_PTR>(::GetDlgCtrlID(from));
        if (id < kFirstItemId || id >= kFirstItemId + items_.size()) return;
        const int index = static_cast<int>(id - kFirstItemId);
        RadioGroup& g = group();
        Guarded([&g, index] { g.NotifyUserSelect(index); });
    }

protected:
    void ApplyBounds() override {
        ChildPeer::ApplyBounds();
        const int dpi = Dpi();
        if (!::SetWindowPos(frame_, nullptr, 0, 0, std::max(0, ScaleToDpi(control_.Width(), dpi)),
                            std::max(0, ScaleToDpi(control_.Height(), dpi)), kMoveOnly))
            ReportLastError(L"SetWindowPos");
        Arrange();
    }

    void ApplyEnabled(bool enabled) override {
        ChildPeer::ApplyEnabled(enabled);
        ::EnableWindow(frame_, enabled);
        for (const UniqueWindow& item : items_) ::EnableWindow(item.Get(), enabled);
    }

    void ApplyText() override {
        ChildPeer::ApplyText();
        if (!::SetWindowTextW(frame_, control_.Caption().c_str())) ReportLastError(L"SetWindowTextW");
    }

    void ApplyFont() override {
        SharedFont font = SharedFontFor(control_.GetFont(), Dpi());
        if (!font) return;
        const auto wp = reinterpret_cast<WPARAM>(HandleOf(font));
        ::SendMessageW(frame_, WM_SETFONT, wp, TRUE);
        for (const UniqueWindow& item : items_) ::SendMessageW(item.Get(), WM_SETFONT, wp, TRUE);
        font_ = std::move(font);
        Arrange();
    }

    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        return OnBackgroundMessage(msg, wp, result) || OnContainerMessage(msg, wp, lp, result);
    }

private:
    RadioGroup& group() const { return static_cast<RadioGroup&>(control_); }

    void RebuildItems() {
        items_.clear();
        const auto& texts = group().Items();
        const bool enabled = control_.Enabled();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON |
                                (i == 0 ? WS_GROUP | WS_TABSTOP : 0) | (enabled ? 0 : WS_DISABLED);
            HWND item = ::CreateWindowExW(0, WC_BUTTONW, texts[i].c_str(), style, 0, 0, 0, 0, hwnd_,
                                          reinterpret_cast<HMENU>(kFirstItemId + i), ::GetModuleHandleW(nullptr),
                                          nullptr);
            if (!item) {
                ReportLastError(L"CreateWindowExW");
                continue;
            }
            BindPart(item);
            ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(HandleOf(font_)), FALSE);
            items_.emplace_back(item);
        }
        // The frame stays below the items.
        ::SetWindowPos(frame_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Arrange();
        ApplySelection();
    }

    void ApplySelection() {
        const int selected = group().ItemIndex();
        for (std::size_t i = 0; i < items_.size(); ++i)
            ::SendMessageW(items_[i].Get(), BM_SETCHECK,
                           static_cast<int>(i) == selected ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    // One column: the items share the height below the caption line evenly.
    void Arrange() {
        if (items_.empty()) return;
        TEXTMETRICW tm{};
        {
            WindowDc dc(hwnd_);
            if (!dc.Get()) return;
            ScopedSelect font(dc.Get(), HandleOf(font_));
            if (!::GetTextMetricsW(dc.Get(), &tm)) return;
        }
        const int dpi = Dpi();
        const int count = static_cast<int>(items_.size());
        const int free =
            std::max(0, ScaleToDpi(control_.Height(), dpi) - static_cast<int>(tm.tmHeight) - ScaleToDpi(5, dpi));
        const int itemHeight = free / count;
        const int topMargin = static_cast<int>(tm.tmHeight) + 1 + (free % count) / 2;
        const int itemWidth = std::max(0, ScaleToDpi(control_.Width() - 10, dpi));
        for (int i = 0; i < count; ++i)
            ::SetWindowPos(items_[static_cast<std::size_t>(i)].Get(), nullptr, ScaleToDpi(8, dpi),
                           topMargin + i * itemHeight, itemWidth, itemHeight, kMoveOnly);
    }

    HWND frame_ = nullptr;  // destroyed with the group's window
    std::vector<UniqueWindow> items_;
};

// --- ComboBox -----------------------------------------------------------------------

class ComboBoxPeer final : public ChildPeer {
public:
    explicit ComboBoxPeer(Control& control) : ChildPeer(control) {
        CreateChild(0, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        ApplyFont();
        RebuildItems();
    }

    void Apply(Change what) override {
        ChildPeer::Apply(what);
        switch (what) {
            case Change::Items: RebuildItems(); break;
            case Change::Selection: ApplySelection(); break;
            default: break;
        }
    }

    void OnCommand(HWND, WORD code) override {
        if (code != CBN_SELCHANGE) return;
        const int index = static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
        ComboBox& c = combo();
        Guarded([&c, index] { c.NotifyUserSelect(index); });
    }

protected:
    // The window's height includes the opened list.
    void ApplyBounds() override {
        LRESULT row = ::SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0);
        if (row == CB_ERR || row <= 0) row = ScaleToDpi(16, Dpi());
        const Rect b = ScaleBoundsToDpi(HostBounds(PlacementOf(control_)), Dpi());
        if (!::SetWindowPos(hwnd_, nullptr, b.Left, b.Top, std::max(0, b.Width()),
                            std::max(0, b.Height()) + kDropDownRows * static_cast<int>(row) + 2, kMoveOnly))
            ReportLastError(L"SetWindowPos");
    }

    void ApplyFont() override {
        ChildPeer::ApplyFont();
        ApplyBounds();
    }

private:
    ComboBox& combo() const { return static_cast<ComboBox&>(control_); }

    void RebuildItems() {
        ::SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        for (const std::wstring& text : combo().Items()) {
            const LRESULT r = ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (r == CB_ERR || r == CB_ERRSPACE) ReportLastError(L"CB_ADDSTRING");
        }
        ApplySelection();
    }

    void ApplySelection() { ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo().ItemIndex()), 0); }
};

}  // namespace

std::unique_ptr<Peer> CreateChildPeer(Control& control) {
    switch (control.Kind()) {
        case ControlKind::Panel: return std::make_unique<PanelPeer>(control);
        case ControlKind::Label: return std::make_unique<LabelPeer>(control);
        case ControlKind::Picture: return std::make_unique<PicturePeer>(control);
        case ControlKind::GroupBox: return std::make_unique<GroupBoxPeer>(control);
        case ControlKind::Button: return std::make_unique<ButtonPeer>(control);
        case ControlKind::TrackBar: return std::make_unique<TrackBarPeer>(control);
        case ControlKind::RadioGroup: return std::make_unique<RadioGroupPeer>(control);
        case ControlKind::ComboBox: return std::make_unique<ComboBoxPeer>(control);
        case ControlKind::Form: break;
    }
    throw Error(L"Unknown control kind");
}

}  // namespace ui::win32
