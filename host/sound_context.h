#pragma once

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/sound.h"

struct SDL_Window;

namespace brelt {

// What the Sound class plays through: the sound device, the sound loader and
// the sound-list loader, over the host's file manager.
class SoundContext {
public:
    // Fails when the device (the voice module beside the executable) or
    // either loader cannot be made.
    bool Initialize(SDL_Window* window, vell::IFileManager* files);
    void Shutdown();

    // Borrowed; null before initialisation.
    vell::IFileManager* GetFileManager() const { return files_.Get(); }
    vell::ISoundDevice* GetDevice() const { return device_.Get(); }
    vell::ISoundLoader* GetLoader() const { return loader_.Get(); }
    vell::ISoundManagerLoader* GetManagerLoader() const { return managerLoader_.Get(); }

private:
    vell::Ref<vell::IFileManager> files_;
    vell::Ref<vell::ISoundDevice> device_;
    vell::Ref<vell::ISoundLoader> loader_;
    vell::Ref<vell::ISoundManagerLoader> managerLoader_;
};

}  // namespace brelt
