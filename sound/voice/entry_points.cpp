#include <string>

#include "sound/voice/entry_points.h"

#include "sound/voice/audio_output.h"
#include "sound/voice/mixer.h"
#include "sound/voice/voice.h"
#include "sound/voice/voice_abi.h"
#include "vell/api.h"

// The module's entry points, found by name by the sound library.
namespace {

struct Backend {
    // Voices outlive a closed output, so the mixer lives as long as the module.
    vell::voice::Mixer mixer;
    vell::voice::AudioOutput output;
    int users = 0;
    std::string lastError;
};

Backend& TheBackend() {
    static Backend backend;
    return backend;
}

}  // namespace

extern "C" {

VELL_API bool Ayame_Initialize(void*, void*, void*, void*) {
    Backend& b = TheBackend();
    if (b.users == 0 && !b.output.Open(b.mixer)) {
        b.lastError = "no audio output could be opened";
        return false;
    }
    ++b.users;
    return true;
}

VELL_API void Ayame_Uninitialize() {
    Backend& b = TheBackend();
    if (b.users > 0 && --b.users == 0) b.output.Close();
}

VELL_API const char* Ayame_GetLastError() { return TheBackend().lastError.c_str(); }

VELL_API AyameVoice* Ayame_CreateInstanceFromMemory(const void* data, uint32_t size, int32_t flags) {
    Backend& b = TheBackend();
    if (b.users == 0) {
        b.lastError = "not initialised";
        return nullptr;
    }
    AyameVoice* voice = b.mixer.CreateVoice(data, size, (flags & 1) != 0);
    if (!voice) b.lastError = "not a sound this backend can play";
    return voice;
}

}  // extern "C"
