#pragma once

#include "vell/image.h"

// The two pixel routines every image path shares. pixel_copy.cpp depends on
// nothing but the public image types, so a library that links no other engine
// code (the movie library) can compile its own copy of it.
namespace vell {

// Bytes of one pixel, 0 for a format outside 1-4.
int32_t BytesPerPixel(PixelFormat format);

// Copies srcRect of src to dst starting at dst's (0, 0), converting formats.
// The rectangle is clipped to src; a reversed one is read backwards. At most
// dst's width and height are written.
void CopyPixels(const ImageLock& src, const ImageLock& dst, const Rect2D<int32_t>& srcRect);

// Scales srcRect of src onto dstRect of dst by nearest neighbour, converting
// formats; both rectangles are clipped to their images first.
void StretchPixels(const ImageLock& src, const ImageLock& dst, const Rect2D<int32_t>& dstRect,
                   const Rect2D<int32_t>& srcRect);

}  // namespace vell
