// The texture list loader, then a lookup of the ids a list usually holds.
// Textures themselves come from a loader that makes none: only the list and
// its paths are under test here.
#include "core/object/ref_counted.h"
#include "fuzz/fuzz_input.h"
#include "vell/texture.h"
#include "vell/texture_loader.h"
#include "vell/texture_manager.h"

using namespace vell;

namespace {

class NoTextures final : public RefCounted<ITextureLoader> {
public:
    ITexture* CreateTexture(IFile* file, const Rect2D<int32_t>&) override { return CreateTexture(file); }
    ITexture* CreateTexture(IFile* file) override {
        if (file) sink_ = sink_ + file->GetSize();
        return nullptr;
    }
    ITexture* CreateTexture(const char16_t*, const Rect2D<int32_t>&) override { return nullptr; }
    ITexture* CreateTexture(const char16_t*) override { return nullptr; }
    ITexture* CreateTexture(IInputStream*, const Rect2D<int32_t>&) override { return nullptr; }
    ITexture* CreateTexture(IInputStream*) override { return nullptr; }
    ITexture* CreateTexture(const void*, uint32_t, const Rect2D<int32_t>&) override { return nullptr; }
    ITexture* CreateTexture(const void*, uint32_t) override { return nullptr; }
    bool SetImageLoader(IImageLoader*) override { return false; }
    IImageLoader* GetImageLoader() override { return nullptr; }

private:
    volatile uint32_t sink_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto files = fuzz::OneFile(u"textures.xml", data, size);
    auto loader = Ref<ITextureLoader>::Adopt(new NoTextures());
    auto manager = Ref<ITextureManager>::Adopt(CreateTextureManager(loader.Get(), files.Get()));
    if (!manager->Load(u"textures.xml")) return 0;
    for (int32_t id = -1; id < 8; ++id) Ref<ITexture>::Adopt(manager->GetTexture(id));
    return 0;
}
