#pragma once

#include "core/object/ref_counted.h"
#include "graphics/text/glyph_cache.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/sprite.h"
#include "vell/text_drawer.h"

namespace vell {

// Lays text out glyph by glyph and draws it through a sprite drawer of its
// own, so text is batched and rendered like sprites.
class Font2D : public RefCounted<IFont2D> {
public:
    bool DrawString(const char16_t* text, const Point2D<int32_t>& position, const FontDesc& font,
                    const Color& color, uint32_t count) override;
    bool DrawString(const char16_t* text, const Point2D<int32_t>& position, uint32_t count) override;
    bool DrawRotateString(const char16_t* text, const Point2D<int32_t>& position, float angle,
                          const FontDesc& font, const Color& color, uint32_t count) override;
    bool DrawRotateString(const char16_t* text, const Point2D<int32_t>& position, float angle,
                          uint32_t count) override;
    void SetColor(const Color& color) override { color_ = color; }
    void SetFont(const FontDesc& font) override { font_ = font; }
    Color GetColor() override { return color_; }
    FontDesc GetFont() override { return font_; }
    IRenderer* GetRenderer() override { return renderer_.Get(); }
    bool Clear() override { return sprite_ && sprite_->Clear(); }
    bool Commit() override { return sprite_ && sprite_->Commit(); }
    bool Render() override { return sprite_ && sprite_->Render(); }

    // The glyph cache outlives Finalize and Initialize.
    bool Initialize(IRenderer* renderer);
    void Finalize();
    bool IsValid() const { return renderer_ && factory_ && sprite_; }
    // Borrowed.
    ISprite2D* GetSprite() const { return sprite_.Get(); }
    IFontFactory* GetFontFactory() const { return factory_.Get(); }
    const GlyphCache& GetGlyphCache() const { return cache_; }

private:
    // Borrowed from the cache; null when the glyph cannot be made.
    ITexture* LookUpGlyph(char16_t character, const FontDesc& font);

    Ref<IRenderer> renderer_;
    Ref<IFontFactory> factory_;
    Ref<ISprite2D> sprite_;
    Color color_{255, 255, 255, 255};
    FontDesc font_{0, 25, 0, 0, 0, 0};
    GlyphCache cache_;
};

}  // namespace vell
