#pragma once

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "vell/depth_buffer.h"
#include "vell/ref.h"

namespace vell {

// A depth surface in device memory, rebuilt after a lost device.
class DepthBuffer : public RefCounted<IDepthBuffer> {
public:
    ~DepthBuffer() override { Destroy(); }

    DepthFormat GetFormat() override { return format_; }
    Size2D<int32_t> GetSize() override;
    DeviceSurface* GetSurface() override { return surface_.Get(); }

    bool Create(Device* device, uint32_t width, uint32_t height, DepthFormat format);
    void Destroy();
    bool IsValid() const { return device_.Get() != nullptr; }
    void OnLostDevice() { surface_.Reset(); }
    void OnResetDevice();

    // UNKNOWN for values other than 1 and 2.
    static DeviceFormat ToDeviceFormat(DepthFormat format);

private:
    DepthFormat format_ = static_cast<DepthFormat>(0);
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    Ref<Device> device_;
    Ref<DeviceSurface> surface_;
};

}  // namespace vell
