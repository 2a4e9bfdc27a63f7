/*
 * Tests the mouse device over the scripted source. Entries 5 and 6 hold the cursor x and y, entry
 * 7 holds the wheel step, and the lower entries are buttons. A button that went down since the
 * last poll reads pressed at the next poll, even if it was already released. Wheel turns are
 * gathered per mouse between polls. Losing focus zeroes every entry, and the source counts mice
 * while they live.
 */
#include "scripted_input.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {
namespace {

using MouseTest = ScriptedInput;

TEST_F(MouseTest, ReadsButtonsAndCursor) {
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    source.SetMouseButton(1, true);
    // The cursor passes through unchanged, negative values included, because no window maps it.
    source.SetCursor({-5, 300});
    ASSERT_TRUE(mouse->Update());
    EXPECT_FALSE(mouse->IsPressed(0));
    EXPECT_TRUE(mouse->IsPushed(1));
    EXPECT_FALSE(mouse->IsPressed(2));
    EXPECT_EQ(mouse->GetValue(5), -5);
    EXPECT_EQ(mouse->GetValue(6), 300);
    EXPECT_EQ(mouse->GetPosition().x, -5);
    EXPECT_EQ(mouse->GetPosition().y, 300);
    EXPECT_TRUE(mouse->IsConnected());
}

TEST_F(MouseTest, ClickShorterThanAPollReadsPressedOnce) {
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    source.SetMouseButton(2, true);
    // The press and release both happen before the poll, so the click shows for exactly one poll.
    source.SetMouseButton(2, false);
    mouse->Update();
    EXPECT_TRUE(mouse->IsPushed(2));
    mouse->Update();
    EXPECT_FALSE(mouse->IsPressed(2));
}

TEST_F(MouseTest, WheelGivesOneStepPerPollInTheLastSetDirection) {
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    struct Step {
        std::vector<int32_t> deltas;
        int32_t wheel;
    };
    // 120 is one notch and its sign sets the direction. A poll with no wheel event reads 0.
    const Step steps[] = {
        {{}, 0},
        {{120}, 1},
        {{}, 0},
        {{-120}, -1},
        {{240}, -1},          // not one notch: direction kept, still an event
        {{120, -120, 120}, 1},  // several events: one step, the last direction
        {{0}, 1},
        {{}, 0},
    };
    for (const Step& step : steps) {
        for (int32_t delta : step.deltas) source.TurnWheel(delta);
        mouse->Update();
        EXPECT_EQ(mouse->GetWheel(), step.wheel) << ::testing::PrintToString(step.deltas);
        EXPECT_EQ(mouse->GetValue(7), step.wheel);
    }
}

TEST_F(MouseTest, WheelTurnsBeforeCreationAreNotReportedAndEachMouseTakesItsOwn) {
    // This turn happens before the first mouse exists, so that mouse never reports it. Later turns
    // reach every mouse alive at the time.
    source.TurnWheel(120);
    auto first = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    first->Update();
    EXPECT_EQ(first->GetWheel(), 0);

    auto second = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    source.TurnWheel(-120);
    first->Update();
    second->Update();
    EXPECT_EQ(first->GetWheel(), -1);
    EXPECT_EQ(second->GetWheel(), -1);
    EXPECT_FALSE(first->IsPressed(0));  // the wheel is no button
}

TEST_F(MouseTest, MiceRegisterWithTheSourceWhileTheyLive) {
    {
        auto a = Ref<IMouse>::Adopt(CreateMouse(nullptr));
        auto b = Ref<IMouse>::Adopt(CreateMouse(window));
        // Mice with and without a window both register.
        EXPECT_EQ(source.Mice(), 2);
    }
    EXPECT_EQ(source.Mice(), 0);
}

TEST_F(MouseTest, SetPositionMovesTheCursorAndTheCurrentSnapshot) {
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(window));
    const Point2D<int32_t> to{40, 25};
    // SetPosition moves the source's cursor and updates the current snapshot without an Update; a
    // null point changes nothing.
    mouse->SetPosition(&to);
    EXPECT_EQ(source.Cursor().x, 40);
    EXPECT_EQ(source.Cursor().y, 25);
    EXPECT_EQ(mouse->GetPosition().x, 40);
    EXPECT_EQ(mouse->GetPosition().y, 25);
    mouse->SetPosition(nullptr);
    EXPECT_EQ(source.Cursor().x, 40);
}

TEST_F(MouseTest, WindowWithoutFocusZeroesEverythingIncludingThePosition) {
    auto mouse = Ref<IMouse>::Adopt(CreateMouse(window));
    source.SetActiveWindow(window);
    source.SetCursor({10, 20});
    source.SetMouseButton(0, true);
    mouse->Update();
    ASSERT_TRUE(mouse->IsPressed(0));

    // A null active window means no window has focus.
    source.SetActiveWindow(nullptr);
    source.TurnWheel(120);
    // Update succeeds while unfocused, and all eight entries in both banks read zero.
    EXPECT_TRUE(mouse->Update());
    for (int32_t which : {0, 1}) {
        for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(mouse->GetStateArray(which)[i], 0) << which << ":" << i;
    }

    // The turn made while away is taken at the first poll back.
    source.SetActiveWindow(window);
    mouse->Update();
    EXPECT_TRUE(mouse->IsPushed(0));
    EXPECT_EQ(mouse->GetWheel(), 1);
    EXPECT_EQ(mouse->GetPosition().y, 20);
}

}  // namespace
}  // namespace vell
