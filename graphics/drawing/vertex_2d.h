#pragma once

#include <cstdint>

#include "graphics/renderer/fixed_function.h"
#include "vell/types.h"
#include "vell/vertex_buffer.h"

namespace vell {

// The two vertex layouts of the 2D drawers. Positions are pixels of the
// render target, already transformed: rhw is always 1.

// Sprites and text, 28 bytes.
struct TexturedVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
static_assert(sizeof(TexturedVertex) == 28);

// Filled shapes and lines, 20 bytes.
struct ColoredVertex {
    float x, y, z, rhw;
    Color color;
};
static_assert(sizeof(ColoredVertex) == 20);

inline constexpr VertexElement kTexturedLayout[] = {
    {0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {20, ELEMENT_TEXCOORD2, 0}, {0, 0, 0}};
inline constexpr VertexElement kColoredLayout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {0, 0, 0}};

inline constexpr uint32_t kTexturedFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;  // 0x144
inline constexpr uint32_t kColoredFvf = FVF_XYZRHW | FVF_DIFFUSE;              // 0x44

// Room every drawer's vertex array starts with.
inline constexpr uint32_t kInitialVertexCapacity = 60;

}  // namespace vell
