// Idle cost: once the input has stopped and every caption window is gone, no
// timer of the program runs, except the strip's ageing timer in layout 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/OverlayFixture.h"
#include "ui/headless/Headless.h"

namespace {

using testing_support::OverlayTest;

constexpr std::uint16_t kA = 65, kB = 66, kC = 67, kQ = 81, k2 = 50, kControl = 17, kShift = 16;
// Longer than a caption lives after its key-up (2000 ms), the strip needs to
// drain what the input below adds (300 ms a name) and every flash lasts.
constexpr std::uint32_t kQuiet = 5000;

struct IdleCase {
    int layout;
    // Timers that keep running with no input at all.
    int idleTimers;
    // Caption windows the input below opens.
    std::size_t captions;
};

class IdleTest : public OverlayTest, public ::testing::WithParamInterface<IdleCase> {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        WriteConfig("[config]\nLayout=" + std::to_string(GetParam().layout) + "\n");
        Start();
        overlayOnly_ = ui::headless::LiveForms().size();
    }

    // A bit of everything the overlay reacts to: two keys held together, a
    // digit released after another key went down (the flash of layout 0),
    // Ctrl+C, Shift held over a key, wheel steps both ways and a click.
    void Input() {
        Down(kA);
        Down(kB);
        Up(kA);
        Up(kB);
        Down(k2);
        Down(kQ);
        Up(k2);
        Up(kQ);
        Down(kControl);
        Press(kC);
        Up(kControl);
        Down(kShift);
        Press(kA);
        Up(kShift);
        frm_->RawMouseWheelUp(nullptr, {}, 0);
        frm_->RawMouseWheelDown(nullptr, {}, 0);
        frm_->RawMouseDown(nullptr, mbLeft, 0, 0, 0);
        frm_->RawMouseUp(nullptr, mbLeft, 0, 0, 0);
    }

    std::size_t overlayOnly_ = 0;
};

TEST_P(IdleTest, NoTimerRunsOnceTheInputHasStoppedAndEveryCaptionIsFreed) {
    const IdleCase& c = GetParam();
    ASSERT_EQ(frm_->State.CurrentLayout, c.layout);
    EXPECT_EQ(ui::headless::RunningTimers(), c.idleTimers) << "before any input";

    Input();
    // The wheel timers run in every layout, so the input did start timers.
    EXPECT_GE(ui::headless::RunningTimers(), c.idleTimers + 2) << "right after the input";
    EXPECT_EQ(ui::headless::LiveForms().size(), overlayOnly_ + c.captions);

    ui::headless::Advance(kQuiet);
    EXPECT_EQ(ui::headless::LiveForms().size(), overlayOnly_) << "every caption window is freed";
    EXPECT_EQ(ui::headless::RunningTimers(), c.idleTimers);
    EXPECT_EQ(frm_->TimerDeleteChar.Enabled(), c.layout == 3) << "the one timer left is the strip's";
    EXPECT_FALSE(frm_->TimerWheelUp.Enabled());
    EXPECT_FALSE(frm_->TimerWheelDown.Enabled());
    EXPECT_FALSE(frm_->TimerKeyBetween2_9.Enabled());
    EXPECT_TRUE(frm_->State.RecentKeys.empty() || c.layout != 3) << "the strip has drained";
    EXPECT_TRUE(frm_->Captions().CaptionList().empty());

    // Nothing starts a timer again by itself.
    ui::headless::Advance(kQuiet);
    EXPECT_EQ(ui::headless::RunningTimers(), c.idleTimers) << "after a further quiet spell";
    EXPECT_EQ(ui::headless::LiveForms().size(), overlayOnly_);
}

INSTANTIATE_TEST_SUITE_P(Layouts, IdleTest,
                         ::testing::Values(IdleCase{0, 0, 0}, IdleCase{1, 0, 0}, IdleCase{2, 0, 0},
                                           IdleCase{3, 1, 0}, IdleCase{4, 0, 6}),
                         [](const ::testing::TestParamInfo<IdleCase>& param) {
                             return "Layout" + std::to_string(param.param.layout);
                         });

class CaptionIdleTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        WriteConfig("[config]\nLayout=4\n");
        Start();
        overlayOnly_ = ui::headless::LiveForms().size();
    }
    std::size_t overlayOnly_ = 0;
};

TEST_F(CaptionIdleTest, AHeldCaptionRunsOnlyTheSafetyNetAndItsReleaseRunsTwoUntilItIsFreed) {
    Down(kA);
    ASSERT_EQ(ui::headless::LiveForms().size(), overlayOnly_ + 1);
    ui::headless::Advance(kQuiet);
    // A held caption keeps still; the one timer is the safety net that asks
    // the system, every 250 ms, whether A is still held.
    EXPECT_EQ(ui::headless::RunningTimers(), 1) << "only the held-input safety net";
    EXPECT_TRUE(frm_->Held().SafetyNetRunning());
    EXPECT_EQ(ui::headless::LiveForms().size(), overlayOnly_ + 1);

    Up(kA);
    EXPECT_EQ(ui::headless::RunningTimers(), 2) << "fade and self-destruct";
    ui::headless::Advance(1990);
    EXPECT_EQ(ui::headless::RunningTimers(), 2) << "still fading";
    ui::headless::Advance(20);
    EXPECT_EQ(ui::headless::LiveForms().size(), overlayOnly_);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
}

TEST_F(CaptionIdleTest, ManyCaptionsInQuickSuccessionLeaveNoWindowAndNoTimerBehind) {
    // A key every 10 ms: about two hundred captions are alive at once.
    int peak = 0;
    for (int i = 0; i < 500; ++i) {
        const auto key = static_cast<std::uint16_t>(kA + i % 26);
        Down(key);
        ui::headless::Advance(5);
        Up(key);
        ui::headless::Advance(5);
        peak = std::max(peak, static_cast<int>(ui::headless::LiveForms().size() - overlayOnly_));
    }
    EXPECT_GT(peak, 150);
    ui::headless::Advance(2010);
    EXPECT_EQ(ui::headless::LiveForms().size(), overlayOnly_);
    EXPECT_EQ(ui::Application::Instance().FormCount(), overlayOnly_);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
    EXPECT_TRUE(frm_->Captions().CaptionList().empty());
}

TEST_F(CaptionIdleTest, LeavingTheStripForCaptionsStopsTheStripTimer) {
    frm_->SetLayout(3);
    EXPECT_EQ(ui::headless::RunningTimers(), 1);
    Press(kA);
    frm_->SetLayout(4);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
    EXPECT_EQ(frm_->State.RecentKeys.size(), 1u) << "the name waits for layout 3 to come back";
    frm_->SetLayout(0);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
}

}  // namespace
