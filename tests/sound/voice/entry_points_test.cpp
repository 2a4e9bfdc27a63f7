/*
 * Tests the voice module's C entry points directly on real SDL audio. The cases are: a voice
 * playing to its end through the device callback, a fallback to silent playback with one stderr
 * line when no driver works, at most one line when SDL picks the driver itself, and no voice
 * before initialisation or after the last uninitialise. Each test sets or clears SDL's driver
 * variable before calling Ayame_Initialize.
 */
#include "sound/voice/entry_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "../test_sounds.h"

namespace {

using namespace std::chrono_literals;

// The function polls every 5 ms for up to 5 s. It returns false if the voice still reports playing
// at the deadline.
bool WaitUntilStopped(AyameVoice* voice) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (voice->table->isPlaying(voice)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(VoiceEntryPoints, TheDeviceCallbackPlaysAVoiceToItsEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Ayame_Initialize(nullptr, nullptr, nullptr, nullptr));
    // Initialising on the dummy driver must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<uint8_t> wav = vell::test::MakeWav(vell::test::Sine(440, 0.5, 44100, 4410), 1, 44100);
    // 4410 frames at 44100 Hz make 0.1 s of sound.
    AyameVoice* voice = Ayame_CreateInstanceFromMemory(wav.data(), static_cast<uint32_t>(wav.size()), 1);
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(voice->table->play(voice, 0));
    EXPECT_TRUE(voice->table->isPlaying(voice));
    EXPECT_TRUE(WaitUntilStopped(voice));
    voice->table->destroy(voice);
    Ayame_Uninitialize();
}

TEST(VoiceEntryPoints, WithoutAUsableDeviceItFallsBackToSilenceWithOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Ayame_Initialize(nullptr, nullptr, nullptr, nullptr));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("no audio device"), std::string::npos) << printed;
    // Exactly one line means the first newline is the last character printed.
    EXPECT_EQ(printed.find('\n'), printed.size() - 1);
    const std::vector<uint8_t> wav = vell::test::MakeWav(vell::test::Sine(440, 0.5, 44100, 4410), 1, 44100);
    AyameVoice* voice = Ayame_CreateInstanceFromMemory(wav.data(), static_cast<uint32_t>(wav.size()), 1);
    ASSERT_NE(voice, nullptr);
    voice->table->play(voice, 0);
    // Even without a device the voice must stop by itself within the deadline.
    EXPECT_TRUE(WaitUntilStopped(voice));
    voice->table->destroy(voice);
    Ayame_Uninitialize();
}

TEST(VoiceEntryPoints, WithTheDriverLeftToSdlItSaysAtMostOneLine) {
    unsetenv("SDL_AUDIODRIVER");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Ayame_Initialize(nullptr, nullptr, nullptr, nullptr));
    const std::string printed = testing::internal::GetCapturedStderr();
    // SDL may or may not find a real device here, so the test only limits the output to one line.
    EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    Ayame_Uninitialize();
}

TEST(VoiceEntryPoints, NoVoiceBeforeInitialisationOrAfterTheLastUninitialise) {
    const std::vector<uint8_t> wav = vell::test::MakeWav(vell::test::Sine(440, 0.5, 44100, 100), 1, 44100);
    const auto size = static_cast<uint32_t>(wav.size());
    EXPECT_EQ(Ayame_CreateInstanceFromMemory(wav.data(), size, 1), nullptr);
    ASSERT_TRUE(Ayame_Initialize(nullptr, nullptr, nullptr, nullptr));
    // Two initialisations followed by one uninitialise leave the module initialised, so creating a
    // voice still succeeds. The second uninitialise is the last one, after which creation fails
    // and a last error is set.
    ASSERT_TRUE(Ayame_Initialize(nullptr, nullptr, nullptr, nullptr));
    Ayame_Uninitialize();
    AyameVoice* voice = Ayame_CreateInstanceFromMemory(wav.data(), size, 1);
    ASSERT_NE(voice, nullptr);
    voice->table->destroy(voice);
    Ayame_Uninitialize();
    EXPECT_EQ(Ayame_CreateInstanceFromMemory(wav.data(), size, 1), nullptr);
    EXPECT_STRNE(Ayame_GetLastError(), "");
}

}  // namespace
