#pragma once

#include <cstdint>

#include "sound/voice/voice_abi.h"

// The module's exported entry points. The sound library finds them by name
// with dlsym; this header is for the module's own tests.
extern "C" {
bool Ayame_Initialize(void* window, void* reserved1, void* reserved2, void* reserved3);
void Ayame_Uninitialize();
const char* Ayame_GetLastError();
AyameVoice* Ayame_CreateInstanceFromMemory(const void* data, uint32_t size, int32_t flags);
}
