#pragma once

#include <cstdint>

#include "core/object/ref_counted.h"
#include "core/timing/clock.h"
#include "core/timing/timer.h"
#include "vell/timing.h"

namespace vell {

// Paces a loop: Wait sleeps away what is left of 1000 / fps milliseconds
// since the previous Wait. No debt is carried between frames.
class FpsController : public RefCounted<IFpsController> {
public:
    explicit FpsController(Clock& clock);

    void SetFps(uint32_t fps) override { fps_ = fps; }
    uint32_t GetFps() override { return fps_; }
    bool Wait() override;

private:
    Clock& clock_;
    uint32_t fps_ = 0;
    Timer timer_;
};

}  // namespace vell
