/*
 * Holds up to 32 image loaders in numbered slots, each slot keeping its own reference. A load from
 * memory or from a file goes to each occupied slot in index order, and the first loader to return
 * a buffer decides the format. Loads from a path or a stream are handed to shared helpers along
 * with this object. CreateImageLoader fills slots 0, 1 and 2 with the picture, PNG and Targa
 * loaders, in that order.
 */
#include <array>
#include <iterator>
#include <utility>

#include "core/image/abstract_image_loader.h"
#include "core/image/image_loaders.h"
#include "core/object/ref_counted.h"
#include "vell/ref.h"

namespace vell {
namespace {

constexpr uint32_t kSlots = 32;

// The first loader, by index, that accepts the data decides the format.
class MixedImageLoader : public RefCounted<IMixedImageLoader> {
public:
    ~MixedImageLoader() override { ClearLoaders(); }

    // Each loader opens the file again.
    IImageBuffer* Load(IFile* file) override {
        return FirstResult([file](IImageLoader* l) { return l->Load(file); });
    }
    IImageBuffer* Load(const char16_t* path) override { return LoadFromPath(this, path); }
    IImageBuffer* Load(const void* data, uint32_t size) override {
        return FirstResult([data, size](IImageLoader* l) { return l->Load(data, size); });
    }
    IImageBuffer* Load(IInputStream* stream) override { return LoadFromStream(this, stream); }

    void ClearLoaders() override {
        // The slot is set to null before its loader is released, so a slot never points at a
        // released loader. This also runs from the destructor.
        for (IImageLoader*& loader : loaders_)
            if (loader) std::exchange(loader, nullptr)->Release();
    }

    bool SetLoader(uint32_t index, IImageLoader* loader) override {
        // An out-of-range index changes no reference count.
        if (index >= kSlots) return false;
        // The new loader gets its reference before the old one is released, so setting the loader
        // a slot already holds never lets its count fall to zero.
        if (loader) loader->AddRef();
        if (loaders_[index]) loaders_[index]->Release();
        loaders_[index] = loader;
        return true;
    }

    IImageLoader* GetLoader(uint32_t index) override {
        return index < kSlots ? loaders_[index] : nullptr;
    }

private:
    template <class LoadFn>
    IImageBuffer* FirstResult(LoadFn load) {
        // Empty slots are skipped. The result is null when no loader is set or when every loader
        // declines.
        for (IImageLoader* loader : loaders_)
            if (loader)
                if (IImageBuffer* image = load(loader)) return image;
        return nullptr;
    }

    std::array<IImageLoader*, kSlots> loaders_{};
};

}  // namespace

IMixedImageLoader* CreateMixedImageLoader() { return new MixedImageLoader(); }

IImageLoader* CreateImageLoader() {
    IMixedImageLoader* mixed = CreateMixedImageLoader();
    IImageLoader* (*const preset[])() = {CreatePictureImageLoader, CreatePngImageLoader,
                                         CreateTargaImageLoader};
    // The index order of the preset list is the order in which the formats are tried.
    for (uint32_t i = 0; i < std::size(preset); ++i)
        mixed->SetLoader(i, Ref<IImageLoader>::Adopt(preset[i]()).Get());
    return mixed;
}

}  // namespace vell
