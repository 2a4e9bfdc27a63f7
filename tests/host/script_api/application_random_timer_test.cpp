/*
 * Script-level tests of the Application, Random and Timer classes, each running a start.nut
 * through GameDir and comparing what it printed. Application's FPS and title start from config.xml
 * and change only with integer and string arguments. Random is checked against ExpectedOutputs, a
 * local replica of the generator that srand seeds, and its scaled methods against the same unit
 * value. Timer is checked for pause, restart and reset, and for rejecting calls made on the class.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// Runs `script` (which prints its findings) and returns the log.
std::string Outcome(const std::u16string& script, const std::string& config = "") {
    GameDir game;
    // With no config the host's defaults apply, such as 60 fps.
    if (!config.empty()) game.Write("config.xml", config);
    game.WriteScript("start.nut", script);
    const RunResult run = game.Run();
    // A nonzero status still returns the log, so the caller's comparison also reports what was
    // printed.
    EXPECT_EQ(run.status, 0) << run.err;
    return game.Log();
}

TEST(ApplicationClass, FpsComesFromTheConfigurationAndChangesWithIntegersOnly) {
    EXPECT_EQ(Outcome(u"print(Application.GetFPS() + \"\\n\");"), "60\n");
    EXPECT_EQ(Outcome(u"print(Application.GetFPS() + \"\\n\");", "<c><fps>25</fps></c>"), "25\n");
    // 30.0 is rejected as a float, and 0 is accepted as a valid integer.
    EXPECT_EQ(Outcome(u"try { Application.SetFPS(30.0); } catch (e) { print(e + \"\\n\"); }\n"
                      u"Application.SetFPS(30); print(Application.GetFPS() + \"\\n\");\n"
                      u"Application.SetFPS(0); print(Application.GetFPS() + \"\\n\");"),
              "Incorrect function argument\n30\n0\n");
}

TEST(ApplicationClass, TitleRoundTripsAndArgumentsAreChecked) {
    // Non-ASCII titles must survive the XML's UTF-8 and the script's strings in both directions.
    EXPECT_EQ(Outcome(u"print(\"[\" + Application.GetTitle() + \"]\\n\");", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c><title>ゲーム</title></c>"),
              "[ゲーム]\n");
    EXPECT_EQ(Outcome(u"Application.SetTitle(\"新しい\"); print(Application.GetTitle() + \"\\n\");\n"
                      u"try { Application.SetTitle(1); } catch (e) { print(e + \"\\n\"); }\n"
                      u"try { Application.SetTitle(); } catch (e) { print(e + \"\\n\"); }\n"),
              "新しい\nIncorrect function argument\nIncorrect function argument\n");
}

TEST(ApplicationClass, InstancesWorkLikeTheClass) {
    EXPECT_EQ(Outcome(u"local a = Application(); print(a.GetFPS() + \"\\n\");"), "60\n");
}

// The shared generator: s = s * 214013 + 2531011, output (s >> 16) & 0x7FFF.
std::string ExpectedOutputs(uint32_t seed, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32. From seed 5: 5 * 214013 + 2531011 = 3601076, and
        // 3601076 >> 16 = 54, so the first output is 54.
        seed = seed * 214013u + 2531011u;
        out += std::to_string((seed >> 16) & 0x7FFF) + "\n";
    }
    return out;
}

TEST(RandomClass, FollowsSrandAndDoesNotReseedOnLaterConstruction) {
    const std::u16string script =
        u"local r = Random();\nsrand(5);\nfor (local i = 0; i < 3; i++) print(r.Next() + \"\\n\");\n"
        u"local s = Random();\nfor (local i = 0; i < 2; i++) print(s.Next() + \"\\n\");\n";
    const std::string first = Outcome(script);
    // r was made before srand(5), yet all five outputs continue one sequence from seed 5. The
    // second Random() therefore neither reseeds nor restarts it.
    EXPECT_EQ(first, ExpectedOutputs(5, 5));
    // A second process gives identical output, so nothing outside srand feeds the sequence.
    EXPECT_EQ(Outcome(script), first);
}

TEST(RandomClass, ScaledValuesFollowTheUnitValue) {
    // From seed 5 the outputs are known; NextMax/NextRange scale u = out / 32767.
    uint32_t seed = 5;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return static_cast<int32_t>((seed >> 16) & 0x7FFF);
    };
    // The unit value lies in [0, 1] and is rounded to float before being scaled in double; the
    // expectation follows that same order.
    const float u1 = static_cast<float>(next() / 32767.0);
    const float u2 = static_cast<float>(next() / 32767.0);
    // From seed 5, u1 = 54 / 32767 ≈ 0.00165, so NextMax(10) truncates 0.0165 to 0. NextMax(0) is
    // always 0.
    const std::string expected = std::to_string(static_cast<int32_t>(static_cast<double>(u1) * 10)) + "\n" +
                                 std::to_string(static_cast<int32_t>(static_cast<double>(u2) * 20 + 100)) + "\n0\n";
    EXPECT_EQ(Outcome(u"local r = Random(); srand(5);\nprint(r.NextMax(10) + \"\\n\");\n"
                      u"print(r.NextRange(100, 120) + \"\\n\");\nprint(r.NextMax(0) + \"\\n\");\n"),
              expected);
    // 500 draws check that NextReal stays in [0, 1] and that a negative maximum gives values in
    // [-5, 0].
    EXPECT_EQ(Outcome(u"local r = Random(); local ok = 1;\nfor (local i = 0; i < 500; i++) {\n"
                      u"  local x = r.NextReal(); if (x < 0.0 || x > 1.0) ok = 0;\n"
                      u"  local m = r.NextMax(-5); if (m > 0 || m < -5) ok = 0;\n}\nprint(ok + \"\\n\");"),
              "1\n");
}

TEST(RandomClass, MethodsNeedAnInstanceAndIntegerArguments) {
    // Calling through the class or on a Timer gives the instance error. A float or a missing
    // argument gives the argument error.
    EXPECT_EQ(Outcome(u"try { Random.Next(); } catch (e) { print(e + \"\\n\"); }\n"
                      u"try { Random.NextReal.call(Timer()); } catch (e) { print(e + \"\\n\"); }\n"
                      u"try { Random().NextMax(1.0); } catch (e) { print(e + \"\\n\"); }\n"
                      u"try { Random().NextRange(1); } catch (e) { print(e + \"\\n\"); }\n"),
              "Invalid Instance Type\nInvalid Instance Type\nIncorrect function argument\n"
              "Incorrect function argument\n");
}

TEST(TimerClass, PausedTimerKeepsItsReading) {
    // The busy wait lets 30 ms of clock() pass, so a running timer would have moved. Restart
    // clears the pause, and Reset brings the reading back under 20.
    EXPECT_EQ(Outcome(u"local t = Timer();\nt.Pause();\nlocal a = t.GetTime();\n"
                      u"local until = clock() + 0.03; while (clock() < until) {}\n"
                      u"print((t.GetTime() == a) + \" \" + t.IsPaused() + \"\\n\");\n"
                      u"t.Restart(); print(t.IsPaused() + \"\\n\");\n"
                      u"t.Reset(); print((t.GetTime() < 20) + \"\\n\");\n"
                      u"try { Timer.GetTime(); } catch (e) { print(e + \"\\n\"); }\n"),
              "true 1\n0\ntrue\nInvalid Instance Type\n");
}

}  // namespace
}  // namespace brelt::test
