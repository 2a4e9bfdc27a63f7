#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/host.h"
#include "host/script/native_class.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace brelt {

// What an input class instance owns: its device, or none when it could not
// be made (every query then answers 0 and every command does nothing).
template <class Device>
struct InputObject {
    vell::Ref<Device> device;
};

// The input context new devices are made through; null until the host holds
// its input loader, and then instances get no device.
inline InputContext* ReadyInput() {
    InputContext* input = CurrentInput();
    return input && input->GetLoader() ? input : nullptr;
}

// Any entry pressed, as Keyboard, Joypad and Controller count it.
inline bool AnyEntryPressed(const vell::IInputDevice& device) { return device.GetPressedList(nullptr, 0) > 0; }

// The methods the four input classes share. A method called on anything but
// an instance of the class tagged kTag fails with "Invalid Instance Type".
template <class Device, int* kTag, bool (*kAnyPressed)(const vell::IInputDevice&) = AnyEntryPressed>
class InputMethods {
public:
    static constexpr size_t kCount = 5;

    static constexpr std::array<NativeMethod, kCount> Shared() {
        return {{
            {u"Update", Update},
            {u"IsPushed", Query<&vell::IInputDevice::IsPushed>},
            {u"IsPressed", Query<&vell::IInputDevice::IsPressed>},
            {u"IsAnykey", IsAnykey},
            {u"GetPushedKey", GetPushedKey},
        }};
    }

    // The shared methods followed by the class's own.
    template <size_t N>
    static constexpr std::array<NativeMethod, kCount + N> With(const NativeMethod (&own)[N]) {
        std::array<NativeMethod, kCount + N> methods{};
        const auto shared = Shared();
        for (size_t i = 0; i < kCount; ++i) methods[i] = shared[i];
        for (size_t i = 0; i < N; ++i) methods[kCount + i] = own[i];
        return methods;
    }

    static InputObject<Device>* This(HSQUIRRELVM v) { return GetNative<InputObject<Device>>(v, kTag); }

private:
    static SQInteger Update(HSQUIRRELVM v) {
        InputObject<Device>* object = This(v);
        if (!object) return InstanceError(v);
        if (object->device) object->device->Update();
        return 0;
    }

    template <bool (vell::IInputDevice::*kQuery)(uint32_t) const>
    static SQInteger Query(HSQUIRRELVM v) {
        InputObject<Device>* object = This(v);
        if (!object) return InstanceError(v);
        SQInteger key = 0;
        if (!GetIntegerArgument(v, 2, key)) return ArgumentError(v);
        // Negative keys wrap to invalid indices, which read 0.
        const bool yes = object->device && (object->device.Get()->*kQuery)(static_cast<uint32_t>(key));
        sq_pushinteger(v, yes ? 1 : 0);
        return 1;
    }

    static SQInteger IsAnykey(HSQUIRRELVM v) {
        InputObject<Device>* object = This(v);
        if (!object) return InstanceError(v);
        sq_pushinteger(v, object->device && kAnyPressed(*object->device) ? 1 : 0);
        return 1;
    }

    // The lowest key pressed now, held or new; -1 when none is.
    static SQInteger GetPushedKey(HSQUIRRELVM v) {
        InputObject<Device>* object = This(v);
        if (!object) return InstanceError(v);
        uint32_t key = 0;
        const bool any = object->device && object->device->GetPressedList(&key, 1) > 0;
        sq_pushinteger(v, any ? static_cast<SQInteger>(key) : -1);
        return 1;
    }
};

}  // namespace brelt
