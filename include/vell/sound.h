#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IFile;
class IFileManager;
class IInputStream;
class IXmlNode;
// The binding to the voice backend module; internal to VellSound.
class IAyameInstance;

// One playable sound. Volume is a percentage (0-100, default 100) and pan
// runs from -100 (left) to 100 (right), default 0; both are passed to the
// voice unchanged and kept only when it accepts them.
class ISound {
public:
    virtual ~ISound() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Keeps its own copy of the encoded bytes (WAV or Ogg Vorbis).
    virtual bool Load(const void* data, uint32_t size) = 0;
    virtual bool IsLoaded() = 0;
    virtual bool Play() = 0;
    virtual bool Loop() = 0;
    virtual bool Stop() = 0;
    // Play or Loop afterwards continues from where it paused.
    virtual bool Pause() = 0;
    virtual bool IsPlaying() = 0;
    // The last successful Pause since the last Play, Loop or Stop.
    virtual bool IsPaused() = 0;
    virtual bool SetVolume(int32_t volume) = 0;
    virtual bool SetPan(int32_t pan) = 0;
    virtual int32_t GetVolume() = 0;
    virtual int32_t GetPan() = 0;
    virtual bool Initialize(IAyameInstance* instance) = 0;
    virtual void Finalize() = 0;
    virtual bool IsReady() = 0;
    virtual void Unload() = 0;
};

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // A new, unloaded sound; null unless the device is ready.
    virtual ISound* CreateSound() = 0;
    virtual bool Initialize(void* window) = 0;
    virtual void Finalize() = 0;
    virtual bool IsReady() = 0;
};

// Every Load returns a new sound or null.
class ISoundLoader {
public:
    virtual ~ISoundLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual ISound* Load(IFile* file) = 0;
    virtual ISound* Load(const char16_t* path) = 0;
    virtual ISound* Load(const void* data, uint32_t size) = 0;
    virtual ISound* Load(IInputStream* stream) = 0;
    virtual bool Initialize(ISoundDevice* device) = 0;
    virtual void Finalize() = 0;
    virtual bool IsReady() = 0;
};

// Sounds by number from a sound list, loaded on first use and kept in a
// least-recently-used cache.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Load(const char16_t* path) = 0;
    virtual void Clear() = 0;
    // A new reference, or null.
    virtual ISound* GetSound(int32_t number) = 0;
    virtual bool SetFileManager(IFileManager* fileManager) = 0;
    virtual bool SetSoundLoader(ISoundLoader* loader) = 0;
    virtual bool SetCacheSize(uint32_t size) = 0;
    // Borrowed.
    virtual IFileManager* GetFileManager() = 0;
    virtual ISoundLoader* GetSoundLoader() = 0;
    virtual uint32_t GetCacheSize() = 0;
    virtual uint32_t GetCachedCount() = 0;
    virtual bool AddSoundFromXml(IXmlNode* sound) = 0;
};

// Sound managers by sound-list path, kept in a cache weighed by the sounds
// each manager holds.
class ISoundManagerLoader {
public:
    virtual ~ISoundManagerLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // A new reference, or null.
    virtual ISoundManager* Load(const char16_t* path) = 0;
    virtual void Clear() = 0;
    virtual bool SetCacheSize(uint32_t size) = 0;
    virtual uint32_t GetCacheSize() = 0;
    virtual uint32_t GetCachedCount() = 0;
    virtual bool Initialize(IFileManager* fileManager, ISoundLoader* loader) = 0;
    virtual void Finalize() = 0;
    virtual bool IsReady() = 0;
};

// Null for a null window or when the voice backend cannot be loaded or
// started. The window is the host's SDL_Window*.
VELL_API ISoundDevice* CreateSoundDevice(void* window);
VELL_API ISoundLoader* CreateSoundLoader(ISoundDevice* device);
// A null file manager stands for a new default one.
VELL_API ISoundManager* CreateSoundManager(ISoundLoader* loader, IFileManager* fileManager);
VELL_API ISoundManagerLoader* CreateSoundManagerLoader(ISoundLoader* loader, IFileManager* fileManager);

}  // namespace vell
