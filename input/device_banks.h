#pragma once

#include <array>
#include <cstdint>

#include "core/object/ref_counted.h"

namespace vell {

// The two banks of a device with Count entries and every query that answers
// from them. Update, IsConnected and any extra operations are the device's.
template <class Interface, uint32_t Count>
class DeviceBanks : public RefCounted<Interface> {
public:
    using Bank = std::array<int32_t, Count>;

    void Clear() override { banks_ = {}; }
    bool IsValidIndex(uint32_t index) const override { return index < Count; }
    bool IsPushed(uint32_t index) const override {
        return index < Count && Current()[index] != 0 && Previous()[index] == 0;
    }
    bool IsPressed(uint32_t index) const override { return index < Count && Current()[index] != 0; }
    int32_t GetValue(uint32_t index) const override { return index < Count ? Current()[index] : 0; }

    int32_t GetPressedList(uint32_t* values, uint32_t capacity) const override {
        uint32_t count = 0;
        for (uint32_t index = 0; index < Count; ++index) {
            if (Current()[index] == 0) continue;
            // Checked before storing, so a capacity of 0 writes nothing.
            if (values) {
                if (count >= capacity) break;
                values[count] = index;
            }
            ++count;
        }
        return static_cast<int32_t>(count);
    }

    int32_t GetCount() const override { return static_cast<int32_t>(Count); }
    const int32_t* GetStateArray(int32_t which) const override {
        if (which == 0) return Current().data();
        if (which == 1) return Previous().data();
        return nullptr;
    }

protected:
    // Makes the previous bank current and hands it out to be overwritten.
    Bank& Flip() {
        current_ ^= 1;
        return banks_[current_];
    }
    Bank& Current() { return banks_[current_]; }
    const Bank& Current() const { return banks_[current_]; }
    const Bank& Previous() const { return banks_[current_ ^ 1]; }

private:
    std::array<Bank, 2> banks_{};
    uint32_t current_ = 0;
};

}  // namespace vell
