#pragma once

#include "input/device_banks.h"
#include "input/input_source.h"
#include "input/joystick_reading.h"
#include "input/window_bound.h"
#include "vell/input.h"

namespace vell {

// Joystick `number` as the source reports it; made whether or not that
// joystick is attached.
class Joypad : public DeviceBanks<IJoypad, kJoypadEntryCount> {
public:
    Joypad(InputSource& source, void* window, int32_t number);
    ~Joypad() override;

    bool Update() override;
    bool IsConnected() const override { return source_.IsJoystickConnected(number_); }

protected:
    InputSource& Source() const { return source_; }
    void* Window() const { return window_; }

private:
    InputSource& source_;
    void* window_;
    int32_t number_;
};

using Joypad2 = WindowBound<Joypad>;

}  // namespace vell
