#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vell::movie {

// Decoded stereo float sound waiting for the device, stamped with the movie
// time of its first frame. The device reads it against the clock: sound that
// is late is skipped and sound that is early waits behind silence, so a
// stall or a gap never shifts sound against the picture. Written by the
// decoding thread, read by the device's; both lock it briefly.
class AudioRing {
public:
    AudioRing(int32_t rate, int32_t capacityFrames);

    int32_t Rate() const { return rate_; }
    // Empties the ring; nothing before `start` will be kept.
    void Clear(double start);
    // Stores frames starting at movie time `time` (used when the ring is
    // empty; otherwise they follow on). Returns how many input frames were
    // consumed, dropped ones included: fewer than `count` when full.
    int32_t Write(const float* frames, int32_t count, double time);
    // Fills `count` frames for the device chunk starting at movie time
    // `time`, scaled by `gain`, with silence where no sound is due.
    void Read(float* out, int32_t count, double time, float gain);

private:
    void Drop(int32_t count);
    void Take(float* out, int32_t count, float gain);

    const int32_t rate_;
    std::mutex mutex_;
    std::vector<float> samples_;  // capacity frames x 2 channels
    int32_t capacity_;
    int32_t head_ = 0;   // first stored frame
    int32_t count_ = 0;
    double headTime_ = 0.0;
    double start_ = 0.0;
};

}  // namespace vell::movie
