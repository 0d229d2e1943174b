// A message timer of the interface thread. Enabling a timer that already runs
// leaves it running on its current period (it is not restarted); changing the
// interval of a running timer restarts its period. The period is at least the
// system's timer resolution (10 ms), as on Windows.
#pragma once

#include <memory>

#include "ui/Event.h"
#include "ui/Peer.h"

namespace ui {

class Timer {
public:
    explicit Timer(unsigned intervalMs = 1000);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    NotifyEvent OnTimer;

    // Backend: one period has passed.
    void NotifyTick();

private:
    unsigned interval_;
    bool enabled_ = false;
    std::unique_ptr<TimerPeer> peer_;
};

}  // namespace ui
