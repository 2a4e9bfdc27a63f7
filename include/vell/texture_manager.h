#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IFileManager;
class ITexture;
class ITextureLoader;

// Textures by integer id, from the image paths of an XML texture list, kept
// in a cache limited in bytes (least recently used go first).
class ITextureManager {
public:
    virtual ~ITextureManager() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Replaces the list and empties the cache.
    virtual bool Load(const char16_t* path) = 0;
    virtual void Clear() = 0;
    // A new reference, or null (also for a texture larger than the whole cache).
    virtual ITexture* GetTexture(int32_t id) = 0;
    virtual bool SetFileManager(IFileManager* fileManager) = 0;
    virtual bool SetTextureLoader(ITextureLoader* loader) = 0;
    // Evicts down to the new size.
    virtual bool SetCacheSize(uint32_t bytes) = 0;
    // Borrowed.
    virtual IFileManager* GetFileManager() = 0;
    virtual ITextureLoader* GetTextureLoader() = 0;
    virtual uint32_t GetCacheSize() = 0;
    virtual uint32_t GetCacheUsage() = 0;
};

// Texture managers by the path of their list, in a cache limited by the sum
// of their cache usages.
class ITextureManagerLoader {
public:
    virtual ~ITextureManagerLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // A new reference, or null.
    virtual ITextureManager* Load(const char16_t* path) = 0;
    virtual void Clear() = 0;
    virtual bool SetCacheSize(uint32_t bytes) = 0;
    virtual uint32_t GetCacheSize() = 0;
    virtual uint32_t GetCacheUsage() = 0;
};

// A null file manager stands for a new plain one.
VELL_API ITextureManager* CreateTextureManager(ITextureLoader* loader, IFileManager* fileManager);
// As CreateTextureManager, with a cache of 33554432 bytes.
VELL_API ITextureManagerLoader* CreateTextureManagerLoader(ITextureLoader* loader, IFileManager* fileManager);

}  // namespace vell
