#include <string>

#include "core/object/lru_cache.h"
#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/texture_loader.h"
#include "vell/texture_manager.h"

namespace vell {

namespace {

// A manager counts with what it holds now, so textures loaded through a
// cached list can push older lists out at the next insertion.
uint64_t ManagerBytes(ITextureManager* manager) { return manager->GetCacheUsage(); }

class TextureManagerLoader : public RefCounted<ITextureManagerLoader> {
public:
    ~TextureManagerLoader() override { Finalize(); }

    ITextureManager* Load(const char16_t* path) override;
    void Clear() override { cache_.Clear(); }
    bool SetCacheSize(uint32_t bytes) override {
        cache_.SetCapacity(bytes);
        return true;
    }
    uint32_t GetCacheSize() override { return cache_.Capacity(); }
    uint32_t GetCacheUsage() override { return cache_.Weight(); }

    bool Initialize(ITextureLoader* loader, IFileManager* fileManager) {
        Finalize();
        if (!loader || !fileManager) return false;
        loader_ = Ref<ITextureLoader>::Share(loader);
        fileManager_ = Ref<IFileManager>::Share(fileManager);
        return true;
    }
    void Finalize() {
        Clear();
        fileManager_.Reset();
        loader_.Reset();
    }
    bool IsValid() const { return fileManager_ && loader_; }

private:
    LruCache<std::u16string, ITextureManager, ManagerBytes> cache_;
    Ref<IFileManager> fileManager_;
    Ref<ITextureLoader> loader_;
};

ITextureManager* TextureManagerLoader::Load(const char16_t* path) {
    if (!IsValid() || !path) return nullptr;
    const std::u16string key(path);
    if (!cache_.Contains(key)) {
        auto manager = Ref<ITextureManager>::Adopt(CreateTextureManager(loader_.Get(), fileManager_.Get()));
        if (!manager || !manager->Load(path)) return nullptr;
        cache_.Insert(key, manager.Get());
    }
    return cache_.Lookup(key);
}

}  // namespace

VELL_API ITextureManagerLoader* CreateTextureManagerLoader(ITextureLoader* loader, IFileManager* fileManager) {
    Ref<IFileManager> files = fileManager ? Ref<IFileManager>::Share(fileManager)
                                          : Ref<IFileManager>::Adopt(CreateFileManager());
    ITextureManagerLoader* managerLoader =
        CreateInitialized<TextureManagerLoader, ITextureManagerLoader>(loader, files.Get());
    if (managerLoader) managerLoader->SetCacheSize(33554432);
    return managerLoader;
}

}  // namespace vell
