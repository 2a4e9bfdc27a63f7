#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "sound/voice/voice_abi.h"

// A scripted voice backend module for the sound library's tests: it records
// every call and answers as the test tells it to.
struct FakeVoice : AyameVoice {
    int id = 0;
    const void* data = nullptr;
    uint32_t size = 0;
    uint32_t checksum = 0;
    bool destroyed = false;
    bool playing = false;
};

struct FakeVoiceState {
    bool initializeResult = true;
    bool acceptVolume = true;
    bool acceptPan = true;
    bool pauseResult = true;
    bool createResult = true;
    int initializeCalls = 0;
    int uninitializeCalls = 0;
    void* window = nullptr;
    int32_t createFlags = 0;
    // "create1 play1(0) ...": each call with the voice's id.
    std::string log;
    // Set when a call reaches a destroyed voice or its data changed under it.
    std::string fault;
    std::deque<FakeVoice> voices;
};

using FakeVoiceStateFunction = FakeVoiceState* (*)();
inline constexpr char kFakeVoiceModuleName[] = "FakeVoice.so";
