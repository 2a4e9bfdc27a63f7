/*
 * Loads texture managers by resource-list path and keeps them in a least-recently-used cache keyed
 * by that path. Each manager is weighed by the bytes its own textures currently hold. A cache miss
 * builds a new manager over the shared texture loader and file manager and has it load the list. A
 * failed load returns null and caches nothing.
 */
#include <string>

#include "core/file/file_manager_or_plain.h"
#include "core/object/lru_cache.h"
#include "core/object/ref_counted.h"
#include "graphics/textures/texture_sources.h"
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
        // Clear runs before the sources are set, so a failed Initialize leaves nothing cached and
        // no sources.
        Clear();
        return sources_.Set(loader, fileManager);
    }
    void Finalize() {
        Clear();
        sources_.Reset();
    }
    bool IsValid() const { return sources_.IsValid(); }

private:
    LruCache<std::u16string, ITextureManager, ManagerBytes> cache_;
    TextureSources sources_;
};

ITextureManager* TextureManagerLoader::Load(const char16_t* path) {
    if (!IsValid() || !path) return nullptr;
    const std::u16string key(path);
    if (!cache_.Contains(key)) {
        auto manager =
            Ref<ITextureManager>::Adopt(CreateTextureManager(sources_.loader.Get(), sources_.fileManager.Get()));
        if (!manager || !manager->Load(path)) return nullptr;
        cache_.Insert(key, manager.Get());
    }
    return cache_.Lookup(key);
}

}  // namespace

VELL_API ITextureManagerLoader* CreateTextureManagerLoader(ITextureLoader* loader, IFileManager* fileManager) {
    const Ref<IFileManager> files = FileManagerOrPlain(fileManager);
    ITextureManagerLoader* managerLoader =
        CreateInitialized<TextureManagerLoader, ITextureManagerLoader>(loader, files.Get());
    // 33554432 bytes is 32 MiB. Callers can change it later through SetCacheSize.
    if (managerLoader) managerLoader->SetCacheSize(33554432);
    return managerLoader;
}

}  // namespace vell
