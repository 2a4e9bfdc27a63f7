#include "movie/audio_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace vell::movie {
namespace {

// A ring at 1000 frames a second, so that one frame is one millisecond.
constexpr int32_t kRate = 1000;

std::vector<float> Ramp(int32_t frames, float first) {
    std::vector<float> samples;
    for (int32_t i = 0; i < frames; ++i) samples.insert(samples.end(), {first + i, first + i});
    return samples;
}

std::vector<float> Read(AudioRing& ring, int32_t frames, double time, float gain = 1.0f) {
    std::vector<float> out(size_t(frames) * 2, -1.0f);
    ring.Read(out.data(), frames, time, gain);
    return out;
}

TEST(AudioRing, PlaysSoundThatIsDueScaledByTheGain) {
    AudioRing ring(kRate, 100);
    const std::vector<float> ramp = Ramp(10, 1.0f);
    ASSERT_EQ(ring.Write(ramp.data(), 10, 0.0), 10);
    const std::vector<float> out = Read(ring, 4, 0.0, 0.5f);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 1.0f, 1.0f, 1.5f, 1.5f, 2.0f, 2.0f}));
    EXPECT_EQ(Read(ring, 2, 0.004), (std::vector<float>{5, 5, 6, 6}));
}

TEST(AudioRing, SkipsLateSoundAndDelaysEarlySound) {
    AudioRing ring(kRate, 100);
    const std::vector<float> ramp = Ramp(50, 1.0f);
    ASSERT_EQ(ring.Write(ramp.data(), 50, 0.0), 50);
    // The clock is 20 ms on: the first 20 frames are never heard.
    EXPECT_EQ(Read(ring, 2, 0.020), (std::vector<float>{21, 21, 22, 22}));
    // The clock is 20 ms behind the sound: silence first.
    const std::vector<float> out = Read(ring, 25, 0.002);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2 * 19], 0.0f);
    EXPECT_EQ(out[2 * 20], 23.0f);
}

TEST(AudioRing, KeepsNothingFromBeforeTheStartAndStopsWhenFull) {
    AudioRing ring(kRate, 30);
    ring.Clear(0.010);
    const std::vector<float> ramp = Ramp(50, 1.0f);
    // 10 frames fall before the start, 30 fit.
    EXPECT_EQ(ring.Write(ramp.data(), 50, 0.0), 40);
    EXPECT_EQ(Read(ring, 1, 0.010), (std::vector<float>{11, 11}));
    // Nothing left of a cleared ring: silence.
    ring.Clear(0.0);
    EXPECT_EQ(Read(ring, 1, 0.0), (std::vector<float>{0, 0}));
}

}  // namespace
}  // namespace vell::movie
