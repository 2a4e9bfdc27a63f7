/*
 * Declares the vertex stream: a fixed set of buffer slots plus a declaration built when first
 * asked for.
 */
#pragma once

#include <array>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "vell/ref.h"
#include "vell/vertex_buffer.h"
#include "vell/vertex_stream.h"

namespace vell {

class VertexStream : public RefCounted<IVertexStream> {
public:
    // Slots run from 0 to 15; SetVertexBuffer rejects higher indices and GetVertexBuffer returns
    // null for them.
    static constexpr uint32_t kStreamCount = 16;

    ~VertexStream() override { Finalize(); }

    bool SetVertexBuffer(uint32_t index, IVertexBuffer* buffer) override;
    uint32_t GetStreamCount() override { return kStreamCount; }
    IVertexBuffer* GetVertexBuffer(uint32_t index) override;
    DeviceVertexDeclaration* GetDeclaration() override;

    bool Initialize(Device* device);
    void Finalize();
    bool IsValid() const { return device_.Get() != nullptr; }
    // Nothing is rebuilt here; declaration_ is kept as it is.
    void OnLostDevice() {}
    void OnResetDevice() {}
    // Element types outside the table give no device element (false).
    static bool ToDeviceElement(DeviceVertexElement* out, uint32_t stream, const VertexElement& element);

private:
    std::array<Ref<IVertexBuffer>, kStreamCount> buffers_;
    Ref<Device> device_;
    // Empty when out of date; GetDeclaration fills it.
    Ref<DeviceVertexDeclaration> declaration_;
};

}  // namespace vell
