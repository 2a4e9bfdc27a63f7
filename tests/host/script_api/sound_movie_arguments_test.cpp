/*
 * Checks, in one script run, that the Sound and Movie classes raise their argument errors inside
 * the script, where try/catch can take them. Constructor errors carry class-specific messages;
 * method errors give "Incorrect function argument", and calls on the wrong instance give "Invalid
 * Instance Type". A final test prints the three named movie depths.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

struct ErrorCase {
    const char16_t* code;
    const char* message;
};

// The order of the messages shows the checks: the count first, then the first argument before the
// second, as Sound(1, 1.5) names the first. "none" marks a call that must not throw, even on a
// missing file.
constexpr ErrorCase kCases[] = {
    {u"Sound()", "Sound.constructor():引数の数が正しくありません。"},
    {u"Sound(\"a.wav\", 1, 2)", "Sound.constructor():引数の数が正しくありません。"},
    {u"Sound(1)", "Sound.constructor():第一引数が文字列ではありません。"},
    {u"Sound(1, 1.5)", "Sound.constructor():第一引数が文字列ではありません。"},
    {u"Sound(\"list.xml\", 1.5)", "Sound.constructor():第二引数が整数ではありません。"},
    {u"Sound(\"list.xml\", \"1\")", "Sound.constructor():第二引数が整数ではありません。"},
    {u"Movie()", "Movie.constructor():引数の数が正しくありません。"},
    {u"Movie(\"a.mp4\", \"b\")", "Movie.constructor():引数の数が正しくありません。"},
    {u"Movie(1)", "Movie.constructor():第一引数が文字列ではありません。"},
    {u"Sound(\"a.wav\").SetVolume(50.0)", "Incorrect function argument"},
    {u"Sound(\"a.wav\").SetPan()", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").SetVolume(\"50\")", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").SetZ(1.0)", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").SetBase(1)", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").SetArea(0, 0, 1, 1.0)", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").SetColor(255, 255, 255)", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").Draw(1)", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").DrawRotate(1, 2, 3)", "Incorrect function argument"},
    {u"Movie(\"a.mp4\").DrawStretchRotate(1, 2, 3, 4)", "Incorrect function argument"},
    {u"Sound.IsPlaying.call(Timer())", "Invalid Instance Type"},
    {u"Movie.Play.call(Sound(\"a.wav\"))", "Invalid Instance Type"},
    {u"Sound(\"a.wav\")", "none"},
    {u"Movie(\"a.mp4\").DrawStretchRotate(1, 2, 3, 4, 0.5)", "none"},
};

TEST(SoundAndMovieClasses, ArgumentErrorsRaiseTheirMessagesInTheScript) {
    GameDir game;
    std::u16string script;
    std::string expected;
    for (const ErrorCase& c : kCases) {
        // Each case is its own try block, so one failing call does not stop the rest, and a call
        // that succeeds prints "none".
        script += u"try { " + std::u16string(c.code) + u"; print(\"none\\n\"); } catch (e) { print(e + \"\\n\"); }\n";
        expected += std::string(c.message) + "\n";
    }
    game.WriteScript("start.nut", script);
    const RunResult run = game.Run("--frames 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(game.Log(), expected);
}

TEST(SoundAndMovieClasses, MovieDepthsAreConstants) {
    GameDir game;
    game.WriteScript("start.nut", u"print(MOVIE_Z_REAR + \" \" + MOVIE_Z_CENTER + \" \" + MOVIE_Z_FRONT + \"\\n\");");
    const RunResult run = game.Run("--frames 2");
    EXPECT_EQ(run.status, 0) << run.err;
    // The middle depth is 2, between rear 0 and front 4.
    EXPECT_EQ(game.Log(), "0 2 4\n");
}

}  // namespace
}  // namespace brelt::test
