/*
 * Holds hand-set keys, cursor, mouse buttons and joysticks and hands them out through the
 * InputSource reads. Presses are also latched in a click mask, so a press and release between two
 * reads still shows once. Joysticks live in a fixed array of 16 looked up by number.
 */
#include "input/scripted_input_source.h"

#include <utility>

namespace vell {

void ScriptedInputSource::SetKey(uint32_t index, bool down) {
    if (index < kKeyCount) keys_[index] = down;
}

void ScriptedInputSource::SetMouseButton(uint32_t button, bool down) {
    if (button >= kMouseButtonCount) return;
    if (down) {
        // A press sets both the held and the latched mask; a release clears only the held one.
        mouseButtons_ |= 1u << button;
        clicked_ |= 1u << button;
    } else {
        mouseButtons_ &= ~(1u << button);
    }
}

// Reading empties the latch: a quick click reads pressed once, then 0.
uint32_t ScriptedInputSource::ReadMouseButtons() { return mouseButtons_ | std::exchange(clicked_, 0); }

void ScriptedInputSource::SetJoystickConnected(int32_t number, bool connected) {
    // Either way the axes and buttons reset to 0, the axis centre.
    if (Joystick* joystick = Find(number)) *joystick = {connected, {}, 0};
}

void ScriptedInputSource::SetJoystickAxis(int32_t number, uint32_t axis, int16_t value) {
    Joystick* joystick = Find(number);
    if (joystick && axis < joystick->axes.size()) joystick->axes[axis] = value;
}

void ScriptedInputSource::SetJoystickButton(int32_t number, uint32_t button, bool down) {
    Joystick* joystick = Find(number);
    if (!joystick || button >= kJoypadButtonCount) return;
    if (down) joystick->buttons |= 1u << button;
    else joystick->buttons &= ~(1u << button);
}

bool ScriptedInputSource::ReadKeys(std::bitset<kKeyCount>& held) {
    held = keys_;
    return true;
}

bool ScriptedInputSource::ReadCursor(void*, Point2D<int32_t>& position) {
    position = cursor_;
    return true;
}

void ScriptedInputSource::MoveCursor(void*, Point2D<int32_t> position) { cursor_ = position; }

bool ScriptedInputSource::IsJoystickConnected(int32_t number) {
    const Joystick* joystick = Find(number);
    return joystick && joystick->connected;
}

bool ScriptedInputSource::ReadJoystick(int32_t number, JoystickReading& reading) {
    const Joystick* joystick = Find(number);
    if (!joystick || !joystick->connected) return false;
    // An axis at 0 shifts to 32768, inside the middle third.
    reading = JoystickReading::FromSignedAxes(joystick->axes[0], joystick->axes[1], joystick->buttons);
    return true;
}

ScriptedInputSource::Joystick* ScriptedInputSource::Find(int32_t number) {
    // Numbers outside 0-15 find nothing, so setters ignore them and reads report not connected.
    if (number < 0 || number >= kJoystickLimit) return nullptr;
    return &joysticks_[number];
}

}  // namespace vell
