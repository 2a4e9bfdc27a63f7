/*
 * Tests Letterbox, which maps between window points and back-buffer points when the picture is
 * scaled uniformly and centred between bars. Points map by pixel centre and round down. Points on
 * a bar land outside the back buffer. A zero size on either side gives the identity. ToWindow
 * followed by ToBackBuffer returns the starting point, and results clamp to the int32 range.
 */
#include "input/letterbox.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(Letterbox, MapsWindowPointsOntoTheCentredPicture) {
    struct Case {
        Size2D<int32_t> window, backBuffer;
        Point2D<int32_t> windowPoint, backBufferPoint;
    };
    // For 800x480 over 320x240, the scale is 2 and each bar is 80 wide. So x 80 gives (80.5 - 80)
    // / 2 = 0.25, which rounds down to 0, and 79 gives -1. When shrunk to 160x120, x 80 gives 80.5
    // * 2 = 161.
    const Case cases[] = {
        {{320, 240}, {320, 240}, {17, 239}, {17, 239}},      // unscaled
        {{640, 480}, {320, 240}, {639, 479}, {319, 239}},    // doubled
        {{800, 480}, {320, 240}, {80, 0}, {0, 0}},           // bars left and right
        {{800, 480}, {320, 240}, {79, 0}, {-1, 0}},          // on the left bar
        {{800, 480}, {320, 240}, {720, 5}, {320, 2}},        // on the right bar
        {{320, 400}, {320, 240}, {0, 79}, {0, -1}},          // bars above and below
        {{160, 120}, {320, 240}, {80, 60}, {161, 121}},      // shrunk
        {{0, 0}, {320, 240}, {-3, 9}, {-3, 9}},              // no window size: identity
        {{640, 480}, {0, 0}, {-3, 9}, {-3, 9}},              // no back-buffer size: identity
    };
    for (const Case& c : cases) {
        const Point2D<int32_t> p = Letterbox(c.window, c.backBuffer).ToBackBuffer(c.windowPoint);
        EXPECT_EQ(p.x, c.backBufferPoint.x) << c.window.width << "x" << c.window.height << " " << c.windowPoint.x;
        EXPECT_EQ(p.y, c.backBufferPoint.y) << c.window.width << "x" << c.window.height << " " << c.windowPoint.y;
    }
}

TEST(Letterbox, BackBufferPointsSurviveTheRoundTrip) {
    // 321x241 is not an exact multiple of the picture, so the round trip also checks the rounding.
    for (Size2D<int32_t> window : {Size2D<int32_t>{640, 480}, {800, 480}, {321, 241}, {1920, 1080}}) {
        const Letterbox box(window, {320, 240});
        for (Point2D<int32_t> p : {Point2D<int32_t>{0, 0}, {319, 239}, {100, 7}}) {
            const Point2D<int32_t> back = box.ToBackBuffer(box.ToWindow(p));
            EXPECT_EQ(back.x, p.x) << window.width;
            EXPECT_EQ(back.y, p.y) << window.width;
        }
    }
}

TEST(Letterbox, FarPointsClampInsteadOfOverflowing) {
    // A scale of 65535 pushes 2000000000 past int32, so x saturates to INT32_MAX and y to
    // INT32_MIN.
    const Letterbox box({1, 1}, {65535, 65535});
    EXPECT_EQ(box.ToBackBuffer({2000000000, -2000000000}).x, 2147483647);
    EXPECT_EQ(box.ToBackBuffer({2000000000, -2000000000}).y, -2147483647 - 1);
}

}  // namespace
}  // namespace vell
