#pragma once

#include <cstdint>

namespace vell::voice {

class Mixer;

// The SDL audio device that pulls frames from a mixer. Opening falls back to
// SDL's silent driver when no real device can be opened, so a game still
// runs on a machine without sound.
class AudioOutput {
public:
    ~AudioOutput();
    bool Open(Mixer& mixer);
    void Close();
    bool IsOpen() const { return device_ != 0; }

private:
    bool OpenDevice(Mixer& mixer);
    uint32_t device_ = 0;
};

}  // namespace vell::voice
