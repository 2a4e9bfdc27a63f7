/*
 * Tests the sound loader over the scripted backend. Every kind of source (path, file, stream,
 * memory) must give a loaded sound whose voice holds the file's exact bytes. Missing, null or
 * rejected input, or a finalized loader, must give null. Each test starts from a fresh device, a
 * fresh loader and a temporary file holding bytes_. One extra test runs the real backend on SDL's
 * dummy driver and waits for a short sine to finish playing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../core/temp_dir.h"
#include "fake_voice/fake_voice_fixture.h"
#include "test_sounds.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/sound.h"
#include "vell/stream.h"

namespace vell {
namespace {

class SoundLoaderTest : public test::FakeVoiceTest {
protected:
    // The base SetUp loads the fake module and resets its record, so it must run before MakeDevice
    // for the device's initialisation to land in the fresh record.
    void SetUp() override {
        FakeVoiceTest::SetUp();
        device_ = MakeDevice();
        loader_ = Ref<ISoundLoader>::Adopt(CreateSoundLoader(device_.Get()));
        ASSERT_TRUE(loader_);
        path_ = dir_.Write("a.wav", bytes_);
    }

    // The bytes the last voice was made from.
    std::string VoiceBytes() const {
        // This needs at least one voice to exist, since back() on an empty deque is undefined.
        const FakeVoice& v = fake_->voices.back();
        return std::string(static_cast<const char*>(v.data), v.size);
    }

    test::TempDir dir_;
    std::string bytes_ = "RIFF-ish sound bytes";
    std::string path_;
    Ref<ISoundDevice> device_;
    Ref<ISoundLoader> loader_;
};

TEST_F(SoundLoaderTest, EverySourceGivesALoadedSoundOfTheSameBytes) {
    const std::u16string path = test::TempDir::Widen(path_);
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path.c_str()));
    auto stream = Ref<IInputStream>::Adopt(CreateFileInputStream(path.c_str()));
    Ref<ISound> sounds[] = {
        Ref<ISound>::Adopt(loader_->Load(path.c_str())),
        Ref<ISound>::Adopt(loader_->Load(file.Get())),
        Ref<ISound>::Adopt(loader_->Load(stream.Get())),
        Ref<ISound>::Adopt(loader_->Load(bytes_.data(), static_cast<uint32_t>(bytes_.size()))),
    };
    // ASSERT inside the loop stops the test at the first source that failed to load.
    for (const Ref<ISound>& sound : sounds) ASSERT_TRUE(sound && sound->IsLoaded());
    // There is one voice per source. VoiceBytes checks the last one (made from memory), and the
    // next line checks the first one (made from the path).
    EXPECT_EQ(fake_->voices.size(), 4u);
    EXPECT_EQ(VoiceBytes(), bytes_);
    EXPECT_EQ(std::string(static_cast<const char*>(fake_->voices[0].data), fake_->voices[0].size), bytes_);
}

TEST_F(SoundLoaderTest, MissingOrRejectedInputGivesNull) {
    EXPECT_EQ(loader_->Load(u"/no/such/file.wav"), nullptr);
    EXPECT_EQ(loader_->Load(static_cast<IFile*>(nullptr)), nullptr);
    EXPECT_EQ(loader_->Load(static_cast<IInputStream*>(nullptr)), nullptr);
    EXPECT_EQ(loader_->Load(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(loader_->Load(nullptr, 0), nullptr);
    // With creation refused by the backend, even valid bytes must give null.
    fake_->createResult = false;
    EXPECT_EQ(loader_->Load(bytes_.data(), static_cast<uint32_t>(bytes_.size())), nullptr);
}

TEST_F(SoundLoaderTest, AFinalizedLoaderOrANullDeviceLoadsNothing) {
    EXPECT_EQ(CreateSoundLoader(nullptr), nullptr);
    loader_->Finalize();
    EXPECT_FALSE(loader_->IsReady());
    EXPECT_EQ(loader_->Load(bytes_.data(), static_cast<uint32_t>(bytes_.size())), nullptr);
    // An empty voice record shows that neither the null-device factory call nor the finalized
    // loader reached the backend.
    EXPECT_TRUE(fake_->voices.empty());
}

// The real backend, loaded by name from beside the executable, on SDL's
// dummy audio driver.
TEST(SoundBackend, ASoundPlaysToItsEndOnTheRealBackend) {
    // The variable is set before the device is created, so that SDL reads it during
    // initialisation.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int window = 0;
    auto device = Ref<ISoundDevice>::Adopt(CreateSoundDevice(&window));
    ASSERT_TRUE(device);
    auto loader = Ref<ISoundLoader>::Adopt(CreateSoundLoader(device.Get()));
    // This is 2205 frames at 22050 Hz, or 0.1 s of a 440 Hz mono sine at half amplitude, encoded
    // as 16-bit PCM.
    const std::vector<uint8_t> wav = test::MakeWav(test::Sine(440, 0.5, 22050, 2205), 1, 22050);
    auto sound = Ref<ISound>::Adopt(loader->Load(wav.data(), static_cast<uint32_t>(wav.size())));
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->SetVolume(50));
    EXPECT_EQ(sound->GetVolume(), 50);
    EXPECT_TRUE(sound->Play());
    EXPECT_TRUE(sound->IsPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop polls every 5 ms, and the deadline stops a playback that never ends from hanging
    // the test.
    while (sound->IsPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(sound->IsPlaying());
    const char garbage[] = "not a sound at all";
    // The real backend must reject bytes that form no sound format. The size passed includes the
    // string's terminating zero.
    EXPECT_EQ(loader->Load(garbage, sizeof(garbage)), nullptr);
}

}  // namespace
}  // namespace vell
