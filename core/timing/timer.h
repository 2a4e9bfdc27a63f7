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

}  // namespace vell
