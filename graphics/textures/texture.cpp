/*
 * Wraps a device texture whose sides are rounded up to powers of two, while still reporting the
 * requested size. Create allocates the texture in the managed pool. Lock maps level 0 and returns
 * an ImageLock with the requested width and height and the device's pitch; Unlock releases it.
 * Destroy unlocks first and resets every field, and Create calls Destroy, so one object can be
 * created again.
 */
#include "graphics/textures/texture.h"

#include "graphics/textures/texture_format.h"

namespace vell {

bool Texture::Create(Device* device, uint32_t width, uint32_t height, PixelFormat format) {
    Destroy();
    if (!device || format == 0) return false;
    // For example, a 100 by 30 request makes a 128 by 32 device texture, and a size of 0 still
    // gives 1. A side above 2^31 gives 0 and fails below.
    const uint32_t textureWidth = PowerOfTwoAtLeast(width);
    const uint32_t textureHeight = PowerOfTwoAtLeast(height);
    if (textureWidth == 0 || textureHeight == 0) return false;
    texture_ = Ref<DeviceTexture>::Adopt(device->CreateTexture(textureWidth, textureHeight, 0, USAGE_NONE,
                                                               ToDeviceFormat(format), DevicePool::MANAGED));
    if (!texture_) return false;
    device_ = Ref<Device>::Share(device);
    format_ = format;
    width_ = width;
    height_ = height;
    textureWidth_ = textureWidth;
    textureHeight_ = textureHeight;
    return true;
}

void Texture::Destroy() {
    if (locked_) Unlock();
    texture_.Reset();
    device_.Reset();
    format_ = static_cast<PixelFormat>(0);
    width_ = height_ = textureWidth_ = textureHeight_ = 0;
}

ImageLock* Texture::Lock() {
    if (!IsValid() || locked_) return nullptr;
    LockedRect locked;
    if (!device_->LockTexture(texture_.Get(), 0, &locked)) return nullptr;
    lock_ = {static_cast<int32_t>(width_), static_cast<int32_t>(height_), locked.pitch, locked.bits, format_};
    locked_ = true;
    return &lock_;
}

void Texture::Unlock() {
    if (!IsValid() || !locked_) return;
    device_->UnlockTexture(texture_.Get(), 0);
    locked_ = false;
}

Size2D<int32_t> Texture::GetSize() {
    return {static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
}

Size2D<int32_t> Texture::GetTextureSize() {
    return {static_cast<int32_t>(textureWidth_), static_cast<int32_t>(textureHeight_)};
}

}  // namespace vell
