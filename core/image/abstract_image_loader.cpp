/*
 * Funnels every Load form into LoadFromMemory along path, file, input stream, whole buffer,
 * memory. The free functions call back through IImageLoader, so other loaders can reuse the same
 * route.
 */
#include "core/image/abstract_image_loader.h"

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {

IImageBuffer* LoadFromPath(IImageLoader* loader, const char16_t* path) {
    if (!path) return nullptr;
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
    // This is a virtual call, so a loader's own file form takes effect.
    return file ? loader->Load(file.Get()) : nullptr;
}

IImageBuffer* LoadFromStream(IImageLoader* loader, IInputStream* stream) {
    if (!stream) return nullptr;
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromStream(stream));
    if (!buffer) return nullptr;
    // The whole stream is buffered before decoding.
    return loader->Load(buffer->GetPointer(0), buffer->GetSize());
}

IImageBuffer* AbstractImageLoader::Load(IFile* file) {
    if (!file) return nullptr;
    // A file that cannot be opened gives a null stream, which LoadFromStream turns into null.
    auto stream = Ref<IInputStream>::Adopt(file->OpenInputStream());
    return Load(stream.Get());
}

IImageBuffer* AbstractImageLoader::Load(const char16_t* path) { return LoadFromPath(this, path); }

IImageBuffer* AbstractImageLoader::Load(const void* data, uint32_t size) {
    // Refusing empty input here guarantees LoadFromMemory's precondition.
    if (!data || size == 0) return nullptr;
    return LoadFromMemory(data, size);
}

IImageBuffer* AbstractImageLoader::Load(IInputStream* stream) {
    return LoadFromStream(this, stream);
}

}  // namespace vell
