#include "input/joystick_reading.h"

namespace vell {

JoystickReading JoystickReading::FromSignedAxes(int16_t x, int16_t y, uint32_t buttons) {
    constexpr int32_t kShift = 32768;
    return {static_cast<uint32_t>(x + kShift), static_cast<uint32_t>(y + kShift), 0, 0xFFFF, 0, 0xFFFF, buttons};
}

void FillJoypadEntries(const JoystickReading& r, std::array<int32_t, kJoypadEntryCount>& entries) {
    // The upper threshold is min + 2/3 of the span, so a range that does
    // not start at 0 keeps a true middle third too.
    entries[0] = r.x < (r.xMax + 2 * r.xMin) / 3;
    entries[1] = r.y < (r.yMax + 2 * r.yMin) / 3;
    entries[2] = r.x > (2 * r.xMax + r.xMin) / 3;
    entries[3] = r.y > (2 * r.yMax + r.yMin) / 3;
    for (uint32_t k = 0; k < kJoypadButtonCount; ++k) entries[4 + k] = (r.buttons >> k) & 1;
}

}  // namespace vell
