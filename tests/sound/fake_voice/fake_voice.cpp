/*
 * Stands in for the Ayame voice library with C entry points that record every call in one shared
 * state object, which tests read through FakeVoice_State. Each created voice gets a table of
 * callbacks; every callback logs its name, the voice id and any argument, and records a fault if
 * the voice was destroyed or its data buffer changed since creation. Results returned to callers
 * come from flags in the shared state, so a test can set them before calling.
 */
#include "fake_voice.h"

#include "vell/api.h"

namespace {

FakeVoiceState& State() {
    static FakeVoiceState state;
    return state;
}

uint32_t Checksum(const void* data, uint32_t size) {
    uint32_t sum = 0;
    // Multiplies by 31 and adds each byte, wrapping modulo 2^32; an empty buffer sums to 0.
    for (uint32_t i = 0; i < size; ++i) sum = sum * 31 + static_cast<const uint8_t*>(data)[i];
    return sum;
}

FakeVoice& Use(AyameVoice* voice, const char* what, const std::string& argument = "") {
    auto& v = *static_cast<FakeVoice*>(voice);
    FakeVoiceState& s = State();
    // Log entries look like "play1(0) ", with the id, any argument and a trailing space.
    s.log += what + std::to_string(v.id) + argument + " ";
    if (v.destroyed) s.fault += std::string(what) + " after destroy; ";
    // The fake keeps only the caller's pointer, so any change to the buffer after creation shows
    // up as a fault.
    if (Checksum(v.data, v.size) != v.checksum) s.fault += std::string(what) + " with changed data; ";
    return v;
}

const AyameVoiceTable kTable{
    [](AyameVoice* v) { return Use(v, "isPlaying").playing; },
    [](AyameVoice* v, int32_t r) { return Use(v, "play", "(" + std::to_string(r) + ")").playing = true; },
    [](AyameVoice* v, int32_t r) { return Use(v, "loop", "(" + std::to_string(r) + ")").playing = true; },
    [](AyameVoice* v) {
        Use(v, "stop").playing = false;
        return true;
    },
    [](AyameVoice* v) {
        Use(v, "pause");
        return State().pauseResult;
    },
    [](AyameVoice* v, float f) {
        // The float is truncated to an int for the log, so 0.9 logs as 0.
        Use(v, "volume", "(" + std::to_string(static_cast<int>(f)) + ")");
        return State().acceptVolume;
    },
    [](AyameVoice* v, float f) {
        Use(v, "pan", "(" + std::to_string(static_cast<int>(f)) + ")");
        return State().acceptPan;
    },
    [](AyameVoice* v) { Use(v, "destroy").destroyed = true; },
};

}  // namespace

extern "C" {

VELL_API FakeVoiceState* FakeVoice_State() { return &State(); }

VELL_API bool Ayame_Initialize(void* window, void*, void*, void*) {
    ++State().initializeCalls;
    State().window = window;
    return State().initializeResult;
}

VELL_API void Ayame_Uninitialize() { ++State().uninitializeCalls; }

VELL_API AyameVoice* Ayame_CreateInstanceFromMemory(const void* data, uint32_t size, int32_t flags) {
    FakeVoiceState& s = State();
    // Flags are recorded even when creation is set to fail, and a failed creation adds nothing to
    // the log.
    s.createFlags = flags;
    if (!s.createResult) return nullptr;
    FakeVoice& v = s.voices.emplace_back();
    v.table = &kTable;
    // Ids count from 1: the first voice created gets id 1.
    v.id = static_cast<int>(s.voices.size());
    v.data = data;
    v.size = size;
    v.checksum = Checksum(data, size);
    s.log += "create" + std::to_string(v.id) + " ";
    return &v;
}

}  // extern "C"
