/*
 * Supplies the process-wide Clock, backed by std::chrono::steady_clock and
 * std::this_thread::sleep_for.
 */
#include "core/timing/clock.h"

#include <chrono>
#include <thread>

namespace vell {
namespace {

class SteadyClock : public Clock {
public:
    uint32_t NowMilliseconds() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The millisecond count is cut to 32 bits, so readings wrap about every 49.7 days.
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void SleepMilliseconds(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

}  // namespace

Clock& SystemClock() {
    // A function-local static, created on the first call and shared by every caller.
    static SteadyClock clock;
    return clock;
}

}  // namespace vell
