/*
 * Runs the game through GameDir with screenshot options and checks the written files. --screenshot
 * saves the last frame at the back-buffer size. --screenshot-every k writes numbered files into a
 * folder for frames that are multiples of k. An unwritable target gives status 2. PngSize reads
 * the size straight from the PNG header instead of decoding the image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// Width and height from a PNG's header; zeros when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    // Takes 24 bytes to reach the end of the height word. The 8-byte signature is followed by the
    // 4-byte chunk length, so the chunk type sits at offset 12.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&bytes](size_t at) {
        uint32_t value = 0;
        // PNG stores the words big-endian; bytes 00 00 01 40 give 320.
        for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST(RunnerScreenshots, LastFrameIsSavedAtTheBackBufferSize) {
    GameDir game;
    game.Write("config.xml", "<c><screen><width>320</width><height>200</height></screen></c>");
    game.WriteScript("start.nut", u"while (true) suspend();");
    const RunResult run = game.Run("--frames 3 --screenshot " + game.Path("shot.png"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PngSize(game.Read("shot.png")), std::make_pair(320u, 200u));
}

TEST(RunnerScreenshots, EveryKthFrameGoesIntoTheFolder) {
    GameDir game;
    game.MakeDirectory("shots");
    game.WriteScript("start.nut", u"while (true) suspend();");
    const RunResult run = game.Run("--frames 5 --screenshot-every 2 " + game.Path("shots"));
    EXPECT_EQ(run.status, 0) << run.err;
    // Five frames with k = 2 write frames 2 and 4 at the default 640 x 480.
    EXPECT_EQ(PngSize(game.Read("shots/frame-000002.png")), std::make_pair(640u, 480u));
    EXPECT_EQ(PngSize(game.Read("shots/frame-000004.png")), std::make_pair(640u, 480u));
    // Frame 5 is not a multiple of 2, so no file is written for it.
    EXPECT_FALSE(std::filesystem::exists(game.Path("shots/frame-000005.png")));
}

TEST(RunnerScreenshots, UnwritableTargetIsAFailure) {
    GameDir game;
    game.WriteScript("start.nut", u"suspend();");
    // The missing folder makes the save fail, and the run reports status 2.
    EXPECT_EQ(game.Run("--frames 2 --screenshot " + game.Path("missing/shot.png")).status, 2);
}

}  // namespace
}  // namespace brelt::test
