// The bundled game plays through its scenes headless, from its folder and
// from an archive built by mosk-archive. Classes of the documented API that
// the host does not register yet are stood in for by script classes made
// from docs/script-api.md, which check their arguments' types as the
// reference gives them; so the game's scripts are held to the reference
// either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/docs/script_api_reference.h"
#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(MOSK_SOURCE_DIR) / "games/demo";

std::string Result(const std::string& klass, const std::string& method, const std::string& result) {
    if (result.starts_with("integer 0/1")) return method == "IsLoaded" || method == "IsConnected" ? "1" : "0";
    if (result.starts_with("integer")) {
        if (method == "GetPushedKey") return "-1";
        if (klass == "Screen") return method == "GetWidth" ? "640" : "480";
        return method.starts_with("Get") && (method.ends_with("Width") || method.ends_with("Height")) ? "32" : "0";
    }
    if (result.starts_with("string")) return "\"\"";
    if (result.starts_with("float")) return "0.5";
    return "null";
}

std::string FormList(const std::vector<MethodForm>& forms) {
    std::string list = "[";
    for (const MethodForm& form : forms) {
        list += "[";
        for (const std::string& type : form.types) list += "\"" + type + "\",";
        list += "],";
    }
    return list + "]";
}

// Script classes for the documented classes the host lacks, and the
// constants they bring.
std::string StandIns(const ScriptApi& api) {
    std::string text =
        "::CheckArguments <- function(name, forms, args) {\n"
        "  foreach (types in forms) {\n"
        "    if (args.len() < types.len()) continue;\n"
        "    local ok = true;\n"
        "    foreach (i, type in types) if (typeof args[i] != type) ok = false;\n"
        "    if (ok) return;\n"
        "  }\n"
        "  throw \"Incorrect function argument: \" + name;\n"
        "}\n";
    for (const std::string& klass : api.classes) {
        text += "if (!(\"" + klass + "\" in getroottable())) {\n  print(\"stand-in " + klass + "\\n\");\n  ::" +
                klass + " <- class {\n";
        for (const auto& [method, forms] : api.forms.at(klass)) {
            const std::string check = "local a = []; for (local i = 0; i < vargc; i++) a.push(vargv[i]); "
                                      "CheckArguments(\"" + klass + "." + method + "\", " + FormList(forms) + ", a);";
            if (method == "constructor") {
                text += "    constructor(...) { " + check + " }\n";
            } else {
                text += "    function " + method + "(...) { " + check + " return " +
                        Result(klass, method, forms.front().result) + "; }\n";
            }
        }
        text += "  }\n}\n";
    }
    for (const auto& [name, constant] : api.constants) {
        text += "if (!(\"" + name + "\" in getconsttable())) getconsttable()[\"" + name + "\"] <- " +
                std::to_string(constant.value) + ";\n";
    }
    return text;
}

std::u16string Widen(const std::string& utf8) { return FromUtf8(utf8); }

// The demo's start.nut behind the stand-ins, as one main script: the game
// loop suspends, which it cannot do inside an include.
std::u16string MainScript() {
    const std::string bytes = ReadText((kDemo / "start.nut").string());
    std::u16string start;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        start.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return Widen(StandIns(ParseReference(ReadText(MOSK_SOURCE_DIR "/docs/script-api.md")))) + start;
}

void CopyGame(const fs::path& to) {
    fs::copy(kDemo, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(to / "script_log.txt");
}

void ExpectPlayedThrough(const GameDir& game, const RunResult& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = game.Log();
    for (const char* line : {"scene title\n", "scene demo\n"}) EXPECT_NE(log.find(line), std::string::npos) << line << log;
    for (const char* problem : {"エラー", "did not load", "lacks"}) EXPECT_EQ(log.find(problem), std::string::npos) << log;
}

// The game's own lines of the log, without the stand-ins' notes.
std::string GameLines(const std::string& log) {
    std::istringstream lines(log);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("stand-in ")) kept += line + "\n";
    return kept;
}

bool AllClassesRegistered(const GameDir& game) { return game.Log().find("stand-in ") == std::string::npos; }

TEST(DemoGame, PlaysThroughTitleDemoPlayAndGameOver) {
    GameDir game;
    CopyGame(game.Path());
    game.WriteScript("main.nut", MainScript());
    game.MakeDirectory("shots");
    const RunResult run = game.Run("--frames 3000 --screenshot-every 120 " + game.Path("shots"), "main.nut");
    ExpectPlayedThrough(game, run);
    // The demo play ends by itself, shows its score, and the title comes back.
    EXPECT_NE(game.Log().find("scene over\nscene title\n"), std::string::npos) << game.Log();
    if (!AllClassesRegistered(game)) GTEST_SKIP() << "pictures checked once the host has every class:\n" << game.Log();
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
    game.WriteScript("main.nut", MainScript());
    game.Write("keys.txt",
               "30 key down KEY_SPACE\n31 key up KEY_SPACE\n"
               "60 key down KEY_RIGHT\n90 key up KEY_RIGHT\n"
               "100 key down KEY_P\n101 key up KEY_P\n120 key down KEY_P\n121 key up KEY_P\n"
               "140 key down KEY_ESCAPE\n141 key up KEY_ESCAPE\n160 key down KEY_ESCAPE\n161 key up KEY_ESCAPE\n");
    const RunResult run = game.Run("--frames 400 --stats --input " + game.Path("keys.txt"), "main.nut");
    EXPECT_EQ(run.status, 0) << run.err;
    // Esc on the title ends the game well before the frame limit.
    EXPECT_EQ(run.out.find("frames: 400\n"), std::string::npos) << run.out;
    EXPECT_EQ(GameLines(game.Log()), "scene title\nscene play\npause\nresume\nscene title\nmosk demo: bye\n");
}

TEST(DemoGame, FirstJoypadStartsAGame) {
    GameDir game;
    CopyGame(game.Path());
    game.WriteScript("main.nut", MainScript());
    game.Write("pad.txt", "1 pad 0 connect\n30 pad 0 down PAD_BUTTON1\n31 pad 0 up PAD_BUTTON1\n");
    EXPECT_EQ(game.Run("--frames 60 --input " + game.Path("pad.txt"), "main.nut").status, 0);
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
    game.WriteScript("main.nut", MainScript());
    ExpectPlayedThrough(game, game.Run("--frames 600", "main.nut"));
    EXPECT_FALSE(fs::exists(game.Path("scripts")));
}

}  // namespace
}  // namespace brelt::test
