/*
 * Tests the script class Movie against short movies that ffmpeg generates into each game folder,
 * reading results from the final screenshot or from the printed log. MakeMovie builds the movies,
 * RunForPicture runs a script to its end and loads its last frame, and Picture and Near compare
 * pixels with a tolerance for video coding. DiskAudio swaps SDL's audio driver for the one test
 * whose movie carries a sound track. The tests cover layering by depth, sprite-style drawing,
 * which picture shows over time with and without looping, and the state getters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/host/game_dir.h"
#include "vell/image.h"
#include "vell/image_loader.h"
#include "vell/ref.h"

namespace brelt::test {
namespace {

// A 64x48 movie at 10 pictures a second showing each colour (an ffmpeg
// colour name) for one second, with a sine sound track when asked.
void MakeMovie(const GameDir& game, const std::string& name, const std::vector<std::string>& colours,
               bool sound = false) {
    // For {"red", "lime"} the graph reads
    // "color=red:s=64x48:r=10:d=1[c0];color=lime:s=64x48:r=10:d=1[c1];[c0][c1]concat=n=2[out0]".
    // Each colour gets a labelled one-second source, and concat joins the labels in order.
    std::string graph, inputs;
    for (size_t i = 0; i < colours.size(); ++i) {
        const std::string label = "[c" + std::to_string(i) + "]";
        graph += "color=" + colours[i] + ":s=64x48:r=10:d=1" + label + ";";
        inputs += label;
    }
    graph += inputs + "concat=n=" + std::to_string(colours.size()) + "[out0]";
    std::string command = "ffmpeg -v error -nostdin -y -f lavfi -i '" + graph + "'";
    // The sine lasts one second per colour, to match the picture track, and -shortest ends the
    // file with the shorter stream.
    if (sound) command += " -f lavfi -i sine=duration=" + std::to_string(colours.size()) + " -c:a aac -shortest";
    command += " -c:v libx264 -pix_fmt yuv420p '" + game.Path(name) + "'";
    // ASSERT_EQ here only leaves MakeMovie, so the calling test goes on and then fails on a
    // missing or unplayable file.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct Rgb {
    int r, g, b;
};

// Pixels of a screenshot, read back with the engine's own image loader.
class Picture {
public:
    explicit Picture(const std::string& path) {
        auto loader = vell::Ref<vell::IImageLoader>::Adopt(vell::CreateImageLoader());
        image_ = vell::Ref<vell::IImageBuffer>::Adopt(loader->Load(std::u16string(path.begin(), path.end()).c_str()));
        // The image stays locked for the Picture's whole life so that At can read the bits
        // directly; a failed load leaves lock_ null, which IsValid reports.
        if (image_) lock_ = image_->Lock();
    }
    ~Picture() {
        if (lock_) image_->Unlock();
    }

    bool IsValid() const { return lock_ != nullptr; }

    Rgb At(int x, int y) const {
        // Rows are `pitch` bytes apart, and pixels are 3 bytes wide in R8G8B8 or 4 bytes
        // otherwise. Blue is the lowest byte, so the channels are read in reverse.
        const int bytes = lock_->format == vell::PIXELFORMAT_R8G8B8 ? 3 : 4;
        const auto* p = static_cast<const uint8_t*>(lock_->bits) + y * lock_->pitch + x * bytes;
        return {p[2], p[1], p[0]};
    }

private:
    vell::Ref<vell::IImageBuffer> image_;
    vell::ImageLock* lock_ = nullptr;
};

// Video coding keeps flat colours within a few steps.
::testing::AssertionResult Near(Rgb actual, Rgb expected) {
    // The tolerance is 24 per channel, checked on each channel separately.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 24; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.r << "," << actual.g << "," << actual.b << ", want "
                                         << expected.r << "," << expected.g << "," << expected.b;
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// Runs the script until it ends by itself and reads its last picture.
Picture RunForPicture(const GameDir& game, const std::u16string& script) {
    game.WriteScript("start.nut", script);
    // 100000 frames is only a ceiling; each script here ends on its own after a few hundred frames
    // at most, and the screenshot is taken from its last picture.
    const RunResult run = game.Run("--frames 100000 --screenshot " + game.Path("shot.png"));
    EXPECT_EQ(run.status, 0) << run.err;
    return Picture(game.Path("shot.png"));
}

// The front movie is drawn first in each frame and the rear movie after it, yet at (240, 180),
// where both areas cover the point, red must show.
TEST(MovieClass, FrontMovieLiesAboveLowerLayersWhateverTheDrawingOrder) {
    GameDir game;
    MakeMovie(game, "red.mp4", {"red"});
    MakeMovie(game, "blue.mp4", {"blue"});
    MakeMovie(game, "green.mp4", {"lime"});
    // The green movies draw nothing: one has a depth outside 0..4, the
    // other was never played.
    const Picture shot = RunForPicture(game, u"local front = Movie(\"red.mp4\"); front.SetZ(MOVIE_Z_FRONT);\n"
                                             u"local rear = Movie(\"blue.mp4\"); rear.SetZ(MOVIE_Z_REAR);\n"
                                             u"local deep = Movie(\"green.mp4\"); deep.SetZ(5);\n"
                                             u"local idle = Movie(\"green.mp4\"); idle.SetZ(MOVIE_Z_FRONT);\n"
                                             u"front.Play(); rear.Play(); deep.Play();\n"
                                             u"for (local i = 0; i < 10; i++) {\n"
                                             u"  front.DrawStretch(160, 120, 480, 360); rear.DrawStretch(0, 0, 320, 240);\n"
                                             u"  deep.DrawStretch(0, 0, 640, 480); idle.DrawStretch(0, 0, 640, 480);\n"
                                             u"  suspend();\n}\n");
    ASSERT_TRUE(shot.IsValid());
    EXPECT_TRUE(Near(shot.At(80, 60), kBlue));
    EXPECT_TRUE(Near(shot.At(240, 180), kRed));
    EXPECT_TRUE(Near(shot.At(400, 300), kRed));
    // Only "not green" is checked here, since the point may show the background or a movie, but
    // must not show either green movie.
    EXPECT_FALSE(Near(shot.At(600, 450), kGreen));
}

TEST(MovieClass, DrawsLikeASpriteWithItsBaseAreaAndColour) {
    GameDir game;
    MakeMovie(game, "white.mp4", {"white"});
    // The area's 32x24 pixels with their point (16, 16) at (100, 100), tinted green.
    const Picture shot = RunForPicture(game, u"local m = Movie(\"white.mp4\"); m.SetBase(16, 16);\n"
                                             u"m.SetArea(0, 0, 32, 24); m.SetColor(255, 0, 255, 0); m.Play();\n"
                                             u"for (local i = 0; i < 10; i++) { m.Draw(100, 100); suspend(); }\n");
    ASSERT_TRUE(shot.IsValid());
    // Base (16, 16) at (100, 100) places the 32x24 area over x 84..116 and y 84..108. The first
    // two points lie just inside its corners, and the loop's points lie left of it, right of it
    // and below it.
    EXPECT_TRUE(Near(shot.At(86, 86), kGreen));
    EXPECT_TRUE(Near(shot.At(114, 106), kGreen));
    for (const auto& [x, y] : {std::pair{82, 90}, std::pair{118, 90}, std::pair{90, 110}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_FALSE(Near(shot.At(x, y), kGreen));
    }
}

// Plays for `waitMs`, pauses, and shows the picture it was paused at.
std::u16string ShowAfter(const std::u16string& start, int waitMs) {
    // The movie file is always "movie.mp4", and `start` names the method that starts it. Three
    // drawn frames after Pause give the screenshot the paused picture.
    return u"local m = Movie(\"movie.mp4\"); m." + start + u"();\nlocal t = Timer();\n"
           u"while (t.GetTime() < " + FromUtf8(std::to_string(waitMs)) + u") { m.Draw(0, 0); suspend(); }\n"
           u"m.Pause();\nfor (local i = 0; i < 3; i++) { m.Draw(0, 0); suspend(); }\n";
}

TEST(MovieClass, ShowsThePictureDueAndRestartsAtItsEndOnlyWhenLooping) {
    GameDir game;
    MakeMovie(game, "movie.mp4", {"red", "lime"});
    struct Case {
        const char16_t* start;
        int waitMs;
        Rgb expected;
    };
    // The movie lasts two seconds: red, then green.
    for (const Case& c : {Case{u"Play", 400, kRed}, Case{u"Play", 1500, kGreen}, Case{u"Play", 2600, kGreen},
                          Case{u"Loop", 2500, kRed}}) {
        SCOPED_TRACE(Utf8(c.start) + " " + std::to_string(c.waitMs));
        const Picture shot = RunForPicture(game, ShowAfter(c.start, c.waitMs));
        ASSERT_TRUE(shot.IsValid());
        EXPECT_TRUE(Near(shot.At(32, 24), c.expected));
    }
}

// SDL's dummy audio driver opens one device only, and the sound device holds
// it; the disk driver gives the movie's sound track a device of its own.
class DiskAudio {
public:
    // An unset driver and an empty one both become "" here, and the destructor unsets the variable
    // in both cases. SDL_DISKAUDIOFILE is always unset afterwards, whatever it held before.
    DiskAudio() : driver_(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "") {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    ~DiskAudio() {
        if (driver_.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }

private:
    std::string driver_;
};

TEST(MovieClass, ReportsItsStateSizeAndVolume) {
    GameDir game;
    // The driver must be set before the run starts, and it stays set until the end of the test.
    const DiskAudio audio;
    MakeMovie(game, "movie.mp4", {"red"}, true);
    game.WriteScript("start.nut",
                     u"local m = Movie(\"movie.mp4\");\n"
                     u"print(m.IsLoaded() + \" \" + m.GetWidth() + \"x\" + m.GetHeight() + \" \" + m.GetZ() + \"\\n\");\n"
                     u"print(m.IsPlaying() + \" \" + m.IsPaused() + \"\\n\");\n"
                     u"m.Play(); print(m.IsPlaying() + \" \" + m.IsPaused() + \"\\n\");\n"
                     u"m.Stop(); print(m.IsPlaying() + \" \" + m.IsPaused() + \"\\n\");\n"
                     u"m.SetVolume(150); print(m.GetVolume() + \" \");\n"
                     u"m.SetVolume(50); print(m.GetVolume() + \"\\n\");\n"
                     u"m.SetZ(-1); print(m.GetZ() + \"\\n\");\n"
                     u"local none = Movie(\"missing.mp4\"); none.Play(); none.SetVolume(50);\n"
                     u"print(none.IsLoaded() + \" \" + none.IsPlaying() + \" \" + none.GetWidth() + \" \" + "
                     u"none.GetVolume() + \"\\n\");\n");
    const RunResult run = game.Run("--frames 2");
    EXPECT_EQ(run.status, 0) << run.err;
    // Trace: the movie loads at 64x48 with depth 0. After Stop it reads paused 1 ("0 1"). Volume
    // 150 reads back as 100, while depth -1 is kept as given. A movie whose file is missing reads
    // 0 everywhere, including the volume set to 50.
    EXPECT_EQ(game.Log(), "1 64x48 0\n0 0\n1 0\n0 1\n100 50\n-1\n0 0 0 0\n");
}

}  // namespace
}  // namespace brelt::test
