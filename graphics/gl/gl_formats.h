#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "graphics/renderer/device.h"

namespace vell {

struct GlFormat {
    GLenum internalFormat;  // 0: not a colour format
    GLenum format;
    GLenum type;
    uint32_t bytesPerPixel;
};

// Memory layouts as the engine's pixel formats lay them out (blue first).
inline GlFormat ToGlFormat(DeviceFormat format) {
    switch (format) {
        case DeviceFormat::R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
        case DeviceFormat::R8G8B8: return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3};
        case DeviceFormat::X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
        case DeviceFormat::A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
        default: return {0, 0, 0, 0};
    }
}

inline GLenum ToGlDepthFormat(DeviceFormat format) {
    switch (format) {
        case DeviceFormat::D16: return GL_DEPTH_COMPONENT16;
        case DeviceFormat::D32: return GL_DEPTH_COMPONENT32;
        default: return 0;
    }
}

// Rows padded to 4 bytes, which is also GL's default (un)pack alignment.
inline uint32_t PitchOf(uint32_t width, uint32_t bytesPerPixel) {
    return (width * bytesPerPixel + 3) & ~3u;
}

}  // namespace vell
