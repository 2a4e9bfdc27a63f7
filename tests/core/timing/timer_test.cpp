/*
 * Tests Timer against a FakeClock, which moves only when a test changes it. It also checks that
 * the factory-made timer and frame controller run on the real steady clock. Readings are
 * milliseconds and stay right across the wrap of the 32-bit clock. The tests fix how Pause, Reset,
 * Restart and SetTime combine.
 */
#include "core/timing/timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/core/timing/fake_clock.h"
#include "vell/ref.h"
#include "vell/timing.h"

namespace vell {
namespace {

using test::FakeClock;

TEST(Timer, CountsMillisecondsAcrossTheWrapOfTheClock) {
    // The clock starts 0x100 before the 32-bit wrap and moves 0x180, crossing it; the reading is
    // still 0x180, as unsigned 32-bit subtraction gives.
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
    // A second Pause keeps the reading frozen at 1500.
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
    // SetTime also sets the value Restart returns to: after 100 ms it reads 350, and Restart goes
    // back to 250, not to 0.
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

TEST(Timing, FactoriesRunOnTheSteadyClock) {
    auto timer = Ref<ITimer>::Adopt(CreateTimer());
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->IsPaused());
    auto controller = Ref<IFpsController>::Adopt(CreateFpsController(100));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetFps(), 100u);
    controller->Wait();
    const auto start = std::chrono::steady_clock::now();
    // The first Wait starts a frame, so this one waits out a 10 ms frame at 100 fps; the check
    // asks for 9 of those ms.
    controller->Wait();
    // Sleeping may run long, never short.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9));
    EXPECT_GE(timer->GetTime(), 9u);
}

}  // namespace
}  // namespace vell
