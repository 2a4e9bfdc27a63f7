#include "host/window.h"

#include <SDL.h>

#include "host/message_box.h"
#include "host/text.h"

namespace brelt {

namespace {

// Centred on the primary display; a window larger than the screen gets a
// negative position, as the division truncates toward zero.
SDL_Point CentredPosition(const vell::Size2D<int32_t>& size) {
    SDL_Rect screen{0, 0, size.width, size.height};
    SDL_GetDisplayBounds(0, &screen);
    return {screen.x + (screen.w - size.width) / 2, screen.y + (screen.h - size.height) / 2};
}

}  // namespace

Window::~Window() { Destroy(); }

bool Window::Create(const char16_t* title, const vell::Size2D<int32_t>& clientSize) {
    Destroy();
    quitPosted_ = false;
    lastMessage_ = {};
    const SDL_Point position = CentredPosition(clientSize);
    // The close button must come to us as a request, not end the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    window_ = SDL_CreateWindow(ToUtf8(title ? title : u"").c_str(), position.x, position.y, clientSize.width,
                               clientSize.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    windowId_ = window_ ? SDL_GetWindowID(window_) : 0;
    return true;
}

void Window::Destroy() {
    if (!window_) return;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    windowId_ = 0;
    PostQuit(0);
}

void Window::PostQuit(int32_t code) {
    if (quitPosted_) return;
    quitPosted_ = true;
    quitCode_ = code;
}

bool Window::ProcessMessages() {
    if (!window_ && !quitPosted_) return false;
    SDL_Event event;
    while (!quitPosted_ && SDL_PollEvent(&event)) HandleEvent(event);
    if (quitPosted_) {
        lastMessage_ = {true, quitCode_};
        return false;
    }
    return true;
}

void Window::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId_ &&
        event.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (ShowMessageBox(window_, u"アプリケーションを終了しますか？", u"終了確認", MessageButtons::OkCancel))
            Destroy();
    } else if (event.type == SDL_QUIT) {
        // A termination request from the system (SIGINT, SIGTERM), not the window.
        PostQuit(0);
    }
}

}  // namespace brelt
