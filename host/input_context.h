#pragma once

#include "vell/file.h"
#include "vell/input.h"
#include "vell/ref.h"

struct SDL_Window;

namespace brelt {

// What the input classes make their devices through. The loader is made and
// kept; the host loads nothing through it.
class InputContext {
public:
    bool Initialize(SDL_Window* window, vell::IFileManager* files);
    void Shutdown();

    SDL_Window* GetWindow() const { return window_; }
    vell::IInputLoader* GetLoader() const { return loader_.Get(); }

private:
    SDL_Window* window_ = nullptr;
    vell::Ref<vell::IFileManager> files_;
    vell::Ref<vell::IInputLoader> loader_;
};

}  // namespace brelt
