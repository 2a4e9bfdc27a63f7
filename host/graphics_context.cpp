/*
 * Owns the renderer, the texture loaders and a fixed array of draw layers for one window.
 * Initialize sets the renderer up for alpha-blended 2D drawing without culling or depth, then
 * builds the loaders and each layer. Each frame, BeginFrame clears every ready layer's drawers and
 * EndFrame commits them, each followed by the caller's hooks. RenderFrame then draws the layers in
 * array order inside one scene and presents it. Shutdown releases the layers before the loaders
 * and the renderer, and removes the back-buffer size from the window.
 */
#include "host/graphics_context.h"

#include <SDL.h>

#include "vell/window_data.h"

namespace brelt {

namespace {

void RunHooks(const std::vector<FrameHook>& hooks) {
    // Hooks run in the order they were added.
    for (FrameHook hook : hooks) hook();
}

template <class T>
vell::Ref<T> Made(T* object) {
    return vell::Ref<T>::Adopt(object);
}

// All seven drawers, or an empty layer.
DrawLayer MakeLayer(vell::IRenderer* renderer) {
    DrawLayer layer;
    layer.sprite = Made(vell::CreateSprite2D(renderer));
    layer.spriteShader = Made(vell::CreateSpriteShader2D(renderer));
    layer.font = Made(vell::CreateFont2D(renderer));
    layer.fontShader = Made(vell::CreateFontShader2D(renderer));
    layer.lines = Made(vell::CreateLineShape2D(renderer));
    layer.fills = Made(vell::CreateFillShape2D(renderer));
    layer.shapeShader = Made(vell::CreateShapeShader2D(renderer));
    // A layer that lacks any drawer or shader is replaced by an empty one, so methods that skip
    // layers that are not ready never meet a partly made layer.
    const bool complete = layer.IsReady() && layer.spriteShader && layer.fontShader && layer.shapeShader;
    return complete ? std::move(layer) : DrawLayer{};
}

// In creation order.
void ReleaseLayer(DrawLayer& layer) {
    layer.sprite.Reset();
    layer.spriteShader.Reset();
    layer.font.Reset();
    layer.fontShader.Reset();
    layer.lines.Reset();
    layer.fills.Reset();
    layer.shapeShader.Reset();
}

}  // namespace

bool GraphicsContext::Initialize(SDL_Window* window, const vell::Size2D<int32_t>& size, vell::IFileManager* files) {
    if (!window) return false;
    // Every early return happens before a member is assigned, so the context stays empty and the
    // locals release whatever was made.
    auto renderer = Made(vell::CreateRenderer(window, size, vell::SCREEN_WINDOW));
    if (!renderer) return false;
    renderer->SetCullMode(vell::CULL_NONE);
    renderer->SetBlendMode(vell::BLEND_ALPHA);
    renderer->SetDepthTest(false);
    renderer->SetDepthWrite(false);
    // Passing null makes CreateTextureLoader create its own image loader.
    auto textureLoader = Made(vell::CreateTextureLoader(renderer.Get(), nullptr));
    if (!textureLoader) return false;
    auto textureManagerLoader = Made(vell::CreateTextureManagerLoader(textureLoader.Get(), files));
    if (!textureManagerLoader) return false;
    for (DrawLayer& layer : layers_) layer = MakeLayer(renderer.Get());
    // The picture is presented scaled when the window's size differs (full
    // screen); the mouse reads the cursor in back-buffer pixels by this.
    SDL_SetWindowData(window, vell::kBackBufferSizeWindowData, vell::EncodeBackBufferSize(size));
    window_ = window;
    size_ = size;
    renderer_ = std::move(renderer);
    textureLoader_ = std::move(textureLoader);
    textureManagerLoader_ = std::move(textureManagerLoader);
    files_ = vell::Ref<vell::IFileManager>::Share(files);
    return true;
}

const DrawLayer* GraphicsContext::GetLayer(int32_t depth) const {
    // Depth indexes layers from 0, and lower depths are drawn first. An out-of-range or unready
    // layer gives null, so callers cannot draw into a layer that is never rendered.
    if (depth < 0 || depth >= kLayerCount || !layers_[depth].IsReady()) return nullptr;
    return &layers_[depth];
}

void GraphicsContext::BeginFrame(const std::vector<FrameHook>& hooks) {
    if (renderer_) {
        for (DrawLayer& layer : layers_) {
            if (!layer.IsReady()) continue;
            // Each frame starts from cleared drawers, so items drawn in one frame do not carry
            // into the next.
            layer.sprite->Clear();
            layer.font->Clear();
            layer.lines->Clear();
            layer.fills->Clear();
        }
    }
    RunHooks(hooks);
}

void GraphicsContext::EndFrame(const std::vector<FrameHook>& hooks) {
    if (renderer_) {
        for (DrawLayer& layer : layers_) {
            if (!layer.IsReady()) continue;
            // Commit runs after the script has drawn, and RenderFrame then draws what was
            // committed.
            layer.sprite->Commit();
            layer.font->Commit();
            layer.lines->Commit();
            layer.fills->Commit();
        }
    }
    RunHooks(hooks);
}

void GraphicsContext::RenderFrame() {
    if (!renderer_) return;
    renderer_->BeginScene();
    // Within a layer images lie below fills, fills below lines, lines below
    // text; every item of a higher layer lies above a lower one.
    for (DrawLayer& layer : layers_) {
        if (!layer.IsReady()) continue;
        layer.spriteShader->Draw(layer.sprite.Get());
        layer.shapeShader->Draw(layer.fills.Get());
        layer.shapeShader->Draw(layer.lines.Get());
        layer.fontShader->Draw(layer.font.Get());
    }
    renderer_->EndScene();
    renderer_->Present();
}

bool GraphicsContext::ChangeScreenMode(bool fullScreen) {
    if (!renderer_) return false;
    const vell::ScreenType wanted = fullScreen ? vell::SCREEN_FULL : vell::SCREEN_WINDOW;
    // Asking for the current mode succeeds without touching the renderer.
    if (renderer_->GetScreenType() == wanted) return true;
    // The renderer switches the window between desktop full screen and its
    // saved windowed frame.
    return renderer_->SetScreenType(wanted);
}

void GraphicsContext::Shutdown() {
    for (DrawLayer& layer : layers_) ReleaseLayer(layer);
    // Removing the size leaves the window without a back-buffer size once the graphics are gone.
    if (window_) SDL_SetWindowData(window_, vell::kBackBufferSizeWindowData, nullptr);
    window_ = nullptr;
    size_ = {};
    // The loaders and layers are released before the renderer they were made from.
    textureManagerLoader_.Reset();
    textureLoader_.Reset();
    renderer_.Reset();
    files_.Reset();
}

}  // namespace brelt
