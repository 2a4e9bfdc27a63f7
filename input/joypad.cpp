/*
 * Polls joystick `number` into the banks each Update and registers with the source while the pad
 * lives; CreateJoypad makes the Joypad2 variant when a window is given.
 */
#include "input/joypad.h"

namespace vell {

Joypad::Joypad(InputSource& source, void* window, int32_t number)
    : source_(source), window_(window), number_(number) {
    source_.AddJoypad();
}

Joypad::~Joypad() { source_.RemoveJoypad(); }

bool Joypad::Update() {
    Bank& bank = Flip();
    JoystickReading reading;
    if (!source_.ReadJoystick(number_, reading)) {
        // An unplugged pad reads all zero rather than its last state.
        Clear();
        return false;
    }
    FillJoypadEntries(reading, bank);
    return true;
}

IJoypad* CreateJoypad(void* window, int32_t number) {
    // The unsigned cast turns negative numbers into huge ones, so -1 and 16 both return null.
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(kJoystickLimit)) return nullptr;
    InputSource& source = CurrentInputSource();
    if (!window) return new Joypad(source, nullptr, number);
    return new Joypad2(source, window, number);
}

}  // namespace vell
