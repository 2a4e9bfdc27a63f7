#pragma once

#include <cstdint>

#include "graphics/renderer/device.h"
#include "vell/image.h"

namespace vell {

// The device format of each pixel format; UNKNOWN for values outside 1-4.
inline DeviceFormat ToDeviceFormat(PixelFormat format) {
    switch (format) {
        case PIXELFORMAT_R5G6B5: return DeviceFormat::R5G6B5;
        case PIXELFORMAT_R8G8B8: return DeviceFormat::R8G8B8;
        case PIXELFORMAT_X8R8G8B8: return DeviceFormat::X8R8G8B8;
        case PIXELFORMAT_A8R8G8B8: return DeviceFormat::A8R8G8B8;
        default: return DeviceFormat::UNKNOWN;
    }
}

// The smallest power of two not below size, at least 1; 0 when it does not
// fit in 32 bits.
inline uint32_t PowerOfTwoAtLeast(uint32_t size) {
    uint32_t p = 1;
    while (p != 0 && p < size) p <<= 1;
    return p;
}

}  // namespace vell
