#pragma once

#include <vector>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/resources/memory_array.h"
#include "vell/ref.h"
#include "vell/vertex_buffer.h"

namespace vell {

class VertexBuffer : public RefCounted<IVertexBuffer> {
public:
    ~VertexBuffer() override { Destroy(); }

    bool Clear() override;
    bool Commit() override;
    bool Append(const void* data, uint32_t count, uint32_t unused) override;
    void* GetVertex(uint32_t index) override;
    uint32_t GetStride() override { return vertices_.GetItemSize(); }
    uint32_t GetCount() override { return vertices_.GetCount(); }
    const VertexElement* GetElement(uint32_t index) override { return elements_.data() + index; }
    uint32_t GetElementCount() override { return static_cast<uint32_t>(elements_.size()); }
    DeviceVertexBuffer* GetDeviceBuffer() override { return deviceBuffer_.Get(); }

    // capacity: vertices the memory array holds before it grows.
    bool Create(Device* device, const VertexElement* elements, uint32_t capacity);
    void Destroy();
    bool IsValid() const { return device_.Get() != nullptr; }
    // Managed memory survives a lost device.
    void OnLostDevice() {}
    void OnResetDevice() {}

    // The element with the largest offset (the first among equals) ends the vertex.
    static uint32_t ComputeStride(const VertexElement* elements);
    static uint32_t CountElements(const VertexElement* elements);

private:
    MemoryArray vertices_;
    std::vector<VertexElement> elements_;
    Ref<Device> device_;
    Ref<DeviceVertexBuffer> deviceBuffer_;
};

}  // namespace vell
