/*
 * Declares the factory that renders glyphs and strings into textures. Initialize stores shared
 * references to a renderer and a generator, and IsValid needs both. SetFontGenerator swaps only
 * the generator and rejects null.
 */
#pragma once

#include "core/object/ref_counted.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/text_drawer.h"

namespace vell {

class FontFactory : public RefCounted<IFontFactory> {
public:
    ITexture* CreateTexture(const char16_t* text, const FontDesc& font) override;
    ITexture* CreateTexture(char16_t character, const FontDesc& font) override;
    bool SetFontGenerator(IFontGenerator* generator) override;
    IFontGenerator* GetFontGenerator() override { return generator_.Get(); }

    bool Initialize(IRenderer* renderer, IFontGenerator* generator);
    void Finalize();
    bool IsValid() const { return renderer_ && generator_; }

private:
    // Uploads the generator's image (released here) into a new texture.
    ITexture* TextureFromImage(IImageBuffer* image);

    Ref<IRenderer> renderer_;
    Ref<IFontGenerator> generator_;
};

}  // namespace vell
