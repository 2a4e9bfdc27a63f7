/*
 * Keeps stereo float frames in a fixed circular buffer together with the movie time of the oldest
 * frame. Write appends at (head_ + count_) % capacity_ under the mutex; Read, also under the
 * mutex, lines the head up with the requested time by dropping late frames or leading with
 * silence, then copies out and pads. Drop and Take take no lock and rely on their caller holding
 * it.
 */
#include "movie/audio_ring.h"

#include <algorithm>
#include <cmath>

namespace vell::movie {
namespace {

constexpr int32_t kChannels = 2;

}  // namespace

AudioRing::AudioRing(int32_t rate, int32_t capacityFrames)
    : rate_(rate), samples_(size_t(capacityFrames) * kChannels), capacity_(capacityFrames) {}

void AudioRing::Clear(double start) {
    std::lock_guard lock(mutex_);
    head_ = 0;
    count_ = 0;
    start_ = start;
}

int32_t AudioRing::Write(const float* frames, int32_t count, double time) {
    std::lock_guard lock(mutex_);
    int32_t skipped = 0;
    // The time is only taken when the ring is empty; otherwise new frames follow on from the
    // stored ones.
    if (count_ == 0) {
        // Sound from before a seek target is never heard.
        if (time < start_) skipped = std::min(count, int32_t(std::ceil((start_ - time) * rate_)));
        headTime_ = time + double(skipped) / rate_;
    }
    // Frames beyond the free room are not consumed; the return value tells the caller where to
    // resume.
    const int32_t stored = std::min(count - skipped, capacity_ - count_);
    for (int32_t i = 0; i < stored; ++i) {
        const int32_t at = (head_ + count_ + i) % capacity_;
        samples_[size_t(at) * kChannels] = frames[size_t(skipped + i) * kChannels];
        samples_[size_t(at) * kChannels + 1] = frames[size_t(skipped + i) * kChannels + 1];
    }
    count_ += stored;
    return skipped + stored;
}

void AudioRing::Drop(int32_t count) {
    head_ = (head_ + count) % capacity_;
    count_ -= count;
    headTime_ += double(count) / rate_;
}

void AudioRing::Take(float* out, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = size_t((head_ + i) % capacity_) * kChannels;
        out[size_t(i) * kChannels] = samples_[at] * gain;
        out[size_t(i) * kChannels + 1] = samples_[at + 1] * gain;
    }
    Drop(count);
}

void AudioRing::Read(float* out, int32_t count, double time, float gain) {
    std::lock_guard lock(mutex_);
    // Offsets below a few milliseconds are rounding, not drift.
    const int32_t tolerance = rate_ / 200;
    int32_t silence = count;
    if (count_ > 0) {
        // With rate 48000, headTime_ 1.0 against time 1.01 gives -480, so 480 late frames are
        // dropped; headTime_ 1.01 against 1.0 gives 480, so the chunk starts with 480 frames of
        // silence.
        const auto offset = int64_t(std::llround((headTime_ - time) * rate_));
        if (offset < -tolerance) Drop(int32_t(std::min<int64_t>(-offset, count_)));
        silence = offset > tolerance ? int32_t(std::min<int64_t>(offset, count)) : 0;
    }
    std::fill(out, out + size_t(silence) * kChannels, 0.0f);
    const int32_t taken = std::min(count - silence, count_);
    Take(out + size_t(silence) * kChannels, taken, gain);
    // Pads the tail when the ring holds fewer frames than remain.
    std::fill(out + size_t(silence + taken) * kChannels, out + size_t(count) * kChannels, 0.0f);
}

}  // namespace vell::movie
