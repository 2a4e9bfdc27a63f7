#include "core/timing/timer.h"

namespace vell {

Timer::Timer(Clock& clock) : clock_(clock), startTime_(clock.NowMilliseconds()) {}

uint32_t Timer::GetTime() {
    return IsPaused() ? pausedTime_ : clock_.NowMilliseconds() - startTime_;
}

void Timer::SetTime(uint32_t ms) {
    startTime_ = clock_.NowMilliseconds() - ms;
    pausedTime_ = ms;
}

void Timer::Reset() {
    startTime_ = clock_.NowMilliseconds();
    pausedTime_ = 0;
}

// A second Pause keeps the first frozen reading.
void Timer::Pause() {
    pausedTime_ = GetTime();
    paused_ = true;
}

void Timer::Restart() {
    paused_ = false;
    SetTime(pausedTime_);
}

FpsController::FpsController(Clock& clock) : clock_(clock), timer_(clock) { timer_.Reset(); }

bool FpsController::Wait() {
    if (fps_ == 0) return true;
    const uint32_t frameTime = 1000 / fps_;
    const uint32_t elapsed = timer_.GetTime();
    if (elapsed < frameTime) clock_.SleepMilliseconds(frameTime - elapsed);
    timer_.Reset();
    return true;
}

ITimer* CreateTimer() { return new Timer(SystemClock()); }

IFpsController* CreateFpsController(uint32_t fps) {
    FpsController* controller = new FpsController(SystemClock());
    controller->SetFps(fps);
    return controller;
}

}  // namespace vell
