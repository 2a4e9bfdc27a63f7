#include "core/timing/fps_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/timing/fake_clock.h"

namespace vell {
namespace {

using test::FakeClock;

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

}  // namespace
}  // namespace vell
