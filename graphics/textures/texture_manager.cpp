#include "vell/texture_manager.h"

#include <map>
#include <string>

#include "core/object/lru_cache.h"
#include "core/object/ref_counted.h"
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
    const uint64_t bytesPerPixel = format == PIXELFORMAT_R5G6B5 ? 2 : format == PIXELFORMAT_R8G8B8 ? 3 : 4;
    return static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) * bytesPerPixel;
}

bool Equal(const char16_t* a, const char16_t* b) {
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
        fileManager_ = Ref<IFileManager>::Share(fileManager);
        return true;
    }
    bool SetTextureLoader(ITextureLoader* loader) override {
        if (!loader) return false;
        loader_ = Ref<ITextureLoader>::Share(loader);
        return true;
    }
    bool SetCacheSize(uint32_t bytes) override {
        cache_.SetCapacity(bytes);
        return true;
    }
    IFileManager* GetFileManager() override { return fileManager_.Get(); }
    ITextureLoader* GetTextureLoader() override { return loader_.Get(); }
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
    bool AddEntry(IXmlNode* node);

private:
    std::map<int32_t, std::u16string> registry_;
    LruCache<int32_t, ITexture, TextureBytes> cache_;
    Ref<IFileManager> fileManager_;
    Ref<ITextureLoader> loader_;
};

bool TextureManager::Load(const char16_t* path) {
    Clear();
    if (!IsValid() || !path) return false;
    auto file = Ref<IFile>::Adopt(fileManager_->GetFile(path));
    if (!file) return false;
    auto xml = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
    if (!xml) return false;
    auto root = Ref<IXmlNode>::Adopt(xml->Load(file.Get()));
    if (!root) return false;
    if (IXmlNode* config = root->GetChild(u"config")) {
        if (IXmlNode* cacheSize = config->GetChild(u"cache-size")) {
            SetCacheSize(static_cast<uint32_t>(cacheSize->GetInt()));
        }
    }
    if (IXmlNode* textures = root->GetChild(u"textures")) {
        auto entries = Ref<IXmlNodeList>::Adopt(textures->GetChildren(u"texture"));
        for (uint32_t i = 0; entries && i < entries->GetCount(); ++i) AddEntry(entries->GetItem(i));
    }
    return true;
}

bool TextureManager::AddEntry(IXmlNode* node) {
    if (!node) return false;
    IXmlAttribute* id = node->GetAttribute(u"id");
    if (!id) return false;
    std::u16string path;
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
        IXmlNode* child = node->GetChild(i);
        if (child && Equal(child->GetName(), u"path")) {
            const char16_t* text = child->GetString();
            path = text ? text : u"";
        }
    }
    registry_[id->GetInt()] = std::move(path);
    return true;
}

ITexture* TextureManager::GetTexture(int32_t id) {
    if (!IsValid()) return nullptr;
    if (!cache_.Contains(id)) {
        const auto entry = registry_.find(id);
        if (entry == registry_.end()) return nullptr;
        auto file = Ref<IFile>::Adopt(fileManager_->GetFile(entry->second.c_str()));
        if (!file) return nullptr;
        auto texture = Ref<ITexture>::Adopt(loader_->CreateTexture(file.Get()));
        if (!texture) return nullptr;
        cache_.Insert(id, texture.Get());
    }
    // Null for a texture larger than the whole cache: it was not kept.
    return cache_.Lookup(id);
}

}  // namespace

VELL_API ITextureManager* CreateTextureManager(ITextureLoader* loader, IFileManager* fileManager) {
    Ref<IFileManager> files = fileManager ? Ref<IFileManager>::Share(fileManager)
                                          : Ref<IFileManager>::Adopt(CreateFileManager());
    return CreateInitialized<TextureManager, ITextureManager>(loader, files.Get());
}

}  // namespace vell
