#pragma once

#include <cstdint>

#include "vell/types.h"

namespace vell {

// Whoever presents a back buffer scaled into the host's window records the
// back buffer's size on that window (SDL_SetWindowData under this name), so
// that input can report the cursor in back-buffer coordinates. The value
// carries the size itself rather than pointing at it, so it cannot dangle.
inline constexpr const char* kBackBufferSizeWindowData = "vell.back_buffer_size";

inline void* EncodeBackBufferSize(Size2D<int32_t> size) {
    return reinterpret_cast<void*>((static_cast<uintptr_t>(size.width & 0xFFFF) << 16) |
                                   static_cast<uintptr_t>(size.height & 0xFFFF));
}

inline Size2D<int32_t> DecodeBackBufferSize(void* value) {
    const auto bits = reinterpret_cast<uintptr_t>(value);
    return {static_cast<int32_t>((bits >> 16) & 0xFFFF), static_cast<int32_t>(bits & 0xFFFF)};
}

}  // namespace vell
