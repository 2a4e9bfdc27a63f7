/*
 * Declares the reference-counted depth buffer interface, which reports its depth format, its size
 * and the device surface it borrows.
 */
#pragma once

#include <cstdint>

#include "vell/types.h"

namespace vell {

class DeviceSurface;

// The depth sizes in bits are 16 and 32; no enumerator takes the value 0.
enum DepthFormat : int32_t {
    DEPTHFORMAT_D16 = 1,
    DEPTHFORMAT_D32 = 2,
};

class IDepthBuffer {
public:
    virtual ~IDepthBuffer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual DepthFormat GetFormat() = 0;
    virtual Size2D<int32_t> GetSize() = 0;
    // Borrowed.
    virtual DeviceSurface* GetSurface() = 0;
};

}  // namespace vell
