#pragma once

#include <cstdint>
#include <vector>

#include "core/timing/clock.h"

namespace vell::test {

// A clock that moves only when told to, or when someone sleeps on it.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t now = 1000) : now(now) {}
    uint32_t NowMilliseconds() override { return now; }
    void SleepMilliseconds(uint32_t ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    uint32_t now;
    std::vector<uint32_t> sleeps;
};

}  // namespace vell::test
