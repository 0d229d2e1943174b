// The Win32 backend against the real system (run under Wine): real windows,
// real messages, the controls' event rules seen through them.
#include "ui/win32/Win32Util.h"

#include <commctrl.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Application.h"
#include "win32/Pump.h"
#include "ui/Controls.h"
#include "ui/System.h"
#include "ui/SystemEvents.h"
#include "ui/Timer.h"
#include "ui/Tray.h"

using namespace ui;

namespace {

using win32test::PumpUntil;
constexpr DWORD kPumpBoundMs = win32test::kPumpBoundMs;

// Gives the native window behind a library control, so the tests can send it raw messages and read
// its real state instead of asking the control.
HWND Hwnd(const Control& c) { return win32::WindowOf(c); }

// GetWindowTextW copies at most 255 characters plus the terminator, so longer text comes back cut
// short; the zeroed buffer makes a failed call read as an empty string.
std::wstring TextOf(HWND hwnd) {
    wchar_t buf[256] = {};
    ::GetWindowTextW(hwnd, buf, 256);
    return buf;
}

// The class name is read into a 64-character buffer and compared with known class names, such as
// the dialog and menu classes the timer callbacks below look for.
std::wstring ClassOf(HWND hwnd) {
    wchar_t buf[64] = {};
    ::GetClassNameW(hwnd, buf, 64);
    return buf;
}

// Lists only the direct children, from the top of the z-order down; windows nested inside a child
// are not included.
std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// A child window's place in its parent's client area.
POINT PlaceOf(HWND child) {
    // GetWindowRect gives screen coordinates, so the top-left corner is converted into the
    // parent's client coordinates; a control placed at 16,44 in its parent reads back as 16,44
    // wherever the parent sits on screen.
    RECT r;
    ::GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ::ScreenToClient(::GetParent(child), &p);
    return p;
}

// Every test uses this fixture; TearDown calls ResetForTests on the single shared Application
// instance after each test, because that instance outlives each test's own forms and controls.
class Win32Ui : public ::testing::Test {
protected:
    void TearDown() override { Application::Instance().ResetForTests(); }
};

// ---------------------------------------------------------------- track bar

struct TrackKeyCase {
    // The range and starting position the bar is given before the key is sent.
    int min, max, start;
    // Virtual key sent straight to the track bar window as WM_KEYDOWN.
    UINT key;
    // Position expected afterwards, both from the control and from TBM_GETPOS.
    int expected;
    // How often OnChange must run for that one key: 0 when the thumb cannot move.
    int events;
};

// The window's own keyboard handling moves the thumb by the line and page
// sizes and reports WM_HSCROLL to the parent; the control clamps and raises once.
TEST_F(Win32Ui, TrackBarUserMoveRaisesOnceWithTheNewPosition) {
    // Worked cases: from 4 in 0..10, VK_RIGHT steps by the line size to 5 and VK_NEXT by the page
    // size to 6; at 10, VK_RIGHT leaves it at 10 with no event; in 5..10, VK_HOME goes to the
    // minimum 5.
    const TrackKeyCase cases[] = {
        {0, 10, 4, VK_RIGHT, 5, 1},  // line size 1
        {0, 10, 4, VK_NEXT, 6, 1},   // page size 2
        {0, 10, 10, VK_RIGHT, 10, 0}, // at the end: no change, no event
        {5, 10, 6, VK_HOME, 5, 1},
    };
    for (const TrackKeyCase& c : cases) {
        // A new form, panel and bar for each case, so no position, range or handler carries over
        // from the case before.
        Form form(FormStyle::Borderless);
        Panel panel(form);
        panel.SetBounds(0, 0, 300, 100);
        TrackBar bar(panel);
        bar.SetBounds(10, 10, 200, 30);
        bar.SetMax(c.max);
        bar.SetMin(c.min);
        bar.SetPosition(c.start);
        int events = 0;
        // The handler is attached only after SetPosition, so the set-up moves are not counted;
        // only the key's effect is.
        bar.OnChange = [&] { ++events; };
        ::SendMessageW(Hwnd(bar), WM_KEYDOWN, c.key, 0);
        // The track bar's own key handling runs synchronously inside SendMessageW and notifies its
        // parent, the panel, with WM_HSCROLL, so position and count are final once the call
        // returns.
        EXPECT_EQ(bar.Position(), c.expected) << c.key;
        EXPECT_EQ(events, c.events) << c.key;
        // The window and the control must agree, so a clamp in one has to be mirrored in the
        // other.
        EXPECT_EQ(::SendMessageW(Hwnd(bar), TBM_GETPOS, 0, 0), c.expected);
    }
}

TEST_F(Win32Ui, TrackBarPositionBeyondTheRangeIsClamped) {
    Form form(FormStyle::Borderless);
    TrackBar bar(form);
    bar.SetBounds(0, 0, 200, 30);
    int events = 0;
    // OnChange is attached before either message, so the one expected event must come from the
    // WM_HSCROLL sent to the form.
    bar.OnChange = [&] { ++events; };
    ::SendMessageW(Hwnd(bar), TBM_SETPOS, TRUE, 99);  // the window keeps it within 0..10
    ::SendMessageW(Hwnd(form), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 99),
                   reinterpret_cast<LPARAM>(Hwnd(bar)));
    // The WM_HSCROLL carries position 99, as a user drag past the end would; the control must end
    // at 10, not 99, and raise exactly once.
    EXPECT_EQ(bar.Position(), 10);
    EXPECT_EQ(events, 1);
}

// Lowering the maximum under the position is a change made by code, yet it moves the position, so
// OnChange runs: 80 becomes 50 in the control and in the window alike.
TEST_F(Win32Ui, TrackBarMaximumBelowThePositionClampsAndRaises) {
    Form form(FormStyle::Borderless);
    TrackBar bar(form);
    bar.SetMax(100);
    bar.SetPosition(80);
    int events = 0;
    bar.OnChange = [&] { ++events; };
    bar.SetMax(50);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(::SendMessageW(Hwnd(bar), TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(::SendMessageW(Hwnd(bar), TBM_GETPOS, 0, 0), 50);
    bar.SetMax(-5);  // below the minimum: ignored
    // The refused maximum leaves the window's range and the event count as they were.
    EXPECT_EQ(::SendMessageW(Hwnd(bar), TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(events, 1);
    // Line size 1 and page size 2 are what the key cases above count on.
    EXPECT_EQ(::SendMessageW(Hwnd(bar), TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(::SendMessageW(Hwnd(bar), TBM_GETPAGESIZE, 0, 0), 2);
}

// -------------------------------------------------------- radio group, combo

std::vector<HWND> RadioItems(const RadioGroup& group) {
    // Keeps only children whose button type is BS_AUTORADIOBUTTON, so any other child window of
    // the group is skipped; the order is the z-order, which the tests take as the item order.
    std::vector<HWND> items;
    for (HWND c : ChildrenOf(Hwnd(group)))
        if ((::GetWindowLongPtrW(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) items.push_back(c);
    return items;
}

// Returns the index of the one checked button, -1 when none is checked and -2 as soon as a second
// checked button shows up, so two checked buttons can never pass as a valid index.
int CheckedItem(const RadioGroup& group) {
    const auto items = RadioItems(group);
    int checked = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (::SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
            if (checked != -1) return -2;  // more than one
            checked = static_cast<int>(i);
        }
    return checked;
}

TEST_F(Win32Ui, RadioGroupClickSelectsAndRaises) {
    Form form(FormStyle::Borderless);
    form.SetBounds(0, 0, 200, 160);
    RadioGroup group(form);
    group.SetBounds(10, 10, 150, 120);
    group.SetCaption(L"Layout");
    group.SetItems({L"One", L"Two", L"Three"});
    form.Show();
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };

    // Three buttons for three items; the text check ties item 1 to "Two", confirming that the
    // z-order matches the item order.
    const auto items = RadioItems(group);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(TextOf(items[1]), L"Two");
    // One column inside the frame, top to bottom.
    EXPECT_LT(PlaceOf(items[0]).y, PlaceOf(items[1]).y);
    EXPECT_EQ(PlaceOf(items[0]).x, PlaceOf(items[2]).x);

    ::SendMessageW(items[2], BM_CLICK, 0, 0);
    // BM_CLICK acts like a user click: the auto radio button checks itself and notifies, so the
    // group takes index 2 and raises once.
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CheckedItem(group), 2);

    ::SendMessageW(items[2], BM_CLICK, 0, 0);  // the same entry again: no change
    EXPECT_EQ(clicks, 1);

    group.SetItemIndex(0);  // by code: the check follows, the event too
    EXPECT_EQ(CheckedItem(group), 0);
    // Unlike the combo box below, a selection made by code raises OnClick as well, so the count
    // goes from 1 to 2.
    EXPECT_EQ(clicks, 2);

    // New items replace the buttons; the test expects two buttons and none of them checked
    // afterwards.
    group.SetItems({L"A", L"B"});
    EXPECT_EQ(RadioItems(group).size(), 2u);
    EXPECT_EQ(CheckedItem(group), -1);
}

// Only user changes raise: SetItemIndex(1) moves the native selection with no event, while VK_DOWN
// handled by the combo's own window moves 1 to 2 and raises once.
TEST_F(Win32Ui, ComboBoxRaisesForTheUserOnly) {
    Form form(FormStyle::Borderless);
    ComboBox combo(form);
    combo.SetBounds(10, 10, 120, 24);
    combo.SetItems({L"Up", L"Down", L"Left"});
    int changes = 0;
    combo.OnChange = [&] { ++changes; };

    combo.SetItemIndex(1);
    EXPECT_EQ(::SendMessageW(Hwnd(combo), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(changes, 0);

    ::SendMessageW(Hwnd(combo), WM_KEYDOWN, VK_DOWN, 0);  // the list's own key handling: CBN_SELCHANGE
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    // The key changes the selection, not the list: three items remain.
    EXPECT_EQ(::SendMessageW(Hwnd(combo), CB_GETCOUNT, 0, 0), 3);
}

// ------------------------------------------------------------------- forms

struct LayeredCase {
    // Whether alpha blending ends up on, and its value.
    bool alpha;
    std::uint8_t value;
    // Whether the colour key ends up on, and which colour is keyed out.
    bool key;
    Color keyColor;
    DWORD flags;  // 0: not layered
};

TEST_F(Win32Ui, BorderlessFormLayeredAttributesAndStyles) {
    // For example, alpha on at 200 with a white key must report LWA_ALPHA | LWA_COLORKEY; a green
    // key with alpha off reports LWA_COLORKEY alone; both off must drop the layered style
    // entirely.
    const LayeredCase cases[] = {
        {true, 127, false, clWhite, LWA_ALPHA},
        {true, 200, true, clWhite, LWA_ALPHA | LWA_COLORKEY},
        {false, 255, true, ui::Rgb(0, 255, 0), LWA_COLORKEY},
        {false, 255, false, clWhite, 0},
    };
    for (const LayeredCase& c : cases) {
        Form form(FormStyle::Borderless);
        form.SetBounds(50, 60, 300, 100);
        form.SetAlphaBlend(true);  // on first, so the last case turns it off again
        form.SetTransparentColor(true);
        form.SetAlphaBlendValue(c.value);
        form.SetTransparentColorValue(c.keyColor);
        // The case's own settings come last, so switching a feature off after it was on is what
        // gets checked.
        form.SetAlphaBlend(c.alpha);
        form.SetTransparentColor(c.key);
        // Click-through and stay-on-top are turned on here and off at the end of the loop, to
        // check that each sets its style bit and that clearing it removes the bit again.
        form.SetClickThrough(true);
        form.SetStayOnTop(true);
        form.Show();
        HWND h = Hwnd(form);
        const LONG_PTR ex = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
        // Layered exactly when at least one of alpha blending and the colour key is in use.
        EXPECT_EQ((ex & WS_EX_LAYERED) != 0, c.flags != 0);
        EXPECT_NE(ex & WS_EX_TRANSPARENT, 0);
        EXPECT_NE(ex & WS_EX_TOPMOST, 0);
        EXPECT_NE(ex & WS_EX_NOACTIVATE, 0);  // never activated, not even when another window closes
        if (c.flags != 0) {
            COLORREF key = 0;
            BYTE alpha = 0;
            DWORD flags = 0;
            ASSERT_TRUE(::GetLayeredWindowAttributes(h, &key, &alpha, &flags));
            EXPECT_EQ(flags, c.flags);
            // Alpha and key are compared only for the features the case turns on, matching the
            // flags it expects.
            if (c.alpha) {
                EXPECT_EQ(alpha, c.value);
            }
            if (c.key) {
                EXPECT_EQ(key, c.keyColor);
            }
        }
        // A borderless form must be a visible popup with no caption bar.
        const LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
        EXPECT_NE(style & WS_POPUP, 0);
        EXPECT_EQ(style & WS_CAPTION, 0);
        EXPECT_NE(style & WS_VISIBLE, 0);
        EXPECT_NE(::GetActiveWindow(), h);  // shown without taking the focus
        // The form must be owned by the application's owner window, the one whose text SetTitle
        // sets in a later test; an owned window gets no taskbar button of its own.
        EXPECT_EQ(::GetWindow(h, GW_OWNER), win32::OwnerWindow());
        RECT r;
        ::GetWindowRect(h, &r);
        // With no frame, the window rectangle is exactly the bounds: left 50 and height 100.
        EXPECT_EQ(r.left, 50);
        EXPECT_EQ(r.bottom - r.top, 100);

        form.SetClickThrough(false);
        form.SetStayOnTop(false);
        const LONG_PTR after = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
        EXPECT_EQ(after & (WS_EX_TRANSPARENT | WS_EX_TOPMOST), 0);
    }
}

TEST_F(Win32Ui, DialogFormFrameMovesAndClose) {
    // A dialog form must have a fixed frame with a caption and system menu, but no sizing border
    // and no minimize or maximize box.
    Form form(FormStyle::Dialog);
    form.SetBounds(100, 100, 10, 10);
    // SetClientSize grows the window from 10x10 until the client area alone is 300x200, so the
    // window ends up larger by its frame.
    form.SetClientSize(300, 200);
    HWND h = Hwnd(form);
    const LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
    // WS_CAPTION is two bits, border and dialog frame, so both are compared.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    RECT client;
    ::GetClientRect(h, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(form.ClientWidth(), 300);

    // The user drags the window: the form learns its new place.
    ::SetWindowPos(h, nullptr, 140, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos moves the window as a drag would, and the form's Left and Top must follow as
    // soon as the call returns, without the form being asked to move.
    EXPECT_EQ(form.Left(), 140);
    EXPECT_EQ(form.Top(), 130);

    // Painted (and told so) even when a panel covers the whole client area.
    Panel panel(form);
    // A panel aligned to the client must fill it: placed at 0 and 300 wide.
    panel.SetAlign(Align::Client);
    int paints = 0;
    form.OnPaint = [&] { ++paints; };
    form.Show();
    // WM_PAINT comes through the message queue, so the loop is pumped until OnPaint has run,
    // within the pump's time bound.
    EXPECT_TRUE(PumpUntil([&] { return paints >= 1; }));
    EXPECT_EQ(PlaceOf(Hwnd(panel)).x, 0);
    RECT panelRect;
    ::GetClientRect(Hwnd(panel), &panelRect);
    EXPECT_EQ(panelRect.right, 300);

    int closes = 0;
    // Choosing Hide in OnClose makes WM_CLOSE only hide the form.
    form.OnClose = [&](CloseAction& action) {
        ++closes;
        action = CloseAction::Hide;
    };
    ::SendMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(::IsWindow(h));  // closing is the form's choice, never a destruction
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(::IsWindowVisible(h));
}

// The form peer works its frame out once per scale and answers
// WM_NCCALCSIZE itself for a borderless form: what the form reports must still
// be what Windows shows, at every scale and after every resize.
TEST_F(Win32Ui, ClientAreaMatchesTheWindowAtEveryScale) {
    // Both lambdas read sizes from the system, so the checks compare what Windows shows with what
    // the form reports.
    auto clientSize = [](HWND h) {
        RECT r{};
        ::GetClientRect(h, &r);
        return std::pair{r.right, r.bottom};
    };
    auto windowSize = [](HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return std::pair{r.right - r.left, r.bottom - r.top};
    };
    Form borderless(FormStyle::Borderless);
    borderless.SetBounds(30, 40, 110, 25);
    // For a borderless form SetClientSize sets the window size itself: a 201x48 client area is a
    // 201x48 window.
    borderless.SetClientSize(201, 48);
    borderless.Show();
    HWND b = Hwnd(borderless);
    EXPECT_EQ(borderless.Width(), 201);
    EXPECT_EQ(borderless.ClientWidth(), 201);
    EXPECT_EQ(clientSize(b), windowSize(b));
    EXPECT_EQ(clientSize(b), (std::pair{201L, 48L}));
    // Setting the bounds back to 110x25 must shrink the client area to the same 110x25.
    borderless.SetBounds(30, 40, 110, 25);
    EXPECT_EQ(clientSize(b), (std::pair{110L, 25L}));
    // MapWindowPoints maps both corners of this empty client rectangle to the screen; reading
    // 30,40 means there is no frame between the window's corner and the client origin.
    RECT inClient{0, 0, 0, 0};
    ::MapWindowPoints(b, nullptr, reinterpret_cast<POINT*>(&inClient), 2);
    EXPECT_EQ(inClient.left, 30);  // the client area starts at the window's corner
    EXPECT_EQ(inClient.top, 40);

    Form dialog(FormStyle::Dialog);
    dialog.SetBounds(100, 100, 10, 10);
    dialog.SetClientSize(300, 200);
    HWND d = Hwnd(dialog);
    EXPECT_EQ(clientSize(d), (std::pair{300L, 200L}));
    // The frame at 96 DPI: window size minus client size, in each direction.
    const auto [frameX, frameY] = std::pair{dialog.Width() - 300, dialog.Height() - 200};
    EXPECT_GT(frameY, frameX);  // the caption bar is in the frame
    // At each scale the frame is the one Windows works out for that scale
    // (Wine sizes the real frame at the system scale whatever the message
    // says, so the window's own client area cannot show it here).
    for (const int dpi : {144, 96, 192, 96}) {
        // The suggested rectangle is the window size converted with ScaleToDpi to the new scale,
        // as Windows would suggest it.
        const RECT suggested{100, 100, 100 + ScaleToDpi(dialog.Width(), dpi), 100 + ScaleToDpi(dialog.Height(), dpi)};
        ::SendMessageW(d, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT frame{0, 0, 0, 0};
        // AdjustWindowRectForDpi grows an empty rectangle by the frame for these styles at that
        // scale; converted back with ScaleFromDpi, it must equal the frame the form reports.
        ASSERT_TRUE(win32::AdjustWindowRectForDpi(frame, static_cast<DWORD>(::GetWindowLongPtrW(d, GWL_STYLE)),
                                                  static_cast<DWORD>(::GetWindowLongPtrW(d, GWL_EXSTYLE)), dpi));
        EXPECT_EQ(dialog.Width() - dialog.ClientWidth(), ScaleFromDpi(frame.right - frame.left, dpi)) << dpi;
        EXPECT_EQ(dialog.Height() - dialog.ClientHeight(), ScaleFromDpi(frame.bottom - frame.top, dpi)) << dpi;
    }
    // The loop ends at 96, so the frame must come back to the one measured before any change.
    EXPECT_EQ(dialog.Width() - dialog.ClientWidth(), frameX);
    EXPECT_EQ(dialog.Height() - dialog.ClientHeight(), frameY);
}

TEST_F(Win32Ui, DestroyingAControlDestroysItsWindow) {
    // Controls are held by unique_ptr so each can be destroyed alone: the label's window goes with
    // the label while the form's stays, then the form's window goes with the form.
    auto form = std::make_unique<Form>(FormStyle::Borderless);
    auto label = std::make_unique<Label>(*form);
    HWND formWindow = Hwnd(*form);
    HWND labelWindow = Hwnd(*label);
    label.reset();
    EXPECT_FALSE(::IsWindow(labelWindow));
    EXPECT_TRUE(::IsWindow(formWindow));
    form.reset();
    EXPECT_FALSE(::IsWindow(formWindow));
}

// ------------------------------------------------------- labels, group boxes

TEST_F(Win32Ui, LabelWindowTextIsItsCaption) {
    Form form(FormStyle::Borderless);
    Label label(form);
    // Non-ASCII text checks that the caption reaches the window as wide text, unchanged.
    label.SetCaption(L"Ctrl Alt 键");
    EXPECT_EQ(TextOf(Hwnd(label)), L"Ctrl Alt 键");
    EXPECT_EQ(ClassOf(Hwnd(label)), win32::kLabelClass);
}

struct LabelBackCase {
    // Whether the label is made transparent after the first paint.
    bool transparent;
    Color label;
    Color parent;
    // The pixel colour the label's window must show once it has repainted.
    Color expected;
};

TEST_F(Win32Ui, LabelPaintsItsOwnColourOrItsParentsWhenTransparent) {
    // An opaque label shows its own red; a transparent one shows the panel's colour, black or
    // blue, whatever its own colour is.
    const LabelBackCase cases[] = {
        {false, clRed, clBlack, clRed},
        {true, clRed, clBlack, clBlack},
        {true, clRed, ui::Rgb(0, 0, 255), ui::Rgb(0, 0, 255)},
    };
    for (const LabelBackCase& c : cases) {
        Form form(FormStyle::Borderless);
        form.SetBounds(0, 0, 200, 60);
        Panel panel(form);
        panel.SetBounds(0, 0, 200, 60);
        panel.SetColor(c.parent);
        Label label(panel);
        label.SetBounds(0, 0, 200, 60);
        label.SetColor(c.label);
        label.SetCaption(L"A");
        form.Show();
        ::UpdateWindow(Hwnd(form));
        label.SetTransparent(c.transparent);  // a change after the first paint repaints
        ::UpdateWindow(Hwnd(label));
        // A device context on the label's own window, from which one pixel of the painted result
        // is read.
        win32::WindowDc dc(Hwnd(label));
        EXPECT_EQ(::GetPixel(dc.Get(), 190, 50), c.expected);
    }
}

// Children given to a group box become windows of the group's parent, here the panel, offset by
// the group's place: 8,36 inside a group at 8,8 gives 16,44.
TEST_F(Win32Ui, GroupBoxChildrenLiveInItsParentAboveIt) {
    Form form(FormStyle::Borderless);
    Panel panel(form);
    panel.SetBounds(0, 0, 300, 300);
    GroupBox group(panel);
    group.SetBounds(8, 8, 200, 200);
    Label label(group);
    label.SetBounds(8, 36, 100, 20);
    TrackBar bar(group);
    bar.SetBounds(8, 60, 150, 24);
    int events = 0;
    bar.OnChange = [&] { ++events; };

    EXPECT_EQ(::GetParent(Hwnd(label)), Hwnd(panel));
    EXPECT_EQ(PlaceOf(Hwnd(label)).x, 16);
    EXPECT_EQ(PlaceOf(Hwnd(label)).y, 44);
    // Above the group box in z-order, so the frame does not cover them.
    bool labelAbove = false;
    // GW_HWNDPREV walks from the group box towards the top of the z-order, so meeting the label on
    // the way means it lies above the frame.
    for (HWND w = ::GetWindow(Hwnd(group), GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
        labelAbove = labelAbove || w == Hwnd(label);
    EXPECT_TRUE(labelAbove);

    // The track bar's notifications reach it through the panel.
    ::SendMessageW(Hwnd(bar), WM_KEYDOWN, VK_RIGHT, 0);
    // The bar's WM_HSCROLL goes to its real parent, the panel, yet the bar's OnChange still runs
    // once.
    EXPECT_EQ(events, 1);

    // Moving the group to 20,30 moves its children with it: 8,36 becomes 28,66.
    group.SetBounds(20, 30, 200, 200);
    EXPECT_EQ(PlaceOf(Hwnd(label)).x, 28);
    EXPECT_EQ(PlaceOf(Hwnd(label)).y, 66);
    // Hiding the group must hide its children's windows too, and showing it must show them again.
    group.SetVisible(false);
    EXPECT_EQ(::GetWindowLongPtrW(Hwnd(label), GWL_STYLE) & WS_VISIBLE, 0);
    group.SetVisible(true);
    EXPECT_NE(::GetWindowLongPtrW(Hwnd(label), GWL_STYLE) & WS_VISIBLE, 0);
}

// ---------------------------------------------------------------- pictures

TEST_F(Win32Ui, PictureCopyRectRepaintsJustThatRect) {
    // CopyRect copies one rectangle of a bitmap into the picture and must invalidate only that
    // rectangle.
    Form form(FormStyle::Borderless);
    form.SetBounds(0, 0, 120, 100);
    Picture picture(form);
    picture.SetBounds(0, 0, 120, 100);
    picture.SetPicture(Bitmap(120, 100, clWhite));
    form.Show();
    HWND h = Hwnd(picture);
    ::UpdateWindow(h);

    const Bitmap red(120, 100, clRed);
    // Rect holds Left, Top, Right, Bottom with right and bottom exclusive: columns 10 to 29 and
    // rows 20 to 44.
    const Rect part{10, 20, 30, 45};
    picture.CopyRect(part, red);
    RECT dirty;
    // FALSE asks for the update rectangle without erasing the background.
    ASSERT_TRUE(::GetUpdateRect(h, &dirty, FALSE));
    EXPECT_EQ(dirty.left, part.Left);
    EXPECT_EQ(dirty.top, part.Top);
    EXPECT_EQ(dirty.right, part.Right);
    EXPECT_EQ(dirty.bottom, part.Bottom);

    ::UpdateWindow(h);
    // After UpdateWindow nothing is left to paint.
    EXPECT_FALSE(::GetUpdateRect(h, nullptr, FALSE));
    win32::WindowDc dc(h);
    // Corners inside the rectangle are red, while one pixel past the right or the bottom edge is
    // still white, which proves both edges exclusive.
    EXPECT_EQ(::GetPixel(dc.Get(), 10, 20), ui::Rgb(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc.Get(), 29, 44), ui::Rgb(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc.Get(), 30, 44), ui::Rgb(255, 255, 255));
    EXPECT_EQ(::GetPixel(dc.Get(), 29, 45), ui::Rgb(255, 255, 255));
}

// ------------------------------------------------------------ display scale

// Windows sends WM_DPICHANGED when a window moves to a monitor of another
// scale or the scale of its monitor changes (Wine never does: its scale is
// fixed for a session, so the message is sent here by hand). The form keeps
// the suggested top-left corner and takes its size, its controls' places and
// sizes, their fonts and its picture at the new scale.
TEST_F(Win32Ui, DpiChangeRescalesTheFormItsControlsFontsAndPicture) {
    Form form(FormStyle::Borderless);
    form.SetBounds(40, 50, 200, 120);
    Picture picture(form);
    picture.SetBounds(0, 0, 120, 100);
    picture.SetPicture(Bitmap(120, 100, clWhite));
    Button button(form);
    button.SetBounds(130, 10, 60, 23);
    Font font;
    font.Height = -13;
    button.SetFont(font);
    form.Show();
    ASSERT_EQ(win32::DpiOfWindow(Hwnd(form)), 96) << "the test program declares no DPI awareness";

    auto sizeOf = [](HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return std::pair{r.right - r.left, r.bottom - r.top};
    };
    auto fontHeight = [](HWND h) {
        LOGFONTW lf{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(h, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
        return lf.lfHeight;
    };
    // One step per scale: expected window sizes and places in physical pixels, the button's font
    // height and where the copied rectangle lands.
    struct Step {
        int dpi;
        RECT suggested;
        std::pair<long, long> formSize, pictureSize, buttonSize;
        POINT buttonAt;
        long font;
        Rect lit;  // where a copied rectangle lands, in pixels
    } const steps[] = {
        {144, {60, 75, 360, 255}, {300, 180}, {180, 150}, {90, 35}, {195, 15}, -20, {15, 30, 45, 68}},
        {192, {80, 100, 480, 340}, {400, 240}, {240, 200}, {120, 46}, {260, 20}, -26, {20, 40, 60, 90}},
        {96, {40, 50, 240, 170}, {200, 120}, {120, 100}, {60, 23}, {130, 10}, -13, {10, 20, 30, 45}},
    };
    // Worked example at 144 DPI, a factor of 1.5: the 200x120 form becomes 300x180, the button at
    // 130,10 moves to 195,15, its height 23 becomes 34.5 rounded to 35, the font height -13
    // becomes -19.5 rounded to -20, and the copy rectangle {10,20,30,45} lands at {15,30,45,68}.
    for (const Step& st : steps) {
        ::SendMessageW(Hwnd(form), WM_DPICHANGED, MAKEWPARAM(st.dpi, st.dpi), reinterpret_cast<LPARAM>(&st.suggested));
        EXPECT_EQ(sizeOf(Hwnd(form)), st.formSize) << st.dpi;
        RECT r{};
        ::GetWindowRect(Hwnd(form), &r);
        // The window takes the suggested top-left corner as it is.
        EXPECT_EQ(r.left, st.suggested.left) << st.dpi;
        EXPECT_EQ(r.top, st.suggested.top) << st.dpi;
        // The form's place in 96-DPI units follows; its size there stays.
        EXPECT_EQ(form.BoundsRect(), (Rect{40, 50, 240, 170})) << st.dpi;
        EXPECT_EQ(sizeOf(Hwnd(picture)), st.pictureSize) << st.dpi;
        EXPECT_EQ(sizeOf(Hwnd(button)), st.buttonSize) << st.dpi;
        const POINT at = PlaceOf(Hwnd(button));
        EXPECT_EQ(at.x, st.buttonAt.x) << st.dpi;
        EXPECT_EQ(at.y, st.buttonAt.y) << st.dpi;
        EXPECT_EQ(fontHeight(Hwnd(button)), st.font) << st.dpi;

        // A copied rectangle repaints and lights exactly its scaled rectangle.
        HWND h = Hwnd(picture);
        ::UpdateWindow(h);
        // Each step copies the same rectangle in 96-DPI units; the dirty area must be its scaled
        // version.
        picture.CopyRect({10, 20, 30, 45}, Bitmap(120, 100, clRed));
        RECT dirty{};
        ASSERT_TRUE(::GetUpdateRect(h, &dirty, FALSE));
        EXPECT_EQ((Rect{dirty.left, dirty.top, dirty.right, dirty.bottom}), st.lit) << st.dpi;
        ::UpdateWindow(h);
        win32::WindowDc dc(h);
        EXPECT_EQ(::GetPixel(dc.Get(), st.lit.Left, st.lit.Top), ui::Rgb(255, 0, 0)) << st.dpi;
        EXPECT_EQ(::GetPixel(dc.Get(), st.lit.Right - 1, st.lit.Bottom - 1), ui::Rgb(255, 0, 0)) << st.dpi;
        EXPECT_EQ(::GetPixel(dc.Get(), st.lit.Right, st.lit.Bottom - 1), ui::Rgb(255, 255, 255)) << st.dpi;
        EXPECT_EQ(::GetPixel(dc.Get(), st.lit.Right - 1, st.lit.Bottom), ui::Rgb(255, 255, 255)) << st.dpi;
        // Painting the rectangle white again restores the picture, so the next step starts from
        // all white.
        picture.CopyRect({10, 20, 30, 45}, Bitmap(120, 100, clWhite));
    }
}

// ------------------------------------------------------------------ timers

TEST_F(Win32Ui, TimersTickThroughTheMessageLoop) {
    // Two timers at 15 ms and 40 ms share the thread's message loop; their ticks run only while
    // that loop is pumped.
    Timer fast(15);
    Timer slow(40);
    int fastTicks = 0;
    int slowTicks = 0;
    fast.OnTimer = [&] { ++fastTicks; };
    slow.OnTimer = [&] {
        ++slowTicks;
        slow.SetEnabled(false);  // one-shot, as the program's short highlights
    };
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    // Pumped until the fast timer has ticked at least three times and the slow one at least once.
    EXPECT_TRUE(PumpUntil([&] { return fastTicks >= 3 && slowTicks >= 1; }));
    fast.SetEnabled(false);
    const int stoppedAt = fastTicks;
    // A predicate that is never true pumps for the whole 100 ms; the disabled timer must not tick
    // meanwhile, and the self-stopped one must stay at one tick.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(fastTicks, stoppedAt);
    EXPECT_EQ(slowTicks, 1);
}

// Once the timer object is destroyed its handler must never run again, even when WM_TIMER messages
// reach the timer window.
TEST_F(Win32Ui, TickForAnUnknownTimerIsDropped) {
    auto timer = std::make_unique<Timer>(10);
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
    timer.reset();
    // Ticks with ids 1 through 63 are posted by hand to the timer window; the count must stay at
    // 1, so none of them reaches the destroyed timer's handler.
    for (UINT_PTR id = 1; id < 64; ++id) ::PostMessageW(win32::TimerWindow(), WM_TIMER, id, 0);
    // Pumping for 50 ms delivers the posted messages.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(ticks, 1);
}

// ------------------------------------------------- errors, deferred calls

struct SeenBox {
    std::wstring caption;
    std::vector<std::wstring> texts;
};
// Global because a timer procedure has no user data through which to hand a result back.
SeenBox g_seenBox;

// EnumChildWindows also visits children of children; returning TRUE keeps it going, so every text
// in the box is collected.
BOOL CALLBACK CollectText(HWND child, LPARAM) {
    g_seenBox.texts.push_back(TextOf(child));
    return TRUE;
}

// Skips anything that is not a visible window of the dialog class; for the first match it records
// caption and texts, posts IDOK to answer the box, and returns FALSE to stop the enumeration.
BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM) {
    if (ClassOf(hwnd) != L"#32770" || !::IsWindowVisible(hwnd)) return TRUE;
    g_seenBox.caption = TextOf(hwnd);
    ::EnumChildWindows(hwnd, &CollectText, 0);
    ::PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// A thread timer with no window is dispatched by whatever message loop is running, so this runs
// inside the message box's own modal loop while the test's BM_CLICK is still waiting; it stops
// itself once a box has been seen, and otherwise looks again 50 ms later.
void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &AnswerBox, 0);
    if (!g_seenBox.caption.empty()) ::KillTimer(nullptr, id);
}

TEST_F(Win32Ui, ErrorInAHandlerIsShownInAnErrorBox) {
    // The application title becomes the owner window's text, and the error box must carry it as
    // its caption.
    Application::Instance().SetTitle(L"Taplumo test");
    EXPECT_EQ(TextOf(win32::OwnerWindow()), L"Taplumo test");
    Form form(FormStyle::Borderless);
    form.SetBounds(0, 0, 100, 50);
    Button button(form);
    button.SetBounds(0, 0, 80, 30);
    // The Error thrown here must not escape SendMessageW; the test expects it caught and shown in
    // a box.
    button.OnClick = [] { throw Error(L"Something broke"); };
    form.Show();
    // Cleared so the watcher's check for a recorded caption starts out false.
    g_seenBox = {};
    const UINT_PTR watcher = ::SetTimer(nullptr, 0, 50, &CloseMessageBox);
    ASSERT_NE(watcher, 0u);
    ::SendMessageW(Hwnd(button), BM_CLICK, 0, 0);  // returns once the box is answered
    ::KillTimer(nullptr, watcher);
    EXPECT_EQ(g_seenBox.caption, L"Taplumo test");
    // The box must show the message with a full stop added: "Something broke" is shown as
    // "Something broke.".
    EXPECT_NE(std::find(g_seenBox.texts.begin(), g_seenBox.texts.end(), L"Something broke."),
              g_seenBox.texts.end());
}

// Post only queues a call; nothing runs until the loop is pumped, and then the calls run in the
// order posted.
TEST_F(Win32Ui, PostedCallsRunFromTheLoopAndTerminateEndsIt) {
    Application& app = Application::Instance();
    std::vector<int> order;
    app.Post([&] { order.push_back(1); });
    app.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    app.ProcessMessages();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Terminate is reached only from inside the loop: the timer's handler posts a call that
    // records 3 and ends the loop, and only then does Run return.
    Timer stopper(20);
    stopper.OnTimer = [&] {
        // The timer disables itself first, so it posts the ending call only once.
        stopper.SetEnabled(false);
        app.Post([&] {
            order.push_back(3);
            app.Terminate();
        });
    };
    stopper.SetEnabled(true);
    app.Run();  // returns once Terminate has run
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(order.back(), 3);
}

// -------------------------------------------------------------------- tray

BOOL CALLBACK PickFirstMenuItem(HWND hwnd, LPARAM picked) {
    // Acts only on a visible window of the popup menu class; posting Down then Return highlights
    // and chooses the first item, and the flag handed through LPARAM tells the caller a menu was
    // found.
    if (ClassOf(hwnd) != L"#32768" || !::IsWindowVisible(hwnd)) return TRUE;
    ::PostMessageW(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    *reinterpret_cast<bool*>(picked) = true;
    return FALSE;
}

// Global for the same reason as g_seenBox: the timer procedure has no user data.
bool g_menuPicked = false;

// Popup menus are top-level windows, so EnumWindows finds the open one; this runs inside the
// menu's modal loop while WM_RBUTTONUP is still being handled, and stops the timer once a menu was
// answered.
void CALLBACK ChooseFromMenu(HWND, UINT, UINT_PTR id, DWORD) {
    ::EnumWindows(&PickFirstMenuItem, reinterpret_cast<LPARAM>(&g_menuPicked));
    if (g_menuPicked) ::KillTimer(nullptr, id);
}

TEST_F(Win32Ui, TrayMenuItemsAndDoubleClick) {
    MenuItem settings(L"设置(&S)");
    // A caption of "-" must become a separator, checked below as MF_SEPARATOR.
    MenuItem separator(L"-");
    MenuItem exit(L"E&xit");
    PopupMenu menu;
    menu.Add(settings);
    menu.Add(separator);
    menu.Add(exit);
    // BuildPopupMenu turns the library menu into a native menu held by a UniqueMenu.
    const win32::UniqueMenu handle = win32::BuildPopupMenu(menu);
    ASSERT_TRUE(handle);
    ASSERT_EQ(::GetMenuItemCount(handle.Get()), 3);
    wchar_t text[64] = {};
    ::GetMenuStringW(handle.Get(), 0, text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"设置(&S)");
    EXPECT_NE(::GetMenuState(handle.Get(), 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    // The third item's command id must be 3.
    EXPECT_EQ(::GetMenuItemID(handle.Get(), 2), 3u);

    Form owner(FormStyle::Borderless);
    TrayIcon tray(owner);
    tray.SetPopupMenu(&menu);
    tray.SetHint(L"Taplumo");
    int doubleClicks = 0;
    tray.OnDblClick = [&] { ++doubleClicks; };
    // The tray's window is found by its class; the test takes the first such top-level window.
    HWND trayWindow = ::FindWindowExW(nullptr, nullptr, win32::kTrayClass, nullptr);
    ASSERT_NE(trayWindow, nullptr);
    ::SendMessageW(trayWindow, win32::kTrayCallbackMessage, win32::kTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(doubleClicks, 1);

    // Right button up: the menu opens; the item chosen in it runs after it closes.
    int settingsClicks = 0;
    settings.OnClick = [&] { ++settingsClicks; };
    g_menuPicked = false;
    const UINT_PTR chooser = ::SetTimer(nullptr, 0, 50, &ChooseFromMenu);
    ASSERT_NE(chooser, 0u);
    ::SendMessageW(trayWindow, win32::kTrayCallbackMessage, win32::kTrayIconId, WM_RBUTTONUP);  // returns once the menu has closed
    ::KillTimer(nullptr, chooser);
    EXPECT_TRUE(g_menuPicked);
    // The chosen item's OnClick has run once by the time SendMessageW returns, after the menu
    // closed.
    EXPECT_EQ(settingsClicks, 1);
}

// Whether the shell holds an icon of this window and id.
bool ShellHasIcon(HWND window) {
    // NIM_MODIFY with no fields to change succeeds only when an icon of this window and id is
    // present, so it works as a query that changes nothing.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = win32::kTrayIconId;
    return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

TEST_F(Win32Ui, TrayIconEntersAndLeavesTheNotificationArea) {
    Form owner(FormStyle::Borderless);
    TrayIcon tray(owner);
    HWND trayWindow = ::FindWindowExW(nullptr, nullptr, win32::kTrayClass, nullptr);
    ASSERT_NE(trayWindow, nullptr);
    // Creating the TrayIcon adds no icon; SetVisible(true) adds one and SetVisible(false) removes
    // it.
    EXPECT_FALSE(ShellHasIcon(trayWindow));
    tray.SetHint(L"键影秀(Taplumo)");
    tray.SetVisible(true);
    EXPECT_TRUE(ShellHasIcon(trayWindow));
    // "TaskbarCreated" while the icon is still there keeps it.
    ::SendMessageW(trayWindow, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // The shell's "TaskbarCreated" broadcast must leave the icon in place rather than lose it.
    EXPECT_TRUE(ShellHasIcon(trayWindow));
    tray.SetVisible(false);
    EXPECT_FALSE(ShellHasIcon(trayWindow));
}

// ------------------------------------------------------------------ system

TEST_F(Win32Ui, SystemFunctions) {
    const std::wstring exe = ExePath();
    EXPECT_NE(exe.find(L"taplumo_win32_tests.exe"), std::wstring::npos);
    EXPECT_TRUE(FileExists(exe));
    // The executable's folder exists but is a directory, and FileExists must report false for it.
    EXPECT_FALSE(FileExists(exe.substr(0, exe.find_last_of(L"\\/"))));  // a folder
    EXPECT_FALSE(ExeFileVersion().has_value());  // the test program has no version resource
    EXPECT_TRUE(ResourceBytes(L"NO_SUCH_RESOURCE").empty());
    EXPECT_FALSE(SystemLanguageName().empty());

    // The process id in the name keeps concurrent runs from meeting each other's atom.
    const std::wstring atom = L"TaplumoTestAtom" + std::to_wstring(::GetCurrentProcessId());
    EXPECT_FALSE(GlobalAtomExists(atom));
    AddGlobalAtom(atom);
    EXPECT_TRUE(GlobalAtomExists(atom));
    DeleteGlobalAtom(atom);
    EXPECT_FALSE(GlobalAtomExists(atom));

    const std::wstring marker = L"TaplumoTestMarker" + std::to_wstring(::GetCurrentProcessId());
    // The first call takes the marker; a second call, even from the same process, is refused while
    // the first still holds it.
    EXPECT_TRUE(TryHoldInstanceMarker(marker));
    EXPECT_FALSE(TryHoldInstanceMarker(marker));
}

// Every Font field must reach the LOGFONT of the created handle: name, height, bold as FW_BOLD,
// italic, underline, strike-out and charset.
TEST_F(Win32Ui, FontsCarryEveryAttribute) {
    Font font;
    font.Name = L"Arial";
    font.Height = -19;
    font.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    font.Charset = GB2312_CHARSET_ID;
    const win32::UniqueFont handle = win32::CreateFontFrom(font);
    ASSERT_TRUE(handle);
    LOGFONTW lf{};
    ASSERT_EQ(::GetObjectW(handle.Get(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, -19);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_TRUE(lf.lfStrikeOut);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Arial");
    // A system colour constant must map to the current system colour, not to a fixed value.
    EXPECT_EQ(win32::ToColorRef(clBtnFace), ::GetSysColor(COLOR_BTNFACE));
}

// Fonts of one look are one object, kept while anything holds it.
TEST_F(Win32Ui, ControlsOfOneLookShareOneFontObject) {
    // Counting live GDI objects before and after shows exactly how many fonts SharedFontFor
    // creates and when it frees them.
    const int before = win32::LiveGdiObjects();
    Font font;
    font.Name = L"Arial";
    font.Height = -20;
    {
        const win32::SharedFont a = win32::SharedFontFor(font);
        const win32::SharedFont b = win32::SharedFontFor(font);
        ASSERT_TRUE(a && b);
        // Two requests for the same look return the same handle; a height differing by one gives
        // another, so two objects in all.
        EXPECT_EQ(a->Get(), b->Get());
        Font other = font;
        other.Height = -21;
        const win32::SharedFont c = win32::SharedFontFor(other);
        ASSERT_TRUE(c);
        EXPECT_NE(c->Get(), a->Get());
        EXPECT_EQ(win32::LiveGdiObjects(), before + 2);
    }
    EXPECT_EQ(win32::LiveGdiObjects(), before);  // deleted with the last holder
    // With the last holder gone, a new request creates a fresh object, one more than before.
    const win32::SharedFont again = win32::SharedFontFor(font);
    EXPECT_EQ(win32::LiveGdiObjects(), before + 1);
}

// A fully transparent form shows nothing wherever it is: its moves reach the
// window only when it can be seen again (a faded caption drifting on).
TEST_F(Win32Ui, FullyTransparentFormMovesOnceItCanBeSeenAgain) {
    Form form(FormStyle::Borderless);
    form.SetBounds(100, 100, 60, 20);
    form.SetAlphaBlend(true);
    form.SetAlphaBlendValue(0);
    form.Show();
    auto windowTop = [&form] {
        RECT r{};
        EXPECT_TRUE(::GetWindowRect(Hwnd(form), &r));
        return r.top;
    };
    // While the alpha value is 0, SetTop updates Top() but not the window: 103 and 106 leave it at
    // 100 on screen until alpha 30 makes it visible, which applies 106 at once.
    form.SetTop(103);
    form.SetTop(106);
    EXPECT_EQ(form.Top(), 106);
    EXPECT_EQ(windowTop(), 100);
    form.SetAlphaBlendValue(30);
    EXPECT_EQ(windowTop(), 106);
    form.SetTop(109);  // seen: at once
    EXPECT_EQ(windowTop(), 109);
    // Alpha blending off shows it as well.
    form.SetAlphaBlendValue(0);
    form.SetTop(112);
    EXPECT_EQ(windowTop(), 109);
    // Turning alpha blending off makes the form visible as well, so the held move to 112 reaches
    // the window.
    form.SetAlphaBlend(false);
    EXPECT_EQ(windowTop(), 112);
}

// ---------------------------------------------------------------- system events

// The watcher hears focus, foreground and desktop switches through
// out-of-context event hooks. Wine raises none of these events by itself
// (measured: only object creation), so the test raises them as the system
// would, with NotifyWinEvent, and checks what reaches the handlers.
TEST_F(Win32Ui, SystemEventWatcherTurnsWinEventsIntoSystemEvents) {
    SystemEventWatcher watcher;
    std::vector<SystemEvent> seen;
    watcher.Add([&](const SystemEvent& e) { seen.push_back(e); });
    // Handlers added with Add receive every event from Start until Stop.
    watcher.Start();

    Form form(FormStyle::Dialog);
    form.Show();
    HWND hwnd = Hwnd(form);
    // The window handle as an integer, the form the event's Window field takes.
    const auto window = reinterpret_cast<std::uintptr_t>(hwnd);
    const auto heard = [&](SystemEventKind kind) {
        return std::any_of(seen.begin(), seen.end(), [&](const SystemEvent& e) { return e.Kind == kind; });
    };
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, 3);
    // Out-of-context events reach the process through its message loop, so each one is awaited by
    // pumping.
    ASSERT_TRUE(PumpUntil([&] { return heard(SystemEventKind::FocusChanged); }));
    ::NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, OBJID_WINDOW, CHILDID_SELF);
    ASSERT_TRUE(PumpUntil([&] { return heard(SystemEventKind::ForegroundChanged); }));
    ::NotifyWinEvent(EVENT_SYSTEM_DESKTOPSWITCH, ::GetDesktopWindow(), OBJID_WINDOW, CHILDID_SELF);
    ASSERT_TRUE(PumpUntil([&] { return heard(SystemEventKind::DesktopSwitched); }));

    const auto focus = std::find_if(seen.begin(), seen.end(),
                                    [](const SystemEvent& e) { return e.Kind == SystemEventKind::FocusChanged; });
    // The focus event must carry window, object id and child id exactly as given to
    // NotifyWinEvent, here OBJID_CLIENT and 3.
    EXPECT_EQ(focus->Window, window);
    EXPECT_EQ(focus->ObjectId, OBJID_CLIENT);
    EXPECT_EQ(focus->ChildId, 3);
    // The input desktop is still the user's own.
    const auto desk = std::find_if(seen.begin(), seen.end(),
                                   [](const SystemEvent& e) { return e.Kind == SystemEventKind::DesktopSwitched; });
    EXPECT_FALSE(desk->AwayFromDesktop);

    // After Stop no event may reach the handler: pumping for the full 300 ms must end with the
    // list still empty.
    watcher.Stop();
    seen.clear();
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, 0);
    EXPECT_FALSE(PumpUntil([&] { return !seen.empty(); }, 300));
}

}  // namespace
