/*
 * Tests the script classes Keyboard, Controller, Joypad and Mouse by running scripts against an
 * input file that the runner replays frame by frame. Each test hands a script and its input to
 * Replay, which writes both into a fresh game folder, runs it and returns the printed log. The
 * test then compares that log with the values expected at each frame. Further tests cover the key
 * and device constants, the argument errors the classes raise in the script, and the runner's
 * refusal of faulty input files.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// Runs `script` with the runner replaying `input`, and returns the log.
// The first frame runs on to the second suspend, so after a leading one
// each suspend of the script ends frame 1, 2, 3...
std::string Replay(const std::u16string& script, const std::string& input, int frames = 10) {
    GameDir game;
    game.WriteScript("start.nut", u"suspend();\n" + script);
    const std::string inputPath = game.Write("input.txt", input);
    // The input path is single-quoted so that a folder path with spaces stays one argument;
    // `frames` caps the run, and the default of 10 leaves room for every loop here, the longest
    // ending at frame 7.
    const RunResult run = game.Run("--frames " + std::to_string(frames) + " --input '" + inputPath + "'");
    // A failing status is only reported, and the log is still returned, so a crash shows both the
    // error text and how far the script got.
    EXPECT_EQ(run.status, 0) << run.err;
    return game.Log();
}

// The input also shows what the replay format accepts: a leading byte order mark, CRLF line ends,
// whole-line `#` comments and trailing comments after an event. Each event is a frame number, a
// device, an action and a name.
TEST(KeyboardClass, HeldKeyIsPushedOnceAndTheLowestPressedKeyIsReported) {
    const std::u16string script =
        u"local k = Keyboard();\n"
        u"print(k.IsPressed(KEY_A) + \"\\n\");\n"
        u"for (local f = 1; f <= 5; f++) {\n"
        u"  k.Update();\n"
        u"  print(f + \": \" + k.IsPushed(KEY_A) + k.IsPressed(KEY_A) + \" \" + k.GetPushedKey() + \" \" + k.IsAnykey() + \"\\n\");\n"
        u"  suspend();\n"
        u"}\n";
    // A is held from the start, but reads pressed only after the first Update.
    const std::string input =
        "\xEF\xBB\xBF# A over frames 1-3, B over 2-4\r\n"
        "1 key down KEY_A\n4 key up KEY_A\n"
        "2 key down KEY_B   # the higher index\n5 key up KEY_B\n";
    // Trace: the first 0 is read before any Update. Frame 1: A is pushed and pressed ("11"), the
    // reported key is 47 (KEY_A), and any key is 1. Frames 2-3: A is only pressed; B is down too,
    // but 47 stays reported because it is the lower index, even though B is the newer push. Frame
    // 4: A is up, so B's 48 shows. Frame 5: nothing is held, giving -1 and 0.
    EXPECT_EQ(Replay(script, input), "0\n1: 11 47 1\n2: 01 47 1\n3: 01 47 1\n4: 00 48 1\n5: 00 -1 0\n");
}

// A Keyboard polled beside the controller sees the same pushes: each polls its
// own device.
TEST(ControllerClass, VirtualKeyFollowsEachOfItsBindingsUntilRemoved) {
    // Virtual key 0 has two bindings, keyboard space and pad button 1. Key 2's binding to the
    // second pad is dropped, because that pad connects and disconnects within frame 1. Key 300
    // shows that a large virtual key number is accepted without error. Each frame prints
    // IsPushed(0), IsPressed for 0 to 3, the reported virtual key, and the separate Keyboard's
    // push of space.
    const std::u16string script =
        u"local c = Controller(); local k = Keyboard();\n"
        u"c.AddKey(0, DEVICE_KEYBOARD, KEY_SPACE);\n"
        u"c.AddKey(0, DEVICE_PAD1, PAD_BUTTON1);\n"
        u"c.AddKey(1, DEVICE_PAD1, PAD_LEFT);\n"
        u"c.AddKey(2, DEVICE_PAD2, PAD_UP);\n"  // only one pad was connected: no binding, no error
        u"c.AddKey(3, DEVICE_MOUSE, MOUSE_LBUTTON);\n"
        u"c.AddKey(300, DEVICE_KEYBOARD, KEY_A);\n"
        u"for (local f = 1; f <= 7; f++) {\n"
        u"  if (f == 7) c.RemoveKey(0);\n"
        u"  c.Update(); k.Update();\n"
        u"  print(f + \": \" + c.IsPushed(0) + c.IsPressed(0) + c.IsPressed(1) + c.IsPressed(2) + c.IsPressed(3)"
        u" + \" \" + c.GetPushedKey() + \" \" + k.IsPushed(KEY_SPACE) + \"\\n\");\n"
        u"  suspend();\n"
        u"}\n"
        u"print(c.IsAnykey() + \" \"); c.RemoveKeyAll(); c.Update(); print(c.IsAnykey() + \"\\n\");\n";
    // Frame 5 connects the second pad and holds its up entry, yet virtual key 2 stays 0: the
    // binding is not made later once the pad appears. Frame 6 returns axis 0 to centre, which
    // releases PAD_LEFT.
    const std::string input =
        "1 pad 0 connect\n"
        "1 pad 1 connect\n1 pad 1 disconnect\n"
        "2 key down KEY_SPACE\n3 key up KEY_SPACE\n"
        "4 pad 0 down PAD_BUTTON1\n"
        "5 pad 0 up PAD_BUTTON1\n5 pad 0 down PAD_LEFT\n5 pad 1 connect\n5 pad 1 down PAD_UP\n"
        "6 pad 0 axis 0 0\n6 mouse down MOUSE_LBUTTON\n"
        "7 key down KEY_SPACE\n7 pad 0 down PAD_BUTTON1\n";
    // Trace: frames 2 and 4 press key 0 through each of its two bindings in turn. Frame 5 reports
    // key 1 (pad left). Frame 6 reports key 3 (mouse button). At frame 7, RemoveKey(0) runs before
    // Update, so space and button 1 no longer reach key 0, while the Keyboard still sees space
    // pushed. Key 3 stays reported while the mouse button is held. Hence the final "1", and 0
    // after RemoveKeyAll.
    EXPECT_EQ(Replay(script, input),
              "1: 00000 -1 0\n2: 11000 0 1\n3: 00000 -1 0\n4: 11000 0 0\n5: 00100 1 0\n6: 00001 3 0\n7: 00001 3 1\n1 0\n");
}

// Pad 0 connects at frame 1, before the script's first print, so p reads connected while q, for
// the never-connected pad 1, does not.
TEST(JoypadClass, ReadsItsPadAndRefusedNumbersGiveAnInstanceWithoutADevice) {
    const std::u16string script =
        u"local p = Joypad(0); local q = Joypad(1);\n"
        u"print(p.IsConnected() + \" \" + q.IsConnected() + \"\\n\");\n"
        u"for (local f = 1; f <= 3; f++) {\n"
        u"  p.Update();\n"
        u"  print(p.IsPressed(PAD_UP) + \"\" + p.IsPressed(PAD_RIGHT) + p.IsPushed(PAD_BUTTON12) + \" \" + p.GetPushedKey() + \"\\n\");\n"
        u"  suspend();\n"
        u"}\n"
        u"foreach (n in [16, -1]) {\n"
        u"  local r = Joypad(n); r.Update();\n"
        u"  print(r.IsConnected() + \" \" + r.GetPushedKey() + \" \" + r.IsAnykey() + \" \" + r.IsPressed(0) + \"\\n\");\n"
        u"}\n";
    const std::string input =
        "1 pad 0 connect\n1 pad 0 axis 1 -32768\n"
        "2 pad 0 axis 1 0\n2 pad 0 down PAD_RIGHT\n2 pad 0 down PAD_BUTTON12\n"
        "3 pad 0 disconnect\n";
    // Trace: frame 1 has axis 1 at -32768, which reads as PAD_UP ("100"), reported as 1. Frame 2
    // centres the axis and holds PAD_RIGHT and PAD_BUTTON12 ("011"); 2 is reported because it is
    // lower than BUTTON12's 15. Frame 3 disconnects, so all reads fall back to 0 and -1.
    // Joypad(16) and Joypad(-1) construct without error and answer every call with those same
    // defaults.
    EXPECT_EQ(Replay(script, input), "1 0\n100 1\n011 2\n000 -1\n0 -1 0 0\n0 -1 0 0\n");
}

// Entry 7 reads 1 on frames with a wheel turn, while IsAnykey stays 0 on them, so the wheel is not
// counted as a key.
TEST(MouseClass, PositionButtonsAndWheelWhichIsNoKey) {
    const std::u16string script =
        u"local m = Mouse();\n"
        u"for (local f = 1; f <= 6; f++) {\n"
        u"  m.Update();\n"
        u"  print(m.GetPositionX() + \",\" + m.GetPositionY() + \" \" + m.IsPressed(7) + m.IsAnykey()"
        u" + m.IsPushed(MOUSE_RBUTTON) + \"\\n\");\n"
        u"  suspend();\n"
        u"}\n"
        u"m.SetPosition(3, -4); print(m.GetPositionX() + \",\" + m.GetPositionY() + \"\\n\");\n"
        u"m.Update(); print(m.GetPositionX() + \",\" + m.GetPositionY() + \"\\n\");\n";
    // A turn of 240 is no single notch: it repeats the last direction.
    const std::string input =
        "1 mouse move 10 20\n2 mouse wheel 120\n3 mouse wheel 240\n4 mouse move 600 -5\n"
        "5 mouse down MOUSE_RBUTTON\n5 mouse up MOUSE_RBUTTON\n";
    // Trace: the position follows moves unclamped, including (600, -5). Frames 2 and 3 read entry
    // 7 as 1 for wheel deltas of 120 and 240. At frame 5 the right button goes down and up in the
    // same frame, yet it still reads pushed and any key ("011"), and reads nothing a frame later.
    // SetPosition is visible at once, and the next Update with no move event keeps it.
    EXPECT_EQ(Replay(script, input), "10,20 000\n10,20 100\n10,20 100\n600,-5 000\n600,-5 011\n600,-5 000\n3,-4\n3,-4\n");
}

TEST(InputClasses, ConstantsHaveTheirEntryNumbers) {
    const std::u16string script =
        u"foreach (v in [KEY_BACKSPACE, KEY_DOWN, KEY_F1, KEY_F12, KEY_0, KEY_A, KEY_Z, KEY_COLON, KEY_SEMCOLON,"
        u" KEY_AT, KEY_YEN, KEY_BACKSLASH, KEY_NUMPAD0, KEY_NUMPADENTER, MOUSE_LBUTTON, MOUSE_RBUTTON, MOUSE_MBUTTON,"
        u" PAD_LEFT, PAD_UP, PAD_RIGHT, PAD_DOWN, PAD_BUTTON1, PAD_BUTTON12, DEVICE_KEYBOARD, DEVICE_MOUSE,"
        u" DEVICE_PAD1, DEVICE_PAD4]) print(v + \" \");\n";
    // Values print in the array's order; KEY_BACKSPACE, MOUSE_LBUTTON, PAD_LEFT and
    // DEVICE_KEYBOARD each start their group at 0.
    EXPECT_EQ(Replay(script, ""), "0 24 25 36 37 47 72 73 74 79 81 84 85 100 0 1 2 0 1 2 3 4 15 0 1 2 5 ");
}

TEST(InputClasses, ArgumentErrors) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"Joypad()", "Joypad.constructor():引数の数が正しくありません。"},
        {u"Joypad(0, 1)", "Joypad.constructor():引数の数が正しくありません。"},
        {u"Joypad(\"0\")", "Joypad.constructor():第一引数が整数ではありません。"},
        {u"Joypad(0.0)", "Joypad.constructor():第一引数が整数ではありません。"},
        {u"Keyboard().IsPushed(1.0)", "Incorrect function argument"},
        {u"Keyboard().IsPressed()", "Incorrect function argument"},
        {u"Mouse().SetPosition(1)", "Incorrect function argument"},
        {u"Mouse().SetPosition(1, \"2\")", "Incorrect function argument"},
        {u"Joypad(0).IsPushed(null)", "Incorrect function argument"},
        {u"Controller().AddKey(0, 0)", "Incorrect function argument"},
        {u"Controller().AddKey(0, 0, 1.5)", "Incorrect function argument"},
        {u"Controller().RemoveKey(\"a\")", "Incorrect function argument"},
        {u"Keyboard.Update()", "Invalid Instance Type"},
        {u"Mouse.GetPositionX.call(Keyboard())", "Invalid Instance Type"},
        {u"Joypad.IsConnected.call(Controller())", "Invalid Instance Type"},
        {u"Controller.RemoveKeyAll.call(Mouse())", "Invalid Instance Type"},
        // Surplus arguments are ignored.
        {u"Keyboard(1, \"x\").GetPushedKey()", "-1"},
        {u"Controller(1).IsAnykey()", "0"},
        {u"Keyboard().IsPressed(KEY_A, 1.5)", "0"},
    };
    std::u16string script;
    std::string expected;
    // Each call sits in its own try/catch, so a single script runs all cases. A call that does not
    // throw prints its own result instead, which is how the last three cases show that surplus
    // arguments are ignored.
    for (const auto& [call, message] : cases) {
        script += u"try { print(" + call + u" + \"\\n\"); } catch (e) { print(e + \"\\n\"); }\n";
        expected += message + "\n";
    }
    // Two frames suffice because the script has no suspend after Replay's leading one.
    EXPECT_EQ(Replay(script, "", 2), expected);
}

TEST(RunnerInput, FaultyLinesAreNamedAndNothingRuns) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0 key down KEY_A", "a line starts with a frame number from 1"},
        {"x key down KEY_A", "a line starts with a frame number from 1"},
        {"-1 key down KEY_A", "a line starts with a frame number from 1"},
        {"3", "an event follows the frame number"},
        {"1 key press KEY_A", "expected: key down|up KEY_NAME"},
        {"1 key down A", "unknown key name"},
        {"1 mouse move 1 x", "expected: mouse move X Y"},
        {"1 mouse move 1", "expected: mouse move X Y, mouse wheel DELTA or mouse down|up MOUSE_NAME"},
        {"1 mouse down MOUSE_XBUTTON", "unknown mouse button name"},
        {"1 mouse wheel up", "expected: mouse wheel DELTA"},
        {"1 pad 16 connect", "expected: pad N ... with N from 0 to 15"},
        {"1 pad 0", "expected: pad N connect|disconnect, pad N axis 0|1 VALUE or pad N down|up PAD_NAME"},
        {"1 pad 0 axis 2 0", "expected: pad N axis 0|1 VALUE with VALUE from -32768 to 32767"},
        {"1 pad 0 axis 0 32768", "expected: pad N axis 0|1 VALUE with VALUE from -32768 to 32767"},
        {"1 pad 0 down PAD_BUTTON13", "unknown pad entry name"},
        {"1 joystick 0 connect", "unknown event (key, mouse or pad)"},
    };
    for (const auto& [line, reason] : cases) {
        GameDir game;
        game.WriteScript("start.nut", u"print(\"ran\");");
        // The faulty line is always third, after a comment and a valid event, so the expected
        // ":3:" shows that comment lines count towards the line number.
        const std::string inputPath = game.Write("input.txt", "# fine\n1 key down KEY_A\n" + line + "\n");
        const RunResult run = game.Run("--input '" + inputPath + "'");
        // Status 2 and an empty log mean the whole file is checked before the script starts, so
        // the valid line before the fault never takes effect.
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_EQ(run.err, "mosk-run: " + inputPath + ":3: " + reason + "\n") << line;
        EXPECT_EQ(game.Log(), "") << line;
    }
    GameDir game;
    // A missing input file fails the same way, with status 2, but the message names only the path,
    // with no line number.
    const RunResult run = game.Run("--input '" + game.Path("missing.txt") + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "mosk-run: " + game.Path("missing.txt") + ": cannot be read\n");
}

}  // namespace
}  // namespace brelt::test
