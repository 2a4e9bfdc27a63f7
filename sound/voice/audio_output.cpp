#include "sound/voice/audio_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "sound/voice/mixer.h"

namespace vell::voice {
namespace {

constexpr int kPreferredRate = 48000;
constexpr Uint16 kBufferFrames = 1024;

void Pull(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), bytes / (2 * sizeof(float)));
}

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes several lines to standard error when there is no sound card;
// the fallback says it once instead. The handler lives in this module, so it
// is taken back before the module could be unloaded.
class AlsaSilence {
public:
    AlsaSilence() : alsa_(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) { SetHandler(&IgnoreAlsaError); }
    ~AlsaSilence() {
        SetHandler(nullptr);
        if (alsa_) dlclose(alsa_);
    }

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void SetHandler(Handler handler) {
        if (!alsa_) return;
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa_, "snd_lib_error_set_handler"))) set(handler);
    }
    void* alsa_;
};

}  // namespace

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::OpenDevice(Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &Pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer.SetOutputRate(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool AudioOutput::Open(Mixer& mixer) {
    Close();
    AlsaSilence silence;
    if (OpenDevice(mixer)) return true;
    std::fprintf(stderr, "sound: no audio device (%s), playing silently\n", SDL_GetError());
    // The environment's driver choice would outrank a normal hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return OpenDevice(mixer);
}

void AudioOutput::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Last SDL user in the process: let SDL free its own state too, as this
    // module (and SDL with it) may be unloaded next.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace vell::voice
