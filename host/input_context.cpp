/*
 * Holds the input loader made for the window, the window itself and a shared hold on the file
 * manager until Shutdown drops them.
 */
#include "host/input_context.h"

namespace brelt {

bool InputContext::Initialize(SDL_Window* window, vell::IFileManager* files) {
    loader_ = vell::Ref<vell::IInputLoader>::Adopt(vell::CreateInputLoader(window));
    if (!loader_) return false;
    window_ = window;
    files_ = vell::Ref<vell::IFileManager>::Share(files);
    return true;
}

void InputContext::Shutdown() {
    window_ = nullptr;
    files_.Reset();
    loader_.Reset();
}

}  // namespace brelt
