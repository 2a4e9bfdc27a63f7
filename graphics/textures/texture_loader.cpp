/*
 * Makes A8R8G8B8 textures from files, paths, streams or memory. Every CreateTexture overload has
 * the image loader decode its source. FromImage then sizes a texture to the whole image or to a
 * source rectangle and copies the pixels in. TextureLoader stays private to this file;
 * CreateTextureLoader builds it, making a default image loader when none is given.
 */
#include <cstdlib>

#include "core/object/ref_counted.h"
#include "vell/image_loader.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/texture.h"
#include "vell/texture_loader.h"

namespace vell {

namespace {

class TextureLoader : public RefCounted<ITextureLoader> {
public:
    // Overloads that take a rectangle pass its address, so FromImage copies only that region. A
    // null file or stream, or an uninitialized loader, returns null before anything is decoded.
    ITexture* CreateTexture(IFile* file, const Rect2D<int32_t>& source) override {
        return IsValid() && file ? FromImage(imageLoader_->Load(file), &source) : nullptr;
    }
    ITexture* CreateTexture(IFile* file) override {
        return IsValid() && file ? FromImage(imageLoader_->Load(file), nullptr) : nullptr;
    }
    ITexture* CreateTexture(const char16_t* path, const Rect2D<int32_t>& source) override {
        return IsValid() ? FromImage(imageLoader_->Load(path), &source) : nullptr;
    }
    ITexture* CreateTexture(const char16_t* path) override {
        return IsValid() ? FromImage(imageLoader_->Load(path), nullptr) : nullptr;
    }
    ITexture* CreateTexture(IInputStream* stream, const Rect2D<int32_t>& source) override {
        return IsValid() && stream ? FromImage(imageLoader_->Load(stream), &source) : nullptr;
    }
    ITexture* CreateTexture(IInputStream* stream) override {
        return IsValid() && stream ? FromImage(imageLoader_->Load(stream), nullptr) : nullptr;
    }
    ITexture* CreateTexture(const void* data, uint32_t size, const Rect2D<int32_t>& source) override {
        return IsValid() ? FromImage(imageLoader_->Load(data, size), &source) : nullptr;
    }
    ITexture* CreateTexture(const void* data, uint32_t size) override {
        return IsValid() ? FromImage(imageLoader_->Load(data, size), nullptr) : nullptr;
    }

    bool SetImageLoader(IImageLoader* loader) override {
        if (!loader) return false;
        imageLoader_ = Ref<IImageLoader>::Share(loader);
        return true;
    }
    IImageLoader* GetImageLoader() override { return imageLoader_.Get(); }

    bool Initialize(IRenderer* renderer, IImageLoader* imageLoader) {
        // Finalize runs first, so a failed call leaves the loader invalid instead of holding the
        // previous renderer and image loader.
        Finalize();
        if (!renderer || !imageLoader) return false;
        renderer_ = Ref<IRenderer>::Share(renderer);
        imageLoader_ = Ref<IImageLoader>::Share(imageLoader);
        return true;
    }
    void Finalize() {
        imageLoader_.Reset();
        renderer_.Reset();
    }
    bool IsValid() const { return renderer_ && imageLoader_; }

private:
    // Takes over the decoded image's reference.
    ITexture* FromImage(IImageBuffer* decoded, const Rect2D<int32_t>* source) {
        auto image = Ref<IImageBuffer>::Adopt(decoded);
        if (!image) return nullptr;
        Size2D<int32_t> size = image->GetSize();
        // The size comes from the rectangle alone and ignores its orientation: left 10 and right 2
        // give a width of 8.
        if (source) size = {std::abs(source->right - source->left), std::abs(source->bottom - source->top)};
        ITexture* texture = renderer_->CreateTexture(size, PIXELFORMAT_A8R8G8B8);
        if (!texture) return nullptr;
        // A failed lock or copy leaves the texture unwritten, not missing.
        if (ImageLock* lock = texture->Lock()) {
            // The rectangle overload copies just that region into the texture, whose size was
            // taken from the rectangle above.
            source ? image->CopyTo(lock, *source) : image->CopyTo(lock);
            texture->Unlock();
        }
        return texture;
    }

    Ref<IRenderer> renderer_;
    Ref<IImageLoader> imageLoader_;
};

}  // namespace

VELL_API ITextureLoader* CreateTextureLoader(IRenderer* renderer, IImageLoader* imageLoader) {
    // A loader made here is adopted, so its only reference is dropped on return. A loader the
    // caller passes is shared instead.
    Ref<IImageLoader> loader = imageLoader ? Ref<IImageLoader>::Share(imageLoader)
                                           : Ref<IImageLoader>::Adopt(CreateImageLoader());
    return CreateInitialized<TextureLoader, ITextureLoader>(renderer, loader.Get());
}

}  // namespace vell
