/*
 * Holds one backend instance that each sound it creates is bound to. Initialize replaces that
 * instance, and keeps the new one only when loading the module with the window succeeds.
 */
#include "sound/sound_device.h"

#include "sound/sound.h"

namespace vell {

ISound* SoundDevice::CreateSound() {
    if (!IsReady()) return nullptr;
    return vell::CreateSound(instance_.Get());
}

bool SoundDevice::Initialize(void* window) { return Initialize(window, kVoiceModuleName); }

// Finalize runs first, so a failed load leaves no instance and IsReady returns false.
bool SoundDevice::Initialize(void* window, const char* moduleName) {
    Finalize();
    auto instance = Ref<IAyameInstance>::Adopt(CreateAyameInstance());
    if (!instance->Load(moduleName, window)) return false;
    instance_ = std::move(instance);
    return true;
}

void SoundDevice::Finalize() { instance_.Reset(); }

bool SoundDevice::IsReady() { return instance_ && instance_->IsLoaded(); }

ISoundDevice* CreateSoundDevice(void* window) {
    if (!window) return nullptr;
    return CreateInitialized<SoundDevice, ISoundDevice>(window);
}

}  // namespace vell
