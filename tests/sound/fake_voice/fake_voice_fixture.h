#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "fake_voice.h"
#include "sound/sound_device.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace vell::test {

inline std::string BesideExecutable(const char* name) {
    std::string exe(4096, '\0');
    exe.resize(static_cast<size_t>(readlink("/proc/self/exe", exe.data(), exe.size())));
    return exe.substr(0, exe.rfind('/') + 1) + name;
}

// Holds the scripted backend loaded for the whole test, so its record
// survives the devices that load and unload it.
class FakeVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = dlopen(BesideExecutable(kFakeVoiceModuleName).c_str(), RTLD_NOW);
        ASSERT_NE(module_, nullptr) << dlerror();
        fake_ = reinterpret_cast<FakeVoiceStateFunction>(dlsym(module_, "FakeVoice_State"))();
        *fake_ = FakeVoiceState{};
    }
    void TearDown() override {
        if (fake_) {
            EXPECT_EQ(fake_->fault, "");
        }
        if (module_) dlclose(module_);
    }

    // A device on the scripted backend; null if it would not initialise.
    Ref<ISoundDevice> MakeDevice(void* window = Window()) {
        auto device = Ref<SoundDevice>::Adopt(new SoundDevice());
        if (!device->Initialize(window, kFakeVoiceModuleName)) return {};
        return Ref<ISoundDevice>::Share(device.Get());
    }

    static void* Window() { return reinterpret_cast<void*>(0x1234); }

    void* module_ = nullptr;
    FakeVoiceState* fake_ = nullptr;
};

}  // namespace vell::test
