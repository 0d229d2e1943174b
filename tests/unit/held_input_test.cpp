// Releases the overlay missed: what the overlay shows as held is checked
// against what the system holds, and whatever the system says is up is
// released through the overlay's own handlers; what is really held stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/OverlayFixture.h"
#include "picture/KeyGeometry.h"
#include "settings/UnitConfig.h"
#include "ui/headless/Headless.h"

namespace {

using picture::FullKeyRects;
using testing_support::OverlayTest;
using Kind = ui::SystemEventKind;

constexpr std::uint16_t kA = 65, kB = 66, kC = 67, kQ = 81, k2 = 50, kEnter = 13, kControl = 17;
// What the system is asked about: the side-specific modifier codes, the
// extra mouse button and the left mouse button.
constexpr int kLeftControl = 0xA2, kRightControl = 0xA3, kFirstExtraButton = 0x05, kLeftButton = 0x01;

// Everything the overlay shows, to tell whether a reconcile changed anything.
struct Shown {
    ui::Bitmap picture;
    std::wstring strip;
    std::wstring words;
    std::vector<text::TFrmText*> heldCaptions;
    std::uint16_t lastKeyDown;
    std::vector<std::wstring> recentKeys;
    bool digitFlash;
    bool operator==(const Shown&) const = default;
};

class HeldInputTest : public OverlayTest {
public:
    void Open(int layout) {
        WriteConfig("[config]\nLayout=" + std::to_string(layout) + "\n");
        Start();
        frm_->Show();  // the watcher of system events starts with the overlay
        overlayOnly_ = ui::headless::LiveForms().size();
    }

    app::TFrmMain& Frm() { return *frm_; }
    using OverlayTest::AllIdle;
    using OverlayTest::Down;
    using OverlayTest::Idle;
    using OverlayTest::Lit;
    using OverlayTest::Up;

    void ButtonDown(TMyMouseButton b) { frm_->RawMouseDown(nullptr, b, 0, 0, 0); }
    static void Raise(ui::SystemEvent event) { ASSERT_TRUE(ui::headless::RaiseSystemEvent(event)); }
    static void ForegroundChanges() { Raise({.Kind = Kind::ForegroundChanged}); }
    static void LetGo(std::initializer_list<int> codes) {
        for (int code : codes) ui::headless::SetKeyHeld(code, false);
    }

    Shown Now() const {
        return {frm_->imgLayoutToShow.Canvas(), frm_->lblShowKeys.Caption(),   frm_->lblShowKeys2.Caption(),
                frm_->Captions().CaptionList(), frm_->State.LastKeyDown,       frm_->State.RecentKeys,
                frm_->TimerKeyBetween2_9.Enabled()};
    }
    bool OnlyTheOverlayLives() const { return ui::headless::LiveForms().size() == overlayOnly_; }

    std::size_t overlayOnly_ = 0;
};

// ------------------------------------------------------------ missed releases

struct MissedRelease {
    const char* name;
    int layout;
    // What reached the overlay; the releases of some of it were missed.
    std::function<void(HeldInputTest&)> input;
    // What the system then reports up.
    std::vector<int> letGo;
    // What the overlay shows before the reconcile, and after it.
    std::function<void(HeldInputTest&)> shownHeld;
    std::function<void(HeldInputTest&)> released;
};

void PrintTo(const MissedRelease& c, std::ostream* os) { *os << c.name; }

class MissedReleaseTest : public HeldInputTest, public ::testing::WithParamInterface<MissedRelease> {};

TEST_P(MissedReleaseTest, IsReleasedAsIfItsReleaseHadArrivedAndNothingHeldIsTouched) {
    const MissedRelease& c = GetParam();
    Open(c.layout);
    c.input(*this);
    c.shownHeld(*this);

    // Everything is still held: a reconcile changes nothing.
    const Shown before = Now();
    ForegroundChanges();
    EXPECT_TRUE(Now() == before) << "a reconcile released something the system still holds";

    for (int code : c.letGo) ui::headless::SetKeyHeld(code, false);
    ForegroundChanges();
    c.released(*this);
}

const MissedRelease kMissedReleases[] = {
    {"Letter", 0, [](HeldInputTest& t) { t.Down(kA); }, {kA},
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Lit(FullKeyRects[kA]));
         EXPECT_EQ(t.Frm().State.LastKeyDown, kA);
     },
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.AllIdle());
         EXPECT_EQ(t.Frm().State.LastKeyDown, 0);
         t.Down(kA);  // the next press is a press, not an auto-repeat
         EXPECT_TRUE(t.Lit(FullKeyRects[kA]));
     }},
    {"RightCtrlWhileLeftCtrlIsHeld", 0,
     [](HeldInputTest& t) {
         t.Down(kControl, true);
         t.Down(kA);  // else right Ctrl would count as left Ctrl's auto-repeat
         t.Down(kControl, false);
     },
     {kRightControl},
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Lit(FullKeyRects[kControl]));
         EXPECT_TRUE(t.Lit(FullKeyRects[163]));
     },
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Idle(FullKeyRects[163]));
         EXPECT_TRUE(t.Lit(FullKeyRects[kControl])) << "left Ctrl is still held";
     }},
    {"KeypadEnter", 0, [](HeldInputTest& t) { t.Down(kEnter, false); }, {kEnter},
     [](HeldInputTest& t) { EXPECT_TRUE(t.Lit(FullKeyRects[14])); },
     [](HeldInputTest& t) { EXPECT_TRUE(t.AllIdle()); }},
    {"SideMouseButton", 1, [](HeldInputTest& t) { t.ButtonDown(mbForward); }, {kFirstExtraButton},
     [](HeldInputTest& t) { EXPECT_TRUE(t.Lit(picture::MobaMouseRects[mbForward].Rect)); },
     [](HeldInputTest& t) { EXPECT_TRUE(t.AllIdle()); }},
    {"ModifierWord", 4, [](HeldInputTest& t) { t.Down(kControl); }, {kLeftControl},
     [](HeldInputTest& t) { EXPECT_EQ(t.Frm().lblShowKeys2.Caption(), L" Ctrl"); },
     [](HeldInputTest& t) { EXPECT_EQ(t.Frm().lblShowKeys2.Caption(), L" "); }},
    {"HeldCaption", 4, [](HeldInputTest& t) { t.Down(kA); }, {kA},
     [](HeldInputTest& t) {
         ASSERT_EQ(t.Frm().Captions().CaptionList().size(), 1u);
         ui::headless::Advance(3000);
         EXPECT_EQ(t.Frm().Captions().CaptionList().size(), 1u) << "a held caption stays";
     },
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Frm().Captions().CaptionList().empty());
         EXPECT_FALSE(t.OnlyTheOverlayLives()) << "the caption fades first";
         ui::headless::Advance(text::kCaptionLifeAfterKeyUpMs);
         EXPECT_TRUE(t.OnlyTheOverlayLives()) << "then it is freed";
     }},
    {"CaptionsLeftByEarlierMissedReleases", 4,
     [](HeldInputTest& t) {
         t.Down(kA);  // its release is missed,
         t.Down(kB);
         t.Up(kB);
         t.Down(kA);  // so A's next press opens a second caption
         t.Down(kC);
     },
     {kA},
     [](HeldInputTest& t) { EXPECT_EQ(t.Frm().Captions().CaptionList().size(), 3u); },
     [](HeldInputTest& t) {
         ASSERT_EQ(t.Frm().Captions().CaptionList().size(), 1u);
         EXPECT_EQ(t.Frm().Captions().CaptionList()[0]->KeyInputed, kC) << "C is still held";
     }},
    {"CaptionOpenedBeforeALayoutSwitch", 4,
     [](HeldInputTest& t) {
         t.Down(kA);
         t.Frm().SetLayout(0);
     },
     {kA}, [](HeldInputTest& t) { EXPECT_EQ(t.Frm().Captions().CaptionList().size(), 1u); },
     [](HeldInputTest& t) { EXPECT_TRUE(t.Frm().Captions().CaptionList().empty()); }},
    {"StripHeldEntry", 3, [](HeldInputTest& t) { t.Down(kA); }, {kA},
     [](HeldInputTest& t) {
         ui::headless::Advance(900);
         EXPECT_EQ(t.Frm().lblShowKeys.Caption(), L" A") << "a held key keeps its name";
     },
     [](HeldInputTest& t) {
         EXPECT_EQ(t.Frm().State.LastKeyDown, 0);
         EXPECT_EQ(t.Frm().lblShowKeys.Caption(), L" A") << "the name leaves with the strip's next tick";
         ui::headless::Advance(300);
         EXPECT_EQ(t.Frm().lblShowKeys.Caption(), L"");
     }},
    {"DigitAfterAnotherKeyWentDown", 0,
     [](HeldInputTest& t) {
         t.Down(k2);
         t.Down(kQ);
     },
     {k2},
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Lit(FullKeyRects[k2]));
         EXPECT_TRUE(t.Lit(FullKeyRects[kQ]));
     },
     [](HeldInputTest& t) {
         // As a real release: the digit flashes, then goes dark.
         EXPECT_TRUE(t.Frm().TimerKeyBetween2_9.Enabled());
         ui::headless::Advance(50);
         EXPECT_TRUE(t.Idle(FullKeyRects[k2]));
         EXPECT_TRUE(t.Lit(FullKeyRects[kQ])) << "Q is still held";
     }},
    {"DigitDuringItsFlash", 0,
     [](HeldInputTest& t) {
         t.Down(k2);
         t.Down(kQ);
         t.Up(k2);  // 2 flashes
     },
     {k2, kQ},
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Lit(FullKeyRects[k2]));
         EXPECT_TRUE(t.Frm().TimerKeyBetween2_9.Enabled());
     },
     [](HeldInputTest& t) {
         EXPECT_TRUE(t.Idle(FullKeyRects[kQ]));
         EXPECT_TRUE(t.Lit(FullKeyRects[k2])) << "the flash is left to its timer";
         EXPECT_TRUE(t.Frm().TimerKeyBetween2_9.Enabled());
         ui::headless::Advance(50);
         EXPECT_TRUE(t.AllIdle());
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, MissedReleaseTest, ::testing::ValuesIn(kMissedReleases),
                         [](const ::testing::TestParamInfo<MissedRelease>& param) { return param.param.name; });

// ------------------------------------------------------------------ triggers

struct Trigger {
    const char* name;
    std::function<void(HeldInputTest&)> raise;
    bool reconciles;
};

void PrintTo(const Trigger& c, std::ostream* os) { *os << c.name; }

class TriggerTest : public HeldInputTest, public ::testing::WithParamInterface<Trigger> {};

TEST_P(TriggerTest, ReconcilesOnlyWhenInputMayHaveGoneUnseen) {
    Open(0);
    Down(kA);
    LetGo({kA});
    GetParam().raise(*this);
    EXPECT_EQ(AllIdle(), GetParam().reconciles);
    EXPECT_EQ(Frm().State.LastKeyDown, GetParam().reconciles ? 0 : kA);
}

const Trigger kTriggers[] = {
    {"InputBackOn",
     [](HeldInputTest& t) {
         t.Frm().SetInputActive(false);
         t.Frm().SetInputActive(true);
     },
     true},
    {"ForegroundChanged", [](HeldInputTest&) { HeldInputTest::ForegroundChanges(); }, true},
    {"DesktopBack", [](HeldInputTest&) { HeldInputTest::Raise({.Kind = Kind::DesktopSwitched}); }, true},
    {"SessionUnlocked", [](HeldInputTest&) { HeldInputTest::Raise({.Kind = Kind::SessionUnlocked}); }, true},
    {"Resumed", [](HeldInputTest&) { HeldInputTest::Raise({.Kind = Kind::Resumed}); }, true},
    {"FocusChanged", [](HeldInputTest&) { HeldInputTest::Raise({.Kind = Kind::FocusChanged}); }, false},
    {"DesktopAway",
     [](HeldInputTest&) { HeldInputTest::Raise({.Kind = Kind::DesktopSwitched, .AwayFromDesktop = true}); }, false},
    {"SessionLocked", [](HeldInputTest&) { HeldInputTest::Raise({.Kind = Kind::SessionLocked}); }, false},
    {"SafetyNetTickOnly",
     [](HeldInputTest&) { ui::headless::Advance(picture::HeldInput::kSafetyNetMs); }, true},
    {"LessThanASafetyNetPeriod",
     [](HeldInputTest&) { ui::headless::Advance(picture::HeldInput::kSafetyNetMs - 1); }, false},
};

INSTANTIATE_TEST_SUITE_P(Events, TriggerTest, ::testing::ValuesIn(kTriggers),
                         [](const ::testing::TestParamInfo<Trigger>& param) { return param.param.name; });

// While input goes to another desktop the system reports every key as up,
// and while input is off the settings window owns the overlay's labels:
// nothing is reconciled until that ends.
TEST_F(HeldInputTest, NothingIsReconciledWhileAwayOrWhileInputIsOff) {
    Open(0);
    Down(kA);
    Raise({.Kind = Kind::SessionLocked});
    LetGo({kA});
    ForegroundChanges();
    ui::headless::Advance(1000);
    EXPECT_TRUE(Lit(FullKeyRects[kA])) << "locked";
    Raise({.Kind = Kind::SessionUnlocked});
    EXPECT_TRUE(AllIdle());

    Down(kB);
    Frm().SetInputActive(false);
    LetGo({kB});
    ForegroundChanges();
    ui::headless::Advance(1000);
    EXPECT_TRUE(Lit(FullKeyRects[kB])) << "input off";
    Frm().SetInputActive(true);
    EXPECT_TRUE(AllIdle());

    // Input reaching the program shows it is back on the user's desktop, even
    // when the switch back was never reported.
    Down(kC);
    Raise({.Kind = Kind::DesktopSwitched, .AwayFromDesktop = true});
    Down(kQ);
    LetGo({kC});
    ForegroundChanges();
    EXPECT_TRUE(Idle(FullKeyRects[kC]));
    EXPECT_TRUE(Lit(FullKeyRects[kQ]));
}

// ---------------------------------------------------------------- safety net

TEST_F(HeldInputTest, SafetyNetRunsOnlyWhileSomethingIsShownHeld) {
    Open(0);
    EXPECT_EQ(ui::headless::RunningTimers(), 0) << "at rest";
    Down(kA);
    Down(kB);
    EXPECT_TRUE(Frm().Held().SafetyNetRunning());
    EXPECT_EQ(ui::headless::RunningTimers(), 1);

    // A is let go where the program cannot see it, and no event tells.
    LetGo({kA});
    ui::headless::Advance(picture::HeldInput::kSafetyNetMs - 1);
    EXPECT_TRUE(Lit(FullKeyRects[kA]));
    ui::headless::Advance(1);
    EXPECT_TRUE(Idle(FullKeyRects[kA])) << "released by the safety net";
    EXPECT_TRUE(Lit(FullKeyRects[kB]));
    ui::headless::Advance(2000);
    EXPECT_TRUE(Lit(FullKeyRects[kB])) << "B is really held";
    EXPECT_TRUE(Frm().Held().SafetyNetRunning());

    Up(kB);
    EXPECT_EQ(ui::headless::RunningTimers(), 0) << "nothing held: the safety net stops at once";
    Down(kC);
    EXPECT_TRUE(Frm().Held().SafetyNetRunning()) << "a new press starts it again";
    Up(kC);
    ForegroundChanges();
    EXPECT_EQ(ui::headless::RunningTimers(), 0) << "a trigger with nothing held";

    // In layout 4 a held caption keeps it running until its key is let go.
    Frm().SetLayout(4);
    ui::headless::SetKeyHeld(kA, true);
    Down(kA);
    Down(kB);
    ForegroundChanges();
    Up(kB);
    EXPECT_TRUE(Frm().Held().SafetyNetRunning()) << "A's caption is still held";
    ui::headless::SetKeyHeld(kA, false);
    ui::headless::Advance(picture::HeldInput::kSafetyNetMs);
    EXPECT_FALSE(Frm().Held().SafetyNetRunning());
    ui::headless::Advance(text::kCaptionLifeAfterKeyUpMs);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
    EXPECT_TRUE(OnlyTheOverlayLives());
}

// The settings window switches input off while it is open: keys and buttons
// let go meanwhile are released when it closes. The double-click on the
// tray icon that opens it leaves its own button press unreleased.
TEST_F(HeldInputTest, WhatWasLetGoWhileTheSettingsWindowWasOpenIsReleasedWhenItCloses) {
    Open(4);
    Down(kControl);
    Down(kA);
    ButtonDown(mbLeft);
    ASSERT_EQ(Frm().Captions().CaptionList().size(), 1u);
    text::TFrmText* caption = Frm().Captions().CaptionList()[0];
    Frm().TrayIcon1DblClick();
    ASSERT_NE(Frm().FrmConfig, nullptr);
    LetGo({kLeftControl, kA, kLeftButton});
    ui::headless::Advance(1000);
    EXPECT_EQ(Frm().Captions().CaptionList().size(), 1u) << "nothing changes while the window is open";

    Frm().FrmConfig->btn1.Click();
    ui::headless::Flush();
    EXPECT_TRUE(Frm().Captions().CaptionList().empty());
    EXPECT_EQ(Frm().lblShowKeys2.Caption().find(L"Ctrl"), std::wstring::npos);
    EXPECT_EQ(Frm().State.LastKeyDown, 0);
    EXPECT_FALSE(Frm().Held().SafetyNetRunning());
    ui::headless::Advance(text::kCaptionLifeAfterKeyUpMs);
    const auto live = ui::headless::LiveForms();
    EXPECT_EQ(std::find(live.begin(), live.end(), caption), live.end()) << "A's caption faded and was freed";
    Down(kA);
    EXPECT_EQ(Frm().Captions().CaptionList().size(), 1u) << "A's next press opens its caption";
}

}  // namespace
