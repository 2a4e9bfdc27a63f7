/*
 * Wraps a depth-stencil surface made by the device and keeps its size and format, so OnResetDevice
 * can make an equal one after OnLostDevice has dropped the surface.
 */
#include "graphics/resources/depth_buffer.h"

namespace vell {

DeviceFormat DepthBuffer::ToDeviceFormat(DepthFormat format) {
    switch (format) {
        case DEPTHFORMAT_D16: return DeviceFormat::D16;
        case DEPTHFORMAT_D32: return DeviceFormat::D32;
        default: return DeviceFormat::UNKNOWN;
    }
}

bool DepthBuffer::Create(Device* device, uint32_t width, uint32_t height, DepthFormat format) {
    Destroy();
    if (!device || format == 0) return false;
    // The surface is made before the device is stored, so a failed creation leaves IsValid false.
    surface_ = Ref<DeviceSurface>::Adopt(device->CreateDepthStencilSurface(width, height, ToDeviceFormat(format)));
    if (!surface_) return false;
    device_ = Ref<Device>::Share(device);
    format_ = format;
    width_ = width;
    height_ = height;
    return true;
}

void DepthBuffer::Destroy() {
    surface_.Reset();
    device_.Reset();
    format_ = static_cast<DepthFormat>(0);
    width_ = height_ = 0;
}

void DepthBuffer::OnResetDevice() {
    if (IsValid()) {
        // A failed recreation leaves the surface empty while IsValid stays true.
        surface_ = Ref<DeviceSurface>::Adopt(device_->CreateDepthStencilSurface(width_, height_, ToDeviceFormat(format_)));
    }
}

Size2D<int32_t> DepthBuffer::GetSize() {
    return {static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
}

}  // namespace vell
