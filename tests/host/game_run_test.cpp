// End-to-end runs of small fixture games through mosk-run.
#include <gtest/gtest.h>
#include <fstream>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// Tail of the read-failure report, printed on stderr right after the script name in brackets.
constexpr std::string_view kReadFailure = "の読み込みに失敗しました。";
constexpr std::string_view kCompileFailure = "コンパイルエラーが発生しました。詳細は[script_log.txt]を参照してください。";
// Stderr reports for compile and runtime errors. The runtime one is absent for a direct throw
// after resuming, yet present for a throw in an included script after a suspend.
constexpr std::string_view kRuntimeFailure = "実行時エラーが発生しました。詳細は[script_log.txt]を参照してください。";
// Each logged error starts with this line, so counting it counts errors.
constexpr std::string_view kSeparator =
    "=============================================================================\n";

TEST(GameRun, SuspendValuesDecideWhetherTheGameGoesOn) {
    struct Case {
        std::u16string_view value;
        bool continues;
    };
    // 0, a string, 0.9 and null keep the game going, while 1, 1.5 and -1 end it.
    const Case cases[] = {
        {u"", true}, {u"0", true}, {u"\"x\"", true}, {u"0.9", true}, {u"null", true},
        {u"1", false}, {u"1.5", false}, {u"-1", false},
    };
    for (const Case& c : cases) {
        GameDir game;
        game.WriteScript("start.nut", u"local n = 0;\nwhile (true) {\n  n++;\n  print(\"step \" + n + \"\\n\");\n"
                                      u"  suspend(" + std::u16string(c.value) + u");\n}\n");
        // --stats makes the runner print the frame count on stdout.
        const RunResult run = game.Run("--frames 3 --stats");
        SCOPED_TRACE(Utf8(c.value));
        EXPECT_EQ(run.status, 0) << run.err;
        // The first frame runs to the second suspend; each later one to the next.
        EXPECT_NE(run.out.find(c.continues ? "frames: 3\n" : "frames: 1\n"), std::string::npos) << run.out;
        // Three frames give four step lines when the game continues; an ending value stops after
        // the first step and frame.
        EXPECT_EQ(Count(game.Log(), "step "), c.continues ? 4u : 1u);
    }
}

TEST(GameRun, ReturningFromTheTopLevelEndsAfterTheFrame) {
    GameDir game;
    game.WriteScript("start.nut", u"print(\"once\\n\");\n");
    // Ten frames are allowed, but the script returns, so only one runs.
    const RunResult run = game.Run("--frames 10 --stats");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("frames: 1\n"), std::string::npos);
    EXPECT_EQ(game.Log(), "once\n");
}

TEST(GameRun, ScriptWithoutMarkIsReadAsUtf16) {
    GameDir game;
    // The script is written as UTF-16LE bytes without the FF FE mark.
    game.WriteScript("start.nut", u"print(\"no mark\\n\");", false);
    EXPECT_EQ(game.Run().status, 0);
    EXPECT_EQ(game.Log(), "no mark\n");
}

TEST(GameRun, NamedScriptRunsInsteadOfStart) {
    GameDir game;
    game.WriteScript("other game.nut", u"print(\"other\\n\");");
    // The script argument is quoted for the shell because the name has a space.
    EXPECT_EQ(game.Run("", "'other game.nut'").status, 0);
    EXPECT_EQ(game.Log(), "other\n");
}

TEST(GameRun, UnreadableScriptsAreReportedAndEndTheGame) {
    // An empty file, one odd byte, and a big-endian byte-order mark followed by UTF-16BE "p" each
    // fail to read.
    const std::string contents[] = {"", "p", std::string("\xFE\xFF\0p", 4)};
    for (const std::string& bytes : contents) {
        GameDir game;
        game.Write("start.nut", bytes);
        const RunResult run = game.Run();
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("[start.nut]" + std::string(kReadFailure)), std::string::npos) << run.err;
    }
    // A folder with no start.nut gives the same report and exit status.
    GameDir missing;
    const RunResult run = missing.Run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("[start.nut]" + std::string(kReadFailure)), std::string::npos) << run.err;
}

TEST(GameRun, CompileErrorIsLoggedWithPlace) {
    GameDir game;
    game.WriteScript("start.nut", u"local a = 1;\nlocal b = ;\n");
    const RunResult run = game.Run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kCompileFailure), std::string::npos) << run.err;
    const std::string log = game.Log();
    EXPECT_EQ(log.rfind(std::string(kSeparator) + "コンパイルエラー：start.nut(行:2 列:", 0), 0u) << log;
}

TEST(GameRun, RuntimeErrorInTheFirstCallIsLoggedWithTheCallStack) {
    GameDir game;
    // A throw during the first call reports on stderr and logs the call stack with the frame's
    // locals.
    game.WriteScript("start.nut", u"function Fail(x) {\n  throw \"broken \" + x;\n}\nFail(7);\n");
    const RunResult run = game.Run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kRuntimeFailure), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("実行エラー：broken 7"), std::string::npos) << run.err;
    const std::string log = game.Log();
    EXPECT_EQ(log.rfind(std::string(kSeparator) + "実行エラー：broken 7\n", 0), 0u) << log;
    EXPECT_NE(log.find("\nCALLSTACK\n*FUNCTION [Fail()] start.nut line [2]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nLOCALS\n"), std::string::npos);
    EXPECT_NE(log.find("[x] 7\n"), std::string::npos);
}

TEST(GameRun, RuntimeErrorAfterResumingIsOnlyLogged) {
    GameDir game;
    // A log already on disk is appended to, not replaced.
    game.Write("script_log.txt", "earlier\n");
    game.WriteScript("start.nut", u"suspend();\nsuspend();\nthrow \"late\";\n");
    // Each run suspends twice and then throws after resuming, so stderr must stay free of the
    // runtime report.
    for (int run = 0; run < 2; ++run) {
        const RunResult result = game.Run();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.find(kRuntimeFailure), std::string::npos) << result.err;
    }
    const std::string log = game.Log();
    EXPECT_EQ(log.rfind("earlier\n" + std::string(kSeparator) + "実行エラー：late\n", 0), 0u) << log;
    // Two runs give two logged errors, with "earlier" still first.
    EXPECT_EQ(Count(log, std::string(kSeparator)), 2u);
}

TEST(GameRun, CaughtErrorsAreNotReported) {
    GameDir game;
    game.WriteScript("start.nut", u"try { throw \"x\"; } catch (e) { print(\"caught \" + e + \"\\n\"); }\n");
    const RunResult run = game.Run();
    // A caught throw leaves status 0, and only the print reaches the log.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(game.Log(), "caught x\n");
}

TEST(GameRun, IncludeRunsEachTimeAndIncludeOnceOnlyOnce) {
    GameDir game;
    // Each file prints its own name; d.nut and D.nut are separate files and both run.
    for (const char* name : {"a", "b", "c", "d", "D"})
        game.WriteScript(std::string(name) + ".nut", u"print(\"" + vell::test::TempDir::Widen(name) + u"\\n\");");
    game.WriteScript("start.nut",
                     u"include_once(\"a.nut\"); include_once(\"a.nut\");\n"
                     u"include(\"b.nut\"); include(\"b.nut\");\n"
                     u"include(\"c.nut\"); include_once(\"c.nut\");\n"
                     u"include_once(\"d.nut\"); include_once(\"D.nut\");\n"
                     u"include_once(\"start.nut\");\n"
                     u"print(\"end\\n\");\n");
    // a runs once and b twice; c runs once because include also records it for include_once.
    // Inside the nested start.nut, b runs twice and c once more, while a, c, d, D and start.nut
    // are skipped.
    const RunResult run = game.Run();
    EXPECT_EQ(run.status, 0) << run.err;
    // The main script's own name is not recorded, so it runs once more
    // inside, where only `include` runs its files again.
    EXPECT_EQ(game.Log(), "a\nb\nb\nc\nd\nD\nb\nb\nc\nend\nend\n");
}

TEST(GameRun, IncludedFunctionsBecomeGlobals) {
    GameDir game;
    game.WriteScript("lib.nut", u"function Twice(x) { return x * 2; }\n");
    // A function defined in lib.nut is callable from start.nut after the include.
    game.WriteScript("start.nut", u"include(\"lib.nut\");\nprint(Twice(21) + \"\\n\");\n");
    EXPECT_EQ(game.Run().status, 0);
    EXPECT_EQ(game.Log(), "42\n");
}

TEST(GameRun, IncludeArgumentErrorsAreFatalAndUncatchable) {
    struct Case {
        std::u16string_view call;
        std::string_view message;
    };
    const Case cases[] = {
        {u"include()", "include():引数の個数が正しくありません。"},
        {u"include(\"a.nut\", 2)", "include():引数の個数が正しくありません。"},
        {u"include(5)", "include():第一引数が文字列ではありません。ファイル名を指定してください。"},
        {u"include_once()", "include_once():引数の個数が正しくありません。"},
        {u"include_once(5)", "include_once():第一引数が文字列ではありません。ファイル名を指定してください。"},
        {u"include(\"missing.nut\")", "[missing.nut]の読み込みに失敗しました。"},
    };
    for (const Case& c : cases) {
        GameDir game;
        // Each call is wrapped in try/catch to show these errors bypass script catch blocks.
        game.WriteScript("start.nut", u"try { " + std::u16string(c.call) + u"; } catch (e) { print(\"caught\\n\"); }\n");
        const RunResult run = game.Run();
        SCOPED_TRACE(Utf8(c.call));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // "caught" never reaches the log.
        EXPECT_EQ(game.Log().find("caught"), std::string::npos);
    }
}

TEST(GameRun, ErrorsInIncludedScriptsEndTheGame) {
    GameDir game;
    // bad.nut fails to compile, while throws.nut throws at run time.
    game.WriteScript("bad.nut", u"local = ;");
    game.WriteScript("throws.nut", u"throw \"inside\";");
    game.WriteScript("start.nut", u"include(\"bad.nut\");");
    // A compile error in an included file ends the game, and the log names that file.
    RunResult run = game.Run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kCompileFailure), std::string::npos) << run.err;
    EXPECT_NE(game.Log().find("コンパイルエラー：bad.nut(行:1"), std::string::npos) << game.Log();

    // The same folder is reused, so the log keeps the first run's entry and is searched with find.
    game.WriteScript("start.nut", u"suspend(); include(\"throws.nut\");");
    run = game.Run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kRuntimeFailure), std::string::npos) << run.err;
    EXPECT_NE(game.Log().find("実行エラー：inside\n"), std::string::npos);
}

TEST(GameRun, ScriptsComeThroughTheConfiguredFileManagers) {
    GameDir game;
    game.MakeDirectory("scripts");
    game.WriteScript("scripts/start.nut", u"include(\"lib.nut\"); print(\"from folder\\n\");");
    game.WriteScript("scripts/lib.nut", u"print(\"lib\\n\");");
    // The config directs script reading to the scripts folder, so start.nut and lib.nut are both
    // found there.
    game.Write("config.xml", "<config><files><dirctory-access>scripts</dirctory-access></files></config>");
    const RunResult run = game.Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(game.Log(), "lib\nfrom folder\n");
}

TEST(GameRun, StandardLibrariesAreThere) {
    GameDir game;
    // Calls format, abs, blob, clock and file from the standard libraries.
    game.WriteScript("start.nut",
                     u"print(format(\"%d-%s\", 7, \"x\") + \" \" + abs(-3) + \" \" + blob(4).len() + \" \" + "
                     u"(typeof clock()) + \" \" + (typeof file) + \"\\n\");");
    const RunResult run = game.Run();
    EXPECT_EQ(run.status, 0) << run.err;
    // clock() gives a float and file is a class.
    EXPECT_EQ(game.Log(), "7-x 3 4 float class\n");
}

TEST(GameRun, HostThatCannotStartReportsItWithoutRunningTheScript) {
    GameDir game;
    game.WriteScript("start.nut", u"print(\"ran\\n\");");
    // The dummy video driver has no OpenGL, so the renderer cannot be made.
    const std::string command = "SDL_VIDEODRIVER=dummy " VELL_GL_ENV " timeout -k 5 60 " +
                                std::string(MOSK_RUN_PATH) + " --frames 2 '" + game.Path() + "' 2>'" +
                                game.Path("run.err") + "'";
    // Run cannot set this environment variable, so the command is built here; exit status 2 means
    // start-up failed.
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(game.Read("run.err").find("アプリケーションの初期化に失敗しました。"), std::string::npos);
    // The script never ran, so nothing was logged.
    EXPECT_EQ(game.Log(), "");
}

TEST(GameRun, ScreenSizesNoWindowCanHaveFailStartUp) {
    for (const char* size : {"<width>0</width><height>0</height>", "<width>-5</width><height>10</height>",
                             "<width>100000</width><height>100000</height>"}) {
        SCOPED_TRACE(size);
        GameDir game;
        game.WriteScript("start.nut", u"print(\"ran\\n\");");
        // Writes config.xml directly as plain bytes, outside the UTF-16 script helper.
        std::ofstream(game.Path("config.xml")) << "<config><screen>" << size << "</screen></config>";
        const RunResult run = game.Run();
        // Zero, negative and 100000-pixel screens all fail start-up with status 2 before the
        // script runs.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("アプリケーションの初期化に失敗しました。"), std::string::npos);
        EXPECT_EQ(game.Log(), "");
    }
}

TEST(GameRun, BadOptionsAndMissingFoldersFailStartUp) {
    GameDir game;
    // --frames 0 and an unknown option are both rejected at start-up with status 2.
    EXPECT_EQ(game.Run("--frames 0").status, 2);
    EXPECT_EQ(game.Run("--bogus").status, 2);
    // A missing game folder also gives status 2; stderr is discarded.
    const std::string command = std::string(MOSK_RUN_PATH) + " --headless /nonexistent/game 2>/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
}

}  // namespace
}  // namespace brelt::test
