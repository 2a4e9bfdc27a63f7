#include "host/graphics_context.h"

#include <SDL.h>

namespace brelt {

namespace {

void RunHooks(const std::vector<FrameHook>& hooks) {
    for (FrameHook hook : hooks) hook();
}

}  // namespace

bool GraphicsContext::Initialize(SDL_Window* window, const vell::Size2D<int32_t>& size, vell::IFileManager* files) {
    if (!window) return false;
    window_ = window;
    savedWindowFlags_ = SDL_GetWindowFlags(window);
    size_ = size;
    files_ = vell::Ref<vell::IFileManager>::Share(files);
    return true;
}

void GraphicsContext::BeginFrame(const std::vector<FrameHook>& hooks) { RunHooks(hooks); }

void GraphicsContext::EndFrame(const std::vector<FrameHook>& hooks) { RunHooks(hooks); }

void GraphicsContext::RenderFrame() {}

bool GraphicsContext::ChangeScreenMode(bool) { return HasRenderer(); }

void GraphicsContext::Shutdown() {
    window_ = nullptr;
    size_ = {};
    files_.Reset();
}

}  // namespace brelt
