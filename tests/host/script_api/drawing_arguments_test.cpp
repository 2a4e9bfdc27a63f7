/*
 * Checks the drawing classes Sprite, Font, Line, Shape and Screen for argument validation,
 * defaults and depth constants by running scripts for two frames and reading what they printed.
 * The arguments test builds one script from a table of calls, each wrapped in a try/catch that
 * prints the error text. One run therefore checks every case, in order, against its expected
 * message.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// Runs `script` (which prints its findings) and returns the log.
std::string Outcome(const std::u16string& script, const std::string& config = "") {
    GameDir game;
    if (!config.empty()) game.Write("config.xml", config);
    game.WriteScript("start.nut", script);
    const RunResult run = game.Run("--frames 2");
    EXPECT_EQ(run.status, 0) << run.err;
    return game.Log();
}

struct Case {
    std::u16string call;
    std::string message;
};

TEST(DrawingClassArguments, AreCheckedWithTheGivenMessages) {
    // Only the Sprite constructor has its own messages, separate ones for a wrong count and for
    // the first and second arguments; every other method uses the generic texts.
    const std::string count = "Sprite.constructor():引数の数が正しくありません。";
    const std::string first = "Sprite.constructor():第一引数が文字列ではありません。";
    const std::string second = "Sprite.constructor():第二引数が整数ではありません。";
    const std::string argument = "Incorrect function argument";
    const std::string instance = "Invalid Instance Type";
    // Floats and booleans are rejected wherever integers are expected. The last three cases call
    // one class's method on another class's instance.
    const Case cases[] = {
        {u"Sprite()", count},
        {u"Sprite(\"a.png\", 1, 2)", count},
        {u"Sprite(1)", first},
        {u"Sprite(1, \"x\")", first},
        {u"Sprite(\"a.png\", \"1\")", second},
        {u"Sprite(\"a.png\", 1.0)", second},
        {u"Sprite(\"a.png\").SetColor(1, 2, 3)", argument},
        {u"Sprite(\"a.png\").SetBase(1, 2.0)", argument},
        {u"Sprite(\"a.png\").Draw(1.0, 2)", argument},
        {u"Sprite(\"a.png\").DrawRotate(1, 2, 3)", argument},
        {u"Sprite(\"a.png\").DrawStretchRotate(1, 2, 3, 4)", argument},
        {u"Font().SetBold(true)", argument},
        {u"Font().SetText(1)", argument},
        {u"Font().DrawString(1, 2, 3)", argument},
        {u"Font().DrawRotateString(\"a\", 2, 3, 4)", argument},
        {u"Line().DrawLine(1, 2, 3)", argument},
        {u"Line().SetZ(\"1\")", argument},
        {u"Shape().DrawCircle(1, 2, 3.0)", argument},
        {u"Shape().DrawEllipse(1, 2, 3)", argument},
        {u"Screen.SetFullScreen(true)", argument},
        {u"Screen.Clear(1, 2)", argument},
        {u"Sprite.Draw.call(Font(), 1, 2)", instance},
        {u"Line.DrawLine.call(Shape(), 0, 0, 1, 1)", instance},
        {u"Font.GetZ.call(Line())", instance},
    };
    std::u16string script;
    std::string expected;
    for (const Case& c : cases) {
        // A call that does not throw prints "no error", which matches no expected message and
        // fails the comparison.
        script += u"try { " + c.call + u"; print(\"no error\\n\"); } catch (e) { print(e + \"\\n\"); }\n";
        expected += c.message + "\n";
    }
    EXPECT_EQ(Outcome(script), expected);
}

TEST(DrawingClassValues, DefaultsAndStoredSettingsAreReadBack) {
    // A missing image leaves the sprite unloaded with size 0 x 0, and every class starts at depth
    // 0.
    EXPECT_EQ(Outcome(u"local s = Sprite(\"missing.png\");\n"
                      u"print(s.IsLoaded() + \" \" + s.GetWidth() + \" \" + s.GetHeight() + \" \" + s.GetZ() + \"\\n\");\n"
                      u"s.SetZ(5); print(s.GetZ() + \"\\n\");\n"
                      u"local l = Line(1, 2); l.SetZ(-1); print(l.GetZ() + \" \" + Shape().GetZ() + \" \" + Font().GetZ() + \"\\n\");\n"),
              "0 0 0 0\n5\n-1 0 0\n");
}

TEST(DrawingClassValues, ConstructorCalledAgainKeepsTheInstancesOwnObject) {
    // Re-running a constructor keeps the instance's existing object and its depth. Sprite's
    // constructor on a Font leaves the Font working, and on a plain integer it does nothing and
    // raises no error.
    EXPECT_EQ(Outcome(u"local s = Sprite(\"missing.png\"); s.SetZ(3); s.constructor(\"other.png\"); print(s.GetZ() + \"\\n\");\n"
                      u"local f = Font(); f.SetZ(2); Sprite.constructor.call(f, \"other.png\");\n"
                      u"f.SetSize(30); f.SetText(\"abc\"); print(f.GetZ() + \"\\n\");\n"
                      u"Sprite.constructor.call(5, \"other.png\"); print(\"done\\n\");\n"),
              "3\n2\ndone\n");
}

TEST(DrawingClassValues, DepthConstantsNameTheRearCentreAndFrontLayers) {
    std::u16string script;
    for (const char16_t* family : {u"SPRITE", u"FONT", u"LINE", u"SHAPE"}) {
        const std::u16string prefix(family);
        script += u"print(" + prefix + u"_Z_REAR + \" \" + " + prefix + u"_Z_CENTER + \" \" + " + prefix +
                  u"_Z_FRONT + \"\\n\");\n";
    }
    // All four families share the same values: rear 0, centre 2, front 4.
    EXPECT_EQ(Outcome(script), "0 2 4\n0 2 4\n0 2 4\n0 2 4\n");
}

TEST(ScreenClass, SizeComesFromTheConfigurationInEveryScreenMode) {
    const std::string config = "<c><screen><width>200</width><height>150</height></screen></c>";
    // The size stays at the configured 200 x 150 in full screen too, and an instance made with
    // Screen() answers like the class.
    EXPECT_EQ(Outcome(u"print(Screen.GetWidth() + \"x\" + Screen.GetHeight() + \" \" + Screen.IsFullScreen() + \"\\n\");\n"
                      u"Screen.SetFullScreen(1); local s = Screen();\n"
                      u"print(s.GetWidth() + \"x\" + s.GetHeight() + \" \" + s.IsFullScreen() + \"\\n\");\n"
                      u"Screen.SetFullScreen(0); print(Screen.IsFullScreen() + \"\\n\");\n",
                      config),
              "200x150 0\n200x150 1\n0\n");
}

}  // namespace
}  // namespace brelt::test
