/*
 * Tracks picture slots as index lists. Acquire takes from free_, Queue appends to queued_ with a
 * time, and Present moves the newest due slot to current_, returning superseded slots to free_.
 */
#include "movie/frame_queue.h"

#include <algorithm>

namespace vell::movie {

FrameQueue::FrameQueue(int32_t slots, size_t slotBytes) : slots_(slots) {
    free_.reserve(slots);
    queued_.reserve(slots);
    for (int32_t i = 0; i < slots; ++i) {
        slots_[i].bits = std::make_unique<uint8_t[]>(slotBytes);
        free_.push_back(i);
    }
}

int32_t FrameQueue::Acquire() {
    if (free_.empty()) return -1;
    const int32_t slot = free_.back();
    free_.pop_back();
    return slot;
}

void FrameQueue::Queue(int32_t slot, double time) {
    slots_[slot].time = time;
    queued_.push_back(slot);
}

void FrameQueue::Release(int32_t slot) { free_.push_back(slot); }

void FrameQueue::Present(double now) {
    size_t due = 0;
    while (due < queued_.size() && slots_[queued_[due]].time <= now) ++due;
    // Example: queued times 1, 2 and 3 at now 2.5 give due 2. The first slot is freed as dropped
    // and the second goes on show.
    if (due == 0) return;
    if (current_ >= 0) free_.push_back(current_);
    for (size_t i = 0; i + 1 < due; ++i) free_.push_back(queued_[i]);
    dropped_ += due - 1;
    ++presented_;
    current_ = queued_[due - 1];
    queued_.erase(queued_.begin(), queued_.begin() + due);
}

void FrameQueue::Clear() {
    free_.insert(free_.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace vell::movie
