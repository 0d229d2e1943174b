#include "text/CaptionFadeTimer.h"

#include <algorithm>
#include <vector>

#include "ui/Timer.h"

namespace text {

class CaptionFadeTimer::Clock : public std::enable_shared_from_this<Clock> {
public:
    Clock() : timer_(kIntervalMs) {
        timer_.OnTimer = [this] { Tick(); };
        // Room for a burst of fast typing: enabling never allocates then.
        running_.reserve(64);
        snapshot_.reserve(64);
    }

    // The one clock while any fade timer exists.
    static std::shared_ptr<Clock> Shared() {
        std::weak_ptr<Clock>& slot = Slot();
        if (std::shared_ptr<Clock> clock = slot.lock()) return clock;
        auto clock = std::make_shared<Clock>();
        slot = clock;
        return clock;
    }

    void Start(CaptionFadeTimer* t) {
        running_.push_back(t);
        timer_.SetEnabled(true);
    }

    void Stop(CaptionFadeTimer* t) {
        std::erase(running_, t);
        if (running_.empty()) timer_.SetEnabled(false);
    }

private:
    static std::weak_ptr<Clock>& Slot() {
        static std::weak_ptr<Clock> slot;
        return slot;
    }

    // A handler may disable or enable fade timers (its own or others); each
    // one enabled before the tick and still enabled when its turn comes steps.
    void Tick() {
        const std::shared_ptr<Clock> keep = shared_from_this();
        snapshot_.assign(running_.begin(), running_.end());
        for (CaptionFadeTimer* t : snapshot_) {
            if (std::find(running_.begin(), running_.end(), t) == running_.end()) continue;
            ui::Raise(t->OnTimer);
        }
        snapshot_.clear();
    }

    ui::Timer timer_;
    std::vector<CaptionFadeTimer*> running_;
    std::vector<CaptionFadeTimer*> snapshot_;
};

CaptionFadeTimer::CaptionFadeTimer() : clock_(Clock::Shared()) {}

CaptionFadeTimer::~CaptionFadeTimer() { SetEnabled(false); }

void CaptionFadeTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        clock_->Start(this);
    } else {
        clock_->Stop(this);
    }
}

}  // namespace text
