/*
 * Wraps a device texture that can be drawn into, sized by PowerOfTwoAtLeast, with CPU access
 * through a system-memory copy. Lock reads the target into the copy and Unlock writes it back. The
 * lost and reset handlers drop the texture and remake it from the stored sizes.
 */
#include "graphics/resources/render_target.h"

#include "graphics/textures/texture_format.h"

namespace vell {

bool RenderTarget::Create(Device* device, uint32_t width, uint32_t height, PixelFormat format) {
    Destroy();
    if (!device || format == 0) return false;
    textureWidth_ = PowerOfTwoAtLeast(width);
    textureHeight_ = PowerOfTwoAtLeast(height);
    format_ = format;
    device_ = Ref<Device>::Share(device);
    // Destroy on failure also clears device_, so IsValid is false. width_ and height_ are set only
    // on success.
    if (textureWidth_ == 0 || textureHeight_ == 0 || !CreateTexture()) {
        Destroy();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool RenderTarget::CreateTexture() {
    texture_ = Ref<DeviceTexture>::Adopt(device_->CreateTexture(
        textureWidth_, textureHeight_, 0, USAGE_RENDER_TARGET, ToDeviceFormat(format_), DevicePool::DEFAULT));
    if (!texture_) return false;
    surface_ = Ref<DeviceSurface>::Adopt(device_->GetSurfaceLevel(texture_.Get(), 0));
    return surface_.Get() != nullptr;
}

void RenderTarget::Destroy() {
    // Unlocks first so the copy surface is not freed while locked.
    if (locked_) Unlock();
    copy_.Reset();
    surface_.Reset();
    texture_.Reset();
    device_.Reset();
    format_ = static_cast<PixelFormat>(0);
    width_ = height_ = textureWidth_ = textureHeight_ = 0;
}

ImageLock* RenderTarget::Lock() {
    if (!IsValid() || locked_ || !texture_) return nullptr;
    SurfaceDesc desc;
    if (!device_->GetLevelDesc(texture_.Get(), 0, &desc)) return nullptr;
    auto copy = Ref<DeviceSurface>::Adopt(
        device_->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, DevicePool::SYSTEM_MEMORY));
    LockedRect locked;
    // On any failure the local copy is dropped and no lock state changes.
    if (!copy || !device_->GetRenderTargetData(surface_.Get(), copy.Get()) ||
        !device_->LockSurface(copy.Get(), &locked)) {
        return nullptr;
    }
    copy_ = std::move(copy);
    // The lock reports the requested size, not the texture size, together with the pitch of the
    // copy.
    lock_ = {static_cast<int32_t>(width_), static_cast<int32_t>(height_), locked.pitch, locked.bits, format_};
    locked_ = true;
    return &lock_;
}

void RenderTarget::Unlock() {
    if (!IsValid() || !locked_) return;
    device_->UnlockSurface(copy_.Get());
    // After a lost device the surface may be gone; the changes are then dropped along with the
    // copy.
    if (surface_) device_->UpdateSurface(copy_.Get(), surface_.Get());
    copy_.Reset();
    locked_ = false;
}

void RenderTarget::OnLostDevice() {
    surface_.Reset();
    texture_.Reset();
}

void RenderTarget::OnResetDevice() {
    // A failed rebuild drops any texture already made, leaving IsValid true while Lock returns
    // null.
    if (IsValid() && !CreateTexture()) OnLostDevice();
}

Size2D<int32_t> RenderTarget::GetSize() {
    return {static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
}

Size2D<int32_t> RenderTarget::GetTextureSize() {
    return {static_cast<int32_t>(textureWidth_), static_cast<int32_t>(textureHeight_)};
}

}  // namespace vell
