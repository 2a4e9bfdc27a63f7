#include "host/graphics_context.h"

namespace brelt {

namespace {

void RunHooks(const std::vector<FrameHook>& hooks) {
    for (FrameHook hook : hooks) hook();
}

}  // namespace

bool GraphicsContext::Initialize(SDL_Window* window, const vell::Size2D<int32_t>& size, vell::IFileManager* files) {
    if (!window) return false;
    auto renderer = vell::Ref<vell::IRenderer>::Adopt(vell::CreateRenderer(window, size, vell::SCREEN_WINDOW));
    if (!renderer) return false;
    renderer->SetCullMode(vell::CULL_NONE);
    renderer->SetBlendMode(vell::BLEND_ALPHA);
    renderer->SetDepthTest(false);
    renderer->SetDepthWrite(false);
    window_ = window;
    size_ = size;
    renderer_ = std::move(renderer);
    files_ = vell::Ref<vell::IFileManager>::Share(files);
    return true;
}

void GraphicsContext::BeginFrame(const std::vector<FrameHook>& hooks) { RunHooks(hooks); }

void GraphicsContext::EndFrame(const std::vector<FrameHook>& hooks) { RunHooks(hooks); }

void GraphicsContext::RenderFrame() {
    if (!renderer_) return;
    renderer_->BeginScene();
    renderer_->EndScene();
    renderer_->Present();
}

bool GraphicsContext::ChangeScreenMode(bool fullScreen) {
    if (!renderer_) return false;
    const vell::ScreenType wanted = fullScreen ? vell::SCREEN_FULL : vell::SCREEN_WINDOW;
    if (renderer_->GetScreenType() == wanted) return true;
    // The renderer switches the window between desktop full screen and its
    // saved windowed frame.
    return renderer_->SetScreenType(wanted);
}

void GraphicsContext::Shutdown() {
    window_ = nullptr;
    size_ = {};
    renderer_.Reset();
    files_.Reset();
}

}  // namespace brelt
