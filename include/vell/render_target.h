#pragma once

#include "vell/texture.h"

namespace vell {

class DeviceSurface;

// A texture that can be drawn into. Its pixels are lost with the device.
class IRenderTarget : public ITexture {
public:
    // Borrowed: the top level of the texture.
    virtual DeviceSurface* GetSurface() = 0;
};

}  // namespace vell
