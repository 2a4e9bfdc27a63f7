/*
 * Draws UTF-16 text as a row of rotated sprites, one glyph texture per character, made by a font
 * factory and cached by character and font. DrawRotateString walks the text with a pen that
 * advances along the angle's direction and jumps to a new line along the perpendicular. The other
 * draw methods pass angle 0 or the stored font and color.
 */
#include "graphics/text/font_2d.h"

#include <cmath>

#include "graphics/drawing/geometry_2d.h"
#include "vell/texture.h"

namespace vell {

namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kSpace = 32;
// Lines run perpendicular to the baseline.
constexpr float kQuarterTurn = 1.570796f;

}  // namespace

bool Font2D::Initialize(IRenderer* renderer) {
    Finalize();
    if (!renderer) return false;
    // Each text drawer has a generator of its own.
    auto factory = Ref<IFontFactory>::Adopt(CreateFontFactory(renderer, nullptr));
    auto sprite = Ref<ISprite2D>::Adopt(CreateSprite2D(renderer));
    // Members are set only after both objects exist. Finalize has already run, so a failure leaves
    // the drawer uninitialized.
    if (!factory || !sprite) return false;
    renderer_ = Ref<IRenderer>::Share(renderer);
    factory_ = std::move(factory);
    sprite_ = std::move(sprite);
    return true;
}

void Font2D::Finalize() {
    sprite_.Reset();
    factory_.Reset();
    renderer_.Reset();
}

ITexture* Font2D::LookUpGlyph(char16_t character, const FontDesc& font) {
    // The terminator, tab and line feed are measured as a space.
    if (character == 0 || character == kTab || character == kLineFeed) character = kSpace;
    const GlyphKey key(character, font);
    if (ITexture* cached = cache_.Find(key)) return cached;
    // A glyph the factory cannot make fails the lookup and is not cached, so it is tried again
    // next time.
    auto made = Ref<ITexture>::Adopt(factory_->CreateTexture(character, font));
    if (!made) return nullptr;
    cache_.Insert(key, made.Get());
    return made.Get();
}

bool Font2D::DrawRotateString(const char16_t* text, const Point2D<int32_t>& position, float angle,
                              const FontDesc& font, const Color& color, uint32_t count) {
    if (!IsValid() || !text) return false;
    const float ca = std::cos(angle);
    const float sa = std::sin(angle);
    const float cb = std::cos(angle + kQuarterTurn);
    const float sb = std::sin(angle + kQuarterTurn);
    const auto originX = static_cast<float>(position.x);
    const auto originY = static_cast<float>(position.y);
    float penX = originX;
    float penY = originY;
    int32_t line = 1;
    // At most count characters are read; a 0 ends the text earlier.
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t character = text[i];
        ITexture* glyph = LookUpGlyph(character, font);
        if (!glyph) return false;
        // The size is taken before the checks below, so a tab advances by the width of the space
        // glyph and a line feed steps by its height.
        const Size2D<int32_t> size = glyph->GetSize();
        const auto w = static_cast<float>(size.width);
        const auto h = static_cast<float>(size.height);
        if (character == 0) break;
        if (character == kLineFeed) {
            // Lines are counted from the position given, not from the pen.
            const auto n = static_cast<float>(line);
            // For example, at angle 0 cb is about 0 and sb is 1, so with a glyph height of 16 the
            // second line starts at originY + 16 and the third at originY + 32, straight below the
            // origin.
            penX = static_cast<float>(TruncateToInt(originX + h * cb * n));
            penY = static_cast<float>(TruncateToInt(originY + h * sb * n));
            ++line;
        } else if (character == kTab) {
            // A tab is four space widths along the baseline.
            penX += 4.0f * w * ca;
            penY += 4.0f * w * sa;
        } else {
            sprite_->SetTexture(glyph);
            sprite_->DrawRotate({TruncateToInt(penX), TruncateToInt(penY)}, angle, color);
            // The pen keeps its fractional position; only the drawn point goes through
            // TruncateToInt.
            penX += w * ca;
            penY += w * sa;
        }
    }
    return true;
}

bool Font2D::DrawRotateString(const char16_t* text, const Point2D<int32_t>& position, float angle,
                              uint32_t count) {
    return DrawRotateString(text, position, angle, font_, color_, count);
}

bool Font2D::DrawString(const char16_t* text, const Point2D<int32_t>& position, const FontDesc& font,
                        const Color& color, uint32_t count) {
    return DrawRotateString(text, position, 0.0f, font, color, count);
}

bool Font2D::DrawString(const char16_t* text, const Point2D<int32_t>& position, uint32_t count) {
    return DrawString(text, position, font_, color_, count);
}

IFont2D* CreateFont2D(IRenderer* renderer) { return CreateInitialized<Font2D, IFont2D>(renderer); }

}  // namespace vell
