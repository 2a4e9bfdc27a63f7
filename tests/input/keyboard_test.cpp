/*
 * Tests the keyboard device over the scripted source. A held key reads 128 and is pushed only at
 * the first poll after it goes down. The pressed list is ascending and capped by the caller's
 * capacity. Clear zeroes both banks. Losing focus blanks the readings. When no keyboard is
 * present, a window still gets an object whose every query reads empty.
 */
#include <vector>

#include "scripted_input.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Keyboard entry indices; the SDL key table maps A to 47 and Return to 2.
constexpr uint32_t kKeyA = 47;
constexpr uint32_t kKeyEnter = 2;

using KeyboardTest = ScriptedInput;

TEST_F(KeyboardTest, HeldKeyIsPushedOnlyAtTheFirstPoll) {
    auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr));
    EXPECT_FALSE(keyboard->IsPressed(kKeyA));
    source.SetKey(kKeyA, true);
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_TRUE(keyboard->Update());
        // Pushed means set in the current bank and clear in the previous one, so it holds only at
        // poll 0.
        EXPECT_EQ(keyboard->IsPushed(kKeyA), poll == 0) << poll;
        EXPECT_TRUE(keyboard->IsPressed(kKeyA));
        EXPECT_EQ(keyboard->GetValue(kKeyA), 128);
    }
    source.SetKey(kKeyA, false);
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsPressed(kKeyA));
    EXPECT_EQ(keyboard->GetValue(kKeyA), 0);
}

TEST_F(KeyboardTest, PressedListStopsAtCapacity) {
    auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr));
    // Keys are set out of order; the list returns them ascending: 0, 3, 47, 90, 100.
    for (uint32_t key : {90u, 3u, 47u, 100u, 0u}) source.SetKey(key, true);
    keyboard->Update();

    uint32_t two[3] = {999, 999, 999};
    // With capacity 2 the two lowest keys are written and the return is the number written, so the
    // third slot keeps 999.
    EXPECT_EQ(keyboard->GetPressedList(two, 2), 2);
    EXPECT_EQ(two[0], 0u);
    EXPECT_EQ(two[1], 3u);
    EXPECT_EQ(two[2], 999u);

    // A null buffer returns the full count of 5 whatever the capacity.
    EXPECT_EQ(keyboard->GetPressedList(nullptr, 2), 5);
    EXPECT_EQ(keyboard->GetPressedList(nullptr, 0), 5);

    uint32_t none[1] = {999};
    // A real buffer with capacity 0 writes nothing and returns 0.
    EXPECT_EQ(keyboard->GetPressedList(none, 0), 0);
    EXPECT_EQ(none[0], 999u);

    std::vector<uint32_t> all(8);
    EXPECT_EQ(keyboard->GetPressedList(all.data(), 8), 5);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.begin() + 5), (std::vector<uint32_t>{0, 3, 47, 90, 100}));
}

TEST_F(KeyboardTest, ClearEmptiesBothBanks) {
    auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr));
    source.SetKey(kKeyA, true);
    keyboard->Update();
    keyboard->Update();
    // After two polls both banks hold A. Clear zeroes both, so the next poll sees A as newly
    // pushed.
    keyboard->Clear();
    EXPECT_EQ(keyboard->GetStateArray(0)[kKeyA], 0);
    EXPECT_EQ(keyboard->GetStateArray(1)[kKeyA], 0);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsPushed(kKeyA));
}

TEST_F(KeyboardTest, WindowWithoutFocusReadsNothingUntilFocusReturns) {
    auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(window));
    source.SetActiveWindow(window);
    source.SetKey(kKeyEnter, true);
    ASSERT_TRUE(keyboard->Update());
    EXPECT_TRUE(keyboard->IsPushed(kKeyEnter));

    source.SetActiveWindow(otherWindow);
    // Losing focus zeroes the previous bank as well, so when focus returns Enter reads as a fresh
    // push.
    EXPECT_TRUE(keyboard->Update());
    EXPECT_FALSE(keyboard->IsPressed(kKeyEnter));
    EXPECT_EQ(keyboard->GetStateArray(1)[kKeyEnter], 0);

    source.SetActiveWindow(window);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsPushed(kKeyEnter));
    EXPECT_TRUE(keyboard->IsConnected());
    EXPECT_EQ(keyboard->GetCount(), 101);
}

TEST_F(KeyboardTest, WithoutAKeyboardAWindowGetsTheNullKeyboard) {
    // CreateKeyboard(nullptr) gives null when there is no keyboard. A window instead gets an
    // object with count 0 and no valid index, whose Update fails and whose state array is null.
    source.SetKeyboardPresent(false);
    EXPECT_EQ(CreateKeyboard(nullptr), nullptr);

    auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(window));
    ASSERT_TRUE(keyboard);
    source.SetActiveWindow(window);
    source.SetKey(kKeyA, true);
    EXPECT_FALSE(keyboard->Update());
    EXPECT_FALSE(keyboard->IsConnected());
    EXPECT_FALSE(keyboard->IsValidIndex(0));
    EXPECT_FALSE(keyboard->IsPressed(kKeyA));
    EXPECT_FALSE(keyboard->IsPushed(kKeyA));
    EXPECT_EQ(keyboard->GetValue(kKeyA), 0);
    uint32_t list[1] = {};
    EXPECT_EQ(keyboard->GetPressedList(list, 1), 0);
    EXPECT_EQ(keyboard->GetCount(), 0);
    EXPECT_EQ(keyboard->GetStateArray(0), nullptr);
}

}  // namespace
}  // namespace vell
