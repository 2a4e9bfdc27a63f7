#pragma once

#include <cstdint>

#include "core/object/ref_counted.h"
#include "core/timing/clock.h"
#include "vell/timing.h"

namespace vell {

// A stopwatch over a wrapping millisecond clock; differences are taken in
// unsigned 32-bit arithmetic, so readings stay right across the wrap.
class Timer : public RefCounted<ITimer> {
public:
    explicit Timer(Clock& clock);

    bool IsPaused() override { return paused_; }
    uint32_t GetTime() override;
    void SetTime(uint32_t ms) override;
    void Reset() override;
    void Pause() override;
    void Restart() override;

private:
    Clock& clock_;
    uint32_t startTime_;
    bool paused_ = false;
    uint32_t pausedTime_ = 0;
};

// Paces a loop: Wait sleeps away what is left of 1000 / fps milliseconds
// since the previous Wait. No debt is carried between frames.
class FpsController : public RefCounted<IFpsController> {
public:
    explicit FpsController(Clock& clock);

    void SetFps(uint32_t fps) override { fps_ = fps; }
    uint32_t GetFps() override { return fps_; }
    bool Wait() override;

private:
    Clock& clock_;
    uint32_t fps_ = 0;
    Timer timer_;
};

}  // namespace vell
