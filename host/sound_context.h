#pragma once

namespace brelt {

// What the Sound class plays through: the sound device and its loaders.
// The sound library is not part of this build yet, so the context is empty
// and the host starts without sound.
class SoundContext {
public:
    bool Initialize() { return true; }
    void Shutdown() {}
};

}  // namespace brelt
