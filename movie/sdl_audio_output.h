#pragma once

#include <cstdint>

namespace vell::movie {

// An SDL audio device taking stereo float frames from a callback. Opening
// falls back to SDL's silent driver when no real device can be opened, so
// the sound still paces the picture on a machine without sound hardware.
class SdlAudioOutput {
public:
    // Called on SDL's audio thread with `frames` stereo frames to fill.
    using Fill = void (*)(void* user, float* out, int32_t frames);

    ~SdlAudioOutput();
    // Opens the device paused; false when none can be opened.
    bool Open(Fill fill, void* user);
    int32_t Rate() const { return rate_; }
    void Resume();
    // Returns once the callback is no longer running.
    void Suspend();

private:
    bool OpenDevice();
    static void Pull(void* self, uint8_t* stream, int bytes);

    Fill fill_ = nullptr;
    void* user_ = nullptr;
    uint32_t device_ = 0;
    int32_t rate_ = 0;
};

}  // namespace vell::movie
