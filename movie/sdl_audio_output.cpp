/*
 * Opens one SDL audio device for 32-bit float stereo. Each request on SDL's audio thread is
 * forwarded to the Fill callback, with the byte count turned into stereo frames. The device opens
 * paused, Resume and Suspend toggle it, and the destructor closes it and releases the audio
 * subsystem.
 */
#include "movie/sdl_audio_output.h"

#include <SDL.h>

namespace vell::movie {
namespace {

constexpr int kPreferredRate = 48000;
constexpr Uint16 kBufferFrames = 1024;
// One stereo frame is two floats, 8 bytes, so an 8192-byte request becomes 1024 frames.
constexpr int kFrameBytes = 2 * sizeof(float);

}  // namespace

void SdlAudioOutput::Pull(void* self, uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->fill_(output->user_, reinterpret_cast<float*>(stream), bytes / kFrameBytes);
}

bool SdlAudioOutput::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing a frequency change lets the device keep its own rate. rate_ records the rate it
    // chose, so callers produce sound at have.freq.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    return true;
}

bool SdlAudioOutput::Open(Fill fill, void* user) {
    fill_ = fill;
    user_ = user;
    if (OpenDevice()) return true;
    // The environment's driver choice would outrank a normal hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return OpenDevice();
}

void SdlAudioOutput::Resume() {
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::Suspend() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Last SDL user in the process: let SDL free its own state as well.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace vell::movie
