// The window layer's controls: forms and what sits on them. Each control owns
// its state and event rules here, in portable code; a backend peer mirrors it
// on the platform. Controls are members of their form (or panel) and are
// destroyed with it; copying a control is forbidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Bitmap.h"
#include "ui/Event.h"
#include "ui/Peer.h"
#include "ui/Types.h"

namespace ui {

class Form;

enum class ControlKind { Form, Panel, Label, Picture, GroupBox, Button, TrackBar, RadioGroup, ComboBox };
enum class Align { None, Top, Client };
enum class TextAlign { Left, Center, Right };

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    ControlKind Kind() const { return kind_; }
    Control* Parent() const { return parent_; }
    const std::vector<Control*>& Children() const { return children_; }
    // The form this control is on (itself for a form).
    Form* OwnerForm();

    // Component name ("imgLayoutToShow", "Frm65"...).
    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }

    // Bounds in the parent's client coordinates (screen for a form; outer size).
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    Rect BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Visible and every parent visible.
    bool Showing() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);

    // Caption of a form, panel, group box, button, radio group; text of a label.
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(std::wstring text);

    const Font& GetFont() const { return font_; }
    void SetFont(const Font& f);

    Color GetColor() const { return color_; }
    void SetColor(Color c);

    Align GetAlign() const { return align_; }
    void SetAlign(Align a);

    Peer* GetPeer() const { return peer_.get(); }

    // Backend: the platform moved or resized the control (no echo to the peer).
    void NotifyBounds(const Rect& r);

protected:
    Control(ControlKind kind, Control* parent);
    // Every concrete control calls this at the end of its constructor, once
    // its whole state is valid: the backend peer is made from that state.
    void AttachPeer();
    // Tells the peer (if any) what changed.
    void Changed(Change what);
    // Size of the area children are laid out in.
    virtual Point ClientExtent() const { return {Width(), Height()}; }
    virtual void VisibleChanged() {}
    // Lays out Align::Top / Align::Client children after a size change.
    void Realign();
    virtual void ChildBoundsChanged() {}

    std::unique_ptr<Peer> peer_;

private:
    ControlKind kind_;
    Control* parent_;
    std::vector<Control*> children_;
    std::wstring name_;
    Rect bounds_{};
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring caption_;
    Font font_{};
    Color color_ = clBtnFace;
    Align align_ = Align::None;
    bool parentFont_ = true;  // takes the parent's font until one is set on it
};

enum class FormStyle {
    Borderless,  // no border or caption (overlay, caption windows)
    Dialog,      // fixed dialog frame with a title bar and a close button only
};

enum class CloseAction { None, Hide, Free };

// A top-level window. Forms are created hidden.
class Form : public Control {
public:
    explicit Form(FormStyle style);
    ~Form() override;

    FormStyle Style() const { return style_; }

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);

    void Show();           // visible and in front
    void Hide() { SetVisible(false); }
    void BringToFront();

    // Alpha blending: 255 opaque.
    bool AlphaBlend() const { return alphaBlend_; }
    std::uint8_t AlphaBlendValue() const { return alpha_; }
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(std::uint8_t a);

    // Transparent colour: pixels of this colour are see-through while on.
    bool TransparentColor() const { return colorKeyOn_; }
    Color TransparentColorValue() const { return colorKey_; }
    void SetTransparentColor(bool on);
    void SetTransparentColorValue(Color c);

    bool StayOnTop() const { return stayOnTop_; }
    void SetStayOnTop(bool on);

    // Every mouse action over the window goes to the window underneath.
    bool ClickThrough() const { return clickThrough_; }
    void SetClickThrough(bool on);

    // The form sizes its client area to its visible children while on.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    // Centres the form on the primary screen.
    void CenterOnScreen();

    // Asks the form to close: OnClose decides; Free hands the form to the
    // application for a deferred destruction, and closing the main form ends
    // the application.
    void Close();
    // Destroys the form once the current message has been handled. The form
    // must be owned by the application (Application::Adopt).
    void Release();

    // Events.
    NotifyEvent OnShow;                        // the first time the form is shown
    NotifyEvent OnPaint;                       // every paint of the form
    Event<void(CloseAction&)> OnClose;         // Close(); default action Hide

    // Backend notifications.
    void NotifyPaint();
    void NotifyCloseRequest() { Close(); }

protected:
    void ChildBoundsChanged() override;
    Point ClientExtent() const override { return {ClientWidth(), ClientHeight()}; }
    void VisibleChanged() override;

private:
    void AdjustAutoSize();

    FormStyle style_;
    bool alphaBlend_ = false;
    std::uint8_t alpha_ = 255;
    bool colorKeyOn_ = false;
    Color colorKey_ = clWhite;
    bool stayOnTop_ = false;
    bool clickThrough_ = false;
    bool autoSize_ = false;
};

// A coloured rectangle that holds other controls.
class Panel : public Control {
public:
    explicit Panel(Control& parent);
};

// Text. Without Transparent it paints its own colour behind the text; the
// text is one line, starts at the left (or is centred / right-aligned) and is
// cut at the right edge.
class Label : public Control {
public:
    explicit Label(Control& parent);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign a);

private:
    bool transparent_ = false;
    TextAlign alignment_ = TextAlign::Left;
};

// Shows a Bitmap at its top-left corner.
class Picture : public Control {
public:
    explicit Picture(Control& parent);
    const Bitmap& Canvas() const { return canvas_; }
    // Replaces the whole picture by a copy of `src`.
    void SetPicture(const Bitmap& src);
    // Copies one rectangle of `src` onto the picture at the same place and
    // repaints that rectangle. Never allocates.
    void CopyRect(const Rect& r, const Bitmap& src);

private:
    Bitmap canvas_;
};

class GroupBox : public Control {
public:
    explicit GroupBox(Control& parent);
};

class Button : public Control {
public:
    explicit Button(Control& parent);
    NotifyEvent OnClick;
    // The user pressed the button (backend), or a test does.
    void Click();
};

// Horizontal track bar. Its change event is raised for every change of the
// stored position, by the user or by code, clamping by a new range included.
// A maximum below the minimum, or a minimum above the maximum, is ignored.
class TrackBar : public Control {
public:
    explicit TrackBar(Control& parent);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    int LineSize() const { return 1; }
    int PageSize() const { return 2; }

    NotifyEvent OnChange;

    // Backend: the user moved the thumb.
    void NotifyUserPosition(int v) { SetPosition(v); }

private:
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
};

// One column of radio buttons in a frame. Its click event is raised whenever
// the selected entry changes, also when code selects it.
class RadioGroup : public Control {
public:
    explicit RadioGroup(Control& parent);
    const std::vector<std::wstring>& Items() const { return items_; }
    // Replaces the items; the selection becomes none (raising the click event
    // if there was one).
    void SetItems(std::vector<std::wstring> items);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    NotifyEvent OnClick;

    // Backend: the user picked an entry.
    void NotifyUserSelect(int index) { SetItemIndex(index); }

private:
    std::vector<std::wstring> items_;
    int itemIndex_ = -1;
};

// Drop-down list. Its change event is raised only for the user's choice.
class ComboBox : public Control {
public:
    explicit ComboBox(Control& parent);
    const std::vector<std::wstring>& Items() const { return items_; }
    void SetItems(std::vector<std::wstring> items);  // selection becomes none
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);  // no event

    NotifyEvent OnChange;

    // Backend (or a test): the user chose an entry.
    void NotifyUserSelect(int index);

private:
    std::vector<std::wstring> items_;
    int itemIndex_ = -1;
};

}  // namespace ui
