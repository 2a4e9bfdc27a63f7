/*
 * Keeps indices in a growable memory array and copies them into a managed device index buffer on
 * Commit. Append drops the device buffer when the array's capacity changes, so the next Commit
 * makes one of the new size.
 */
#include "graphics/resources/index_buffer.h"

namespace vell {

uint32_t IndexBuffer::IndexSize(IndexType type) {
    switch (type) {
        case INDEXTYPE_16: return 2;
        case INDEXTYPE_32: return 4;
        default: return 0;
    }
}

DeviceFormat IndexBuffer::ToDeviceFormat(IndexType type) {
    return type == INDEXTYPE_16 ? DeviceFormat::INDEX16 : DeviceFormat::INDEX32;
}

bool IndexBuffer::Create(Device* device, IndexType type, uint32_t capacity) {
    Destroy();
    const uint32_t size = IndexSize(type);
    // A size of 0 rejects any type other than the two known ones before memory is allocated.
    if (!device || size == 0) return false;
    if (!indices_.Allocate(capacity, size)) return false;
    type_ = type;
    device_ = Ref<Device>::Share(device);
    return true;
}

void IndexBuffer::Destroy() {
    deviceBuffer_.Reset();
    device_.Reset();
    indices_.Free();
    type_ = static_cast<IndexType>(0);
}

bool IndexBuffer::Clear() {
    if (!IsValid()) return false;
    indices_.Clear();
    return true;
}

bool IndexBuffer::Append(const void* data, uint32_t count, uint32_t) {
    if (!IsValid()) return false;
    bool grew = false;
    const bool appended = indices_.Append(data, count, &grew);
    // The device buffer is made with the array's capacity, so after growth it would be too small.
    // A capacity of 0 means the array holds no memory.
    if (grew || indices_.GetCapacity() == 0) deviceBuffer_.Reset();
    return appended;
}

void* IndexBuffer::GetIndex(uint32_t index) {
    if (!IsValid()) return nullptr;
    return indices_.At(index);
}

bool IndexBuffer::Commit() {
    if (!IsValid()) return false;
    Device* device = device_.Get();
    const DeviceFormat format = ToDeviceFormat(type_);
    // The lambdas capture the raw device and format, so CommitToDevice can create, lock and unlock
    // without knowing the buffer kind.
    return CommitToDevice(
        indices_, &deviceBuffer_,
        [device, format](uint32_t bytes) {
            return device->CreateIndexBuffer(bytes, USAGE_WRITE_ONLY, format, DevicePool::MANAGED);
        },
        [device](DeviceIndexBuffer* b) { return device->LockIndexBuffer(b); },
        [device](DeviceIndexBuffer* b) { device->UnlockIndexBuffer(b); });
}

}  // namespace vell
