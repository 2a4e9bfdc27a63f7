#include "core/timing/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "vell/ref.h"
#include "vell/timing.h"

namespace vell {
namespace {

// A clock that moves only when told to, or when someone sleeps on it.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t now = 1000) : now(now) {}
    uint32_t NowMilliseconds() override { return now; }
    void SleepMilliseconds(uint32_t ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    uint32_t now;
    std::vector<uint32_t> sleeps;
};

TEST(Timer, CountsMillisecondsAcrossTheWrapOfTheClock) {
    FakeClock clock(0xFFFFFF00u);
    Timer timer(clock);
    EXPECT_EQ(timer.GetTime(), 0u);
    clock.now += 0x180;
    EXPECT_EQ(timer.GetTime(), 0x180u);
}

TEST(Timer, PausedTimerHoldsItsReadingAndResumesFromIt) {
    FakeClock clock;
    Timer timer(clock);
    clock.now += 1500;
    timer.Pause();
    EXPECT_TRUE(timer.IsPaused());
    clock.now += 700;
    timer.Pause();
    EXPECT_EQ(timer.GetTime(), 1500u);
    timer.Restart();
    EXPECT_FALSE(timer.IsPaused());
    clock.now += 20;
    EXPECT_EQ(timer.GetTime(), 1520u);
}

TEST(Timer, ResetWhilePausedReadsZeroUntilRestarted) {
    FakeClock clock;
    Timer timer(clock);
    clock.now += 300;
    timer.Pause();
    timer.Reset();
    clock.now += 50;
    EXPECT_EQ(timer.GetTime(), 0u);
    timer.Restart();
    clock.now += 40;
    EXPECT_EQ(timer.GetTime(), 40u);
}

TEST(Timer, RestartOfARunningTimerGoesBackToTheLastSetValue) {
    FakeClock clock;
    Timer timer(clock);
    clock.now += 5000;
    timer.Restart();
    EXPECT_EQ(timer.GetTime(), 0u);
    timer.SetTime(250);
    clock.now += 100;
    EXPECT_EQ(timer.GetTime(), 350u);
    timer.Restart();
    EXPECT_EQ(timer.GetTime(), 250u);
}

TEST(Timer, SetTimeOnAPausedTimerChangesTheFrozenReading) {
    FakeClock clock;
    Timer timer(clock);
    timer.Pause();
    timer.SetTime(900);
    clock.now += 100;
    EXPECT_EQ(timer.GetTime(), 900u);
    EXPECT_TRUE(timer.IsPaused());
}

TEST(FpsController, SleepsAwayTheRestOfEachFrame) {
    struct Case { uint32_t fps; uint32_t frameMs; std::vector<uint32_t> sleeps; };
    const Case cases[] = {
        {0, 5, {}},           // no pacing
        {30, 10, {23}},       // 1000 / 30 = 33 ms frames
        {60, 10, {6}},        // 16 ms frames
        {60, 40, {}},         // a long frame is not made up
        {60, 16, {}},
        {2000, 0, {}},        // frame time 0
    };
    for (const Case& c : cases) {
        FakeClock clock(0xFFFFFFF8u);  // pacing holds across the wrap too
        FpsController controller(clock);
        controller.SetFps(c.fps);
        EXPECT_EQ(controller.GetFps(), c.fps);
        clock.now += c.frameMs;
        EXPECT_TRUE(controller.Wait());
        EXPECT_EQ(clock.sleeps, c.sleeps) << c.fps << " fps, " << c.frameMs << " ms";
    }
}

TEST(FpsController, EachWaitMeasuresFromThePreviousOne) {
    FakeClock clock;
    FpsController controller(clock);
    controller.SetFps(2000);
    clock.now += 50;
    controller.Wait();  // never sleeps, but restarts the frame
    controller.SetFps(50);
    clock.now += 5;
    controller.Wait();
    clock.now += 30;
    controller.Wait();
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{15}));
}

TEST(FpsController, UnpacedControllerDoesNotRestartTheFrame) {
    FakeClock clock;
    FpsController controller(clock);
    clock.now += 10;
    controller.Wait();
    controller.SetFps(50);
    clock.now += 5;
    controller.Wait();
    // 15 ms have passed since the controller was made, so 5 remain.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{5}));
}

TEST(Timing, FactoriesRunOnTheSteadyClock) {
    auto timer = Ref<ITimer>::Adopt(CreateTimer());
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->IsPaused());
    auto controller = Ref<IFpsController>::Adopt(CreateFpsController(100));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetFps(), 100u);
    controller->Wait();
    const auto start = std::chrono::steady_clock::now();
    controller->Wait();
    // Sleeping may run long, never short.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9));
    EXPECT_GE(timer->GetTime(), 9u);
}

}  // namespace
}  // namespace vell
