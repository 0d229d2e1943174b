// Layout switching and what key, button and wheel events light in each layout.
#include <gtest/gtest.h>

#include "common/OverlayFixture.h"
#include "picture/KeyGeometry.h"

namespace {

using testing_support::OverlayTest;
using picture::FullKeyRects;

constexpr std::uint16_t kA = 65, kB = 66, kQ = 81, k2 = 50, k3 = 51;

// Every test starts in layout 0, from a config written before the overlay starts.
class RoutingTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        WriteConfig("[config]\nLayout=0\n");
        Start();
    }
};

TEST_F(RoutingTest, AHeldKeyLightsOnceAndGoesDarkOnRelease) {
    Down(kA);
    EXPECT_TRUE(Lit(FullKeyRects[kA]));
    // A snapshot after the first press, so the repeat can be shown to change no pixel while
    // LastKeyDown stays kA. The release then sets LastKeyDown to 0.
    const ui::Bitmap afterFirst = frm_->imgLayoutToShow.Canvas();
    Down(kA);  // auto-repeat: dropped
    EXPECT_EQ(frm_->State.LastKeyDown, kA);
    EXPECT_TRUE(frm_->imgLayoutToShow.Canvas() == afterFirst);
    Up(kA);
    EXPECT_TRUE(AllIdle());
    EXPECT_EQ(frm_->State.LastKeyDown, 0);
}

// key and isLeft are passed to Down and Up as they stand; entry is the FullKeyRects index expected
// to light.
struct SideCase {
    std::uint16_t key;
    bool isLeft;
    int entry;
};

class SideTest : public RoutingTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideTest, RightHandModifiersAndKeypadEnterLightTheirOwnKeys) {
    const SideCase& c = GetParam();
    Down(c.key, c.isLeft);
    EXPECT_TRUE(Lit(FullKeyRects[c.entry]));
    // The expected picture is the idle image with only the entry's rectangle copied from the
    // active image, so any other lit key breaks the equality.
    ui::Bitmap expected = frm_->IdleImage;
    expected.CopyRect(FullKeyRects[c.entry], frm_->ActiveImage);
    EXPECT_TRUE(frm_->imgLayoutToShow.Canvas() == expected) << "only that key is lit";
    Up(c.key, c.isLeft);
    EXPECT_TRUE(AllIdle());
}

// With isLeft false, 17, 18, 16 and 13 light entries 163, 165, 161 and 14. With it true, they
// light their own code, while 92 lights entry 91.
INSTANTIATE_TEST_SUITE_P(Keys, SideTest,
                         ::testing::Values(SideCase{17, false, 163}, SideCase{17, true, 17}, SideCase{18, false, 165},
                                           SideCase{18, true, 18}, SideCase{16, false, 161}, SideCase{16, true, 16},
                                           SideCase{13, false, 14}, SideCase{13, true, 13}, SideCase{92, true, 91}));

// These codes, up to 0xFFFF, have no rectangle to draw, so a press and release leaves the whole
// picture idle.
TEST_F(RoutingTest, CodesWithoutARectangleDrawNothing) {
    for (std::uint16_t code : {124, 173, 223, 226, 255, 0xFFFF}) {
        Down(code);
        Up(code);
        EXPECT_TRUE(AllIdle()) << code;
    }
}

// Q going down between 2's press and release makes the release flash 2. After 50 ms the timer has
// stopped, 2 is dark, and Q, still held, stays lit.
TEST_F(RoutingTest, ADigitReleasedAfterAnotherKeyWentDownFlashes) {
    Down(k2);
    Down(kQ);
    Up(k2);  // Q went down since 2: 2 flashes
    EXPECT_TRUE(Lit(FullKeyRects[k2]));
    EXPECT_TRUE(frm_->TimerKeyBetween2_9.Enabled());
    ui::headless::Advance(50);
    EXPECT_TRUE(Idle(FullKeyRects[k2]));
    EXPECT_FALSE(frm_->TimerKeyBetween2_9.Enabled());
    EXPECT_TRUE(Lit(FullKeyRects[kQ]));
    Up(kQ);
    EXPECT_TRUE(AllIdle());
}

// No other key went down between press and release, so the digit goes dark at once and no timer
// starts.
TEST_F(RoutingTest, ADigitPressedAloneGoesDarkAtOnce) {
    Press(k2);
    EXPECT_TRUE(AllIdle());
    EXPECT_FALSE(frm_->TimerKeyBetween2_9.Enabled());
}

// The second release replaces the pending code: 2 goes dark at once, and 3 keeps the flash. Once Q
// is released, nothing stays lit.
TEST_F(RoutingTest, ASecondFlashWithinTheIntervalLeavesNoKeyLit) {
    Down(k2);
    Down(k3);
    Down(kQ);
    Up(k2);  // flashes 2
    Up(k3);  // flashes 3, replacing the pending code
    EXPECT_TRUE(Idle(FullKeyRects[k2]));
    EXPECT_TRUE(Lit(FullKeyRects[k3]));
    ui::headless::Advance(50);
    Up(kQ);
    EXPECT_TRUE(AllIdle());
}

// The Caps Lock light follows the toggle state given by SetKeyToggled, not key up or down. It
// stays lit after the release and is dark once the state is off.
TEST_F(RoutingTest, LockIndicatorsFollowTheSystem) {
    ui::headless::SetKeyToggled(20, true);
    Down(20);
    EXPECT_TRUE(Lit(FullKeyRects[20]));
    EXPECT_TRUE(Lit(picture::CapsLockLedRect));
    Up(20);
    EXPECT_TRUE(Idle(FullKeyRects[20]));
    EXPECT_TRUE(Lit(picture::CapsLockLedRect));
    ui::headless::SetKeyToggled(20, false);
    Press(20);
    EXPECT_TRUE(AllIdle());

    ui::headless::SetKeyToggled(144, true);
    ui::headless::SetKeyToggled(145, true);
    // With 144 and 145 toggled on, the switch lights NumLockLedRect and entry 0, while
    // CapsLockLedRect stays idle.
    frm_->SetLayout(0);  // a switch draws the indicators from the current states
    EXPECT_TRUE(Lit(picture::NumLockLedRect));
    EXPECT_TRUE(Lit(FullKeyRects[0]));
    EXPECT_TRUE(Idle(picture::CapsLockLedRect));
}

// The switch darkens A even though it is held, and its later release finds nothing to darken.
TEST_F(RoutingTest, ASwitchDropsEveryLitKey) {
    Down(kA);
    frm_->SetLayout(0);
    EXPECT_TRUE(AllIdle());
    Up(kA);
    EXPECT_TRUE(AllIdle());
}

// Layout 1 is 311 wide, and either side of 17 lights the same MobaKeys[0] rectangle. A code
// outside the cluster lights nothing, yet LastKeyDown still records it. In layout 2, 16 lights
// ShooterKeys[1], and 192 lights nothing.
TEST_F(RoutingTest, ClustersLightBothSidesOfAModifierOnOneKey) {
    frm_->SetLayout(1);
    EXPECT_EQ(frm_->Width(), 311);
    const ui::Rect ctrl = picture::MobaKeys[0].Rect;
    Down(17, false);
    EXPECT_TRUE(Lit(ctrl));
    Up(17, false);
    Down(17, true);
    EXPECT_TRUE(Lit(ctrl));
    Up(17, true);
    Down(112);  // F1 is not in the cluster
    EXPECT_TRUE(AllIdle());
    EXPECT_EQ(frm_->State.LastKeyDown, 112);
    Up(112);

    frm_->SetLayout(2);
    Down(16, false);
    EXPECT_TRUE(Lit(picture::ShooterKeys[1].Rect));
    Up(16, false);
    Down(192);  // grave accent: MOBA only
    EXPECT_TRUE(AllIdle());
}

// Two wheel-up steps at 0 ms, then wheel down at 30 ms. At 50 ms wheel up is dark, because the
// second step did not restart its timer, while wheel down is still lit. By 80 ms both are dark and
// both timers are off.
TEST_F(RoutingTest, MouseButtonsAndWheelFlashInEveryPictureLayout) {
    for (int layout : {0, 1, 2}) {
        frm_->SetLayout(layout);
        const auto& table = layout == 0 ? picture::FullMouseRects
                            : layout == 1 ? picture::MobaMouseRects
                                          : picture::ShooterMouseRects;
        for (TMyMouseButton b : {mbLeft, mbRight, mbMiddle, mbForward, mbBackward}) {
            frm_->RawMouseDown(nullptr, b, 0, 0, 0);
            EXPECT_TRUE(Lit(table[b].Rect)) << layout << "/" << int(b);
            frm_->RawMouseUp(nullptr, b, 0, 0, 0);
            EXPECT_TRUE(AllIdle());
        }
        frm_->RawMouseWheelUp(nullptr, {}, 0);
        frm_->RawMouseWheelUp(nullptr, {}, 0);
        EXPECT_TRUE(Lit(table[mbWheelUp].Rect));
        ui::headless::Advance(30);
        frm_->RawMouseWheelDown(nullptr, {}, 0);
        EXPECT_TRUE(Lit(table[mbWheelDown].Rect));
        ui::headless::Advance(20);  // the first step's timer ends, not restarted by the second
        EXPECT_TRUE(Idle(table[mbWheelUp].Rect));
        EXPECT_TRUE(Lit(table[mbWheelDown].Rect));
        ui::headless::Advance(30);
        EXPECT_TRUE(AllIdle());
        EXPECT_FALSE(frm_->TimerWheelUp.Enabled());
        EXPECT_FALSE(frm_->TimerWheelDown.Enabled());
    }
}

// Layout 3 draws no picture, so the button press has nothing to light, but the wheel-down timer
// still starts and stops within 50 ms.
TEST_F(RoutingTest, TextLayoutsIgnoreButtonsButRunTheWheelTimers) {
    frm_->SetLayout(3);
    frm_->RawMouseDown(nullptr, mbLeft, 0, 0, 0);
    frm_->RawMouseWheelDown(nullptr, {}, 0);
    EXPECT_TRUE(frm_->TimerWheelDown.Enabled());
    ui::headless::Advance(50);
    EXPECT_FALSE(frm_->TimerWheelDown.Enabled());
}

// The strip adds each press as a space and the key name. Releasing A clears LastKeyDown while B is
// held, so B's repeat is added again; the strip's tick after 300 ms drops the oldest entry, " A".
TEST_F(RoutingTest, TheStripAppendsKeysAndAReleaseOfAnotherKeyLetsRepeatsThrough) {
    frm_->SetLayout(3);
    Down(kA);
    Down(kB);
    EXPECT_EQ(frm_->lblShowKeys.Caption(), L" A B");
    Up(kA);    // LastKeyDown becomes 0 while B is held
    Down(kB);  // so B's auto-repeat counts as a new press
    EXPECT_EQ(frm_->CombineChars(), L" A B B");
    ui::headless::Advance(300);
    EXPECT_EQ(frm_->lblShowKeys.Caption(), L" B B");
}

// The config is rewritten after start, and each switch reads it. TextFontStyle 5 gives bold and
// underline, and DirectionIsDown 2 counts as true. In layout 4, an unset font size gives 14 and an
// unset color gives white, style 16 gives no style, the modifier caption is cleared, and
// TimerDeleteChar, which runs in layout 3, is stopped.
TEST_F(RoutingTest, LayoutSwitchesReadTheTextLayoutSettings) {
    WriteConfig(
        "[config]\nTextFontName=Arial\nTextFontSize=20\nTextFontColor=255\nTextFontStyle=5\nBGColor=65280\n"
        "BGWidth=300\nBGHeight=40\nTextFontName2=Courier New\nTextFontStyle2=16\nBGWidth2=220\nBGHeight2=60\n"
        "DirectionIsDown=2\n");
    frm_->SetLayout(3);
    const ui::Font& f = frm_->lblShowKeys.GetFont();
    EXPECT_EQ(f.Name, L"Arial");
    EXPECT_EQ(f.Size(), 20);
    EXPECT_EQ(f.Color, 255u);
    EXPECT_EQ(f.Style, ui::fsBold | ui::fsUnderline);
    EXPECT_EQ(frm_->pnlMinLayout.GetColor(), 65280u);
    EXPECT_EQ(frm_->Width(), 300);
    EXPECT_EQ(frm_->Height(), 40);
    EXPECT_FALSE(frm_->TransparentColor());
    EXPECT_FALSE(frm_->imgLayoutToShow.Visible());
    EXPECT_TRUE(frm_->TimerDeleteChar.Enabled());

    frm_->lblShowKeys2.SetCaption(L" Ctrl");
    frm_->SetLayout(4);
    EXPECT_FALSE(frm_->TimerDeleteChar.Enabled());
    EXPECT_EQ(frm_->lblShowKeys2.Caption(), L"");
    EXPECT_EQ(frm_->lblShowKeys2.GetFont().Name, L"Courier New");
    EXPECT_EQ(frm_->lblShowKeys2.GetFont().Size(), 14);
    EXPECT_EQ(frm_->lblShowKeys2.GetFont().Style, 0);
    EXPECT_EQ(frm_->lblShowKeys2.GetFont().Color, ui::clWhite);
    EXPECT_EQ(frm_->Width(), 220);
    EXPECT_EQ(frm_->Height(), 60);
    EXPECT_TRUE(frm_->State.DirectionIsDown);

    // Layouts 5 and -1 are ignored: layout 4 and its width remain.
    frm_->SetLayout(5);
    frm_->SetLayout(-1);
    EXPECT_EQ(frm_->State.CurrentLayout, 4);
    EXPECT_EQ(frm_->Width(), 220);
}

// With no file, layout 3 takes the default 110 by 25 size, font height -19 and a black panel. With
// ConfigOpen set, TimerDeleteChar stays off, and the switch to layout 4 keeps the modifier
// caption.
TEST_F(RoutingTest, WithoutAFileTheTextPanelsOnlyTakeTheDefaultSize) {
    std::filesystem::remove(ConfigFile());
    frm_->State.ConfigOpen = true;  // as while the settings window is open
    frm_->lblShowKeys2.SetCaption(L"Ctrl Alt Shift");
    frm_->SetLayout(3);
    EXPECT_EQ(frm_->Width(), 110);
    EXPECT_EQ(frm_->Height(), 25);
    EXPECT_EQ(frm_->lblShowKeys.GetFont().Height, -19);
    EXPECT_EQ(frm_->pnlMinLayout.GetColor(), ui::clBlack);
    EXPECT_FALSE(frm_->TimerDeleteChar.Enabled());
    frm_->SetLayout(4);
    EXPECT_EQ(frm_->lblShowKeys2.Caption(), L"Ctrl Alt Shift");
}

}  // namespace
