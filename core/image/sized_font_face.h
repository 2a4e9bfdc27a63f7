#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/image/font_locator.h"
#include "vell/image.h"

namespace vell {

// One font file opened at one pixel size and style (bold and italic are
// synthesised), with the metrics lines are laid out by.
class SizedFontFace {
public:
    // size as the font description gives it: positive is the cell height
    // (ascent + descent), negative the em height. Null if the file cannot be
    // opened at that size.
    static std::unique_ptr<SizedFontFace> Open(FT_Library library, const FontFile& file,
                                               int32_t size, bool bold, bool italic);
    ~SizedFontFace();
    SizedFontFace(const SizedFontFace&) = delete;
    SizedFontFace& operator=(const SizedFontFace&) = delete;

    // Lines are stacked by this height.
    int32_t LineHeight() const { return cellHeight_; }
    // The sum of the advances of the line's characters.
    int32_t LineWidth(std::u16string_view line);
    // Draws the line anti-aliased, white on black (blue = green = red =
    // coverage), its cell's top at row top; glyphs outside the image are cut.
    void DrawLine(std::u16string_view line, const ImageLock& image, int32_t top, bool underline,
                  bool strikeout);

private:
    SizedFontFace(FT_Face face, bool bold, bool italic) : face_(face), bold_(bold), italic_(italic) {}
    bool SetSize(int32_t size);
    bool LoadGlyph(char32_t code);
    int32_t Advance(char32_t code);

    // A horizontal bar of full coverage, rows [top, top + thickness).
    struct Bar {
        int32_t top;  // from the baseline, downwards positive
        int32_t thickness;
    };

    FT_Face face_;
    bool bold_;
    bool italic_;
    int32_t ascent_ = 0;
    int32_t cellHeight_ = 0;
    Bar underline_{};
    Bar strikeout_{};
    std::unordered_map<char32_t, int32_t> advances_;
};

}  // namespace vell
