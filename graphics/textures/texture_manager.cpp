/*
 * Maps integer ids to texture file paths read from a resource list. Each texture is loaded on its
 * first request through the file manager and the texture loader. It is then kept in a
 * least-recently-used cache weighed in image bytes. Load replaces the registry, and the list can
 * set the cache size through a callback. Clear drops both the ids and the cached textures.
 */
#include "vell/texture_manager.h"

#include <map>
#include <string>

#include "core/document/resource_list.h"
#include "core/file/file_manager_or_plain.h"
#include "core/object/lru_cache.h"
#include "core/object/ref_counted.h"
#include "graphics/textures/texture_sources.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/texture.h"
#include "vell/texture_loader.h"
#include "vell/xml.h"

namespace vell {

namespace {

// Image bytes, not the power-of-two texture's.
uint64_t TextureBytes(ITexture* texture) {
    const Size2D<int32_t> size = texture->GetSize();
    const PixelFormat format = texture->GetPixelFormat();
    // R5G6B5 counts 2 bytes a pixel, R8G8B8 counts 3, and any other format counts 4. For example,
    // a 100 by 50 A8R8G8B8 image weighs 20000 bytes.
    const uint64_t bytesPerPixel = format == PIXELFORMAT_R5G6B5 ? 2 : format == PIXELFORMAT_R8G8B8 ? 3 : 4;
    return static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) * bytesPerPixel;
}

bool Equal(const char16_t* a, const char16_t* b) {
    // A null string never compares equal, not even to another null.
    return a && b && std::u16string_view(a) == std::u16string_view(b);
}

class TextureManager : public RefCounted<ITextureManager> {
public:
    ~TextureManager() override { Finalize(); }

    bool Load(const char16_t* path) override;
    void Clear() override {
        registry_.clear();
        cache_.Clear();
    }
    ITexture* GetTexture(int32_t id) override;
    bool SetFileManager(IFileManager* fileManager) override {
        if (!fileManager) return false;
        sources_.fileManager = Ref<IFileManager>::Share(fileManager);
        return true;
    }
    bool SetTextureLoader(ITextureLoader* loader) override {
        if (!loader) return false;
        sources_.loader = Ref<ITextureLoader>::Share(loader);
        return true;
    }
    bool SetCacheSize(uint32_t bytes) override {
        cache_.SetCapacity(bytes);
        return true;
    }
    IFileManager* GetFileManager() override { return sources_.fileManager.Get(); }
    ITextureLoader* GetTextureLoader() override { return sources_.loader.Get(); }
    uint32_t GetCacheSize() override { return cache_.Capacity(); }
    uint32_t GetCacheUsage() override { return cache_.Weight(); }

    bool Initialize(ITextureLoader* loader, IFileManager* fileManager) {
        Clear();
        return sources_.Set(loader, fileManager);
    }
    void Finalize() {
        Clear();
        sources_.Reset();
    }
    bool IsValid() const { return sources_.IsValid(); }
    bool AddEntry(IXmlNode* node);

private:
    std::map<int32_t, std::u16string> registry_;
    LruCache<int32_t, ITexture, TextureBytes> cache_;
    TextureSources sources_;
};

bool TextureManager::Load(const char16_t* path) {
    // Clear runs before the validity check, so even a failing Load leaves the manager empty.
    Clear();
    if (!IsValid() || !path) return false;
    return LoadResourceList(
        sources_.fileManager.Get(), path, u"textures", u"texture", [this](uint32_t bytes) { SetCacheSize(bytes); },
        [this](IXmlNode* entry) { AddEntry(entry); });
}

bool TextureManager::AddEntry(IXmlNode* node) {
    if (!node) return false;
    IXmlAttribute* id = node->GetAttribute(u"id");
    if (!id) return false;
    std::u16string path;
    // When several path children appear, the last one wins. With none, the id maps to an empty
    // path.
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
        IXmlNode* child = node->GetChild(i);
        if (child && Equal(child->GetName(), u"path")) {
            const char16_t* text = child->GetString();
            path = text ? text : u"";
        }
    }
    // A duplicate id replaces the earlier path.
    registry_[id->GetInt()] = std::move(path);
    return true;
}

ITexture* TextureManager::GetTexture(int32_t id) {
    if (!IsValid()) return nullptr;
    if (!cache_.Contains(id)) {
        const auto entry = registry_.find(id);
        if (entry == registry_.end()) return nullptr;
        // Only a cache miss reads the file. The file's and the texture's references are adopted,
        // and the cache takes its own share before they are released on return.
        auto file = Ref<IFile>::Adopt(sources_.fileManager->GetFile(entry->second.c_str()));
        if (!file) return nullptr;
        auto texture = Ref<ITexture>::Adopt(sources_.loader->CreateTexture(file.Get()));
        if (!texture) return nullptr;
        cache_.Insert(id, texture.Get());
    }
    // Null for a texture larger than the whole cache: it was not kept.
    return cache_.Lookup(id);
}

}  // namespace

VELL_API ITextureManager* CreateTextureManager(ITextureLoader* loader, IFileManager* fileManager) {
    const Ref<IFileManager> files = FileManagerOrPlain(fileManager);
    return CreateInitialized<TextureManager, ITextureManager>(loader, files.Get());
}

}  // namespace vell
