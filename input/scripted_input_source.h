#pragma once

#include <array>

#include "input/input_source.h"

namespace vell {

// Input set by hand, for tests and replays: every setter takes effect at
// the devices' next Update, as the platform's input would.
class ScriptedInputSource final : public InputSource {
public:
    // Null: no window has focus.
    void SetActiveWindow(void* window) { activeWindow_ = window; }
    void SetKeyboardPresent(bool present) { keyboardPresent_ = present; }
    // Key indices 0-100; others are ignored.
    void SetKey(uint32_t index, bool down);
    // The cursor as the devices read it, whatever their window.
    void SetCursor(Point2D<int32_t> position) { cursor_ = position; }
    Point2D<int32_t> Cursor() const { return cursor_; }
    // Buttons 0-2 (left, right, middle); others are ignored. A button that
    // goes down reads pressed at the next poll even if released before it.
    void SetMouseButton(uint32_t button, bool down);
    // A wheel event; 120 is one notch away from the user.
    void TurnWheel(int32_t delta) { wheel_.Turn(delta); }
    // Joysticks 0-15. Axes 0 and 1 take SDL's signed range; buttons 0-11.
    void SetJoystickConnected(int32_t number, bool connected);
    void SetJoystickAxis(int32_t number, uint32_t axis, int16_t value);
    void SetJoystickButton(int32_t number, uint32_t button, bool down);

    int32_t Mice() const { return mice_; }
    int32_t Joypads() const { return joypads_; }

    bool IsWindowActive(void* window) override { return window == activeWindow_; }
    bool HasKeyboard() override { return keyboardPresent_; }
    bool ReadKeys(std::bitset<kKeyCount>& held) override;
    bool ReadCursor(void* window, Point2D<int32_t>& position) override;
    void MoveCursor(void* window, Point2D<int32_t> position) override;
    uint32_t ReadMouseButtons() override;
    void AddMouse() override { ++mice_; }
    void RemoveMouse() override { --mice_; }
    const WheelState& Wheel() const override { return wheel_; }
    void AddJoypad() override { ++joypads_; }
    void RemoveJoypad() override { --joypads_; }
    bool IsJoystickConnected(int32_t number) override;
    bool ReadJoystick(int32_t number, JoystickReading& reading) override;

private:
    struct Joystick {
        bool connected = false;
        std::array<int16_t, 2> axes{};
        uint32_t buttons = 0;
    };
    Joystick* Find(int32_t number);

    void* activeWindow_ = nullptr;
    bool keyboardPresent_ = true;
    std::bitset<kKeyCount> keys_;
    Point2D<int32_t> cursor_;
    uint32_t mouseButtons_ = 0;
    uint32_t clicked_ = 0;
    WheelState wheel_;
    std::array<Joystick, kJoystickLimit> joysticks_{};
    int32_t mice_ = 0;
    int32_t joypads_ = 0;
};

}  // namespace vell
