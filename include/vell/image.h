#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

enum PixelFormat : int32_t {
    PIXELFORMAT_R5G6B5 = 1,    // one little-endian word: red 11-15, green 5-10, blue 0-4
    PIXELFORMAT_R8G8B8 = 2,    // bytes blue, green, red
    PIXELFORMAT_X8R8G8B8 = 3,  // bytes blue, green, red, unused
    PIXELFORMAT_A8R8G8B8 = 4,  // bytes blue, green, red, alpha
};

// Any pixel memory: rows run top to bottom, row y starts at bits + y * pitch.
struct ImageLock {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    void* bits = nullptr;
    PixelFormat format = static_cast<PixelFormat>(0);
};

// A picture in memory. Rows are padded to a multiple of 4 bytes.
class IImageBuffer {
public:
    virtual ~IImageBuffer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool IsLocked() const = 0;
    virtual PixelFormat GetPixelFormat() const = 0;
    virtual Size2D<int32_t> GetSize() const = 0;
    // The surface text and pictures are drawn into: here the pixel memory
    // itself, as there is no separate platform drawing context.
    virtual void* GetDC() = 0;
    // Null while already locked. The lock stays valid until Destroy.
    virtual ImageLock* Lock() = 0;
    virtual void Unlock() = 0;
    // Nearest-neighbour scaling of srcRect of this image onto dstRect of dst.
    // False only for a null destination or an already locked buffer.
    virtual bool StretchTo(ImageLock* dst, const Rect2D<int32_t>& dstRect,
                           const Rect2D<int32_t>& srcRect) = 0;
    // Copies srcRect of this image to dst's top-left corner; a reversed
    // rectangle is read backwards (mirrored or upside down).
    virtual bool CopyTo(ImageLock* dst, const Rect2D<int32_t>& srcRect) = 0;
    virtual bool CopyTo(ImageLock* dst) = 0;
    virtual bool Create(int32_t width, int32_t height, PixelFormat format) = 0;
    virtual void Destroy() = 0;
};

VELL_API IImageBuffer* CreateImageBuffer(int32_t width, int32_t height, PixelFormat format);
VELL_API IImageBuffer* CreateImageBuffer(const Size2D<int32_t>& size, PixelFormat format);

}  // namespace vell
