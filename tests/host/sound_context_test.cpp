/*
 * Builds a copy of the runner's folder that has every shared library except Ayame.so, then runs
 * the game from it and expects start-up to fail: a non-zero exit status, the
 * application-initialisation failure message on stderr, and no output from the start script.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

namespace fs = std::filesystem;

TEST(HostSoundContext, StartUpFailsWithoutTheVoiceModuleBesideTheExecutable) {
    GameDir game;
    game.WriteScript("start.nut", u"print(\"ran\\n\");");
    // The runner and its libraries, in a folder of their own without Ayame.so.
    const fs::path built = fs::path(MOSK_RUN_PATH).parent_path();
    game.MakeDirectory("bin");
    fs::copy_file(MOSK_RUN_PATH, game.Path("bin/mosk-run"));
    // Symlinks each other .so from the build folder, so Ayame.so is the only library missing from
    // the copy.
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
        if (entry.path().extension() == ".so" && entry.path().filename() != "Ayame.so")
            fs::create_symlink(entry.path(), game.Path("bin/" + entry.path().filename().string()));
    // timeout kills a hung run after 60 s, with SIGKILL 5 s later. Leak detection is off so that
    // the non-zero status comes from the failed start and not from a leak report.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout -k 5 60 '" + game.Path("bin/mosk-run") +
                                "' --headless --unpaced --frames 3 '" + game.Path() + "' 2>'" + game.Path("err") + "'";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(game.Read("err").find("アプリケーションの初期化に失敗しました。"), std::string::npos) << game.Read("err");
    // The script's "ran" never reaches the log, which shows the failure happened before any script
    // ran.
    EXPECT_EQ(game.Log().find("ran"), std::string::npos);
}

}  // namespace
}  // namespace brelt::test
