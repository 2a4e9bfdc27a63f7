/*
 * Each Wait sleeps out the rest of a frame, measured since the previous Wait by an internal Timer
 * on the same clock.
 */
#include "core/timing/fps_controller.h"

namespace vell {

// The timer starts at construction, so the first Wait measures from here.
FpsController::FpsController(Clock& clock) : clock_(clock), timer_(clock) { timer_.Reset(); }

bool FpsController::Wait() {
    // fps 0 turns pacing off and leaves the timer untouched.
    if (fps_ == 0) return true;
    // Integer division: 60 fps gives 16 ms, so the loop runs slightly fast, and fps above 1000
    // gives 0 and never sleeps.
    const uint32_t frameTime = 1000 / fps_;
    const uint32_t elapsed = timer_.GetTime();
    if (elapsed < frameTime) clock_.SleepMilliseconds(frameTime - elapsed);
    timer_.Reset();
    return true;
}

IFpsController* CreateFpsController(uint32_t fps) {
    FpsController* controller = new FpsController(SystemClock());
    controller->SetFps(fps);
    return controller;
}

}  // namespace vell
