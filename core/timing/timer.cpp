/*
 * Running time is now minus startTime_, and a pause freezes the reading in pausedTime_. SetTime
 * moves startTime_ back by the wanted reading, and Restart resumes from the frozen reading that
 * way.
 */
#include "core/timing/timer.h"

namespace vell {

Timer::Timer(Clock& clock) : clock_(clock), startTime_(clock.NowMilliseconds()) {}

uint32_t Timer::GetTime() {
    // Unsigned subtraction stays right across the wrap: start 0xFFFFFFF0 and now 0x10 give 0x20,
    // which is 32 ms.
    return IsPaused() ? pausedTime_ : clock_.NowMilliseconds() - startTime_;
}

void Timer::SetTime(uint32_t ms) {
    // May wrap below zero, which the subtraction in GetTime undoes.
    startTime_ = clock_.NowMilliseconds() - ms;
    pausedTime_ = ms;
}

void Timer::Reset() {
    // Reset does not unpause, so a paused timer then reads 0 until Restart.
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
    // Resumes from the frozen reading: a timer paused at 500 goes on with 500, 501 and so on.
    SetTime(pausedTime_);
}

ITimer* CreateTimer() { return new Timer(SystemClock()); }

}  // namespace vell
