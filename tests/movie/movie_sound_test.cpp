#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../core/temp_dir.h"
#include "test_movies.h"
#include "vell/movie.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Plays a second of the movie's mono sine (amplitude 1/8) on SDL's disk
// audio driver and returns the loudest sample that reached the device.
float PeakHeard(const test::TempDir& dir, int32_t volume) {
    const std::string file = dir.Path("out" + std::to_string(volume) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // Uncompressed sound: no codec changes the sine's level.
        const std::string path = test::MakeMovie(
            {.videoCodec = "-c:v mpeg4 -q:v 2", .soundCodec = "-c:a pcm_s16le", .extension = "mkv"});
        const std::u16string path16(path.begin(), path.end());
        auto loader = Ref<IMovieLoader>::Adopt(CreateMovieLoader());
        auto movie = Ref<IMovie>::Adopt(loader->Load(path16.c_str()));
        EXPECT_TRUE(movie);
        if (!movie) return -1.0f;
        EXPECT_TRUE(movie->SetVolume(volume));
        EXPECT_TRUE(movie->Play());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (movie->GetPosition() < 1.0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }  // closing the device flushes the file
    const std::string raw = dir.Read("out" + std::to_string(volume) + ".raw");
    std::vector<float> out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
    float peak = 0.0f;
    for (const float sample : out) peak = std::max(peak, std::abs(sample));
    return peak;
}

// 75 is -2500 hundredths of a decibel: 10^(-25/20) of full amplitude.
TEST(MovieSound, TheVolumeScalesWhatReachesTheDevice) {
    test::TempDir dir;
    const float full = PeakHeard(dir, 100);
    const float lowered = PeakHeard(dir, 75);
    const float silent = PeakHeard(dir, 0);
    EXPECT_NEAR(full, 0.125f, 0.002f);
    EXPECT_NEAR(lowered / full, std::pow(10.0f, -25.0f / 20.0f), 0.002f);
    EXPECT_EQ(silent, 0.0f);
}

}  // namespace
}  // namespace vell
