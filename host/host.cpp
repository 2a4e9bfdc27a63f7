/*
 * Builds and tears down the one Host a run uses and publishes it through a process-wide pointer.
 * InitializeHost brings up the window, graphics, sound, input and the frame-rate controller in
 * that order and stops at the first failure; ShutdownHost closes input, sound and graphics, then
 * clears the pointer.
 */
#include "host/host.h"

namespace brelt {

namespace {

Host* g_host = nullptr;

}  // namespace

bool InitializeHost(Host& host, const HostConfig& config) {
    // SDL would quietly widen an empty window to one pixel and then fail later.
    if (config.width <= 0 || config.height <= 0) return false;
    host.window.Create(config.title.c_str(), {config.width, config.height});
    if (!host.graphics.Initialize(host.window.GetHandle(), {config.width, config.height}, config.fileManager.Get()))
        return false;
    if (!host.sound.Initialize(host.window.GetHandle(), config.fileManager.Get())) return false;
    if (!host.input.Initialize(host.window.GetHandle(), config.fileManager.Get())) return false;
    host.fpsController = vell::Ref<vell::IFpsController>::Adopt(vell::CreateFpsController(0));
    if (!host.fpsController) return false;
    host.fpsController->SetFps(static_cast<uint32_t>(config.fps));
    host.config = config;
    // Set last, so a start that fails part way leaves the Current* accessors returning whatever
    // they returned before, null on a first run.
    g_host = &host;
    return true;
}

int32_t ShutdownHost(Host& host) {
    host.input.Shutdown();
    host.sound.Shutdown();
    host.graphics.Shutdown();
    g_host = nullptr;
    return host.window.GetLastMessage()->code;
}

Host* CurrentHost() { return g_host; }
GraphicsContext* CurrentGraphics() { return g_host ? &g_host->graphics : nullptr; }
InputContext* CurrentInput() { return g_host ? &g_host->input : nullptr; }
SoundContext* CurrentSound() { return g_host ? &g_host->sound : nullptr; }

}  // namespace brelt
