/*
 * Creates an OpenGL 3.3 core context on an SDL window that was made for OpenGL, and makes it
 * current when asked.
 */
#include "graphics/gl/gl_context.h"

namespace vell {

std::shared_ptr<GlContext> GlContext::Create(SDL_Window* window) {
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    // Wrapped before the version check, so a context that is too old is deleted by the destructor
    // when result goes out of scope.
    auto result = std::make_shared<GlContext>(window, context);
    if (epoxy_gl_version() < 33) return nullptr;
    // Frame pacing is the host's, not the display's.
    SDL_GL_SetSwapInterval(0);
    return result;
}

GlContext::~GlContext() { SDL_GL_DeleteContext(context_); }

void GlContext::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

}  // namespace vell
