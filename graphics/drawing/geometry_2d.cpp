/*
 * Turns a centre and two radii into a ring of integer rim points for the shape drawers, and turns
 * a rectangle into the centre and radii of the ellipse inside it. The cos/sin table is built on
 * first use and shared by every later call. Float results reach integers through TruncateToInt,
 * which saturates instead of leaving out-of-range conversions undefined.
 */
#include "graphics/drawing/geometry_2d.h"

#include <cmath>
#include <cstdlib>

namespace vell {

namespace {

struct Degree {
    float cos;
    float sin;
};

// cos and sin of every whole degree, the angle taken as a float32 from a
// pi of 3.141592.
const std::array<Degree, kEllipsePoints>& DegreeTable() {
    // A function-local static, so the 359 cos/sin pairs are computed only on the first call.
    static const std::array<Degree, kEllipsePoints> table = [] {
        std::array<Degree, kEllipsePoints> t{};
        for (uint32_t k = 0; k < kEllipsePoints; ++k) {
            const float theta = static_cast<float>(k) * 3.141592f / 180.0f;
            t[k] = {std::cos(theta), std::sin(theta)};
        }
        return t;
    }();
    return table;
}

}  // namespace

int32_t TruncateToInt(float value) {
    // NaN is the only value not equal to itself, and it maps to 0.
    if (!(value == value)) return 0;
    // 2147483648 is 2^31, one past INT32_MAX, and INT32_MAX itself rounds to it as a float, so
    // this test catches every value too large to convert.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void ComputeEllipsePoints(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY, EllipsePoints* out) {
    const auto& table = DegreeTable();
    const auto cx = static_cast<float>(centre.x);
    const auto cy = static_cast<float>(centre.y);
    const auto rx = static_cast<float>(radiusX);
    const auto ry = static_cast<float>(radiusY);
    // Point k is the centre plus (rx cos k°, ry sin k°), truncated toward zero; e.g. centre
    // (10,10), rx 5 and k 0 give (15,10).
    for (uint32_t k = 0; k < kEllipsePoints; ++k) {
        (*out)[k] = {TruncateToInt(cx + rx * table[k].cos), TruncateToInt(cy + ry * table[k].sin)};
    }
}

EllipseOfRect EllipseFromRect(const Rect2D<int32_t>& rect) {
    const auto halfSpan = [](int32_t a, int32_t b) {
        // The difference is taken in 64 bits so that even the full int32 span fits. llabs makes a
        // reversed side give the same radius: left 10 and right 3 give 3, since -7/2 truncates to
        // -3.
        return static_cast<uint32_t>(std::llabs((static_cast<int64_t>(b) - a) / 2));
    };
    return {{Midpoint(rect.left, rect.right), Midpoint(rect.top, rect.bottom)},
            halfSpan(rect.left, rect.right),
            halfSpan(rect.top, rect.bottom)};
}

}  // namespace vell
