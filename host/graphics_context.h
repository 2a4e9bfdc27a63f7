#pragma once

#include <cstdint>
#include <vector>

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/types.h"

struct SDL_Window;

namespace brelt {

using FrameHook = void (*)();

// What the script classes draw through: the renderer, the texture loaders and
// five drawing layers (0 rearmost, 4 frontmost).
//
// The renderer and the 2D drawers are not part of this build yet, so the
// context holds the window and size and runs the frame hooks; it has no
// renderer, and the frame operations draw nothing until those libraries are
// joined in here.
class GraphicsContext {
public:
    static constexpr int kLayerCount = 5;

    // Fails without a window.
    bool Initialize(SDL_Window* window, const vell::Size2D<int32_t>& size, vell::IFileManager* files);
    void BeginFrame(const std::vector<FrameHook>& hooks);
    void EndFrame(const std::vector<FrameHook>& hooks);
    void RenderFrame();
    // False without a renderer.
    bool ChangeScreenMode(bool fullScreen);
    void Shutdown();

    bool HasRenderer() const { return false; }
    SDL_Window* GetWindow() const { return window_; }
    vell::Size2D<int32_t> GetSize() const { return size_; }

private:
    SDL_Window* window_ = nullptr;
    uint32_t savedWindowFlags_ = 0;
    vell::Size2D<int32_t> size_{};
    vell::Ref<vell::IFileManager> files_;
};

}  // namespace brelt
