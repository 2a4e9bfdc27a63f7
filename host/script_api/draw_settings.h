#pragma once

#include <array>
#include <cstdint>

#include "host/graphics_context.h"
#include "host/script/native_class.h"
#include "vell/types.h"

namespace brelt {

inline constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// What every drawing class keeps: its colour (0xAARRGGBB) and the depth of
// the layer it draws into.
struct DrawSettings {
    uint32_t color = kOpaqueWhite;
    int32_t z = 0;

    vell::Color DeviceColor() const;
    // Null without a renderer and for a depth outside 0..4: such drawing
    // calls draw nothing.
    const DrawLayer* Layer() const;
};

// Alpha, red, green, blue, each cut to its low 8 bits.
bool GetColorArguments(HSQUIRRELVM v, uint32_t& color);

// The methods every drawing class shares; T keeps `DrawSettings settings`.
template <class T, int* kTag>
SQInteger SetColorMethod(HSQUIRRELVM v) {
    T* object = GetNative<T>(v, kTag);
    if (!object) return InstanceError(v);
    if (!GetColorArguments(v, object->settings.color)) return ArgumentError(v);
    return 0;
}

template <class T, int* kTag>
SQInteger SetZMethod(HSQUIRRELVM v) {
    T* object = GetNative<T>(v, kTag);
    if (!object) return InstanceError(v);
    SQInteger z = 0;
    if (!GetIntegerArgument(v, 2, z)) return ArgumentError(v);
    object->settings.z = z;
    return 0;
}

template <class T, int* kTag>
SQInteger GetZMethod(HSQUIRRELVM v) {
    T* object = GetNative<T>(v, kTag);
    if (!object) return InstanceError(v);
    sq_pushinteger(v, object->settings.z);
    return 1;
}

}  // namespace brelt
