#pragma once

#include <atomic>
#include <cstdint>

namespace vell {

// The wheel record that all mice of a process share. Each wheel event bumps
// the serial; a mouse reports a step when the serial moved since its last
// poll, so at most one step per poll however many notches were turned. The
// serial stands in for an event time: two events within one millisecond are
// still told apart.
class WheelState {
public:
    static constexpr int32_t kNotch = 120;

    // A delta of exactly one notch up or down sets the direction; any other
    // delta keeps the previous direction but still counts as an event.
    void Turn(int32_t delta) {
        if (delta == kNotch) direction_.store(1, std::memory_order_relaxed);
        if (delta == -kNotch) direction_.store(-1, std::memory_order_relaxed);
        serial_.fetch_add(1, std::memory_order_release);
    }

    uint32_t Serial() const { return serial_.load(std::memory_order_acquire); }
    int32_t Direction() const { return direction_.load(std::memory_order_relaxed); }

private:
    // Written by the platform's event watch, which may run on another thread.
    std::atomic<int32_t> direction_{0};
    std::atomic<uint32_t> serial_{0};
};

}  // namespace vell
