/*
 * Tests movie loading and playback against small movies generated by ffmpeg, in which each second
 * shows one scene of three flat colours. Pictures are checked by copying the current frame into an
 * A8R8G8B8 target and sampling one point in each colour area within a colour tolerance, so lossy
 * codecs still pass. Tests cover refused files, the state after loading, seeking while paused,
 * picture timing while playing, stop and end behaviour, volume, undecodable sound, rectangle
 * copies, damaged files and calls after Unload. Because decoding runs asynchronously, most checks
 * poll with Eventually rather than expecting an immediate result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_movies.h"
#include "vell/movie.h"
#include "vell/ref.h"

namespace vell {
namespace {

using test::MovieRecipe;
using test::Rgb;
using test::Scene;
using Clock = std::chrono::steady_clock;

// Each byte becomes one char16_t, so only ASCII paths come through unchanged.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The loader's reference is released on return. The movie reference is adopted, and it holds null
// when the load fails, which the tests check with !movie.
Ref<IMovie> LoadMovie(const std::string& path) {
    auto loader = Ref<IMovieLoader>::Adopt(CreateMovieLoader());
    return Ref<IMovie>::Adopt(loader->Load(Widen(path).c_str()));
}

// Polls every 5 ms, then checks once more after the deadline, so a condition that becomes true
// during the last sleep still passes.
bool Eventually(const std::function<bool()>& condition, double seconds = 5.0) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// An A8R8G8B8 picture the movie is copied into, pre-filled so that untouched
// pixels show.
struct Target {
    // Every byte starts at 0x11, so a pixel the movie never wrote has alpha 0x11, not 255.
    Target(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * h * 4, 0x11) {}
    // The pitch is width * 4 bytes, so rows are packed with no padding.
    ImageLock Lock() { return {width, height, width * 4, pixels.data(), PIXELFORMAT_A8R8G8B8}; }
    Rgb At(int32_t x, int32_t y) const {
        const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        // Pixels are stored B, G, R, A in memory, so red is byte 2 and blue is byte 0.
        return {p[2], p[1], p[0]};
    }
    uint8_t AlphaAt(int32_t x, int32_t y) const { return pixels[(size_t(y) * width + x) * 4 + 3]; }
    int32_t width, height;
    std::vector<uint8_t> pixels;
};

// Lossy codecs move flat colours a little.
bool Near(Rgb a, Rgb b) {
    // Each channel may differ by up to 40: red 220 matches anything from 180 to 255.
    auto close = [](int x, int y) { return std::abs(x - y) <= 40; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// The middle of each of the three areas, away from the blurred edges.
bool Shows(const Target& t, const Scene& scene) {
    // For a 64x48 picture the samples are at (16,12), (48,12) and (32,36).
    return Near(t.At(t.width / 4, t.height / 4), scene.topLeft) &&
           Near(t.At(t.width * 3 / 4, t.height / 4), scene.topRight) &&
           Near(t.At(t.width / 2, t.height * 3 / 4), scene.bottom);
}

// The target is sized to the movie, and a failed CopyTo short-circuits to false before any pixel
// is sampled.
bool Delivers(IMovie* movie, const Scene& scene) {
    const Size2D<int32_t> size = movie->GetSize();
    Target target(size.width, size.height);
    ImageLock lock = target.Lock();
    return movie->CopyTo(&lock) && Shows(target, scene);
}

// Default recipe fields apply: a 64x48, 3 second libx264 mp4, here with an AAC sound track.
const MovieRecipe kWithSound{.soundCodec = "-c:a aac"};
const MovieRecipe kSilent{.videoCodec = "-c:v mpeg4 -q:v 2", .extension = "avi"};
// Uncompressed sound, in a container that plays without its index.
const MovieRecipe kMatroska{.videoCodec = "-c:v mpeg4 -q:v 2", .soundCodec = "-c:a pcm_s16le", .extension = "mkv"};
// 30 pixels of 3 bytes: rows that are not a multiple of 4 bytes long.
const MovieRecipe kOddWidth{.width = 30, .height = 24, .videoCodec = "-c:v mpeg4 -q:v 2", .extension = "avi"};

TEST(MovieLoader, RefusesFilesWithoutPicturesAndOversizedPictures) {
    const std::string garbage = test::GeneratedPath("garbage.mp4");
    // 4096 bytes of one repeated value, with no real container behind the .mp4 name.
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    const std::string tooWide =
        test::MakeMovie({.width = 4098, .height = 16, .seconds = 1, .videoCodec = "-c:v ffv1", .extension = "mkv"});
    for (const std::string& path : {test::MakeSoundOnlyFile(), test::MakeSoundWithCoverFile(), garbage, tooWide}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_FALSE(LoadMovie(path));
    }
    EXPECT_FALSE(LoadMovie(test::GeneratedPath("missing.mp4")));
    auto loader = Ref<IMovieLoader>::Adopt(CreateMovieLoader());
    // A null path returns null, not a movie.
    EXPECT_EQ(loader->Load(nullptr), nullptr);
}

TEST(Movie, StartsStoppedWithItsSizeDurationAndNoPictureYet) {
    auto movie = LoadMovie(test::MakeMovie(kWithSound));
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->IsLoaded());
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_FALSE(movie->IsPaused());
    EXPECT_EQ(movie->GetSize().width, 64);
    EXPECT_EQ(movie->GetSize().height, 48);
    // Three seconds of pictures at ten a second, within 0.1 s.
    EXPECT_NEAR(movie->GetDuration(), 3.0, 0.1);
    EXPECT_EQ(movie->GetPosition(), 0.0);
    Target target(64, 48);
    ImageLock lock = target.Lock();
    // Nothing is decoded before playing or pausing, so copying fails even into a valid target. A
    // null lock fails as well.
    EXPECT_FALSE(movie->CopyTo(&lock));
    EXPECT_FALSE(movie->CopyTo(nullptr));
}

// Seeking while paused shows the picture at the new position, which pins the
// timing of every picture without racing the clock.
TEST(Movie, DeliversThePictureAtThePositionUprightWithOpaqueAlpha) {
    for (const MovieRecipe& recipe : {kWithSound, kSilent, kOddWidth}) {
        SCOPED_TRACE(recipe.videoCodec + " " + std::to_string(recipe.width));
        auto movie = LoadMovie(test::MakeMovie(recipe));
        ASSERT_TRUE(movie);
        ASSERT_TRUE(movie->Pause());
        // The positions cover the middle of each second, then jump backwards to 0 and to the exact
        // start of second 1.
        for (const double at : {0.45, 1.55, 2.5, 0.0, 1.0}) {
            SCOPED_TRACE(at);
            ASSERT_TRUE(movie->SetPosition(at));
            // One scene per second, so int(at) picks the scene: 1.55 shows scene 1 and 2.5 shows
            // scene 2.
            const Scene& scene = test::kScenes[int(at)];
            ASSERT_TRUE(Eventually([&] { return Delivers(movie.Get(), scene); }));
        }
        Target target(recipe.width, recipe.height);
        ImageLock lock = target.Lock();
        ASSERT_TRUE(movie->CopyTo(&lock));
        // The last seek left the picture at 1.0, and every copied pixel must be opaque.
        for (int32_t y = 0; y < target.height; ++y)
            for (int32_t x = 0; x < target.width; ++x) ASSERT_EQ(target.AlphaAt(x, y), 255);
    }
}

TEST(Movie, PlayingDeliversThePictureDueAtTheClock) {
    for (const MovieRecipe& recipe : {kWithSound, kSilent}) {
        SCOPED_TRACE(recipe.videoCodec);
        auto movie = LoadMovie(test::MakeMovie(recipe));
        ASSERT_TRUE(movie);
        ASSERT_TRUE(movie->Play());
        EXPECT_TRUE(movie->IsPlaying());
        EXPECT_FALSE(movie->IsPaused());
        std::vector<bool> seen(test::kScenes.size());
        const auto start = Clock::now();
        // Stops near the end of the 3 s movie, or after 10 s of wall time if the clock stalls.
        while (movie->GetPosition() < 2.8 && Clock::now() - start < std::chrono::seconds(10)) {
            const double before = movie->GetPosition();
            Target target(64, 48);
            ImageLock lock = target.Lock();
            const bool copied = movie->CopyTo(&lock);
            const double after = movie->GetPosition();
            for (size_t scene = 0; copied && scene < test::kScenes.size(); ++scene) {
                if (!Shows(target, test::kScenes[scene])) continue;
                // A busy machine may make the picture late, never early.
                ASSERT_LE(double(scene), after + 0.15) << "at " << before;
                seen[scene] = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // All three scenes must have been seen at least once.
        EXPECT_EQ(seen, std::vector<bool>(test::kScenes.size(), true));
        // The clock keeps to real time, as closely as SDL's dummy sound device
        // does (it may run a little fast, or slow on a loaded machine).
        EXPECT_LE(movie->GetPosition(), elapsed * 1.05);
        EXPECT_GE(movie->GetPosition(), elapsed * 0.6);
    }
}

TEST(Movie, StopPausesRewindsAndKeepsThePicture) {
    auto movie = LoadMovie(test::MakeMovie(kWithSound));
    ASSERT_TRUE(movie);
    // Seeking before Play starts playback inside scene 1.
    ASSERT_TRUE(movie->SetPosition(1.5));
    ASSERT_TRUE(movie->Play());
    ASSERT_TRUE(Eventually([&] { return Delivers(movie.Get(), test::kScenes[1]); }));
    ASSERT_TRUE(movie->Stop());
    EXPECT_TRUE(movie->IsPaused());
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->GetPosition(), 0.0);
    Target target(64, 48);
    ImageLock lock = target.Lock();
    // Stop keeps a picture ready, so copying succeeds at once; the rewound picture of scene 0 may
    // take a moment to arrive.
    EXPECT_TRUE(movie->CopyTo(&lock));
    EXPECT_TRUE(Eventually([&] { return Delivers(movie.Get(), test::kScenes[0]); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The position stays at 0 after 200 ms, so the clock is not running after Stop.
    EXPECT_EQ(movie->GetPosition(), 0.0);
}

TEST(Movie, RunsToItsEndAndStaysThereUntilRestarted) {
    auto movie = LoadMovie(test::MakeMovie({.seconds = 2, .soundCodec = "-c:a aac"}));
    ASSERT_TRUE(movie);
    ASSERT_TRUE(movie->Play());
    // A 2 second movie, so playback reaches its end quickly.
    ASSERT_TRUE(Eventually([&] { return movie->GetPosition() >= movie->GetDuration(); }));
    // The position stops exactly at the duration instead of running past it, yet the movie still
    // reports playing and shows its last scene, scene 1.
    EXPECT_EQ(movie->GetPosition(), movie->GetDuration());
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_TRUE(Delivers(movie.Get(), test::kScenes[1]));
    ASSERT_TRUE(movie->Stop());
    ASSERT_TRUE(movie->Play());
    // Play after Stop starts again from the beginning.
    EXPECT_LT(movie->GetPosition(), movie->GetDuration());
    EXPECT_TRUE(Eventually([&] { return Delivers(movie.Get(), test::kScenes[0]); }));
}

TEST(MovieLoader, TakesJapaneseNamesAndBackslashes) {
    const std::string name = "\xe3\x83\xa0\xe3\x83\xbc\xe3\x83\x93\xe3\x83\xbc.avi";  // ムービー.avi
    const std::string path = test::GeneratedPath(name);
    // The movie is copied under the UTF-8 name the loader must open.
    std::filesystem::copy_file(test::MakeMovie(kSilent), path, std::filesystem::copy_options::overwrite_existing);
    std::u16string path16 = Widen(test::GeneratedPath(""));
    std::replace(path16.begin(), path16.end(), u'/', u'\\');
    // The same name is appended in UTF-16 after a directory whose slashes became backslashes, so
    // the load tests both the conversion and the separator.
    path16 += u"\u30e0\u30fc\u30d3\u30fc.avi";
    auto loader = Ref<IMovieLoader>::Adopt(CreateMovieLoader());
    auto movie = Ref<IMovie>::Adopt(loader->Load(path16.c_str()));
    EXPECT_TRUE(movie);
    // A lone surrogate is no path.
    EXPECT_EQ(loader->Load(u"\xd800.avi"), nullptr);
}

TEST(Movie, VolumeIsClampedToPercentAndReadBack) {
    auto movie = LoadMovie(test::MakeMovie(kWithSound));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->GetVolume(), 100);
    const struct {
        int32_t set, read;
    } cases[] = {{150, 100}, {50, 50}, {-5, 0}, {0, 0}, {100, 100}, {75, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(movie->SetVolume(c.set));
        EXPECT_EQ(movie->GetVolume(), c.read);
    }
}

TEST(Movie, WithoutSoundHasNoVolume) {
    auto movie = LoadMovie(test::MakeMovie(kSilent));
    ASSERT_TRUE(movie);
    // With no sound track SetVolume fails and the volume reads 0.
    EXPECT_FALSE(movie->SetVolume(50));
    EXPECT_EQ(movie->GetVolume(), 0);
}

// A sound track in a codec nobody decodes: the movie still loads and plays,
// silently, on the steady clock.
TEST(Movie, PlaysSilentlyWhenItsSoundCannotBeDecoded) {
    const std::string source = test::MakeMovie(kMatroska);
    std::ifstream in(source, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Finds the Matroska codec id of the PCM track.
    const size_t codec = bytes.find("A_PCM/INT/LIT");
    ASSERT_NE(codec, std::string::npos);
    // Overwrites five bytes with five, so the file keeps its length and every offset in it stays
    // valid.
    bytes.replace(codec, 5, "A_XYZ");
    const std::string path = test::GeneratedPath("unknown-sound.mkv");
    std::ofstream(path, std::ios::binary) << bytes;

    auto movie = LoadMovie(path);
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->SetVolume(50));
    ASSERT_TRUE(movie->Play());
    // The position advances without sound, so the clock runs on its own.
    EXPECT_TRUE(Eventually([&] { return movie->GetPosition() > 0.3; }));
    EXPECT_TRUE(Eventually([&] { return Delivers(movie.Get(), test::kScenes[0]); }));
}

// Source rectangles are in picture rows counted from the top.
TEST(Movie, CopiesAndStretchesRectanglesOfTheUprightPicture) {
    auto movie = LoadMovie(test::MakeMovie(kSilent));
    ASSERT_TRUE(movie);
    ASSERT_TRUE(movie->Pause());
    ASSERT_TRUE(Eventually([&] { return Delivers(movie.Get(), test::kScenes[0]); }));
    const Scene& scene = test::kScenes[0];

    Target bottom(64, 24);
    ImageLock lock = bottom.Lock();
    // Rectangles are given as left, top, right, bottom: rows 24 to 48 are the bottom half, which
    // fills the 64x24 target.
    ASSERT_TRUE(movie->CopyTo(&lock, {0, 24, 64, 48}));
    EXPECT_TRUE(Near(bottom.At(32, 12), scene.bottom));

    // The top-right quarter doubled over the whole target.
    Target stretched(64, 48);
    lock = stretched.Lock();
    // The 32x24 source quarter is doubled to 64x48, so points near both corners show the top-right
    // colour.
    ASSERT_TRUE(movie->StretchTo(&lock, {0, 0, 64, 48}, {32, 0, 64, 24}));
    EXPECT_TRUE(Near(stretched.At(5, 5), scene.topRight));
    EXPECT_TRUE(Near(stretched.At(58, 42), scene.topRight));

    // Reversed rows read the picture upside down.
    Target flipped(64, 48);
    lock = flipped.Lock();
    // Top 48 and bottom 0 reverse the rows: target row 12 reads from the bottom half and row 36
    // from the top.
    ASSERT_TRUE(movie->CopyTo(&lock, {0, 48, 64, 0}));
    EXPECT_TRUE(Near(flipped.At(16, 12), scene.bottom));
    EXPECT_TRUE(Near(flipped.At(16, 36), scene.topLeft));
}

// Damaged files either fail to load or play what can be decoded; nothing
// they contain may crash or hang the player.
TEST(Movie, DamagedFilesPlayWhatTheyHold) {
    for (const MovieRecipe& recipe : {kWithSound, kSilent, kMatroska}) {
        std::ifstream in(test::MakeMovie(recipe), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::string scrambled = bytes;
        // Every seventh byte of the middle third is flipped with XOR 0xA5, leaving the head and
        // tail intact.
        for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 7) scrambled[i] = char(scrambled[i] ^ 0xA5);
        // Each file is tried twice, cut to its first half and scrambled.
        for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), scrambled}) {
            const std::string path = test::GeneratedPath("damaged." + recipe.extension);
            // The same name per extension is reused, truncated on each write; the previous movie
            // has already been released at the end of its iteration.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
            auto movie = LoadMovie(path);
            // A damaged file may be refused; only files that load are played.
            if (!movie) continue;
            ASSERT_TRUE(movie->Play());
            const auto end = Clock::now() + std::chrono::milliseconds(600);
            while (Clock::now() < end) {
                // The result is ignored: decoding damaged data may fail, but it must not crash or
                // hang.
                Delivers(movie.Get(), test::kScenes[0]);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            ASSERT_TRUE(movie->Stop());
            // Control calls must still succeed after playing damaged data.
            ASSERT_TRUE(movie->SetPosition(2.5));
        }
    }
    // The first half of a Matroska file, which needs no index, still holds
    // the first scene.
    std::ifstream in(test::MakeMovie(kMatroska), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string path = test::GeneratedPath("truncated.mkv");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    auto movie = LoadMovie(path);
    ASSERT_TRUE(movie);
    ASSERT_TRUE(movie->Pause());
    // Pausing decodes the first picture, which lies in the first half of the file.
    EXPECT_TRUE(Eventually([&] { return Delivers(movie.Get(), test::kScenes[0]); }));
}

TEST(Movie, EveryOperationFailsAfterUnload) {
    auto movie = LoadMovie(test::MakeMovie(kWithSound));
    ASSERT_TRUE(movie);
    movie->Unload();
    Target target(64, 48);
    ImageLock lock = target.Lock();
    EXPECT_FALSE(movie->IsLoaded());
    EXPECT_FALSE(movie->Play());
    EXPECT_FALSE(movie->Pause());
    EXPECT_FALSE(movie->Stop());
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_FALSE(movie->IsPaused());
    EXPECT_FALSE(movie->SetVolume(50));
    EXPECT_FALSE(movie->SetPosition(1.0));
    EXPECT_EQ(movie->GetVolume(), 0);
    EXPECT_EQ(movie->GetPosition(), 0.0);
    // An unloaded movie reports zero duration, position, volume and size, and every call that acts
    // on it fails.
    EXPECT_EQ(movie->GetDuration(), 0.0);
    EXPECT_EQ(movie->GetSize().width, 0);
    EXPECT_FALSE(movie->CopyTo(&lock));
    EXPECT_FALSE(movie->StretchTo(&lock, {0, 0, 64, 48}, {0, 0, 64, 48}));
}

}  // namespace
}  // namespace vell
