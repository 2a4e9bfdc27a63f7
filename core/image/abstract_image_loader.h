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

}  // namespace vell
