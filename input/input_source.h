#pragma once

#include <bitset>
#include <cstdint>

#include "input/joystick_reading.h"
#include "input/wheel.h"
#include "vell/types.h"

namespace vell {

inline constexpr uint32_t kKeyCount = 101;
inline constexpr uint32_t kMouseButtonCount = 3;
inline constexpr int32_t kJoystickLimit = 16;

// Where the devices read the player's input from: the platform, or a source
// that tests and replays drive by hand. A device keeps the source that was
// current when it was made.
class InputSource {
public:
    virtual ~InputSource() = default;

    // Whether the window (never null here) has keyboard focus.
    virtual bool IsWindowActive(void* window) = 0;

    virtual bool HasKeyboard() = 0;
    // Bit i: key index i is held.
    virtual bool ReadKeys(std::bitset<kKeyCount>& held) = 0;

    // The cursor in the window's coordinates (those of the back buffer when
    // it is presented scaled), or in screen coordinates for a null window.
    virtual bool ReadCursor(void* window, Point2D<int32_t>& position) = 0;
    // Moves the cursor to a point given as ReadCursor reports it.
    virtual void MoveCursor(void* window, Point2D<int32_t> position) = 0;
    // Bit i: mouse button i (left, right, middle) is held, or went down
    // since the previous read, so a click shorter than a frame still counts.
    virtual uint32_t ReadMouseButtons() = 0;
    // Mice register while they live: wheel and clicks are watched only then.
    virtual void AddMouse() = 0;
    virtual void RemoveMouse() = 0;
    virtual const WheelState& Wheel() const = 0;

    // Joypads register while they live: joysticks are open only then.
    virtual void AddJoypad() = 0;
    virtual void RemoveJoypad() = 0;
    virtual bool IsJoystickConnected(int32_t number) = 0;
    virtual bool ReadJoystick(int32_t number, JoystickReading& reading) = 0;
};

// The platform's source.
InputSource& PlatformInputSource();
// The source new devices read from: the platform's unless one was set.
InputSource& CurrentInputSource();
// Null restores the platform's source. The source must outlive the devices
// made while it is current.
void SetInputSource(InputSource* source);

}  // namespace vell
