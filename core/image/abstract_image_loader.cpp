#include "core/image/abstract_image_loader.h"

namespace vell {

IImageBuffer* AbstractImageLoader::Load(IFile*) { return nullptr; }

IImageBuffer* AbstractImageLoader::Load(const char16_t*) { return nullptr; }

IImageBuffer* AbstractImageLoader::Load(const void* data, uint32_t size) {
    if (!data || size == 0) return nullptr;
    return LoadFromMemory(data, size);
}

IImageBuffer* AbstractImageLoader::Load(IInputStream*) { return nullptr; }

}  // namespace vell
