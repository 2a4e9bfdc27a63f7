/*
 * Provides the SDL-backed DeviceSystem that reports the desktop pixel format, creates GlDevice
 * instances, and reads or places windows by their outer rectangle. SDL positions and sizes windows
 * by their client area, so border sizes are added when a rectangle is read and subtracted when one
 * is set.
 */
#include <SDL.h>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/gl/gl_device.h"

namespace vell {

namespace {

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Windows without decorations (or drivers that draw none) have no borders.
Borders GetBorders(SDL_Window* window) {
    Borders b;
    // When SDL cannot report borders it returns nonzero. Zero borders are used then, which makes
    // the client area count as the whole window.
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

class GlDeviceSystem : public RefCounted<DeviceSystem> {
public:
    bool GetDisplayFormat(DeviceFormat* format) override {
        SDL_DisplayMode mode;
        if (!format || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
        *format = SDL_BITSPERPIXEL(mode.format) == 16 ? DeviceFormat::R5G6B5 : DeviceFormat::X8R8G8B8;
        return true;
    }

    // The unnamed flag is ignored.
    Device* CreateDevice(const PresentParameters& parameters, bool) override {
        // GL has no choice of vertex processing: both attempts ask for the same context.
        auto* device = new GlDevice();
        if (!device->Initialize(parameters)) {
            // The device is released through its reference count rather than deleted.
            device->Release();
            return nullptr;
        }
        return device;
    }

    bool GetWindowRect(void* window, Rect2D<int32_t>* rect) override {
        auto* w = static_cast<SDL_Window*>(window);
        if (!w || !rect) return false;
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &width, &height);
        const Borders b = GetBorders(w);
        *rect = {x - b.left, y - b.top, x + width + b.right, y + height + b.bottom};
        return true;
    }

    bool SetWindowRect(void* window, const Rect2D<int32_t>& rect) override {
        auto* w = static_cast<SDL_Window*>(window);
        if (!w) return false;
        const Borders b = GetBorders(w);
        // This is the inverse of GetWindowRect: {99,20,741,531} with the same borders gives a
        // 640x480 client area placed at (100,50).
        SDL_SetWindowSize(w, rect.right - rect.left - b.left - b.right, rect.bottom - rect.top - b.top - b.bottom);
        SDL_SetWindowPosition(w, rect.left + b.left, rect.top + b.top);
        // Every successful call also shows the window and raises it.
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
        return true;
    }
};

}  // namespace

DeviceSystem* CreateGlDeviceSystem() { return new GlDeviceSystem(); }

}  // namespace vell
