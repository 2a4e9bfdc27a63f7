#pragma once

#include <chrono>
#include <mutex>

namespace vell::movie {

// The movie's time line in seconds. With sound it is driven by the audio
// device (each chunk the device takes moves it on by the chunk's length), so
// the picture follows what is heard; between chunks it is interpolated from
// the steady clock, never past the chunk's end. Without sound the steady
// clock drives it alone. Safe to use from any thread.
class PlaybackClock {
public:
    explicit PlaybackClock(bool deviceDriven) : deviceDriven_(deviceDriven) {}

    double Now() const;
    void Run();
    void Hold();
    void Set(double seconds);
    // From the audio device: returns the time at which the chunk of the given
    // length starts and moves the clock past it.
    double BeginChunk(double seconds);

private:
    using Steady = std::chrono::steady_clock;
    double NowLocked(Steady::time_point now) const;
    double IdleReach() const;

    const bool deviceDriven_;
    mutable std::mutex mutex_;
    bool running_ = false;
    double anchor_ = 0.0;        // time line position at anchorTime_
    Steady::time_point anchorTime_{};
    double reach_ = 0.0;         // how far the steady clock may carry it past anchor_
};

}  // namespace vell::movie
