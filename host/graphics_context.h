#pragma once

#include <cstdint>
#include <vector>

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/types.h"

struct SDL_Window;

namespace brelt {

using FrameHook = void (*)();

// What the script classes draw through: the renderer, the texture loaders and
// five drawing layers (0 rearmost, 4 frontmost).
//
// The texture loaders and the 2D drawers of the layers are not part of this
// build yet; until they are joined in here, a frame is the renderer's scene
// and presentation with the frame hooks around it.
class GraphicsContext {
public:
    // Fails without a window or when the renderer cannot be made.
    bool Initialize(SDL_Window* window, const vell::Size2D<int32_t>& size, vell::IFileManager* files);
    void BeginFrame(const std::vector<FrameHook>& hooks);
    void EndFrame(const std::vector<FrameHook>& hooks);
    // Draws the layers in order and presents the back buffer; the back
    // buffer is never cleared here (scripts clear it).
    void RenderFrame();
    // False without a renderer; true at once when already in that mode.
    bool ChangeScreenMode(bool fullScreen);
    void Shutdown();

    // Borrowed; null before initialisation.
    vell::IRenderer* GetRenderer() const { return renderer_.Get(); }
    SDL_Window* GetWindow() const { return window_; }
    vell::Size2D<int32_t> GetSize() const { return size_; }

private:
    SDL_Window* window_ = nullptr;
    vell::Size2D<int32_t> size_{};
    vell::Ref<vell::IRenderer> renderer_;
    vell::Ref<vell::IFileManager> files_;
};

}  // namespace brelt
