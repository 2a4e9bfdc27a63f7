/*
 * Opens one FreeType face and sizes it once in Open, before any glyph is loaded, from the OS/2
 * Windows metrics or else the face's ascender and descender. It caches each code point's advance
 * the first time a glyph loads. LineWidth sums the cached advances. DrawLine renders each glyph's
 * grey coverage into a 4-byte-per-pixel image at a pen that moves by those same advances, then
 * draws the underline and strike-out bars across the width the pen covered.
 */
#include "core/image/sized_font_face.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vell {
namespace {

// Code points of UTF-16 text; a lone surrogate stands for itself.
template <class Fn>
void ForEachCodePoint(std::u16string_view text, Fn fn) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600. A high surrogate at the end, or one followed by anything else,
        // is passed on as itself.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        fn(c);
    }
}

int32_t Round(double value) { return int32_t(std::lround(value)); }

void FillBar(const ImageLock& image, int32_t width, int32_t top, int32_t thickness) {
    // Rows and width are clipped to the image. Each pixel is taken as 4 bytes, and only its first
    // three are set.
    const int32_t first = std::max(top, 0);
    const int32_t last = std::min(top + thickness, image.height);
    width = std::min(width, image.width);
    for (int32_t y = first; y < last; ++y) {
        uint8_t* p = static_cast<uint8_t*>(image.bits) + ptrdiff_t(y) * image.pitch;
        for (int32_t x = 0; x < width; ++x, p += 4) p[0] = p[1] = p[2] = 255;
    }
}

// Overlapping glyphs keep the stronger coverage.
void BlitCoverage(const FT_Bitmap& bitmap, const ImageLock& image, int32_t left, int32_t top) {
    // Bitmaps in any other pixel mode, such as monochrome, are not drawn.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    for (int32_t row = 0; row < int32_t(bitmap.rows); ++row) {
        const int32_t y = top + row;
        if (y < 0 || y >= image.height) continue;
        const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        uint8_t* dst = static_cast<uint8_t*>(image.bits) + ptrdiff_t(y) * image.pitch;
        for (int32_t col = 0; col < int32_t(bitmap.width); ++col) {
            const int32_t x = left + col;
            if (x < 0 || x >= image.width) continue;
            uint8_t* p = dst + ptrdiff_t(x) * 4;
            // Only p[0] is compared, because all three colour bytes always hold the same coverage.
            const uint8_t coverage = std::max(p[0], src[col]);
            p[0] = p[1] = p[2] = coverage;
        }
    }
}

}  // namespace

std::unique_ptr<SizedFontFace> SizedFontFace::Open(FT_Library library, const FontFile& file,
                                                   int32_t size, bool bold, bool italic) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
    std::unique_ptr<SizedFontFace> sized(new SizedFontFace(face, bold, italic));
    // Returning null here destroys sized, whose destructor frees the face.
    if (!FT_IS_SCALABLE(face) || !sized->SetSize(size)) return nullptr;
    return sized;
}

SizedFontFace::~SizedFontFace() { FT_Done_Face(face_); }

// As the platform did: a positive size is the cell height measured by the
// font's Windows ascent and descent, a negative one the em height.
bool SizedFontFace::SetSize(int32_t size) {
    if (size == 0) return false;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // An OS/2 table with version 0xFFFF, or with a zero Windows ascent plus descent, is not used.
    const bool windowsMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
    const double ascent = windowsMetrics ? os2->usWinAscent : face_->ascender;
    const double descent = windowsMetrics ? os2->usWinDescent : -face_->descender;
    const double unitsPerEm = face_->units_per_EM;
    if (ascent + descent <= 0 || unitsPerEm <= 0) return false;
    // With size 20, ascent 1854, descent 434 and 2048 units per em: em = 20 * 2048 / 2288 ≈ 17.90,
    // set as 1146 in 26.6 units; ascent_ = round(16.21) = 16 and cellHeight_ = 20.
    const double em = size > 0 ? size * unitsPerEm / (ascent + descent) : -double(size);
    if (FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72) != 0) return false;
    const double scale = em / unitsPerEm;
    ascent_ = Round(ascent * scale);
    cellHeight_ = size > 0 ? size : ascent_ + Round(descent * scale);

    // FreeType gives the underline's centre; the strike-out position is the
    // top of its stroke.
    const int32_t underlineThickness = std::max(1, Round(face_->underline_thickness * scale));
    // FreeType's underline position is upward-positive, so it is negated. Half the thickness is
    // then subtracted to move from the bar's centre to its top.
    underline_ = {Round(-face_->underline_position * scale) - underlineThickness / 2, underlineThickness};
    if (windowsMetrics && os2->yStrikeoutSize > 0)
        strikeout_ = {-Round(os2->yStrikeoutPosition * scale),
                      std::max(1, Round(os2->yStrikeoutSize * scale))};
    else
        strikeout_ = {-ascent_ / 3, underlineThickness};
    return true;
}

bool SizedFontFace::LoadGlyph(char32_t code) {
    // Outlines only, so that every size is anti-aliased alike.
    if (FT_Load_Char(face_, code, FT_LOAD_NO_BITMAP) != 0) return false;
    // The glyph is changed in its slot before the advance is read, so the cached advance comes
    // from the synthesised glyph.
    if (bold_) FT_GlyphSlot_Embolden(face_->glyph);
    if (italic_) FT_GlyphSlot_Oblique(face_->glyph);
    // The advance is 26.6 fixed point, hence the division by 64. try_emplace keeps the first value
    // cached for a code point.
    advances_.try_emplace(code, Round(face_->glyph->advance.x / 64.0));
    return true;
}

int32_t SizedFontFace::Advance(char32_t code) {
    if (auto known = advances_.find(code); known != advances_.end()) return known->second;
    // A glyph that fails to load counts as 0 and is not cached, so it is tried again on every
    // call.
    return LoadGlyph(code) ? advances_[code] : 0;
}

int32_t SizedFontFace::LineWidth(std::u16string_view line) {
    int64_t width = 0;
    ForEachCodePoint(line, [&](char32_t c) { width += Advance(c); });
    return int32_t(std::min<int64_t>(width, INT32_MAX));
}

void SizedFontFace::DrawLine(std::u16string_view line, const ImageLock& image, int32_t top,
                             bool underline, bool strikeout) {
    const int32_t baseline = top + ascent_;
    int32_t pen = 0;
    ForEachCodePoint(line, [&](char32_t c) {
        // A character that cannot be loaded neither draws nor moves the pen, which agrees with its
        // zero width in LineWidth.
        if (!LoadGlyph(c)) return;
        FT_GlyphSlot slot = face_->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0)
            BlitCoverage(slot->bitmap, image, pen + slot->bitmap_left, baseline - slot->bitmap_top);
        // A glyph whose render fails still moves the pen. Its advance is cached because LoadGlyph
        // succeeded.
        pen += advances_[c];
    });
    if (underline) FillBar(image, pen, baseline + underline_.top, underline_.thickness);
    if (strikeout) FillBar(image, pen, baseline + strikeout_.top, strikeout_.thickness);
}

}  // namespace vell
