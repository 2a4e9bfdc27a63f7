#pragma once

#include <cstdint>

namespace vell {

// Fixed-function vertex format codes and texture stage states, in the
// conventional device numbering.
constexpr uint32_t FVF_XYZRHW = 0x004;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_TEX1 = 0x100;

enum class TextureStageState : uint32_t {
    COLOR_OP = 1,
    COLOR_ARG1 = 2,
    COLOR_ARG2 = 3,
    ALPHA_OP = 4,
    ALPHA_ARG1 = 5,
    ALPHA_ARG2 = 6,
};
enum TextureOp : uint32_t {
    TEXTUREOP_DISABLE = 1,
    TEXTUREOP_SELECT_ARG1 = 2,
    TEXTUREOP_SELECT_ARG2 = 3,
    TEXTUREOP_MODULATE = 4,
};
enum TextureArg : uint32_t {
    TEXTUREARG_DIFFUSE = 0,
    TEXTUREARG_CURRENT = 1,
    TEXTUREARG_TEXTURE = 2,
};

}  // namespace vell
