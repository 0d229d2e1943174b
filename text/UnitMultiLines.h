// The caption window of the multi-line layout: a small borderless window
// showing one key name, which fades out and drifts away once its fade timer
// runs and frees itself once its self-destruct timer has run.
#pragma once

#include <cstdint>

#include "text/CaptionFadeTimer.h"
#include "ui/Controls.h"
#include "ui/Event.h"
#include "ui/Timer.h"

namespace text {

// Alpha taken off per fade step for a window of alpha A: A * 6 / 255, rounded.
std::int32_t AlphaStepFor(std::uint8_t A);

// Pixels a fading caption moves per fade step.
constexpr int kCaptionDriftPerStep = 3;
// Time from the key-up to the caption's self-destruction.
constexpr unsigned kCaptionLifeAfterKeyUpMs = 2000;

class TFrmText : public ui::Form {
public:
    // `DirectionIsDown` is read at every fade step: true drifts down, false up.
    explicit TFrmText(const bool& DirectionIsDown);
    ~TFrmText() override;

    // A new caption window owned by the application (freed by Release or at
    // program end).
    static TFrmText& Create(const bool& DirectionIsDown);

    ui::Label lblText;
    // One fade-and-drift step per tick (a 1 ms timer: one step per system
    // timer period, on the timer all captions share); disabled at creation.
    CaptionFadeTimer TimerSetAlpha;
    // Frees the window 2000 ms after it is enabled; disabled at creation.
    ui::Timer TimerAutoDestory;
    // Code of the key that opened the caption.
    std::uint16_t KeyInputed = 0;
    // Alpha taken off per fade step.
    std::int32_t AlphaBlendValueStep = 0;

    // Raised once when the window is destroyed, whoever destroys it.
    ui::NotifyEvent OnDestroy;

    void FormCreate();
    void TimerSetAlphaTimer();
    void TimerAutoDestoryTimer();

private:
    const bool& FDirectionIsDown;
};

}  // namespace text
