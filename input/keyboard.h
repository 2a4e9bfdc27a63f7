/*
 * Declares three keyboard devices: Keyboard fills its banks from an InputSource, NullKeyboard
 * reports nothing for every query, and Keyboard2 forwards each query to a wrapped keyboard while
 * gating its Update on window focus. Keyboard needs Initialize before Update, since its source
 * starts null.
 */
#pragma once

#include <bitset>

#include "core/object/ref_counted.h"
#include "input/device_banks.h"
#include "input/input_source.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {

// The 101 keys as the source reports them; a held key reads 128.
class Keyboard final : public DeviceBanks<IKeyboard, kKeyCount> {
public:
    // Keeps the source and returns whether it has a keyboard.
    bool Initialize(InputSource& source);
    bool Update() override;
    bool IsConnected() const override { return true; }

private:
    InputSource* source_ = nullptr;
    // Filled by ReadKeys on each Update, then copied into the flipped bank.
    std::bitset<kKeyCount> held_;
};

// A keyboard that never reports anything.
class NullKeyboard final : public RefCounted<IKeyboard> {
public:
    void Clear() override {}
    bool Update() override { return false; }
    bool IsConnected() const override { return false; }
    bool IsValidIndex(uint32_t) const override { return false; }
    bool IsPushed(uint32_t) const override { return false; }
    bool IsPressed(uint32_t) const override { return false; }
    int32_t GetValue(uint32_t) const override { return 0; }
    int32_t GetPressedList(uint32_t*, uint32_t) const override { return 0; }
    // A count of 0 agrees with IsValidIndex refusing every index.
    int32_t GetCount() const override { return 0; }
    const int32_t* GetStateArray(int32_t) const override { return nullptr; }
};

// Wraps a keyboard and reads all zero while its window lacks keyboard focus.
class Keyboard2 final : public RefCounted<IKeyboard> {
public:
    // Every method dereferences inner, so it must not be null; CreateKeyboard passes a
    // NullKeyboard in its place.
    Keyboard2(InputSource& source, void* window, Ref<IKeyboard> inner)
        : source_(source), window_(window), inner_(std::move(inner)) {}

    // Clear reaches the inner banks, so both read zero until the next focused Update.
    void Clear() override { inner_->Clear(); }
    bool Update() override;
    bool IsConnected() const override { return inner_->IsConnected(); }
    bool IsValidIndex(uint32_t index) const override { return inner_->IsValidIndex(index); }
    bool IsPushed(uint32_t index) const override { return inner_->IsPushed(index); }
    bool IsPressed(uint32_t index) const override { return inner_->IsPressed(index); }
    int32_t GetValue(uint32_t index) const override { return inner_->GetValue(index); }
    int32_t GetPressedList(uint32_t* values, uint32_t capacity) const override {
        return inner_->GetPressedList(values, capacity);
    }
    int32_t GetCount() const override { return inner_->GetCount(); }
    const int32_t* GetStateArray(int32_t which) const override { return inner_->GetStateArray(which); }

private:
    InputSource& source_;
    void* window_;
    Ref<IKeyboard> inner_;
};

}  // namespace vell
