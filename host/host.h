#pragma once

#include <vector>

#include "host/graphics_context.h"
#include "host/host_config.h"
#include "host/input_context.h"
#include "host/sound_context.h"
#include "host/window.h"
#include "vell/timing.h"

namespace brelt {

// The application object: one per run.
struct Host {
    HostConfig config;
    Window window;
    GraphicsContext graphics;
    SoundContext sound;
    InputContext input;
    vell::Ref<vell::IFpsController> fpsController;
    std::vector<FrameHook> frameBeginHooks;
    std::vector<FrameHook> frameEndHooks;
};

// Window, graphics, sound, input, frame-rate controller; false if any fails.
// Sets the process-wide pointers the script classes use.
bool InitializeHost(Host& host, const HostConfig& config);
// After the script machine is closed: input and sound, then graphics.
// Returns the exit code carried by the quit message.
int32_t ShutdownHost(Host& host);

// Process-wide, set during start-up; null outside a run.
Host* CurrentHost();
GraphicsContext* CurrentGraphics();
InputContext* CurrentInput();
SoundContext* CurrentSound();

}  // namespace brelt
