// The caption windows of the multi-line layout and the modifier words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "text/MultiLineCaptions.h"
#include "text/UnitMultiLines.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/headless/Headless.h"

namespace {

using text::TFrmText;
using text::TMultiLineCaptions;

// One period of the system timer: a 1 ms timer ticks this often.
constexpr std::uint32_t kTimerPeriod = 10;

bool IsLive(const ui::Form* f) {
    const auto forms = ui::headless::LiveForms();
    return std::find(forms.begin(), forms.end(), f) != forms.end();
}

std::size_t LiveCount() { return ui::headless::LiveForms().size(); }

// "Prefix" followed by a decimal number in 0..max.
bool HasNumberedName(const std::wstring& name, const std::wstring& prefix, unsigned long max) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::wstring digits = name.substr(prefix.size());
    if (digits.size() > 1 && digits[0] == L'0') return false;
    if (!std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) return false;
    return std::stoul(digits) <= max;
}

TEST(AlphaStep, FollowsTheOverlayAlpha) {
    struct Case {
        std::uint8_t alpha;
        std::int32_t step;
    };
    const Case cases[] = {{0, 0},   {21, 0},  {22, 1},  {63, 1},  {64, 2},  {106, 2}, {107, 3},
                          {127, 3}, {148, 3}, {149, 4}, {191, 4}, {192, 5}, {233, 5}, {234, 6}, {255, 6}};
    for (const Case& c : cases) EXPECT_EQ(text::AlphaStepFor(c.alpha), c.step) << "alpha " << int(c.alpha);
}

class Captions : public ::testing::Test {
protected:
    void SetUp() override {
        ui::headless::Reset();
        FrmMain.SetAlphaBlend(true);
        FrmMain.SetAlphaBlendValue(127);
        FrmMain.SetBounds(100, 300, 150, 40);
        FrmMain.SetClientSize(150, 40);
        pnlMinLayout2.SetColor(ui::Rgb(10, 20, 30));
        ui::Font font;
        font.Name = L"Arial";
        font.Height = -20;
        font.Color = ui::Rgb(200, 210, 220);
        font.Style = ui::fsBold | ui::fsItalic;
        lblShowKeys2.SetFont(font);
        baseForms = LiveCount();
    }
    void TearDown() override {
        captions.Clear();
        ui::headless::Reset();
    }

    TFrmText& At(std::size_t i) const { return *captions.CaptionList().at(i); }
    std::vector<std::wstring> ListNames() const {
        std::vector<std::wstring> names;
        for (const TFrmText* f : captions.CaptionList()) names.push_back(f->Name());
        return names;
    }

    ui::Form FrmMain{ui::FormStyle::Borderless};
    ui::Panel pnlMinLayout2{FrmMain};
    ui::Label lblShowKeys2{pnlMinLayout2};
    bool DirectionIsDown = false;
    TMultiLineCaptions captions{FrmMain, pnlMinLayout2, lblShowKeys2, DirectionIsDown};
    std::size_t baseForms = 0;
};

TEST_F(Captions, OpensAboveTheOverlayWithItsLook) {
    captions.KeyDown(65);
    ASSERT_EQ(captions.CaptionList().size(), 1u);
    TFrmText& a = At(0);
    EXPECT_TRUE(ui::Application::Instance().Owns(&a));
    EXPECT_EQ(LiveCount(), baseForms + 1);
    EXPECT_EQ(a.Name(), L"Frm65");
    EXPECT_EQ(a.KeyInputed, 65);
    EXPECT_EQ(a.lblText.Caption(), L"A");
    EXPECT_EQ(a.Left(), FrmMain.Left());
    EXPECT_EQ(a.ClientWidth(), 150);
    EXPECT_EQ(a.ClientHeight(), 40);
    EXPECT_EQ(a.Top() + a.ClientHeight(), FrmMain.Top());  // bottom edge on the overlay's top edge
    EXPECT_EQ(a.GetColor(), ui::Rgb(10, 20, 30));
    EXPECT_EQ(a.lblText.GetFont(), lblShowKeys2.GetFont());
    EXPECT_EQ(a.lblText.BoundsRect(), (ui::Rect{0, 0, 150, 40}));  // the name fills the window
    EXPECT_TRUE(a.AlphaBlend());
    EXPECT_EQ(a.AlphaBlendValue(), 127);
    EXPECT_EQ(a.AlphaBlendValueStep, 3);
    EXPECT_TRUE(a.StayOnTop());
    EXPECT_TRUE(a.ClickThrough());  // clicks reach the program underneath
    EXPECT_TRUE(a.Visible());
    EXPECT_FALSE(a.TimerSetAlpha.Enabled());
    EXPECT_FALSE(a.TimerAutoDestory.Enabled());
    EXPECT_EQ(lblShowKeys2.Caption(), L"");  // the overlay shows no word for A

    // Held: it keeps its place and alpha.
    const ui::Rect held = a.BoundsRect();
    ui::headless::Advance(5000);
    EXPECT_EQ(a.BoundsRect(), held);
    EXPECT_EQ(a.AlphaBlendValue(), 127);

    // Released: it fades and rises 3 pixels per tick.
    captions.KeyUp(65);
    EXPECT_TRUE(captions.CaptionList().empty());
    EXPECT_TRUE(a.TimerSetAlpha.Enabled());
    EXPECT_TRUE(a.TimerAutoDestory.Enabled());
    ui::headless::Advance(kTimerPeriod);
    EXPECT_EQ(a.Top(), held.Top - 3);
    EXPECT_EQ(a.AlphaBlendValue(), 124);
    ui::headless::Advance(kTimerPeriod);
    EXPECT_EQ(a.Top(), held.Top - 6);
    EXPECT_EQ(a.AlphaBlendValue(), 121);
}

TEST_F(Captions, OpensBelowTheOverlayAndSinksWhenTheDirectionIsDown) {
    DirectionIsDown = true;
    FrmMain.SetAlphaBlendValue(255);
    captions.KeyDown(66);
    TFrmText& b = At(0);
    EXPECT_EQ(b.Top(), FrmMain.Top() + FrmMain.ClientHeight());  // top edge on the overlay's bottom edge
    EXPECT_EQ(b.Left(), 100);
    EXPECT_EQ(b.AlphaBlendValueStep, 6);
    const int top = b.Top();
    captions.KeyUp(66);
    ui::headless::Advance(3 * kTimerPeriod);
    EXPECT_EQ(b.Top(), top + 9);
    EXPECT_EQ(b.AlphaBlendValue(), 255 - 18);
}

TEST_F(Captions, CaptionTakesTheOverlaySizeAndPlaceAtOpening) {
    FrmMain.SetBounds(40, 500, 320, 90);
    FrmMain.SetClientSize(320, 90);
    captions.KeyDown(13);
    TFrmText& enter = At(0);
    EXPECT_EQ(enter.lblText.Caption(), L"Enter");
    EXPECT_EQ(enter.BoundsRect(), (ui::Rect{40, 410, 360, 500}));
    // Moving the overlay later does not move a caption that is already open.
    FrmMain.SetLeft(0);
    EXPECT_EQ(enter.Left(), 40);
}

TEST_F(Captions, HeldKeysShareTheSpotAndCloseOneByOne) {
    captions.KeyDown(65);
    captions.KeyDown(66);
    ASSERT_EQ(ListNames(), (std::vector<std::wstring>{L"Frm65", L"Frm66"}));
    TFrmText& a = At(0);
    TFrmText& b = At(1);
    EXPECT_EQ(a.BoundsRect(), b.BoundsRect());
    EXPECT_EQ(b.lblText.Caption(), L"B");

    captions.KeyUp(65);
    EXPECT_EQ(ListNames(), (std::vector<std::wstring>{L"Frm66"}));
    EXPECT_TRUE(HasNumberedName(a.Name(), L"FrmToClose", 9999998)) << a.Name();
    const ui::Rect bHeld = b.BoundsRect();
    ui::headless::Advance(10 * kTimerPeriod);
    EXPECT_LT(a.AlphaBlendValue(), 127);
    EXPECT_EQ(b.BoundsRect(), bHeld);
    EXPECT_EQ(b.AlphaBlendValue(), 127);
}

TEST_F(Captions, SameKeyAgainWhileTheFirstFadesGetsThePlainName) {
    captions.KeyDown(65);
    TFrmText& first = At(0);
    captions.KeyUp(65);
    ui::headless::Advance(500);
    captions.KeyDown(65);
    ASSERT_EQ(captions.CaptionList().size(), 1u);
    TFrmText& second = At(0);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.Name(), L"Frm65");
    EXPECT_TRUE(IsLive(&first));
    EXPECT_TRUE(HasNumberedName(first.Name(), L"FrmToClose", 9999998));
}

TEST_F(Captions, MissedKeyUpGivesTheBarNameAndTheOldestClosesFirst) {
    captions.KeyDown(65);  // its key-up is never seen
    ui::headless::Advance(37);
    captions.KeyDown(65);
    ui::headless::Advance(41);
    captions.KeyDown(65);
    ASSERT_EQ(captions.CaptionList().size(), 3u);
    TFrmText* oldest = &At(0);
    TFrmText* middle = &At(1);
    TFrmText* newest = &At(2);
    EXPECT_EQ(oldest->Name(), L"Frm65");
    EXPECT_TRUE(HasNumberedName(middle->Name(), L"Frm65|", 99998)) << middle->Name();
    EXPECT_TRUE(HasNumberedName(newest->Name(), L"Frm65|", 99998));

    captions.KeyUp(65);
    EXPECT_EQ(captions.CaptionList(), (std::vector<TFrmText*>{middle, newest}));
    EXPECT_TRUE(oldest->TimerSetAlpha.Enabled());
    EXPECT_FALSE(middle->TimerSetAlpha.Enabled());

    // No caption bears exactly "Frm65" now: the next press gets it.
    captions.KeyDown(65);
    EXPECT_EQ(captions.CaptionList().back()->Name(), L"Frm65");

    captions.KeyUp(65);
    EXPECT_EQ(captions.CaptionList().size(), 2u);
    EXPECT_EQ(captions.CaptionList().front(), newest);
    EXPECT_TRUE(middle->TimerAutoDestory.Enabled());
}

TEST_F(Captions, ClosingNamesDifferEvenWithinOneClockTick) {
    for (std::uint16_t key = 65; key <= 70; ++key) captions.KeyDown(key);
    const std::vector<TFrmText*> opened = captions.CaptionList();
    for (std::uint16_t key = 65; key <= 70; ++key) captions.KeyUp(key);  // the clock does not move
    EXPECT_TRUE(captions.CaptionList().empty());
    std::vector<std::wstring> names;
    for (const TFrmText* f : opened) {
        EXPECT_TRUE(HasNumberedName(f->Name(), L"FrmToClose", 9999998));
        names.push_back(f->Name());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST_F(Captions, KeyUpWithoutCaptionChangesNothing) {
    captions.KeyDown(65);
    const std::size_t live = LiveCount();
    captions.KeyUp(66);
    captions.CloseMultiLinesForm(0);
    EXPECT_EQ(ListNames(), (std::vector<std::wstring>{L"Frm65"}));
    EXPECT_EQ(LiveCount(), live);
    EXPECT_FALSE(At(0).TimerSetAlpha.Enabled());
}

TEST_F(Captions, TextsOfUnnamedReservedAndWindowsKeys) {
    captions.KeyDown(226);
    captions.KeyDown(173);
    captions.KeyDown(91);
    captions.KeyDown(92);
    ASSERT_EQ(captions.CaptionList().size(), 4u);
    EXPECT_EQ(At(0).lblText.Caption(), L"");
    EXPECT_EQ(At(0).Name(), L"Frm226");
    EXPECT_EQ(At(1).lblText.Caption(), L"保留");
    EXPECT_EQ(At(2).lblText.Caption(), L"WindowLeft");
    EXPECT_EQ(At(3).lblText.Caption(), L"WindowRight");
}

TEST_F(Captions, FadeStepsToInvisibleFollowTheOverlayAlpha) {
    struct Case {
        std::uint8_t alpha;
        int stepsToInvisible;
    };
    const Case cases[] = {{127, 43}, {255, 43}, {64, 32}, {106, 53}, {150, 38}, {200, 40}, {22, 22}, {63, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        FrmMain.SetAlphaBlendValue(c.alpha);
        captions.KeyDown(65);
        TFrmText& f = At(0);
        const int top = f.Top();
        captions.KeyUp(65);
        int steps = 0;
        while (f.AlphaBlendValue() > 0 && steps < 1000) {
            ui::headless::Advance(kTimerPeriod);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToInvisible);
        EXPECT_EQ(f.Top(), top - 3 * steps);
        // Steps go on after alpha 0: it keeps drifting.
        ui::headless::Advance(kTimerPeriod);
        EXPECT_EQ(f.AlphaBlendValue(), 0);
        EXPECT_EQ(f.Top(), top - 3 * (steps + 1));
        ui::headless::Advance(2000);  // freed
    }
}

TEST_F(Captions, LowAlphaCaptionsDriftWithoutFadingThenVanish) {
    for (const std::uint8_t alpha : {std::uint8_t{21}, std::uint8_t{5}}) {
        FrmMain.SetAlphaBlendValue(alpha);
        captions.KeyDown(65);
        TFrmText* f = &At(0);
        EXPECT_EQ(f->AlphaBlendValueStep, 0);
        const int top = f->Top();
        captions.KeyUp(65);
        ui::headless::Advance(100 * kTimerPeriod);
        EXPECT_EQ(f->AlphaBlendValue(), alpha);
        EXPECT_EQ(f->Top(), top - 300);
        ui::headless::Advance(2000 - 100 * kTimerPeriod);
        EXPECT_FALSE(IsLive(f));
    }
}

TEST_F(Captions, DriftTurnsWhenTheDirectionChangesMidFade) {
    captions.KeyDown(65);
    TFrmText& f = At(0);
    const int top = f.Top();
    captions.KeyUp(65);
    ui::headless::Advance(2 * kTimerPeriod);
    EXPECT_EQ(f.Top(), top - 6);
    DirectionIsDown = true;
    ui::headless::Advance(kTimerPeriod);
    EXPECT_EQ(f.Top(), top - 3);
    ui::headless::Advance(3 * kTimerPeriod);
    EXPECT_EQ(f.Top(), top + 6);
    EXPECT_EQ(f.AlphaBlendValue(), 127 - 6 * 3);
}

TEST_F(Captions, FreedTwoSecondsAfterTheKeyUp) {
    captions.KeyDown(65);
    TFrmText* f = &At(0);
    ui::headless::Advance(700);  // held time does not count
    const int timersBefore = ui::headless::RunningTimers();
    captions.KeyUp(65);
    EXPECT_EQ(ui::headless::RunningTimers(), timersBefore + 2);
    ui::headless::Advance(1999);
    EXPECT_TRUE(IsLive(f));
    EXPECT_EQ(LiveCount(), baseForms + 1);
    ui::headless::Advance(1);
    EXPECT_FALSE(IsLive(f));
    EXPECT_EQ(LiveCount(), baseForms);
    EXPECT_EQ(ui::headless::RunningTimers(), timersBefore);
}

TEST_F(Captions, SelfDestructIsDeferredPastItsOwnTick) {
    captions.KeyDown(65);
    TFrmText* f = &At(0);
    captions.KeyUp(65);
    f->TimerAutoDestoryTimer();
    EXPECT_TRUE(IsLive(f));
    EXPECT_FALSE(f->TimerAutoDestory.Enabled());
    ui::headless::Flush();
    EXPECT_FALSE(IsLive(f));
}

TEST_F(Captions, ListForgetsAHeldCaptionDestroyedElsewhere) {
    captions.KeyDown(65);
    captions.KeyDown(66);
    TFrmText* a = &At(0);
    ui::Application::Instance().Release(a);
    ui::headless::Flush();
    EXPECT_EQ(ListNames(), (std::vector<std::wstring>{L"Frm66"}));
    captions.KeyUp(65);  // nothing left to close for A
    EXPECT_EQ(ListNames(), (std::vector<std::wstring>{L"Frm66"}));
}

TEST_F(Captions, ClearForgetsTheCaptionsAndTheApplicationDestroysThem) {
    captions.KeyDown(65);
    captions.KeyDown(66);
    captions.KeyUp(66);
    captions.Clear();
    EXPECT_TRUE(captions.CaptionList().empty());
    ui::Application::Instance().DestroyForms();
    EXPECT_EQ(LiveCount(), baseForms);
}

// Modifier words on the overlay's caption panel.
struct KeyEvent {
    bool down;
    std::uint16_t key;
    std::wstring label;  // lblShowKeys2 afterwards
};

TEST_F(Captions, ModifierWords) {
    struct Scenario {
        const char* name;
        std::wstring start;
        std::vector<KeyEvent> events;
    };
    const Scenario scenarios[] = {
        {"Ctrl and Shift held, Ctrl released",
         L"",
         {{true, 17, L" Ctrl"}, {true, 16, L" Ctrl Shift"}, {false, 17, L"  Shift"}, {true, 65, L" Shift"},
          {false, 16, L" "}}},
        {"a word is added once",
         L"",
         {{true, 18, L" Alt"}, {true, 18, L" Alt"}, {true, 17, L" Alt Ctrl"}}},
        {"the word test is exact-case, the removal is not",
         L"alt CTRL shift",
         {{true, 18, L"alt CTRL shift Alt"}, {false, 18, L" CTRL shift "}, {true, 65, L" CTRL shift "},
          {false, 17, L"  shift "}, {false, 16, L"   "}}},
        {"two spaces become one in a single pass, three become two",
         L"a   b",
         {{true, 16, L"a  b Shift"}, {true, 66, L"a b Shift"}}},
        {"a modifier key-up without its word changes nothing",
         L" Alt",
         {{false, 17, L" Alt"}, {false, 16, L" Alt"}}},
        {"the settings window's sample loses a word on key-up",
         L"Ctrl Alt Shift",
         {{false, 18, L"Ctrl  Shift"}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        lblShowKeys2.SetCaption(s.start);
        int index = 0;
        for (const KeyEvent& e : s.events) {
            if (e.down) {
                captions.KeyDown(e.key);
            } else {
                captions.KeyUp(e.key);
            }
            EXPECT_EQ(lblShowKeys2.Caption(), e.label) << "event " << index;
            ++index;
        }
        captions.Clear();
        ui::Application::Instance().DestroyForms();
    }
}

TEST_F(Captions, ModifiersOpenNoCaptionAndCaptionsShowNoModifier) {
    captions.KeyDown(17);
    captions.KeyDown(18);
    captions.KeyDown(16);
    EXPECT_TRUE(captions.CaptionList().empty());
    EXPECT_EQ(LiveCount(), baseForms);
    captions.KeyDown(67);
    ASSERT_EQ(captions.CaptionList().size(), 1u);
    EXPECT_EQ(At(0).lblText.Caption(), L"C");
    EXPECT_EQ(lblShowKeys2.Caption(), L" Ctrl Alt Shift");
    captions.KeyUp(17);
    captions.KeyUp(18);
    captions.KeyUp(16);
    EXPECT_EQ(captions.CaptionList().size(), 1u);  // C's caption is still held
}

class CaptionWindow : public ::testing::Test {
protected:
    void SetUp() override { ui::headless::Reset(); }
    void TearDown() override { ui::headless::Reset(); }
    bool DirectionIsDown = false;
};

TEST_F(CaptionWindow, DesignValues) {
    TFrmText& f = TFrmText::Create(DirectionIsDown);
    EXPECT_TRUE(ui::Application::Instance().Owns(&f));
    EXPECT_EQ(f.Style(), ui::FormStyle::Borderless);
    EXPECT_EQ(f.Name(), L"FrmText");
    EXPECT_EQ(f.Caption(), L"FrmText");
    EXPECT_EQ(f.ClientWidth(), 201);
    EXPECT_EQ(f.ClientHeight(), 48);
    EXPECT_TRUE(f.AlphaBlend());
    EXPECT_EQ(f.AlphaBlendValue(), 255);
    EXPECT_EQ(f.GetColor(), ui::clBlack);
    EXPECT_TRUE(f.StayOnTop());
    EXPECT_TRUE(f.ClickThrough());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.lblText.GetAlign(), ui::Align::Client);
    EXPECT_TRUE(f.lblText.Transparent());
    EXPECT_EQ(f.lblText.GetFont().Name, L"Tahoma");
    EXPECT_EQ(f.lblText.GetFont().Height, -64);
    EXPECT_EQ(f.lblText.GetFont().Color, ui::clRed);
    EXPECT_EQ(f.lblText.GetFont().Style, 0);
    EXPECT_EQ(f.lblText.Width(), 201);
    EXPECT_EQ(f.lblText.Height(), 48);
    EXPECT_FALSE(f.TimerSetAlpha.Enabled());
    EXPECT_EQ(f.TimerSetAlpha.Interval(), 1u);
    EXPECT_FALSE(f.TimerAutoDestory.Enabled());
    EXPECT_EQ(f.TimerAutoDestory.Interval(), 2000u);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
}

TEST_F(CaptionWindow, FadeTimerAloneNeverFreesTheWindow) {
    // As the settings window's demo caption uses it: fade timer only.
    TFrmText& f = TFrmText::Create(DirectionIsDown);
    f.SetStayOnTop(false);
    f.SetTop(200);
    f.SetAlphaBlendValue(30);
    f.AlphaBlendValueStep = text::AlphaStepFor(30);
    f.Show();
    f.TimerSetAlpha.SetEnabled(true);
    ui::headless::Advance(kTimerPeriod);
    EXPECT_EQ(f.AlphaBlendValue(), 29);
    EXPECT_EQ(f.Top(), 197);
    ui::headless::Advance(10000);
    EXPECT_TRUE(IsLive(&f));
    EXPECT_EQ(f.AlphaBlendValue(), 0);
}

TEST_F(CaptionWindow, FadeStepHandler) {
    struct Case {
        int alpha;
        std::int32_t step;
        int after;
    };
    const Case cases[] = {{127, 3, 124}, {3, 3, 0}, {2, 3, 0}, {4, 3, 1}, {0, 6, 0}, {21, 0, 21}, {255, 6, 249}};
    TFrmText& f = TFrmText::Create(DirectionIsDown);
    for (const Case& c : cases) {
        f.SetAlphaBlendValue(static_cast<std::uint8_t>(c.alpha));
        f.AlphaBlendValueStep = c.step;
        DirectionIsDown = !DirectionIsDown;
        const int top = f.Top();
        f.TimerSetAlphaTimer();
        EXPECT_EQ(f.AlphaBlendValue(), c.after) << c.alpha << " - " << c.step;
        EXPECT_EQ(f.Top(), top + (DirectionIsDown ? 3 : -3));
    }
}

}  // namespace
