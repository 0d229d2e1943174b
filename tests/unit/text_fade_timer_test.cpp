// The fade timer all caption windows share.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "text/CaptionFadeTimer.h"
#include "text/MultiLineCaptions.h"
#include "text/UnitMultiLines.h"
#include "ui/Controls.h"
#include "ui/headless/Headless.h"

namespace {

constexpr std::uint32_t kTimerPeriod = 10;

class FadeTimer : public ::testing::Test {
protected:
    void SetUp() override { ui::headless::Reset(); }
    void TearDown() override { ui::headless::Reset(); }
};

// Many fading captions run on one timer of the system, each still one fade
// step per tick; the timer stops with the last one and goes with the last
// caption.
TEST_F(FadeTimer, FadingCaptionsShareOneSystemTimer) {
    ui::Form overlay{ui::FormStyle::Borderless};
    ui::Panel panel{overlay};
    ui::Label label{panel};
    bool down = false;
    overlay.SetAlphaBlend(true);
    overlay.SetAlphaBlendValue(255);
    overlay.SetBounds(100, 300, 150, 40);
    text::TMultiLineCaptions captions{overlay, panel, label, down};
    const int base = ui::headless::RunningTimers();

    for (std::uint16_t key = 65; key < 70; ++key) captions.KeyDown(key);
    const std::vector<text::TFrmText*> opened = captions.CaptionList();
    EXPECT_EQ(ui::headless::RunningTimers(), base);  // held captions run no timer
    for (std::uint16_t key = 65; key < 70; ++key) captions.KeyUp(key);
    // One shared fade timer and each caption's own 2000 ms timer.
    EXPECT_EQ(ui::headless::RunningTimers(), base + 1 + 5);
    const int top = opened.front()->Top();
    ui::headless::Advance(3 * kTimerPeriod);
    for (const text::TFrmText* f : opened) {
        EXPECT_EQ(f->AlphaBlendValue(), 255 - 3 * 6);
        EXPECT_EQ(f->Top(), top - 9);
    }
    ui::headless::Advance(2000);  // every caption freed
    EXPECT_EQ(ui::headless::RunningTimers(), base);
    captions.Clear();
}

// A caption that joins while others fade steps from the next tick of the
// shared timer; one that stops leaves the others stepping.
TEST_F(FadeTimer, JoiningAndLeavingTheSharedTimer) {
    bool down = true;
    text::TFrmText& a = text::TFrmText::Create(down);
    text::TFrmText& b = text::TFrmText::Create(down);
    a.AlphaBlendValueStep = 2;
    b.AlphaBlendValueStep = 2;
    const int base = ui::headless::RunningTimers();
    a.TimerSetAlpha.SetEnabled(true);
    EXPECT_EQ(ui::headless::RunningTimers(), base + 1);
    ui::headless::Advance(kTimerPeriod + 4);
    EXPECT_EQ(a.AlphaBlendValue(), 253);
    b.TimerSetAlpha.SetEnabled(true);
    EXPECT_EQ(ui::headless::RunningTimers(), base + 1);  // no second system timer
    ui::headless::Advance(kTimerPeriod - 4);              // the shared tick
    EXPECT_EQ(a.AlphaBlendValue(), 251);
    EXPECT_EQ(b.AlphaBlendValue(), 253);
    a.TimerSetAlpha.SetEnabled(false);
    ui::headless::Advance(kTimerPeriod);
    EXPECT_EQ(a.AlphaBlendValue(), 251);
    EXPECT_EQ(b.AlphaBlendValue(), 251);
    EXPECT_EQ(b.TimerSetAlpha.Interval(), 1u);
    b.TimerSetAlpha.SetEnabled(false);
    EXPECT_EQ(ui::headless::RunningTimers(), base);
}

// A handler may stop other fade timers during a tick: a stopped one does not
// step in that tick.
TEST_F(FadeTimer, AHandlerStoppingAnotherTimerInTheSameTick) {
    text::CaptionFadeTimer first;
    text::CaptionFadeTimer second;
    int firstTicks = 0;
    int secondTicks = 0;
    first.OnTimer = [&] {
        ++firstTicks;
        second.SetEnabled(false);
    };
    second.OnTimer = [&] { ++secondTicks; };
    first.SetEnabled(true);
    second.SetEnabled(true);
    ui::headless::Advance(kTimerPeriod);
    EXPECT_EQ(firstTicks, 1);
    EXPECT_EQ(secondTicks, 0);
    EXPECT_TRUE(first.Enabled());
    EXPECT_FALSE(second.Enabled());
}

}  // namespace
