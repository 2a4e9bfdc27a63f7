/*
 * Tests the SDL-backed input source headless, starting and quitting the video subsystem around
 * each test. SdlInput pushes synthetic wheel and button events into SDL's queue and checks how the
 * mouse, the keyboard and the cursor mapping read them. SdlJoystick attaches an SDL virtual
 * joystick and drives its axes and buttons to check the joypad. Tests that push events flush the
 * queue at the end so that nothing reaches later tests.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "input/input_source.h"
#include "vell/input.h"
#include "vell/ref.h"
#include "vell/window_data.h"

namespace vell {
namespace {

// Joypad entry indices for left, right and the first button.
constexpr uint32_t kLeft = 0, kRight = 2, kButton1 = 4;

// The platform's own source, run headless.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // A FLIPPED direction reverses the sign of y, and x is sideways scrolling.
    static void PushWheel(int32_t y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL, int32_t x = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = x;
        event.wheel.y = y;
        event.wheel.direction = direction;
        SDL_PushEvent(&event);
    }
};

TEST_F(SdlInput, WindowWithoutKeyboardFocusReadsNothing) {
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // A hidden window never takes keyboard focus, so devices bound to it must read nothing.
    ASSERT_NE(SDL_GetKeyboardFocus(), window);
    {
        auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(window));
        auto mouse = Ref<IMouse>::Adopt(CreateMouse(window));
        EXPECT_TRUE(keyboard->IsConnected());
        EXPECT_EQ(keyboard->GetCount(), 101);
        // Both updates still succeed, and neither device reports any pressed entry.
        EXPECT_TRUE(keyboard->Update());
        EXPECT_TRUE(mouse->Update());
        EXPECT_EQ(keyboard->GetPressedList(nullptr, 0), 0);
        EXPECT_EQ(mouse->GetPressedList(nullptr, 0), 0);
    }
    SDL_DestroyWindow(window);
}

TEST_F(SdlInput, KeyboardNeedsTheVideoSubsystem) {
    auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr));
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(keyboard->Update());
    // With video stopped CreateKeyboard gives null. Restarting it keeps the quit in TearDown
    // balanced.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(CreateKeyboard(nullptr), nullptr);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlInput, WheelEventsGiveOneStepPerPoll) {
    PushWheel(1);
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    mouse->Update();
    EXPECT_EQ(mouse->GetWheel(), 0) << "a turn from before the mouse was made";

    struct Step {
        std::vector<int32_t> notches;
        int32_t wheel;
    };
    // A y of 1 or -1 sets the direction. Other sizes keep the last direction but still count as a
    // step. Several events in one poll give a single step, so {1, 1, 1} reads 1.
    const Step steps[] = {{{-1}, -1}, {{}, 0}, {{2}, -1}, {{1, 1, 1}, 1}, {{-2}, 1}};
    for (const Step& step : steps) {
        for (int32_t y : step.notches) PushWheel(y);
        mouse->Update();
        EXPECT_EQ(mouse->GetWheel(), step.wheel) << ::testing::PrintToString(step.notches);
    }

    // A flipped y of 1 reads as -1.
    PushWheel(1, SDL_MOUSEWHEEL_FLIPPED);
    mouse->Update();
    EXPECT_EQ(mouse->GetWheel(), -1);
    // An event with y 0 and only x set gives no step.
    PushWheel(0, SDL_MOUSEWHEEL_NORMAL, 1);
    mouse->Update();
    EXPECT_EQ(mouse->GetWheel(), 0) << "sideways scrolling is no wheel step";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlInput, ButtonDownEventCountsUntilTheNextPollEvenIfReleased) {
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    // Right maps to entry 1, and the X1 press shows in neither entry 3 nor entry 4.
    for (uint8_t button : {SDL_BUTTON_RIGHT, SDL_BUTTON_X1}) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        SDL_PushEvent(&event);
    }
    mouse->Update();
    EXPECT_FALSE(mouse->IsPressed(0));
    EXPECT_TRUE(mouse->IsPushed(1));
    EXPECT_FALSE(mouse->IsPressed(2));
    EXPECT_EQ(mouse->GetValue(3) | mouse->GetValue(4), 0);
    mouse->Update();
    // With no new event, the button-down counted only for the previous poll, so right now reads
    // released.
    EXPECT_FALSE(mouse->IsPressed(1));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlInput, CursorIsReadAndWarpedInBackBufferCoordinates) {
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    // A 320x240 back buffer in a 640x480 window gives scale 2 and no bars. Back-buffer 100,50
    // warps to pixel centre (100.5 * 2, 50.5 * 2) = 201,101, and ReadCursor maps it back.
    SDL_SetWindowData(window, kBackBufferSizeWindowData, EncodeBackBufferSize({320, 240}));
    InputSource& source = PlatformInputSource();
    source.MoveCursor(window, {100, 50});
    Point2D<int32_t> at;
    ASSERT_TRUE(source.ReadCursor(window, at));
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 50);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 201);
    EXPECT_EQ(y, 101);
    SDL_DestroyWindow(window);
}

// SDL's virtual joystick stands in for a pad.
class SdlJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        // Any pad brings up SDL's joysticks; the virtual one comes after
        // whatever real ones are attached.
        pad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 15));
        // The virtual device has 2 axes, 12 buttons and no hats, and it takes the index after any
        // real joysticks.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        // Index 15 is also skipped, so that index + 1 stays a valid pad number for the detach
        // test.
        if (index >= 15) GTEST_SKIP() << "too many joysticks attached";
        // Replaces the first pad, which existed only to bring up SDL's joysticks.
        pad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, index));
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle) SDL_JoystickClose(handle);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        pad.Reset();
    }

    void Set(int16_t x, int16_t y, int button) {
        SDL_JoystickSetVirtualAxis(handle, 0, x);
        SDL_JoystickSetVirtualAxis(handle, 1, y);
        // A button of -1 releases all twelve, and SDL_JoystickUpdate makes the virtual values
        // readable.
        for (int k = 0; k < 12; ++k) SDL_JoystickSetVirtualButton(handle, k, k == button);
        SDL_JoystickUpdate();
    }

    Ref<IJoypad> pad;
    int index = -1;
    SDL_Joystick* handle = nullptr;
};

TEST_F(SdlJoystick, AxisThirdsOverTheSignedRange) {
    ASSERT_TRUE(pad->IsConnected());
    struct Case {
        int16_t x;
        bool left, right;
    };
    // The signed value shifts by 32768 before the thirds split. So -10924 becomes 21844, which is
    // left; -10923 becomes 21845, which is centred; and 10923 becomes 43691, which is right.
    for (const Case& c : {Case{-32768, true, false}, Case{-10924, true, false}, Case{-10923, false, false},
                          Case{0, false, false}, Case{10922, false, false}, Case{10923, false, true},
                          Case{32767, false, true}}) {
        Set(c.x, 0, -1);
        ASSERT_TRUE(pad->Update());
        EXPECT_EQ(pad->IsPressed(kLeft), c.left) << c.x;
        EXPECT_EQ(pad->IsPressed(kRight), c.right) << c.x;
    }
}

TEST_F(SdlJoystick, ButtonsOneToTwelve) {
    for (int button : {0, 11}) {
        Set(0, 0, button);
        pad->Update();
        uint32_t pressed[2] = {};
        // A single held button gives exactly one pressed entry, and SDL button k appears as
        // kButton1 + k.
        EXPECT_EQ(pad->GetPressedList(pressed, 2), 1);
        EXPECT_EQ(pressed[0], kButton1 + button);
    }
}

TEST_F(SdlJoystick, DetachedPadIsDisconnectedAndReadsZero) {
    Set(-32768, 0, 3);
    ASSERT_TRUE(pad->Update());
    // No joystick is attached at index + 1, so that pad exists but is not connected.
    auto second = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, index + 1));
    EXPECT_FALSE(second->IsConnected());

    // exchange empties handle, so TearDown does not close it again.
    SDL_JoystickClose(std::exchange(handle, nullptr));
    SDL_JoystickDetachVirtual(index);
    EXPECT_FALSE(pad->Update());
    EXPECT_FALSE(pad->IsConnected());
    // After the detach the previous bank is zero as well, so nothing reads as pressed.
    EXPECT_EQ(pad->GetStateArray(1)[kLeft], 0);
    EXPECT_EQ(pad->GetPressedList(nullptr, 0), 0);
}

}  // namespace
}  // namespace vell
