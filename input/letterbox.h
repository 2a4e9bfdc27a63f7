#pragma once

#include "vell/types.h"

namespace vell {

// Where a back buffer presented scaled into a window (aspect kept, centred)
// lies: window coordinates = back-buffer coordinates × scale + offset.
class Letterbox {
public:
    Letterbox(Size2D<int32_t> window, Size2D<int32_t> backBuffer);

    Point2D<int32_t> ToBackBuffer(Point2D<int32_t> windowPoint) const;
    Point2D<int32_t> ToWindow(Point2D<int32_t> backBufferPoint) const;

private:
    double scale_ = 1.0;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
};

}  // namespace vell
