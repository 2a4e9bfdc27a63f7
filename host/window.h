#pragma once

#include <cstdint>
#include <string>

#include "vell/types.h"

struct SDL_Window;
union SDL_Event;

namespace brelt {

// The last message the pump retrieved: the quit message carries the exit code.
struct WindowMessage {
    bool quit = false;
    int32_t code = 0;
};

// The one application window. Closing it asks for confirmation; confirming
// destroys it, which posts the quit message that ends the frame loop.
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    // Reports success even without a window: the graphics step catches that.
    virtual bool Create(const char16_t* title, const vell::Size2D<int32_t>& clientSize);
    virtual void Destroy();
    virtual bool IsCreated() const { return window_ != nullptr; }
    // Handles waiting events without blocking; false once the quit message
    // is retrieved or when there is no window.
    virtual bool ProcessMessages();
    // The SDL_Window*.
    virtual SDL_Window* GetHandle() const { return window_; }
    virtual const WindowMessage* GetLastMessage() const { return &lastMessage_; }
    virtual void HandleEvent(const SDL_Event& event);

    // Queues the quit message; the loop ends when the pump retrieves it.
    void PostQuit(int32_t code);

private:
    SDL_Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    bool quitPosted_ = false;
    int32_t quitCode_ = 0;
    WindowMessage lastMessage_;
};

}  // namespace brelt
