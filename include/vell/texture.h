#pragma once

#include <cstdint>

#include "vell/image.h"
#include "vell/types.h"

namespace vell {

class DeviceTexture;

// An image in device memory, sized up to powers of two; the image takes the
// top-left part of the texture.
class ITexture {
public:
    virtual ~ITexture() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool IsLocked() = 0;
    // The top level of the texture: width and height are the image's, pitch
    // and bits the device's. Null when invalid, already locked or refused.
    virtual ImageLock* Lock() = 0;
    virtual void Unlock() = 0;
    virtual PixelFormat GetPixelFormat() = 0;
    virtual Size2D<int32_t> GetSize() = 0;
    virtual Size2D<int32_t> GetTextureSize() = 0;
    // Borrowed.
    virtual DeviceTexture* GetDeviceTexture() = 0;
};

}  // namespace vell
