#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

// A pausable millisecond stopwatch.
class ITimer {
public:
    virtual ~ITimer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool IsPaused() = 0;
    virtual uint32_t GetTime() = 0;
    // Sets the reading; a paused timer keeps reading ms.
    virtual void SetTime(uint32_t ms) = 0;
    // Reading back to 0; a paused timer stays paused.
    virtual void Reset() = 0;
    // Freezes the reading.
    virtual void Pause() = 0;
    // Counts on from the frozen reading (or the last SetTime value).
    virtual void Restart() = 0;
};

// Paces a loop to a target frame rate by sleeping away the rest of a frame.
class IFpsController {
public:
    virtual ~IFpsController() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // 0 means no pacing.
    virtual void SetFps(uint32_t fps) = 0;
    // The target, not a measured rate.
    virtual uint32_t GetFps() = 0;
    // Sleeps until 1000 / fps ms have passed since the previous Wait.
    virtual bool Wait() = 0;
};

VELL_API ITimer* CreateTimer();
VELL_API IFpsController* CreateFpsController(uint32_t fps);

}  // namespace vell
