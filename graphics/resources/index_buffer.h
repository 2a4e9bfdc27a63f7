/*
 * Declares the index buffer: indices of 2 or 4 bytes kept in memory, with the device buffer made
 * on Commit.
 */
#pragma once

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/resources/memory_array.h"
#include "vell/index_buffer.h"
#include "vell/ref.h"

namespace vell {

class IndexBuffer : public RefCounted<IIndexBuffer> {
public:
    ~IndexBuffer() override { Destroy(); }

    bool Clear() override;
    bool Commit() override;
    // The third argument is ignored.
    bool Append(const void* data, uint32_t count, uint32_t unused) override;
    void* GetIndex(uint32_t index) override;
    IndexType GetIndexType() override { return type_; }
    uint32_t GetCount() override { return indices_.GetCount(); }
    DeviceIndexBuffer* GetDeviceBuffer() override { return deviceBuffer_.Get(); }

    bool Create(Device* device, IndexType type, uint32_t capacity);
    void Destroy();
    bool IsValid() const { return device_.Get() != nullptr; }
    // Commit puts the device buffer in the managed pool, so nothing is rebuilt here.
    void OnLostDevice() {}
    void OnResetDevice() {}

    // 2, 4, or 0 for an unknown type.
    static uint32_t IndexSize(IndexType type);
    static DeviceFormat ToDeviceFormat(IndexType type);

private:
    // 0 until Create succeeds, and 0 again after Destroy.
    IndexType type_ = static_cast<IndexType>(0);
    MemoryArray indices_;
    Ref<Device> device_;
    Ref<DeviceIndexBuffer> deviceBuffer_;
};

}  // namespace vell
