#pragma once

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "vell/ref.h"
#include "vell/render_target.h"

namespace vell {

// A texture in device memory that can be drawn into. It rebuilds its
// texture after a lost device; the pixels drawn before are gone.
class RenderTarget : public RefCounted<IRenderTarget> {
public:
    ~RenderTarget() override { Destroy(); }

    bool IsLocked() override { return locked_; }
    // A system-memory copy of the target's picture; Unlock writes it back.
    ImageLock* Lock() override;
    void Unlock() override;
    PixelFormat GetPixelFormat() override { return format_; }
    Size2D<int32_t> GetSize() override;
    Size2D<int32_t> GetTextureSize() override;
    DeviceTexture* GetDeviceTexture() override { return texture_.Get(); }
    DeviceSurface* GetSurface() override { return surface_.Get(); }

    bool Create(Device* device, uint32_t width, uint32_t height, PixelFormat format);
    void Destroy();
    bool IsValid() const { return device_.Get() != nullptr; }
    void OnLostDevice();
    void OnResetDevice();

private:
    bool CreateTexture();

    bool locked_ = false;
    ImageLock lock_;
    PixelFormat format_ = static_cast<PixelFormat>(0);
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t textureWidth_ = 0;
    uint32_t textureHeight_ = 0;
    Ref<Device> device_;
    Ref<DeviceTexture> texture_;
    Ref<DeviceSurface> surface_;
    Ref<DeviceSurface> copy_;
};

}  // namespace vell
