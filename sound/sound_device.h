#pragma once

#include "core/object/ref_counted.h"
#include "sound/ayame_instance.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace vell {

// Owns the voice backend instance that every sound it creates shares.
class SoundDevice : public RefCounted<ISoundDevice> {
public:
    ISound* CreateSound() override;
    bool Initialize(void* window) override;
    void Finalize() override;
    bool IsReady() override;

    // Initialises with another backend module (tests use a scripted one).
    bool Initialize(void* window, const char* moduleName);

private:
    Ref<IAyameInstance> instance_;
};

}  // namespace vell
