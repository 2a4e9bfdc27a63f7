#pragma once

#include <compare>
#include <cstdint>
#include <list>
#include <map>

#include "vell/font.h"
#include "vell/ref.h"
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

// Glyph textures by character and font, each held once, with their order of
// use (most recent first) for eviction beyond the entry limit.
class GlyphCache {
public:
    // Borrowed, or null; a hit becomes the most recently used entry.
    ITexture* Find(const GlyphKey& key);
    // Keeps one reference; makes room first by evicting the least recently used.
    void Insert(const GlyphKey& key, ITexture* texture);
    uint32_t GetCount() const { return static_cast<uint32_t>(entries_.size()); }

private:
    struct Entry {
        Ref<ITexture> texture;
        std::list<GlyphKey>::iterator use;
    };

    // Fixed: in practice nothing is ever evicted.
    uint32_t limit_ = 0xFFFFFFFF;
    std::map<GlyphKey, Entry> entries_;
    std::list<GlyphKey> order_;
};

}  // namespace vell
