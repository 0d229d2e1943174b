// Portable part of the controls: state, layout and the event rules.
#include "ui/Controls.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/System.h"

namespace ui {

// ---------------------------------------------------------------- Control

Control::Control(ControlKind kind, Control* parent)
    : kind_(kind), parent_(parent), visible_(kind != ControlKind::Form) {
    // Joins the parent's list of children and starts out with the parent's current font.
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        font_ = parent_->font_;
    }
}

Control::~Control() {
    // The peer is destroyed first, while the control is still linked to its parent and children.
    peer_.reset();
    // Children are detached, not destroyed; their parent_ becomes null.
    for (Control* child : children_) child->parent_ = nullptr;
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Each concrete control's constructor calls this after the base is built. Until it does, Changed
// only stores state.
void Control::AttachPeer() { peer_ = CreatePeer(*this); }

void Control::Changed(Change what) {
    if (peer_) peer_->Apply(what);
}

Form* Control::OwnerForm() {
    Control* c = this;
    while (c->parent_ != nullptr) c = c->parent_;
    // Walks up to the root; a root that is not a Form, such as a detached subtree, gives null.
    return c->kind_ == ControlKind::Form ? static_cast<Form*>(c) : nullptr;
}

void Control::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become zero, e.g. SetBounds(10, 10, -5, 20) gives the rectangle 10,10 to
    // 10,30.
    const Rect r{left, top, left + std::max(0, width), top + std::max(0, height)};
    if (r == bounds_) return;
    // Only a change of size realigns the children, since Client and Top alignment depend only on
    // the extent.
    const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
    bounds_ = r;
    Changed(Change::Bounds);
    if (resized) Realign();
    // Tells the parent, so an auto-sizing form can refit itself.
    if (parent_ != nullptr) parent_->ChildBoundsChanged();
}

// Bounds reported by the backend: they are stored and the children realigned, but the peer and the
// parent are not told.
void Control::NotifyBounds(const Rect& r) {
    if (r == bounds_) return;
    bounds_ = r;
    Realign();
}

void Control::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed(Change::Visible);
    if (parent_ != nullptr) parent_->ChildBoundsChanged();
    // Runs after the peer and the parent have been updated; Form uses it to raise OnShow.
    VisibleChanged();
}

// A control shows only if it and every ancestor are visible.
bool Control::Showing() const {
    for (const Control* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return true;
}

void Control::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Changed(Change::Enabled);
}

void Control::SetCaption(std::wstring text) {
    if (text == caption_) return;
    caption_ = std::move(text);
    Changed(Change::Text);
}

void Control::SetFont(const Font& f) {
    // Marks the font as the control's own, so a later SetFont on the parent leaves it alone. Equal
    // fonts are applied again, with no early return.
    parentFont_ = false;
    font_ = f;
    Changed(Change::Font);
    // Children that never had a font of their own follow their parent's.
    std::vector<Control*> pending(children_.begin(), children_.end());
    while (!pending.empty()) {
        Control* c = pending.back();
        pending.pop_back();
        // A descendant with its own font is skipped together with its whole subtree, so its
        // children keep their fonts even if they follow it.
        if (!c->parentFont_) continue;
        c->font_ = f;
        c->Changed(Change::Font);
        pending.insert(pending.end(), c->children_.begin(), c->children_.end());
    }
}

void Control::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    Changed(Change::Background);
}

void Control::SetAlign(Align a) {
    // There is no early return: the parent realigns all of its children each time.
    align_ = a;
    if (parent_ != nullptr) parent_->Realign();
}

void Control::Realign() {
    const Point extent = ClientExtent();
    for (Control* c : children_) {
        switch (c->align_) {
            // A Client child fills the extent. A Top child is put at the top, full width, and
            // keeps its own height.
            case Align::Client: c->SetBounds(0, 0, extent.X, extent.Y); break;
            case Align::Top: c->SetBounds(0, 0, extent.X, c->Height()); break;
            case Align::None: break;
        }
    }
}

// ------------------------------------------------------------------- Form

Form::Form(FormStyle style) : Control(ControlKind::Form, nullptr), style_(style) {
    // A form has no parent and starts hidden: the base sets visible_ false for the Form kind.
    AttachPeer();
}

Form::~Form() {
    Application& app = Application::Instance();
    // Clears the application's main-form pointer, so it does not keep pointing at a destroyed
    // form.
    if (app.MainForm() == this) app.SetMainForm(nullptr);
}

// The frame comes from the peer; without a peer, the client size equals the outer size.
int Form::ClientWidth() const { return Width() - (peer_ ? peer_->FrameSize().X : 0); }
int Form::ClientHeight() const { return Height() - (peer_ ? peer_->FrameSize().Y : 0); }

void Form::SetClientSize(int width, int height) {
    const Point frame = peer_ ? peer_->FrameSize() : Point{};
    // Example: a frame of 16 x 39 and a client size of 300 x 200 give outer bounds of 316 x 239.
    SetBounds(Left(), Top(), width + frame.X, height + frame.Y);
}

void Form::Show() {
    // Raised before it becomes visible, so that windows its show event opens
    // (the first run's settings window) end up in front of it.
    BringToFront();
    SetVisible(true);
}

void Form::BringToFront() { Changed(Change::BringToFront); }

void Form::VisibleChanged() {
    // OnShow is raised only on becoming visible, not on hiding.
    if (Visible()) Raise(OnShow);
}

void Form::SetAlphaBlend(bool on) {
    if (on == alphaBlend_) return;
    alphaBlend_ = on;
    Changed(Change::Alpha);
}

void Form::SetAlphaBlendValue(std::uint8_t a) {
    if (a == alpha_) return;
    alpha_ = a;
    Changed(Change::Alpha);
}

void Form::SetTransparentColor(bool on) {
    if (on == colorKeyOn_) return;
    colorKeyOn_ = on;
    Changed(Change::ColorKey);
}

void Form::SetTransparentColorValue(Color c) {
    if (c == colorKey_) return;
    colorKey_ = c;
    Changed(Change::ColorKey);
}

void Form::SetStayOnTop(bool on) {
    if (on == stayOnTop_) return;
    stayOnTop_ = on;
    Changed(Change::StayOnTop);
}

void Form::SetClickThrough(bool on) {
    if (on == clickThrough_) return;
    clickThrough_ = on;
    Changed(Change::ClickThrough);
}

void Form::SetAutoSize(bool on) {
    autoSize_ = on;
    // Switching it off leaves the current size as it is.
    if (on) AdjustAutoSize();
}

void Form::ChildBoundsChanged() {
    if (autoSize_) AdjustAutoSize();
}

void Form::AdjustAutoSize() {
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (const Control* c : Children()) {
        // Hidden children do not count. Example: visible children ending at 120,40 and 200,90 give
        // a client size of 200 x 90. With none visible, the size is left untouched.
        if (!c->Visible()) continue;
        any = true;
        right = std::max(right, c->BoundsRect().Right);
        bottom = std::max(bottom, c->BoundsRect().Bottom);
    }
    if (any) SetClientSize(right, bottom);
}

void Form::CenterOnScreen() {
    // Integer division, e.g. a screen 1920 wide and a form 300 wide give a left of 810.
    SetBounds((ScreenWidth() - Width()) / 2, (ScreenHeight() - Height()) / 2, Width(), Height());
}

void Form::Close() {
    // Hide is the default; OnClose handlers may change the action.
    CloseAction action = CloseAction::Hide;
    Raise(OnClose, action);
    Application& app = Application::Instance();
    if (app.MainForm() == this) {
        // Closing the main form ends the program unless the action is None; the main form is never
        // hidden or freed here.
        if (action != CloseAction::None) app.Terminate();
        return;
    }
    switch (action) {
        case CloseAction::Hide: Hide(); break;
        // The form is destroyed only after the current message has been handled.
        case CloseAction::Free: Release(); break;
        case CloseAction::None: break;
    }
}

void Form::Release() { Application::Instance().Release(this); }

void Form::NotifyPaint() { Raise(OnPaint); }

// --------------------------------------------------------- simple controls

Panel::Panel(Control& parent) : Control(ControlKind::Panel, &parent) { AttachPeer(); }

Label::Label(Control& parent) : Control(ControlKind::Label, &parent) { AttachPeer(); }

void Label::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    Changed(Change::Background);
}

void Label::SetAlignment(TextAlign a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed(Change::Alignment);
}

Picture::Picture(Control& parent) : Control(ControlKind::Picture, &parent) { AttachPeer(); }

void Picture::SetPicture(const Bitmap& src) {
    // Assign also copies the picture's way of drawing itself at other DPIs.
    canvas_.Assign(src);
    Changed(Change::Picture);
}

void Picture::CopyRect(const Rect& r, const Bitmap& src) {
    canvas_.CopyRect(r, src);
    // The peer is told only about the copied rectangle, not about a whole new picture.
    if (peer_) peer_->Copied(r, src);
}

GroupBox::GroupBox(Control& parent) : Control(ControlKind::GroupBox, &parent) { AttachPeer(); }

Button::Button(Control& parent) : Control(ControlKind::Button, &parent) { AttachPeer(); }

void Button::Click() { Raise(OnClick); }

// --------------------------------------------------------------- TrackBar

TrackBar::TrackBar(Control& parent) : Control(ControlKind::TrackBar, &parent) { AttachPeer(); }

void TrackBar::SetMin(int v) {
    // A minimum above the maximum is refused. Raising the minimum past the position moves the
    // position, and SetPosition then raises OnChange.
    if (v > max_ || v == min_) return;
    min_ = v;
    Changed(Change::Range);
    if (position_ < min_) SetPosition(min_);
}

void TrackBar::SetMax(int v) {
    if (v < min_ || v == max_) return;
    max_ = v;
    Changed(Change::Range);
    if (position_ > max_) SetPosition(max_);
}

void TrackBar::SetPosition(int v) {
    // Example: with a range of 0..10, SetPosition(15) gives 10. OnChange is raised only when the
    // value really changes.
    v = std::clamp(v, min_, max_);
    if (v == position_) return;
    position_ = v;
    Changed(Change::Position);
    Raise(OnChange);
}

// ------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(Control& parent) : Control(ControlKind::RadioGroup, &parent) { AttachPeer(); }

void RadioGroup::SetItems(std::vector<std::wstring> items) {
    items_ = std::move(items);
    const bool hadSelection = itemIndex_ != -1;
    itemIndex_ = -1;
    Changed(Change::Items);
    // OnClick is raised only when there was a selection to clear.
    if (hadSelection) Raise(OnClick);
}

void RadioGroup::SetItemIndex(int index) {
    // An index out of range clears the selection, e.g. 5 with 3 items becomes -1. Unlike ComboBox,
    // this raises OnClick.
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed(Change::Selection);
    Raise(OnClick);
}

// --------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Control& parent) : Control(ControlKind::ComboBox, &parent) { AttachPeer(); }

void ComboBox::SetItems(std::vector<std::wstring> items) {
    items_ = std::move(items);
    // Replacing the items clears the selection without raising any event.
    itemIndex_ = -1;
    Changed(Change::Items);
}

void ComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed(Change::Selection);
}

void ComboBox::NotifyUserSelect(int index) {
    SetItemIndex(index);
    // OnChange is raised even when the index is unchanged, because SetItemIndex returns early but
    // this line still runs.
    Raise(OnChange);
}

}  // namespace ui
