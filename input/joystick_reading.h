#pragma once

#include <array>
#include <cstdint>

namespace vell {

inline constexpr uint32_t kJoypadEntryCount = 16;
inline constexpr uint32_t kJoypadButtonCount = 12;

// One poll of a joystick: the first two axes within their ranges and the
// buttons as a bit mask (bit k: button k + 1).
struct JoystickReading {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t xMin = 0;
    uint32_t xMax = 0;
    uint32_t yMin = 0;
    uint32_t yMax = 0;
    uint32_t buttons = 0;

    // A reading from signed 16-bit axes, shifted onto the range 0-65535.
    static JoystickReading FromSignedAxes(int16_t x, int16_t y, uint32_t buttons);
};

// Entries 0-3 left, up, right, down: each axis is cut into thirds, the
// middle third being the dead zone. Entries 4-15: buttons 1-12.
void FillJoypadEntries(const JoystickReading& reading, std::array<int32_t, kJoypadEntryCount>& entries);

}  // namespace vell
