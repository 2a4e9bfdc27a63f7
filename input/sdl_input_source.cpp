#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "input/input_source.h"
#include "input/letterbox.h"
#include "input/sdl_key_table.h"
#include "vell/window_data.h"

namespace vell {
namespace {

// Input from SDL: keyboard state by scancode, mouse state, the wheel from
// an event watch, and joysticks by device index.
class SdlInputSource final : public InputSource {
public:
    bool IsWindowActive(void* window) override { return SDL_GetKeyboardFocus() == window; }

    // SDL's key state only moves while its video subsystem delivers events.
    bool HasKeyboard() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    bool ReadKeys(std::bitset<kKeyCount>& held) override {
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        held.reset();
        for (const SdlKeyMapping& key : kSdlKeyTable) {
            if (key.scancode < count && state[key.scancode]) held.set(key.index);
        }
        return true;
    }

    bool ReadCursor(void* window, Point2D<int32_t>& position) override {
        auto* sdlWindow = static_cast<SDL_Window*>(window);
        int x = 0;
        int y = 0;
        if (!sdlWindow) {
            SDL_GetGlobalMouseState(&x, &y);
        } else if (SDL_GetMouseFocus() == sdlWindow) {
            SDL_GetMouseState(&x, &y);
        } else {
            // Outside the window: relative to its client area, possibly negative.
            int left = 0;
            int top = 0;
            SDL_GetGlobalMouseState(&x, &y);
            SDL_GetWindowPosition(sdlWindow, &left, &top);
            x -= left;
            y -= top;
        }
        position = sdlWindow ? LetterboxOf(sdlWindow).ToBackBuffer({x, y}) : Point2D<int32_t>{x, y};
        return true;
    }

    void MoveCursor(void* window, Point2D<int32_t> position) override {
        auto* sdlWindow = static_cast<SDL_Window*>(window);
        if (!sdlWindow) {
            SDL_WarpMouseGlobal(position.x, position.y);
            return;
        }
        const Point2D<int32_t> at = LetterboxOf(sdlWindow).ToWindow(position);
        SDL_WarpMouseInWindow(sdlWindow, at.x, at.y);
    }

    uint32_t ReadMouseButtons() override {
        const Uint32 state = SDL_GetMouseState(nullptr, nullptr);
        uint32_t held = 0;
        for (uint32_t b = 0; b < kMouseButtonCount; ++b) {
            if (state & SDL_BUTTON(kSdlButtons[b])) held |= 1u << b;
        }
        return held | clicked_.exchange(0, std::memory_order_relaxed);
    }

    void AddMouse() override {
        if (mice_++ == 0) SDL_AddEventWatch(&SdlInputSource::WatchMouse, this);
    }

    void RemoveMouse() override {
        if (--mice_ == 0) SDL_DelEventWatch(&SdlInputSource::WatchMouse, this);
    }

    const WheelState& Wheel() const override { return wheel_; }

    void AddJoypad() override {
        if (joypads_++ > 0) return;
        // A pad made without a window reads whether or not any window has
        // focus; SDL would drop joystick events while none has.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        joysticksReady_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }

    void RemoveJoypad() override {
        if (--joypads_ > 0) return;
        for (SDL_Joystick*& joystick : joysticks_) Close(joystick);
        if (joysticksReady_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        joysticksReady_ = false;
    }

    bool IsJoystickConnected(int32_t number) override { return Open(number) != nullptr; }

    bool ReadJoystick(int32_t number, JoystickReading& reading) override {
        SDL_Joystick* joystick = Open(number);
        if (!joystick) return false;
        uint32_t buttons = 0;
        const int buttonCount = std::min<int>(SDL_JoystickNumButtons(joystick), kJoypadButtonCount);
        for (int k = 0; k < buttonCount; ++k) {
            if (SDL_JoystickGetButton(joystick, k)) buttons |= 1u << k;
        }
        // A missing axis reads 0, the centre of SDL's range.
        reading = JoystickReading::FromSignedAxes(SDL_JoystickGetAxis(joystick, 0),
                                                  SDL_JoystickGetAxis(joystick, 1), buttons);
        return true;
    }

private:
    // SDL's numbers for the left, right and middle buttons.
    static constexpr std::array<int, kMouseButtonCount> kSdlButtons = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT,
                                                                       SDL_BUTTON_MIDDLE};

    static int SDLCALL WatchMouse(void* self, SDL_Event* event) {
        auto* source = static_cast<SdlInputSource*>(self);
        if (event->type == SDL_MOUSEWHEEL && event->wheel.y != 0) {
            int32_t notches = event->wheel.y;
            if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            source->wheel_.Turn(notches * WheelState::kNotch);
        } else if (event->type == SDL_MOUSEBUTTONDOWN) {
            for (uint32_t b = 0; b < kMouseButtonCount; ++b) {
                if (event->button.button == kSdlButtons[b]) source->clicked_.fetch_or(1u << b, std::memory_order_relaxed);
            }
        }
        return 0;
    }

    static Letterbox LetterboxOf(SDL_Window* window) {
        Size2D<int32_t> size;
        SDL_GetWindowSize(window, &size.width, &size.height);
        void* backBuffer = SDL_GetWindowData(window, kBackBufferSizeWindowData);
        return Letterbox(size, backBuffer ? DecodeBackBufferSize(backBuffer) : size);
    }

    // The joystick at device index `number`, opened on demand and reopened
    // when another device has taken that index; null when none is there.
    SDL_Joystick* Open(int32_t number) {
        if (number < 0 || number >= kJoystickLimit) return nullptr;
        SDL_Joystick*& joystick = joysticks_[number];
        if (!joysticksReady_ || number >= SDL_NumJoysticks()) {
            Close(joystick);
            return nullptr;
        }
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(number);
        if (joystick && (SDL_JoystickInstanceID(joystick) != id || !SDL_JoystickGetAttached(joystick))) {
            Close(joystick);
        }
        if (!joystick) joystick = SDL_JoystickOpen(number);
        return joystick;
    }

    static void Close(SDL_Joystick*& joystick) {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
    }

    WheelState wheel_;
    // Buttons that went down since the last read; written by the event watch.
    std::atomic<uint32_t> clicked_{0};
    int32_t mice_ = 0;
    int32_t joypads_ = 0;
    bool joysticksReady_ = false;
    std::array<SDL_Joystick*, kJoystickLimit> joysticks_{};
};

}  // namespace

InputSource& PlatformInputSource() {
    static SdlInputSource source;
    return source;
}

}  // namespace vell
