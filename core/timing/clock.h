#pragma once

#include <cstdint>

namespace vell {

// The millisecond clock the timing objects read and sleep on. Readings wrap
// at 2^32 like the system counter they stand for.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMilliseconds() = 0;
    virtual void SleepMilliseconds(uint32_t ms) = 0;
};

// std::chrono::steady_clock and std::this_thread::sleep_for.
Clock& SystemClock();

}  // namespace vell
