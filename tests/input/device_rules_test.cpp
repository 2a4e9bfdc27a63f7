/*
 * Parameterised tests of rules that every device kind shares. Indices from the device's count
 * upward are invalid and read as zero. There are exactly two state banks, and they swap on each
 * Update. Both banks start zeroed. Each DeviceKind row supplies a name, a factory and the expected
 * count. The ScriptedInput fixture makes the devices read its scripted source.
 */
#include <functional>

#include "scripted_input.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {
namespace {

// One suite row: create returns a new device whose reference Ref::Adopt takes over, and count is
// the expected GetCount.
struct DeviceKind {
    const char* name;
    std::function<IInputDevice*()> create;
    int32_t count;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const DeviceKind& kind, std::ostream* out) { *out << kind.name; }

class DeviceRules : public ScriptedInput, public ::testing::WithParamInterface<DeviceKind> {};

TEST_P(DeviceRules, IndicesFromCountOnAreInvalid) {
    auto device = Ref<IInputDevice>::Adopt(GetParam().create());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetCount(), GetParam().count);
    const auto count = static_cast<uint32_t>(GetParam().count);
    // Covers the first index past the end, the one after it, and the top of the unsigned range.
    // For the keyboard that is 101, 102 and 4294967295.
    for (uint32_t index : {count, count + 1, 0xFFFFFFFFu}) {
        EXPECT_FALSE(device->IsValidIndex(index));
        EXPECT_FALSE(device->IsPressed(index));
        EXPECT_FALSE(device->IsPushed(index));
        EXPECT_EQ(device->GetValue(index), 0);
    }
    // count - 1 is the last valid index, for example 100 on the keyboard and 7 on the mouse.
    EXPECT_TRUE(device->IsValidIndex(count - 1));
}

TEST_P(DeviceRules, StateArraysAreTheTwoBanksAndNothingElse) {
    auto device = Ref<IInputDevice>::Adopt(GetParam().create());
    const int32_t* current = device->GetStateArray(0);
    const int32_t* previous = device->GetStateArray(1);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_NE(current, previous);
    // Bank numbers other than 0 and 1 return null rather than a pointer.
    EXPECT_EQ(device->GetStateArray(2), nullptr);
    EXPECT_EQ(device->GetStateArray(-1), nullptr);
    device->Update();
    // The banks swap on every poll.
    EXPECT_EQ(device->GetStateArray(0), previous);
    EXPECT_EQ(device->GetStateArray(1), current);
}

TEST_P(DeviceRules, StartsAllZero) {
    auto device = Ref<IInputDevice>::Adopt(GetParam().create());
    for (int32_t which : {0, 1}) {
        const int32_t* bank = device->GetStateArray(which);
        for (int32_t i = 0; i < GetParam().count; ++i) EXPECT_EQ(bank[i], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeviceRules,
    ::testing::Values(DeviceKind{"Keyboard", [] { return CreateKeyboard(nullptr); }, 101},
                      DeviceKind{"Mouse", [] { return CreateMouse(nullptr); }, 8},
                      DeviceKind{"Joypad", [] { return CreateJoypad(nullptr, 0); }, 16},
                      DeviceKind{"Virtual", [] { return CreateVirtualInputDevice(); }, 256}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vell
