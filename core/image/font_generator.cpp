#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/image/font_locator.h"
#include "core/image/sized_font_face.h"
#include "core/object/ref_counted.h"
#include "vell/font.h"

namespace vell {
namespace {

// Lines end at a line feed, which is dropped; a final line feed opens no
// empty last line, but two in a row leave an empty line between them.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find(u'\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// Brightness becomes alpha (red counted twice, green not at all, so that
// grey coverage gives its own level), then every pixel takes the colour.
void ApplyColour(const ImageLock& image, const Color& colour) {
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* p = static_cast<uint8_t*>(image.bits) + ptrdiff_t(y) * image.pitch;
        for (int32_t x = 0; x < image.width; ++x, p += 4) {
            p[3] = uint8_t((p[0] + 2 * p[2]) / 3);
            p[0] = colour.blue;
            p[1] = colour.green;
            p[2] = colour.red;
        }
    }
}

constexpr size_t kMaxFaces = 64;

// No texture a device takes is larger on a side (4096 is the common upper
// bound), so a bigger text image could never be drawn; refusing it before
// anything is rasterised keeps a huge font size from costing seconds and
// gigabytes.
constexpr int64_t kMaxImageSide = 4096;

// Faces are opened once per face, size and synthesised style and kept.
class FontGenerator : public RefCounted<IFontGenerator> {
public:
    ~FontGenerator() override {
        faces_.clear();
        if (library_) FT_Done_FreeType(library_);
    }

    bool Initialize() { return FT_Init_FreeType(&library_) == 0; }

    IImageBuffer* Generate(const FontDesc* font, const Color* color, const char16_t* text) override {
        if (!font || !color || !text) return nullptr;
        // A cell or em height past the limit is refused before a face is
        // set to it.
        if (std::abs(int64_t(font->size)) > kMaxImageSide) return nullptr;
        SizedFontFace* face = FaceFor(*font);
        if (!face) return nullptr;
        const std::vector<std::u16string_view> lines = SplitLines(text);
        const int64_t height = int64_t(lines.size()) * face->LineHeight();
        if (height <= 0 || height > kMaxImageSide) return nullptr;
        int32_t width = 0;
        for (std::u16string_view line : lines) width = std::max(width, face->LineWidth(line));
        if (width <= 0 || width > kMaxImageSide) return nullptr;

        IImageBuffer* image = CreateImageBuffer(width, int32_t(height), PIXELFORMAT_A8R8G8B8);
        if (!image) return nullptr;
        const ImageLock& pixels = *image->Lock();
        for (size_t n = 0; n < lines.size(); ++n)
            face->DrawLine(lines[n], pixels, int32_t(n) * face->LineHeight(), font->underline,
                           font->strikeout);
        ApplyColour(pixels, *color);
        image->Unlock();
        return image;
    }

    IImageBuffer* Generate(const FontDesc* font, const Color* color, char16_t character) override {
        const char16_t text[2] = {character, 0};
        return Generate(font, color, text);
    }

private:
    SizedFontFace* FaceFor(const FontDesc& font) {
        const bool mincho = font.face == 1;
        const auto key = std::make_tuple(mincho, font.size, bool(font.bold), bool(font.italic));
        if (auto cached = faces_.find(key); cached != faces_.end()) return cached->second.get();
        std::optional<FontFile>& file = files_[mincho];
        if (!file) file = LocateFontFace(mincho);
        if (!file) return nullptr;
        auto face = SizedFontFace::Open(library_, *file, font.size, font.bold, font.italic);
        if (face && faces_.size() >= kMaxFaces) faces_.clear();
        // A failed size is not remembered: it costs only the attempt.
        return face ? faces_.emplace(key, std::move(face)).first->second.get() : nullptr;
    }

    FT_Library library_ = nullptr;
    std::optional<FontFile> files_[2];
    std::map<std::tuple<bool, int32_t, bool, bool>, std::unique_ptr<SizedFontFace>> faces_;
};

}  // namespace

IFontGenerator* CreateFontGenerator() { return CreateInitialized<FontGenerator, IFontGenerator>(); }

}  // namespace vell
