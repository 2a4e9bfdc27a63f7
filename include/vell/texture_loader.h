#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

class IFile;
class IImageLoader;
class IInputStream;
class IRenderer;
class ITexture;

// Decodes images into new A8R8G8B8 textures; each CreateTexture returns a
// new reference or null. A source rectangle picks the part of the image
// that goes to the texture's top-left corner (a reversed one mirrors it).
class ITextureLoader {
public:
    virtual ~ITextureLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual ITexture* CreateTexture(IFile* file, const Rect2D<int32_t>& source) = 0;
    virtual ITexture* CreateTexture(IFile* file) = 0;
    virtual ITexture* CreateTexture(const char16_t* path, const Rect2D<int32_t>& source) = 0;
    virtual ITexture* CreateTexture(const char16_t* path) = 0;
    virtual ITexture* CreateTexture(IInputStream* stream, const Rect2D<int32_t>& source) = 0;
    virtual ITexture* CreateTexture(IInputStream* stream) = 0;
    virtual ITexture* CreateTexture(const void* data, uint32_t size, const Rect2D<int32_t>& source) = 0;
    virtual ITexture* CreateTexture(const void* data, uint32_t size) = 0;
    // False for null.
    virtual bool SetImageLoader(IImageLoader* loader) = 0;
    // Borrowed.
    virtual IImageLoader* GetImageLoader() = 0;
};

// A null image loader stands for the default one.
VELL_API ITextureLoader* CreateTextureLoader(IRenderer* renderer, IImageLoader* imageLoader);

}  // namespace vell
