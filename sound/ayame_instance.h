#pragma once

#include <cstdint>

#include "sound/voice/voice_abi.h"

namespace vell {

// The voice backend module, found in the executable's directory.
inline constexpr char kVoiceModuleName[] = "Ayame.so";

// The loaded voice backend module and its entry points. Sounds share it by
// reference, so the module stays loaded while any sound still has a voice.
class IAyameInstance {
public:
    virtual ~IAyameInstance() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // A bare file name is looked up in the executable's directory.
    virtual bool Load(const char* libraryName, void* window) = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() = 0;
    virtual AyameVoice* CreateInstanceFromMemory(const void* data, uint32_t size) = 0;
};

IAyameInstance* CreateAyameInstance();

}  // namespace vell
