/*
 * Keeps vertices in a growable memory array whose item size is the stride taken from the element
 * list, and copies them into a managed device vertex buffer on Commit.
 */
#include "graphics/resources/vertex_buffer.h"

#include "graphics/resources/vertex_elements.h"

namespace vell {

uint32_t VertexBuffer::ComputeStride(const VertexElement* elements) {
    const VertexElement* last = nullptr;
    // The list ends at an element of type 0. For example, POSITION3 at offset 0 and COLOR at
    // offset 12 give last = COLOR and a stride of 12 + 4 = 16.
    for (const VertexElement* e = elements; e->type != 0; ++e) {
        if (!last || e->offset > last->offset) last = e;
    }
    // An empty list or a negative offset gives 0, which makes Create fail.
    if (!last || last->offset < 0) return 0;
    return static_cast<uint32_t>(last->offset) + GetVertexElementInfo(last->type).size;
}

uint32_t VertexBuffer::CountElements(const VertexElement* elements) {
    uint32_t count = 0;
    while (elements[count].type != 0) ++count;
    return count;
}

bool VertexBuffer::Create(Device* device, const VertexElement* elements, uint32_t capacity) {
    Destroy();
    if (!device || !elements) return false;
    const uint32_t stride = ComputeStride(elements);
    if (stride == 0) return false;
    if (!vertices_.Allocate(capacity, stride)) return false;
    // The terminated list is copied without its terminator, so the caller's array need not outlive
    // the buffer.
    elements_.assign(elements, elements + CountElements(elements));
    device_ = Ref<Device>::Share(device);
    return true;
}

void VertexBuffer::Destroy() {
    deviceBuffer_.Reset();
    device_.Reset();
    vertices_.Free();
    elements_.clear();
}

bool VertexBuffer::Clear() {
    if (!IsValid()) return false;
    vertices_.Clear();
    return true;
}

bool VertexBuffer::Append(const void* data, uint32_t count, uint32_t) {
    if (!IsValid()) return false;
    bool grew = false;
    const bool appended = vertices_.Append(data, count, &grew);
    // The device buffer always has the array's capacity.
    if (grew || vertices_.GetCapacity() == 0) deviceBuffer_.Reset();
    return appended;
}

void* VertexBuffer::GetVertex(uint32_t index) {
    if (!IsValid()) return nullptr;
    return vertices_.At(index);
}

bool VertexBuffer::Commit() {
    if (!IsValid()) return false;
    Device* device = device_.Get();
    // Capturing the raw device lets CommitToDevice create, lock and unlock without knowing the
    // buffer kind. A device buffer is made only when none exists.
    return CommitToDevice(
        vertices_, &deviceBuffer_,
        [device](uint32_t bytes) { return device->CreateVertexBuffer(bytes, USAGE_WRITE_ONLY, DevicePool::MANAGED); },
        [device](DeviceVertexBuffer* b) { return device->LockVertexBuffer(b); },
        [device](DeviceVertexBuffer* b) { device->UnlockVertexBuffer(b); });
}

}  // namespace vell
