/*
 * Declares the renderer's texture. It holds a device texture plus the requested size, the
 * power-of-two size, the pixel format and one lock record. Lock returns a pointer to lock_, which
 * is meaningful only while locked_ is true. The destructor calls Destroy, which unlocks first.
 */
#pragma once

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "vell/ref.h"
#include "vell/texture.h"

namespace vell {

// A texture in the managed pool: the device keeps a system copy, so a lost
// device costs it nothing.
class Texture : public RefCounted<ITexture> {
public:
    ~Texture() override { Destroy(); }

    bool IsLocked() override { return locked_; }
    ImageLock* Lock() override;
    void Unlock() override;
    PixelFormat GetPixelFormat() override { return format_; }
    Size2D<int32_t> GetSize() override;
    Size2D<int32_t> GetTextureSize() override;
    DeviceTexture* GetDeviceTexture() override { return texture_.Get(); }

    bool Create(Device* device, uint32_t width, uint32_t height, PixelFormat format);
    void Destroy();
    bool IsValid() const { return texture_.Get() != nullptr; }
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    bool locked_ = false;
    ImageLock lock_;
    PixelFormat format_ = static_cast<PixelFormat>(0);
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t textureWidth_ = 0;
    uint32_t textureHeight_ = 0;
    Ref<Device> device_;
    Ref<DeviceTexture> texture_;
};

}  // namespace vell
