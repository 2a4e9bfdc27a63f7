/*
 * Maps sound numbers to definitions read from an XML file, and loads each sound on first request
 * through a sound loader and a file manager. Loaded sounds are kept in an LruCache. Load clears
 * everything, then reads an optional cache size and the sound entries. GetSound checks the cache
 * first, then the definitions, and applies the stored volume and pan to a freshly loaded sound.
 * CreateSoundManager sets both dependencies, which Load and GetSound require.
 */
#include <map>
#include <string>

#include "core/object/lru_cache.h"
#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/sound.h"
#include "vell/xml.h"

namespace vell {
namespace {

struct SoundDefinition {
    std::u16string path;
    // These defaults stay when the XML entry has no volume or pan child.
    int32_t volume = 100;
    int32_t pan = 0;
};

// Null text becomes an empty string, so a path element with no text gives an empty path.
std::u16string TextOf(IXmlNode* node) {
    const char16_t* text = node->GetString();
    return text ? text : u"";
}

bool NameIs(IXmlNode* node, std::u16string_view name) {
    const char16_t* own = node->GetName();
    return own && name == own;
}

class SoundManager : public RefCounted<ISoundManager> {
public:
    // Clear runs before any check, so a failed load still leaves the manager with no definitions
    // and an empty cache.
    bool Load(const char16_t* path) override {
        Clear();
        if (!fileManager_ || !loader_ || !path) return false;
        auto file = Ref<IFile>::Adopt(fileManager_->GetFile(path));
        if (!file) return false;
        auto xml = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
        if (!xml) return false;
        auto root = Ref<IXmlNode>::Adopt(xml->Load(file.Get()));
        if (!root) return false;
        // The capacity changes only when both config and cache-size are present; otherwise it
        // stays as it was, since Clear does not reset it.
        if (IXmlNode* config = root->GetChild(u"config"))
            if (IXmlNode* cacheSize = config->GetChild(u"cache-size"))
                SetCacheSize(static_cast<uint32_t>(cacheSize->GetInt()));
        if (IXmlNode* sounds = root->GetChild(u"sounds")) {
            auto list = Ref<IXmlNodeList>::Adopt(sounds->GetChildren(u"sound"));
            // AddSoundFromXml skips entries without an id. A later entry with the same id replaces
            // the earlier one.
            for (uint32_t i = 0; list && i < list->GetCount(); ++i) AddSoundFromXml(list->GetItem(i));
        }
        return true;
    }

    void Clear() override {
        definitions_.clear();
        cache_.Clear();
    }

    ISound* GetSound(int32_t number) override {
        if (!fileManager_ || !loader_) return nullptr;
        if (ISound* cached = cache_.Lookup(number)) return cached;
        const auto found = definitions_.find(number);
        if (found == definitions_.end()) return nullptr;
        const SoundDefinition& definition = found->second;
        auto file = Ref<IFile>::Adopt(fileManager_->GetFile(definition.path.c_str()));
        if (!file) return nullptr;
        auto sound = Ref<ISound>::Adopt(loader_->Load(file.Get()));
        if (!sound) return nullptr;
        // Volume and pan are applied only on a fresh load. A sound taken from the cache keeps
        // whatever settings it has.
        sound->SetVolume(definition.volume);
        sound->SetPan(definition.pan);
        // A cache too small to hold it still hands the loaded sound over.
        if (!cache_.Insert(number, sound.Get())) return sound.Detach();
        return cache_.Lookup(number);
    }

    bool SetFileManager(IFileManager* fileManager) override {
        if (!fileManager) return false;
        fileManager_ = Ref<IFileManager>::Share(fileManager);
        return true;
    }

    bool SetSoundLoader(ISoundLoader* loader) override {
        if (!loader) return false;
        loader_ = Ref<ISoundLoader>::Share(loader);
        return true;
    }

    bool SetCacheSize(uint32_t size) override {
        cache_.SetCapacity(size);
        return true;
    }

    IFileManager* GetFileManager() override { return fileManager_.Get(); }
    ISoundLoader* GetSoundLoader() override { return loader_.Get(); }
    uint32_t GetCacheSize() override { return cache_.Capacity(); }
    uint32_t GetCachedCount() override { return cache_.Weight(); }

    // Children named path, volume and pan; a repeated one overrides.
    bool AddSoundFromXml(IXmlNode* sound) override {
        if (!sound) return false;
        IXmlAttribute* id = sound->GetAttribute(u"id");
        if (!id) return false;
        SoundDefinition definition;
        auto children = Ref<IXmlNodeList>::Adopt(sound->GetChildren());
        for (uint32_t i = 0; children && i < children->GetCount(); ++i) {
            IXmlNode* child = children->GetItem(i);
            if (NameIs(child, u"path"))
                definition.path = TextOf(child);
            else if (NameIs(child, u"volume"))
                definition.volume = child->GetInt();
            else if (NameIs(child, u"pan"))
                definition.pan = child->GetInt();
        }
        // The key is the id attribute's integer value, so a second sound with the same id replaces
        // the first definition.
        definitions_[id->GetInt()] = std::move(definition);
        return true;
    }

private:
    std::map<int32_t, SoundDefinition> definitions_;
    LruCache<int32_t, ISound, WeighOne<ISound>> cache_;
    Ref<IFileManager> fileManager_;
    Ref<ISoundLoader> loader_;
};

}  // namespace

ISoundManager* CreateSoundManager(ISoundLoader* loader, IFileManager* fileManager) {
    // A null loader gives no manager. A missing file manager is filled in below.
    if (!loader) return nullptr;
    // Without a file manager the manager reads ordinary paths.
    auto files = fileManager ? Ref<IFileManager>::Share(fileManager) : Ref<IFileManager>::Adopt(CreateFileManager());
    auto manager = Ref<ISoundManager>::Adopt(new SoundManager());
    manager->Clear();
    // If either setter fails, the new manager is released through its Ref and null is returned.
    if (!manager->SetFileManager(files.Get()) || !manager->SetSoundLoader(loader)) return nullptr;
    return manager.Detach();
}

}  // namespace vell
