/*
 * Tests the sound device and single sounds against the scripted backend. The backend's call log
 * and voice record show which calls reached each voice, with what arguments and in what order.
 * Device tests cover initialising with the window, a refused initialisation and a missing module.
 * Sound tests cover defaults, the calls each operation forwards, pause tracking, rejected volume
 * or pan, a second load, finalising, and a sound keeping the backend loaded after its device is
 * released.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "fake_voice/fake_voice_fixture.h"
#include "sound/ayame_instance.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace vell {
namespace {

using test::FakeVoiceTest;

// The two payloads differ in size, so the voice made by a second load can be told apart from the
// first.
const unsigned char kBytes[] = {1, 2, 3, 4, 5};
const unsigned char kOtherBytes[] = {9, 8, 7};

class SoundTest : public FakeVoiceTest {
protected:
    // Each call replaces device_ with a new device, and the load is expected to succeed.
    Ref<ISound> LoadedSound(const void* data = kBytes, uint32_t size = sizeof(kBytes)) {
        device_ = MakeDevice();
        auto sound = Ref<ISound>::Adopt(device_->CreateSound());
        EXPECT_TRUE(sound->Load(data, size));
        return sound;
    }
    Ref<ISoundDevice> device_;
};

TEST_F(FakeVoiceTest, ANullWindowGivesNoDeviceAndLoadsNothing) {
    EXPECT_EQ(CreateSoundDevice(nullptr), nullptr);
    // RTLD_NOLOAD only finds a library that is already loaded, so this checks that a null window
    // never loaded the real voice module.
    EXPECT_EQ(dlopen(test::BesideExecutable(kVoiceModuleName).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_FALSE(MakeDevice(nullptr));
    // Neither null-window path may reach the backend's initialise.
    EXPECT_EQ(fake_->initializeCalls, 0);
}

TEST_F(FakeVoiceTest, TheDeviceInitialisesTheBackendWithItsWindow) {
    Ref<ISoundDevice> device = MakeDevice();
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsReady());
    EXPECT_EQ(fake_->initializeCalls, 1);
    EXPECT_EQ(fake_->window, Window());
    device->Finalize();
    EXPECT_FALSE(device->IsReady());
    // After Finalize no sound can be created, and the backend has been uninitialised exactly once.
    EXPECT_EQ(device->CreateSound(), nullptr);
    EXPECT_EQ(fake_->uninitializeCalls, 1);
}

TEST_F(FakeVoiceTest, ARefusedInitialisationOrAMissingModuleGivesNoDevice) {
    fake_->initializeResult = false;
    EXPECT_FALSE(MakeDevice());
    // A refused initialisation must not be followed by an uninitialise call.
    EXPECT_EQ(fake_->uninitializeCalls, 0);
    auto device = Ref<SoundDevice>::Adopt(new SoundDevice());
    EXPECT_FALSE(device->Initialize(Window(), "NoSuchVoiceModule.so"));
    EXPECT_FALSE(device->IsReady());
}

TEST_F(SoundTest, ANewSoundHasDefaultsAndRefusesToPlayUntilLoaded) {
    device_ = MakeDevice();
    auto sound = Ref<ISound>::Adopt(device_->CreateSound());
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->IsReady());
    EXPECT_FALSE(sound->IsLoaded());
    EXPECT_EQ(sound->GetVolume(), 100);
    EXPECT_EQ(sound->GetPan(), 0);
    // Creation is refused, so the load below fails. Every playback call must then fail, and the
    // volume stays at its default.
    fake_->createResult = false;
    EXPECT_FALSE(sound->Load(kBytes, sizeof(kBytes)));
    EXPECT_FALSE(sound->Load(nullptr, 0));
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->Loop());
    EXPECT_FALSE(sound->Stop());
    EXPECT_FALSE(sound->Pause());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->SetVolume(50));
    EXPECT_EQ(sound->GetVolume(), 100);
}

TEST_F(SoundTest, OperationsReachTheVoiceWithTheirArguments) {
    Ref<ISound> sound = LoadedSound();
    // The voice was created with flags set to 1.
    EXPECT_EQ(fake_->createFlags, 1);
    fake_->log.clear();
    EXPECT_TRUE(sound->Play());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(sound->Loop());
    EXPECT_TRUE(sound->Stop());
    EXPECT_TRUE(sound->SetVolume(40));
    EXPECT_TRUE(sound->SetPan(-30));
    // Each log entry carries the voice id 1. Play forwards 0 and Loop forwards -1, and a
    // successful volume or pan change forwards its value.
    EXPECT_EQ(fake_->log, "play1(0) isPlaying1 loop1(-1) stop1 volume1(40) pan1(-30) ");
    EXPECT_EQ(sound->GetVolume(), 40);
    EXPECT_EQ(sound->GetPan(), -30);
}

TEST_F(SoundTest, PausedRecordsTheLastPauseUntilPlayLoopOrStop) {
    Ref<ISound> sound = LoadedSound();
    sound->Play();
    EXPECT_TRUE(sound->Pause());
    EXPECT_TRUE(sound->IsPaused());
    sound->Stop();
    EXPECT_FALSE(sound->IsPaused());
    sound->Pause();
    sound->Loop();
    EXPECT_FALSE(sound->IsPaused());
    // If the backend refuses the pause, IsPaused must remain false.
    fake_->pauseResult = false;
    EXPECT_FALSE(sound->Pause());
    EXPECT_FALSE(sound->IsPaused());
}

TEST_F(SoundTest, ARejectedVolumeOrPanKeepsThePreviousValue) {
    Ref<ISound> sound = LoadedSound();
    ASSERT_TRUE(sound->SetVolume(70));
    fake_->acceptVolume = false;
    fake_->acceptPan = false;
    EXPECT_FALSE(sound->SetVolume(20));
    EXPECT_FALSE(sound->SetPan(20));
    EXPECT_EQ(sound->GetVolume(), 70);
    // The pan stays at 0 because it was never set successfully.
    EXPECT_EQ(sound->GetPan(), 0);
}

TEST_F(SoundTest, ASecondLoadDestroysTheFirstVoiceBeforeMakingTheNext) {
    Ref<ISound> sound = LoadedSound();
    sound->SetVolume(60);
    fake_->log.clear();
    ASSERT_TRUE(sound->Load(kOtherBytes, sizeof(kOtherBytes)));
    // The order is: stop and destroy voice 1, then create voice 2, then reapply the stored volume
    // 60 and pan 0 to the new voice.
    EXPECT_EQ(fake_->log, "stop1 destroy1 create2 volume2(60) pan2(0) ");
    ASSERT_EQ(fake_->voices.size(), 2u);
    EXPECT_EQ(fake_->voices[1].size, sizeof(kOtherBytes));
    // The voice's data pointer differs from the caller's array, so the sound hands over its own
    // copy of the bytes.
    EXPECT_NE(fake_->voices[1].data, static_cast<const void*>(kOtherBytes));  // its own copy
    EXPECT_EQ(sound->GetVolume(), 60);
}

TEST_F(SoundTest, FinalizeRestoresTheDefaultsAndNeedsInitializeAgain) {
    Ref<ISound> sound = LoadedSound();
    sound->SetVolume(10);
    sound->SetPan(10);
    sound->Finalize();
    EXPECT_EQ(sound->GetVolume(), 100);
    EXPECT_EQ(sound->GetPan(), 0);
    EXPECT_FALSE(sound->IsReady());
    EXPECT_FALSE(sound->Load(kBytes, sizeof(kBytes)));
    // Initialize with a null device is refused.
    EXPECT_FALSE(sound->Initialize(nullptr));
}

TEST_F(SoundTest, ASoundKeepsTheBackendLoadedAfterTheDeviceGoes) {
    Ref<ISound> sound = LoadedSound();
    device_.Reset();
    // Releasing the device does not uninitialise the backend while a sound is still alive.
    EXPECT_EQ(fake_->uninitializeCalls, 0);
    EXPECT_TRUE(sound->Play());
    sound.Reset();
    // Dropping the last sound stops and destroys its voice, and then the backend is uninitialised
    // once.
    EXPECT_EQ(fake_->uninitializeCalls, 1);
    EXPECT_EQ(fake_->log, "create1 volume1(100) pan1(0) play1(0) stop1 destroy1 ");
}

}  // namespace
}  // namespace vell
