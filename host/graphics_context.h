#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/shader2d.h"
#include "vell/shape.h"
#include "vell/sprite.h"
#include "vell/text_drawer.h"
#include "vell/texture_loader.h"
#include "vell/texture_manager.h"
#include "vell/types.h"

struct SDL_Window;

namespace brelt {

using FrameHook = void (*)();

// One complete set of drawers; a depth given by a script picks the layer.
// Either all seven exist or none does.
struct DrawLayer {
    vell::Ref<vell::ISprite2D> sprite;
    vell::Ref<vell::ISpriteShader2D> spriteShader;
    vell::Ref<vell::IFont2D> font;
    vell::Ref<vell::IFontShader2D> fontShader;
    vell::Ref<vell::ILineShape2D> lines;
    vell::Ref<vell::IFillShape2D> fills;
    vell::Ref<vell::IShapeShader2D> shapeShader;

    bool IsReady() const { return sprite && font && lines && fills; }
};

// What the script classes draw through: the renderer, the texture loaders and
// five drawing layers (0 rearmost, 4 frontmost).
class GraphicsContext {
public:
    static constexpr int32_t kLayerCount = 5;

    // Fails without a window or when the renderer or a texture loader cannot
    // be made. A layer whose drawers cannot all be made stays empty and draws
    // nothing; that does not fail.
    bool Initialize(SDL_Window* window, const vell::Size2D<int32_t>& size, vell::IFileManager* files);
    // Empties every layer's batches, then runs the hooks in the order added.
    void BeginFrame(const std::vector<FrameHook>& hooks);
    // Uploads every layer's batches, then runs the hooks.
    void EndFrame(const std::vector<FrameHook>& hooks);
    // Draws the layers from 0 to 4, each as sprites, fills, lines, text, and
    // presents the back buffer; the back buffer is never cleared here
    // (scripts clear it).
    void RenderFrame();
    // False without a renderer; true at once when already in that mode.
    bool ChangeScreenMode(bool fullScreen);
    void Shutdown();

    // Borrowed; null before initialisation.
    vell::IRenderer* GetRenderer() const { return renderer_.Get(); }
    vell::ITextureLoader* GetTextureLoader() const { return textureLoader_.Get(); }
    vell::ITextureManagerLoader* GetTextureManagerLoader() const { return textureManagerLoader_.Get(); }
    // Null for a depth outside 0..4 and for a layer that could not be made.
    const DrawLayer* GetLayer(int32_t depth) const;
    SDL_Window* GetWindow() const { return window_; }
    vell::Size2D<int32_t> GetSize() const { return size_; }

private:
    SDL_Window* window_ = nullptr;
    vell::Size2D<int32_t> size_{};
    std::array<DrawLayer, kLayerCount> layers_;
    vell::Ref<vell::IRenderer> renderer_;
    vell::Ref<vell::ITextureLoader> textureLoader_;
    vell::Ref<vell::ITextureManagerLoader> textureManagerLoader_;
    vell::Ref<vell::IFileManager> files_;
};

}  // namespace brelt
