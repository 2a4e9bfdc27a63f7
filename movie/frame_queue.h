#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vell::movie {

// Decoded pictures waiting for their time, and the one on show, in a fixed
// set of slots allocated once. A slot is free, being filled, queued or on
// show. Not locked: its owner guards it.
class FrameQueue {
public:
    FrameQueue(int32_t slots, size_t slotBytes);

    // A free slot to fill, or -1 when all are taken.
    int32_t Acquire();
    uint8_t* Bits(int32_t slot) { return slots_[slot].bits.get(); }
    // Queues a filled slot to be shown from `time` on; times rise.
    void Queue(int32_t slot, double time);
    // Gives a slot back unshown.
    void Release(int32_t slot);
    // Puts the newest queued picture due at `now` on show; queued pictures
    // that it supersedes are dropped.
    void Present(double now);
    // Drops every queued picture; the one on show stays.
    void Clear();
    // The slot on show, -1 before the first.
    int32_t Current() const { return current_; }
    bool Empty() const { return queued_.empty(); }

    uint64_t Presented() const { return presented_; }
    uint64_t Dropped() const { return dropped_; }

private:
    struct Slot {
        std::unique_ptr<uint8_t[]> bits;
        double time = 0.0;
    };
    std::vector<Slot> slots_;
    std::vector<int32_t> free_;
    std::vector<int32_t> queued_;  // oldest first; holds at most every slot
    int32_t current_ = -1;
    uint64_t presented_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace vell::movie
