#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../core/temp_dir.h"
#include "test_sounds.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace vell {
namespace {

// Plays a sound through the library and the real backend on SDL's disk audio
// driver, then measures what reached the device.
TEST(SoundOutput, ASineReachesTheDeviceAtItsVolumeAndPan) {
    test::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.Path("out.raw").c_str(), 1);
    {
        int window = 0;
        auto device = Ref<ISoundDevice>::Adopt(CreateSoundDevice(&window));
        ASSERT_TRUE(device);
        auto loader = Ref<ISoundLoader>::Adopt(CreateSoundLoader(device.Get()));
        const std::vector<uint8_t> wav = test::MakeWav(test::Sine(1000, 0.5, 48000, 9600), 1, 48000);
        auto sound = Ref<ISound>::Adopt(loader->Load(wav.data(), static_cast<uint32_t>(wav.size())));
        ASSERT_TRUE(sound);
        ASSERT_TRUE(sound->SetVolume(50));
        ASSERT_TRUE(sound->SetPan(-100));
        ASSERT_TRUE(sound->Play());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sound->IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(sound->IsPlaying());
    }  // closing the device flushes the file

    const std::string raw = dir.Read("out.raw");
    std::vector<float> out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
    double left = 0, right = 0;
    size_t loud = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        left += out[i] * out[i];
        right += out[i + 1] * out[i + 1];
        loud += std::abs(out[i]) > 0.01f;
    }
    // 200 periods of 48 frames at amplitude 0.25: all loud but the two zero
    // crossings of each period.
    EXPECT_NEAR(static_cast<double>(loud), 9200, 10);
    EXPECT_NEAR(std::sqrt(left / 9600), 0.25 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(right, 0.0);
}

}  // namespace
}  // namespace vell
