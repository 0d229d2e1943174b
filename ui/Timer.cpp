/*
 * Keeps the interval and the enabled flag and tells the backend peer to start or stop. An interval
 * of 0 stops a running timer, and ticks raise OnTimer only while enabled.
 */
#include "ui/Timer.h"

#include "ui/Application.h"

namespace ui {

Timer::Timer(unsigned intervalMs) : interval_(intervalMs), peer_(CreateTimerPeer(*this)) {}

Timer::~Timer() { peer_.reset(); }

void Timer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (!enabled_) return;
    if (interval_ == 0) {
        peer_->Stop();
    } else {
        peer_->Start(interval_);
    }
}

void Timer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (enabled_ && interval_ != 0) {
        peer_->Start(interval_);
    } else {
        peer_->Stop();
    }
}

void Timer::NotifyTick() {
    if (enabled_) Raise(OnTimer);
}

}  // namespace ui
