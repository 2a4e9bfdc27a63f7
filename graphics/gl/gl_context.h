#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>

namespace vell {

// One OpenGL context on the host's window. Every GL object holds it, so the
// context outlives the last object that must be deleted in it.
class GlContext {
public:
    static std::shared_ptr<GlContext> Create(SDL_Window* window);
    GlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    // Several renderers may coexist; each call into GL makes its own context current first.
    void MakeCurrent() const;
    SDL_Window* GetWindow() const { return window_; }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace vell
