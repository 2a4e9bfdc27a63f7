#pragma once

#include <cstdint>

// The binary interface between VellSound and the voice backend module that it
// loads at run time. Plain C types only, so either side can be rebuilt alone.
extern "C" {

struct AyameVoice;

// A voice's operations, in the order the sound library uses them. Each takes
// the voice as its first argument.
struct AyameVoiceTable {
    bool (*isPlaying)(AyameVoice* voice);
    // repeats: passes after the first one; negative repeats forever.
    bool (*play)(AyameVoice* voice, int32_t repeats);
    bool (*playLooping)(AyameVoice* voice, int32_t repeats);
    bool (*stop)(AyameVoice* voice);
    bool (*pause)(AyameVoice* voice);
    // Percent, 0 to 100.
    bool (*setVolume)(AyameVoice* voice, float volume);
    // -100 (left) to 100 (right).
    bool (*setPan)(AyameVoice* voice, float pan);
    void (*destroy)(AyameVoice* voice);
};

struct AyameVoice {
    const AyameVoiceTable* table;
};

using AyameInitializeFunction = bool (*)(void* window, void* reserved1, void* reserved2, void* reserved3);
using AyameUninitializeFunction = void (*)();
// flags: bit 0 set means the data stay valid and unchanged while the voice lives.
using AyameCreateFromMemoryFunction = AyameVoice* (*)(const void* data, uint32_t size, int32_t flags);

}  // extern "C"
