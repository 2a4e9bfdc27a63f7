#include "input/letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vell {
namespace {

// Floors into int32, clamping whatever falls outside (a huge scale-down).
int32_t FloorToInt(double value) {
    return static_cast<int32_t>(std::clamp(std::floor(value), -2147483648.0, 2147483647.0));
}

}  // namespace

Letterbox::Letterbox(Size2D<int32_t> window, Size2D<int32_t> backBuffer) {
    // Without a usable size on either side the mapping stays the identity.
    if (window.width <= 0 || window.height <= 0 || backBuffer.width <= 0 || backBuffer.height <= 0) return;
    scale_ = std::min(static_cast<double>(window.width) / backBuffer.width,
                      static_cast<double>(window.height) / backBuffer.height);
    offsetX_ = (window.width - backBuffer.width * scale_) / 2;
    offsetY_ = (window.height - backBuffer.height * scale_) / 2;
}

Point2D<int32_t> Letterbox::ToBackBuffer(Point2D<int32_t> p) const {
    // A window pixel is taken at its centre; points left of or above the
    // picture map below 0.
    return {FloorToInt((p.x + 0.5 - offsetX_) / scale_), FloorToInt((p.y + 0.5 - offsetY_) / scale_)};
}

Point2D<int32_t> Letterbox::ToWindow(Point2D<int32_t> p) const {
    // Aim at the centre of the back-buffer pixel, so it maps back to itself.
    return {FloorToInt((p.x + 0.5) * scale_ + offsetX_), FloorToInt((p.y + 0.5) * scale_ + offsetY_)};
}

}  // namespace vell
