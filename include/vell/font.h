#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/image.h"
#include "vell/types.h"

namespace vell {

// Which face, how large and which styles to draw text with.
struct FontDesc {
    int32_t face = 0;  // 1: the mincho (serif) face; anything else: the gothic (sans) face
    int32_t size = 0;  // pixels; positive: cell height (ascent + descent), negative: em height
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;
};

// Rasterises text into a new PIXELFORMAT_A8R8G8B8 image (owned by the
// caller): every pixel has the colour's blue, green and red, and the glyph
// coverage is the alpha. Lines break at line feeds; null when the text has
// no extent.
class IFontGenerator {
public:
    virtual ~IFontGenerator() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual IImageBuffer* Generate(const FontDesc* font, const Color* color,
                                   const char16_t* text) = 0;
    virtual IImageBuffer* Generate(const FontDesc* font, const Color* color,
                                   char16_t character) = 0;
};

VELL_API IFontGenerator* CreateFontGenerator();

}  // namespace vell
