/*
 * Tests joypad reading in two layers. The first is FillJoypadEntries, which turns a raw
 * JoystickReading into four direction entries followed by twelve button entries. The second is the
 * IJoypad device over the scripted source. Each axis range is split into thirds, where the low
 * third means left or up and the high third means right or down. Buttons come from a bit mask. The
 * device tests cover the accepted pad numbers, connection, focus and registration with the source.
 */
#include "input/joystick_reading.h"
#include "scripted_input.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Entry indices: left, up, right and down are 0 to 3, and the first button is 4.
enum { kLeft, kUp, kRight, kDown, kButton1 };

TEST(JoypadDirections, ThirdsOfTheFullRange) {
    struct Case {
        uint32_t x, y;
        std::array<int32_t, 4> directions;  // left, up, right, down
    };
    // For 0..65535, a third is 21845. Values up to 21844 are low, 21845 to 43690 are centred, and
    // 43691 and above are high.
    const Case cases[] = {
        {0, 0, {1, 1, 0, 0}},
        {21844, 21844, {1, 1, 0, 0}},
        {21845, 21845, {0, 0, 0, 0}},
        {32768, 32768, {0, 0, 0, 0}},
        {43690, 43690, {0, 0, 0, 0}},
        {43691, 43691, {0, 0, 1, 1}},
        {65535, 0, {0, 1, 1, 0}},
        {0, 65535, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::array<int32_t, kJoypadEntryCount> entries{};
        // Both axes span 0..65535 and no buttons are down.
        FillJoypadEntries({c.x, c.y, 0, 65535, 0, 65535, 0}, entries);
        EXPECT_EQ((std::array<int32_t, 4>{entries[0], entries[1], entries[2], entries[3]}), c.directions)
            << c.x << "," << c.y;
    }
}

TEST(JoypadDirections, RangesNeedNotStartAtZero) {
    std::array<int32_t, kJoypadEntryCount> entries{};
    // 100..400: left below 200, right above 300.
    FillJoypadEntries({199, 301, 100, 400, 100, 400, 0}, entries);
    EXPECT_EQ(entries[kLeft], 1);
    EXPECT_EQ(entries[kDown], 1);
    // Exactly 200 and 300 fall in the middle third, so no direction is set.
    FillJoypadEntries({200, 300, 100, 400, 100, 400, 0}, entries);
    EXPECT_EQ(entries[kLeft] + entries[kUp] + entries[kRight] + entries[kDown], 0);
}

TEST(JoypadDirections, SignedAxesSpanTheFullRange) {
    // The signed axes shift up by 32768, so -32768 becomes 0 and 32767 becomes 65535, and the
    // range becomes 0..65535.
    const JoystickReading low = JoystickReading::FromSignedAxes(-32768, 32767, 0);
    EXPECT_EQ(low.x, 0u);
    EXPECT_EQ(low.y, 65535u);
    EXPECT_EQ(low.xMax, 65535u);
}

TEST(JoypadButtons, TwelveButtonsFromTheMask) {
    std::array<int32_t, kJoypadEntryCount> entries{};
    // 0xF801 sets bits 0 and 11 to 15. Only the low twelve bits are read as buttons, so just
    // buttons 1 and 12 are pressed.
    FillJoypadEntries({32768, 32768, 0, 65535, 0, 65535, 0xF801u}, entries);
    for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(entries[kButton1 + k], k == 0 || k == 11 ? 1 : 0) << k;
}

using JoypadTest = ScriptedInput;

TEST_F(JoypadTest, NumbersOutsideZeroToFifteenAreRefused) {
    // Pad numbers outside 0..15 are refused with or without a window, and 15 is the last one
    // accepted.
    EXPECT_EQ(CreateJoypad(nullptr, 16), nullptr);
    EXPECT_EQ(CreateJoypad(nullptr, -1), nullptr);
    EXPECT_EQ(CreateJoypad(window, 16), nullptr);
    auto last = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 15));
    EXPECT_TRUE(last);
}

TEST_F(JoypadTest, MadeWithoutAJoystickButNeitherConnectedNorPolled) {
    // A pad can be made for a slot with no joystick, but it reports not connected and Update
    // returns false.
    auto pad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 3));
    ASSERT_TRUE(pad);
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_FALSE(pad->Update());
}

TEST_F(JoypadTest, ReadsDirectionsAndButtonsAndZeroesWhenUnplugged) {
    source.SetJoystickConnected(1, true);
    auto pad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 1));
    // X at its minimum is left, Y at its maximum is down, and button 2 appears at entry kButton1 +
    // 2.
    source.SetJoystickAxis(1, 0, -32768);
    source.SetJoystickAxis(1, 1, 32767);
    source.SetJoystickButton(1, 2, true);
    ASSERT_TRUE(pad->IsConnected());
    ASSERT_TRUE(pad->Update());
    EXPECT_TRUE(pad->IsPushed(kLeft));
    EXPECT_TRUE(pad->IsPressed(kDown));
    EXPECT_FALSE(pad->IsPressed(kUp));
    EXPECT_EQ(pad->GetValue(kButton1 + 2), 1);
    // A second poll with the same input keeps left pressed, but it is no longer pushed because the
    // previous bank already holds it.
    ASSERT_TRUE(pad->Update());
    EXPECT_FALSE(pad->IsPushed(kLeft));

    source.SetJoystickConnected(1, false);
    // After unplugging, Update fails and both banks read zero, not only the current one.
    EXPECT_FALSE(pad->Update());
    EXPECT_FALSE(pad->IsConnected());
    for (int32_t which : {0, 1}) {
        for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(pad->GetStateArray(which)[i], 0);
    }
}

TEST_F(JoypadTest, WindowWithoutFocusReadsZeroAndSucceeds) {
    source.SetJoystickConnected(0, true);
    source.SetJoystickButton(0, 0, true);
    auto pad = Ref<IJoypad>::Adopt(CreateJoypad(window, 0));
    // Without focus, Update still succeeds but reads zero. When focus returns, the held button is
    // pushed again.
    source.SetActiveWindow(otherWindow);
    EXPECT_TRUE(pad->Update());
    EXPECT_FALSE(pad->IsPressed(kButton1));
    source.SetActiveWindow(window);
    EXPECT_TRUE(pad->Update());
    EXPECT_TRUE(pad->IsPushed(kButton1));
}

TEST_F(JoypadTest, JoypadsRegisterWithTheSourceWhileTheyLive) {
    {
        // The source counts joypads while they live, and dropping the Ref at the end of the scope
        // unregisters this one.
        auto pad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 0));
        EXPECT_EQ(source.Joypads(), 1);
    }
    EXPECT_EQ(source.Joypads(), 0);
}

}  // namespace
}  // namespace vell
