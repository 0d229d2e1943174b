// The fade timer of the caption windows. Every caption has one, but all of
// them share a single message timer of one system timer period (1 ms asked):
// each tick of it raises the OnTimer event of every enabled fade timer, in the
// order they were enabled. So twenty fading captions cost one timer message
// per period instead of twenty. The shared timer exists while any fade timer
// exists and runs only while one is enabled.
#pragma once

#include <memory>

#include "ui/Event.h"

namespace text {

class CaptionFadeTimer {
public:
    CaptionFadeTimer();
    ~CaptionFadeTimer();
    CaptionFadeTimer(const CaptionFadeTimer&) = delete;
    CaptionFadeTimer& operator=(const CaptionFadeTimer&) = delete;

    // The interval asked of the shared timer: one period of the system timer.
    static constexpr unsigned kIntervalMs = 1;
    unsigned Interval() const { return kIntervalMs; }

    bool Enabled() const { return enabled_; }
    // Enabling a timer that already runs leaves it on the shared period.
    void SetEnabled(bool on);

    // Raised on each tick of the shared timer while enabled.
    ui::NotifyEvent OnTimer;

    class Clock;

private:
    std::shared_ptr<Clock> clock_;
    bool enabled_ = false;
};

}  // namespace text
