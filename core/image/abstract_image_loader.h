#pragma once

#include "core/object/ref_counted.h"
#include "vell/image_loader.h"

namespace vell {

// Reduces every Load form to LoadFromMemory, which each format supplies.
class AbstractImageLoader : public RefCounted<IImageLoader> {
public:
    IImageBuffer* Load(IFile* file) override;
    IImageBuffer* Load(const char16_t* path) override;
    IImageBuffer* Load(const void* data, uint32_t size) override;
    IImageBuffer* Load(IInputStream* stream) override;

    // Called only with non-null data of at least one byte.
    virtual IImageBuffer* LoadFromMemory(const void* data, uint32_t size) = 0;
};

// The path form of any loader: its file form on a file made for the path.
IImageBuffer* LoadFromPath(IImageLoader* loader, const char16_t* path);
// The stream form of any loader: the whole stream read once, then its memory form.
IImageBuffer* LoadFromStream(IImageLoader* loader, IInputStream* stream);

}  // namespace vell
