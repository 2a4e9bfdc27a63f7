/*
 * Turns a string or a single character into a texture. The font generator renders a white image in
 * the requested font, and TextureFromImage copies that image into a new A8R8G8B8 texture made by
 * the renderer. Both CreateTexture calls return null until Initialize has stored a renderer and a
 * generator. CreateFontFactory makes a generator of its own when the caller passes none.
 */
#include "graphics/text/font_factory.h"

#include "vell/texture.h"

namespace vell {

namespace {

// Glyphs are made white; drawing gives them their colour.
constexpr Color kWhite{255, 255, 255, 255};

}  // namespace

bool FontFactory::Initialize(IRenderer* renderer, IFontGenerator* generator) {
    // Finalize runs first, so a failed call leaves the factory invalid instead of holding the
    // previous renderer and generator.
    Finalize();
    if (!renderer || !generator) return false;
    renderer_ = Ref<IRenderer>::Share(renderer);
    generator_ = Ref<IFontGenerator>::Share(generator);
    return true;
}

void FontFactory::Finalize() {
    generator_.Reset();
    renderer_.Reset();
}

bool FontFactory::SetFontGenerator(IFontGenerator* generator) {
    if (!generator) return false;
    generator_ = Ref<IFontGenerator>::Share(generator);
    return true;
}

ITexture* FontFactory::CreateTexture(const char16_t* text, const FontDesc& font) {
    if (!IsValid() || !text) return nullptr;
    return TextureFromImage(generator_->Generate(&font, &kWhite, text));
}

ITexture* FontFactory::CreateTexture(char16_t character, const FontDesc& font) {
    if (!IsValid()) return nullptr;
    return TextureFromImage(generator_->Generate(&font, &kWhite, character));
}

ITexture* FontFactory::TextureFromImage(IImageBuffer* generated) {
    // Adopt takes over the generator's reference, so the image is released on every return path,
    // including when no texture can be made.
    auto image = Ref<IImageBuffer>::Adopt(generated);
    if (!image) return nullptr;
    ITexture* texture = renderer_->CreateTexture(image->GetSize(), PIXELFORMAT_A8R8G8B8);
    if (!texture) return nullptr;
    // When the lock fails, the texture is still returned, with its contents unwritten.
    if (ImageLock* lock = texture->Lock()) {
        image->CopyTo(lock);
        texture->Unlock();
    }
    return texture;
}

IFontFactory* CreateFontFactory(IRenderer* renderer, IFontGenerator* generator) {
    Ref<IFontGenerator> own;
    if (!generator) {
        // While this call runs, own keeps the generator made here alive and then drops its
        // reference on return; FontFactory::Initialize takes its own shared reference to whatever
        // generator it is given.
        own = Ref<IFontGenerator>::Adopt(CreateFontGenerator());
        generator = own.Get();
    }
    return CreateInitialized<FontFactory, IFontFactory>(renderer, generator);
}

}  // namespace vell
