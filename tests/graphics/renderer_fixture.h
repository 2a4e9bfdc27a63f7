#pragma once

#include <gtest/gtest.h>

#include "graphics/renderer/renderer.h"
#include "tests/graphics/recording_device.h"
#include "vell/ref.h"

namespace vell::testing {

// A renderer of 320 x 240 on a recording device, with the device's log
// emptied after creation.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = Ref<RecordingSystem>::Adopt(new RecordingSystem());
        renderer_ = Ref<Renderer>::Adopt(new Renderer());
        ASSERT_TRUE(renderer_->Initialize(system_.Get(), &window_, 320, 240, SCREEN_WINDOW));
        deviceRef_ = Ref<RecordingDevice>::Share(system_->device);
        device_ = deviceRef_.Get();
        device_->log.clear();
        system_->log.clear();
    }

    std::vector<std::string>& Log() { return device_->log; }

    int window_ = 0;
    Ref<RecordingSystem> system_;
    Ref<RecordingDevice> deviceRef_;  // the tests look at the log after the renderer is gone
    RecordingDevice* device_ = nullptr;
    Ref<Renderer> renderer_;
};

}  // namespace vell::testing
