/*
 * Caches sound managers by the path of their XML file, so loading the same path again returns the
 * manager already built. Each new manager shares this loader's sound loader and file manager. The
 * cache weighs each manager by how many sounds it has cached, and its capacity is set to 32 at
 * creation.
 */
#include <string>

#include "core/object/lru_cache.h"
#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace vell {
namespace {

constexpr uint32_t kManagerCacheSize = 32;

// A manager weighs as many sounds as it holds when the weight is taken.
uint32_t WeighManager(ISoundManager* manager) { return manager ? manager->GetCachedCount() : 0; }

class SoundManagerLoader : public RefCounted<ISoundManagerLoader> {
public:
    ~SoundManagerLoader() override { Finalize(); }

    ISoundManager* Load(const char16_t* path) override {
        if (!IsReady() || !path) return nullptr;
        const std::u16string key = path;
        // On a miss a fresh manager is built and loaded. A manager whose file fails to load is not
        // cached, and null is returned.
        if (!cache_.Contains(key)) {
            auto manager = Ref<ISoundManager>::Adopt(CreateSoundManager(loader_.Get(), fileManager_.Get()));
            if (!manager || !manager->Load(path)) return nullptr;
            // A manager too heavy for the cache is still handed over.
            if (!cache_.Insert(key, manager.Get())) return manager.Detach();
        }
        // This is reached on a hit or after a successful insert, and returns the cached manager
        // for this path.
        return cache_.Lookup(key);
    }

    void Clear() override { cache_.Clear(); }

    bool SetCacheSize(uint32_t size) override {
        cache_.SetCapacity(size);
        return true;
    }

    uint32_t GetCacheSize() override { return cache_.Capacity(); }
    uint32_t GetCachedCount() override { return cache_.Weight(); }

    bool Initialize(IFileManager* fileManager, ISoundLoader* loader) override {
        Finalize();
        if (!fileManager || !loader) return false;
        fileManager_ = Ref<IFileManager>::Share(fileManager);
        loader_ = Ref<ISoundLoader>::Share(loader);
        return true;
    }

    void Finalize() override {
        Clear();
        fileManager_.Reset();
        loader_.Reset();
    }

    bool IsReady() override { return fileManager_ && loader_; }

private:
    LruCache<std::u16string, ISoundManager, WeighManager> cache_;
    Ref<IFileManager> fileManager_;
    Ref<ISoundLoader> loader_;
};

}  // namespace

ISoundManagerLoader* CreateSoundManagerLoader(ISoundLoader* loader, IFileManager* fileManager) {
    // A missing file manager is replaced by a new default one. The cache size is set only when
    // creation returns a loader.
    auto files = fileManager ? Ref<IFileManager>::Share(fileManager) : Ref<IFileManager>::Adopt(CreateFileManager());
    ISoundManagerLoader* managers = CreateInitialized<SoundManagerLoader, ISoundManagerLoader>(files.Get(), loader);
    if (managers) managers->SetCacheSize(kManagerCacheSize);
    return managers;
}

}  // namespace vell
