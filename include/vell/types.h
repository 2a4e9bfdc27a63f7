#pragma once

#include <cstdint>

namespace vell {

template <class T>
struct Size2D {
    T width = 0;
    T height = 0;
};

template <class T>
struct Point2D {
    T x = 0;
    T y = 0;
};

// Right and bottom are exclusive.
template <class T>
struct Rect2D {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;
};

// The memory order of a 32-bit device colour: 0xAARRGGBB read as a
// little-endian word.
struct Color {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
};

// 16 floats, row-major, for row vectors: a point p becomes p x M. m[r][c]
// is the element of row r + 1 and column c + 1.
struct Matrix4 {
    float m[4][4] = {};
};

}  // namespace vell
