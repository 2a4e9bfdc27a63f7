/*
 * Builds the sound chain in order: a device on the window, a loader on the device, and a list
 * loader on that loader and the file manager.
 */
#include "host/sound_context.h"

namespace brelt {

bool SoundContext::Initialize(SDL_Window* window, vell::IFileManager* files) {
    auto device = vell::Ref<vell::ISoundDevice>::Adopt(vell::CreateSoundDevice(window));
    // A failure at any step returns before any member is set, so the context keeps its earlier
    // state.
    if (!device) return false;
    auto loader = vell::Ref<vell::ISoundLoader>::Adopt(vell::CreateSoundLoader(device.Get()));
    if (!loader) return false;
    auto managerLoader =
        vell::Ref<vell::ISoundManagerLoader>::Adopt(vell::CreateSoundManagerLoader(loader.Get(), files));
    if (!managerLoader) return false;
    // The file manager is the caller's, so it is shared rather than adopted.
    files_ = vell::Ref<vell::IFileManager>::Share(files);
    device_ = std::move(device);
    loader_ = std::move(loader);
    managerLoader_ = std::move(managerLoader);
    return true;
}

void SoundContext::Shutdown() {
    files_.Reset();
    device_.Reset();
    loader_.Reset();
    managerLoader_.Reset();
}

}  // namespace brelt
