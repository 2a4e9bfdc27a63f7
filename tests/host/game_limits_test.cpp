// Scripts that pass the engine's limits, run end to end through mosk-run:
// each is a script error, logged as any other, and the runner ends normally.
#include <gtest/gtest.h>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

TEST(GameLimits, EndlessRecursionAndAllocationAreLoggedScriptErrors) {
    struct Case {
        std::u16string_view script;
        std::string error;
    };
    const Case cases[] = {
        {u"function Deeper(n) {\n  return Deeper(n + 1) + 1;\n}\nDeeper(0);\n", "実行エラー：stack overflow\n"},
        {u"local s = \"grow\";\nwhile (true) s += s;\n", "実行エラー：out of memory\n"},
        {u"suspend();\nlocal a = [];\nwhile (true) a.append([a.len()]);\n", "実行エラー：out of memory\n"},
    };
    for (const Case& c : cases) {
        GameDir game;
        game.WriteScript("start.nut", c.script);
        const RunResult run = game.Run("--frames 3");
        SCOPED_TRACE(c.error);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(game.Log().find(c.error), std::string::npos) << game.Log().substr(0, 2000);
    }
}

}  // namespace
}  // namespace brelt::test
