#pragma once

#include <array>
#include <cstdint>

#include "vell/types.h"

namespace vell {

// Integer coordinates wrap as 32-bit machine integers do, without the
// undefined behaviour of signed overflow.
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// (a + b) / 2 truncated toward zero, without overflow.
inline int32_t Midpoint(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}
// Truncation toward zero; values beyond the int32 range (and NaN) saturate
// instead of being undefined.
int32_t TruncateToInt(float value);

// The ellipse is drawn through the points of whole degrees 0 to 358.
inline constexpr uint32_t kEllipsePoints = 359;
using EllipsePoints = std::array<Point2D<int32_t>, kEllipsePoints>;
void ComputeEllipsePoints(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY, EllipsePoints* out);

// The centre and radii of the ellipse inside a rectangle.
struct EllipseOfRect {
    Point2D<int32_t> centre;
    uint32_t radiusX;
    uint32_t radiusY;
};
EllipseOfRect EllipseFromRect(const Rect2D<int32_t>& rect);

}  // namespace vell
