#pragma once

#include <compare>
#include <cstdint>

#include "core/object/lru_cache.h"
#include "vell/font.h"
#include "vell/texture.h"

namespace vell {

// Compared field by field in declaration order.
struct GlyphKey {
    uint16_t character;
    int32_t face;
    int32_t size;
    uint8_t bold;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeout;

    GlyphKey(char16_t c, const FontDesc& f)
        : character(c), face(f.face), size(f.size), bold(f.bold), italic(f.italic), underline(f.underline),
          strikeout(f.strikeout) {}
    auto operator<=>(const GlyphKey&) const = default;
};

// Glyph textures by character and font, evicted least recently used beyond an
// entry limit that is never reached in practice.
using GlyphCache = LruCache<GlyphKey, ITexture, WeighOne<ITexture>>;

}  // namespace vell
