#include "movie/playback_clock.h"

#include <algorithm>
#include <limits>

namespace vell::movie {

// Driven by the device, the clock waits for the first chunk; driven by the
// steady clock, it runs freely.
double PlaybackClock::IdleReach() const {
    return deviceDriven_ ? 0.0 : std::numeric_limits<double>::infinity();
}

double PlaybackClock::NowLocked(Steady::time_point now) const {
    if (!running_) return anchor_;
    const double elapsed = std::chrono::duration<double>(now - anchorTime_).count();
    return anchor_ + std::clamp(elapsed, 0.0, reach_);
}

double PlaybackClock::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked(Steady::now());
}

void PlaybackClock::Run() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    running_ = true;
    anchorTime_ = Steady::now();
    reach_ = IdleReach();
}

void PlaybackClock::Hold() {
    std::lock_guard lock(mutex_);
    anchor_ = NowLocked(Steady::now());
    running_ = false;
    reach_ = IdleReach();
}

void PlaybackClock::Set(double seconds) {
    std::lock_guard lock(mutex_);
    anchor_ = seconds;
    anchorTime_ = Steady::now();
    reach_ = IdleReach();
}

double PlaybackClock::BeginChunk(double seconds) {
    std::lock_guard lock(mutex_);
    // The previous chunk has been taken whole by now.
    const double start = anchor_ + reach_;
    anchor_ = start;
    anchorTime_ = Steady::now();
    reach_ = seconds;
    return start;
}

}  // namespace vell::movie
