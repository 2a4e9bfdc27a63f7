// The script runtime in process: constants and the fatal error path.
#include "host/script/constants.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/host.h"
#include "host/message_box.h"
#include "host/script/script_runtime.h"
#include "tests/host/game_dir.h"

namespace brelt {
namespace {

class ScriptConstantsTest : public ::testing::Test {
protected:
    // Working inside the game folder lets LoadConfig and the script loader find their files.
    // Message boxes are off so a fatal script error cannot block the test.
    void SetUp() override {
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(game_.Path().c_str()), 0);
        SetMessageBoxesEnabled(false);
        LoadConfig(host_.config);
        // The script machine must exist before constants are registered into it.
        InitializeScript(&host_);
        static constexpr ScriptConstant kConstants[] = {{u"TEST_FRONT", 4}, {u"TEST_REAR", 0}};
        // TEST_FRONT is 4 and TEST_REAR is 0 for every test below.
        RegisterConstants(ScriptMachine(), kConstants);
    }
    void TearDown() override {
        // The application is cleared before the script machine is shut down.
        ClearScriptApplication();
        ShutdownScript();
        ASSERT_EQ(chdir(previous_), 0);
    }

    // Steps the script `frames` times or until it stops; the last result.
    StepResult Run(std::u16string_view script, int frames = 1) {
        game_.WriteScript("start.nut", script);
        StepResult result = STEP_CONTINUE;
        // Each call resumes the script after its last suspend. The loop stops early on STEP_ENDED
        // or STEP_FAILED, so `frames` is only an upper bound.
        for (int i = 0; i < frames && result == STEP_CONTINUE; ++i) result = StepMainScript(u"start.nut");
        return result;
    }

    test::GameDir game_;
    Host host_;
    char previous_[4096];
};

TEST_F(ScriptConstantsTest, ReadLikeGlobals) {
    EXPECT_EQ(Run(u"function Get() { return TEST_FRONT; }\n"
                  u"class Holder { function Get() { return TEST_REAR + TEST_FRONT; } }\n"
                  u"print(TEST_FRONT + \" \" + Get() + \" \" + ::TEST_REAR + \" \" + Holder().Get() + \" \" +\n"
                  u"      getroottable()[\"TEST_FRONT\"] + \"\\n\");"),
              STEP_ENDED);
    // Traced: TEST_FRONT 4, Get() 4, ::TEST_REAR 0, Holder().Get() 0 + 4 = 4, root-table lookup 4.
    EXPECT_EQ(game_.Log(), "4 4 0 4 4\n");
}

TEST_F(ScriptConstantsTest, AssignmentIsFatalAndCannotBeCaught) {
    testing::internal::CaptureStderr();
    // The write bypasses try/catch: neither "caught" nor "after" is printed, and the only trace is
    // the message on stderr.
    EXPECT_EQ(Run(u"try { ::TEST_FRONT = 1; } catch (e) { print(\"caught\\n\"); }\nprint(\"after\\n\");"), STEP_FAILED);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("setVar(): Cannot write to constant: TEST_FRONT"), std::string::npos) << err;
    EXPECT_EQ(game_.Log(), "");
}

TEST_F(ScriptConstantsTest, FatalErrorInsideAResumedFrameUnwindsCleanly) {
    testing::internal::CaptureStderr();
    // Two suspends put the failing write in the third step, five calls deep with a live local
    // array. Five frames are enough to reach it.
    EXPECT_EQ(Run(u"function Deep(n) { if (n == 0) getroottable().TEST_REAR = 2; else Deep(n - 1); }\n"
                  u"local keep = [1, 2, 3];\nsuspend();\nsuspend();\nDeep(5);\n",
                  5),
              STEP_FAILED);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot write to constant: TEST_REAR"), std::string::npos);
}

TEST_F(ScriptConstantsTest, BareAssignmentIsFatalWhereverItRuns) {
    // The same write fails at top level, inside a method's try, and inside a closure. Each script
    // prints "before" and never "after".
    const std::u16string_view scripts[] = {
        u"print(\"before\\n\");\nTEST_FRONT = 1;\nprint(\"after\\n\");",
        u"print(\"before\\n\");\nclass C { function Set() { try { TEST_FRONT = 1; } catch (e) { print(e); } } }\n"
        u"C().Set();\nprint(\"after\\n\");",
        u"print(\"before\\n\");\nfunction Set() { local f = function() { TEST_FRONT = TEST_REAR; }; f(); }\n"
        u"Set();\nprint(\"after\\n\");",
    };
    std::string log;
    for (std::u16string_view script : scripts) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(script), STEP_FAILED);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("setVar(): Cannot write to constant: TEST_FRONT"), std::string::npos) << err;
        // The log keeps growing across runs in the same game folder, so each run adds exactly one
        // "before".
        log += "before\n";
        EXPECT_EQ(game_.Log(), log);
    }
}

TEST_F(ScriptConstantsTest, OtherMissingGlobalsStayOrdinaryErrors) {
    // Only constants are fatal: other undefined names raise catchable errors, and a slot made with
    // <- can be reassigned.
    EXPECT_EQ(Run(u"try { nothing_here = 1; } catch (e) { print(e + \"\\n\"); }\n"
                  u"try { print(nothing_here); } catch (e) { print(e + \"\\n\"); }\n"
                  u"made <- 5; made = 6; print(made + \"\\n\");"),
              STEP_ENDED);
    EXPECT_EQ(game_.Log(),
              "the index 'nothing_here' does not exist\nthe index 'nothing_here' does not exist\n6\n");
}

TEST_F(ScriptConstantsTest, NoApplicationGivesTheNeutralResult) {
    ClearScriptApplication();
    // With no application, StepMainScript fails without running the script, so nothing is printed.
    EXPECT_EQ(Run(u"print(\"ran\\n\");"), STEP_FAILED);
    EXPECT_EQ(game_.Log(), "");
}

}  // namespace
}  // namespace brelt
