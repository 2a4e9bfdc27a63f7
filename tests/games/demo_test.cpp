// The bundled game plays through its scenes headless, from its folder and
// from an archive built by mosk-archive.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(MOSK_SOURCE_DIR) / "games/demo";

void CopyGame(const fs::path& to) {
    fs::copy(kDemo, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(to / "script_log.txt");
}

void ExpectPlayedThrough(const GameDir& game, const RunResult& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = game.Log();
    for (const char* line : {"scene title\n", "scene demo\n"}) EXPECT_NE(log.find(line), std::string::npos) << line << log;
    for (const char* problem : {"エラー", "did not load"}) EXPECT_EQ(log.find(problem), std::string::npos) << log;
}

TEST(DemoGame, PlaysThroughTitleDemoPlayAndGameOver) {
    GameDir game;
    CopyGame(game.Path());
    game.MakeDirectory("shots");
    const RunResult run = game.Run("--frames 3000 --screenshot-every 120 " + game.Path("shots"));
    ExpectPlayedThrough(game, run);
    // The demo play ends by itself, shows its score, and the title comes back.
    EXPECT_NE(game.Log().find("scene over\nscene title\n"), std::string::npos) << game.Log();
    // The title (frame 120) and the demo play (frame 360) are rich pictures, and different ones: a
    // screen of the sky alone compresses to a few kilobytes.
    const std::string title = game.Read("shots/frame-000120.png");
    const std::string play = game.Read("shots/frame-000360.png");
    EXPECT_GT(title.size(), 12000u);
    EXPECT_GT(play.size(), 12000u);
    EXPECT_NE(title, play);
}

TEST(DemoGame, KeyboardStartsPausesLeavesAndQuits) {
    GameDir game;
    CopyGame(game.Path());
    game.Write("keys.txt",
               "30 key down KEY_SPACE\n31 key up KEY_SPACE\n"
               "60 key down KEY_RIGHT\n90 key up KEY_RIGHT\n"
               "100 key down KEY_P\n101 key up KEY_P\n120 key down KEY_P\n121 key up KEY_P\n"
               "140 key down KEY_ESCAPE\n141 key up KEY_ESCAPE\n160 key down KEY_ESCAPE\n161 key up KEY_ESCAPE\n");
    const RunResult run = game.Run("--frames 400 --stats --input " + game.Path("keys.txt"));
    EXPECT_EQ(run.status, 0) << run.err;
    // Esc on the title ends the game well before the frame limit.
    EXPECT_EQ(run.out.find("frames: 400\n"), std::string::npos) << run.out;
    EXPECT_EQ(game.Log(), "scene title\nscene play\npause\nresume\nscene title\nmosk demo: bye\n");
}

TEST(DemoGame, FirstJoypadStartsAGame) {
    GameDir game;
    CopyGame(game.Path());
    game.Write("pad.txt", "1 pad 0 connect\n30 pad 0 down PAD_BUTTON1\n31 pad 0 up PAD_BUTTON1\n");
    EXPECT_EQ(game.Run("--frames 60 --input " + game.Path("pad.txt")).status, 0);
    EXPECT_NE(game.Log().find("scene title\nscene play\n"), std::string::npos) << game.Log();
}

TEST(DemoGame, RunsFromItsArchive) {
    GameDir source;
    CopyGame(source.Path("game"));
    GameDir game;
    const std::string pack = std::string(MOSK_ARCHIVE_PATH) + " pack '" + source.Path("game") + "' '" +
                             game.Path("demo.dat") + "' >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    // Beside the archive only what cannot come from it: the configuration
    // naming it, and the movie, which is read from a plain path.
    fs::copy(kDemo / "config.xml", game.Path("config.xml"));
    fs::copy(kDemo / "movie", game.Path("movie"), fs::copy_options::recursive);
    ExpectPlayedThrough(game, game.Run("--frames 600"));
    EXPECT_FALSE(fs::exists(game.Path("scripts")));
}

}  // namespace
}  // namespace brelt::test
