/*
 * Binds up to 16 vertex buffers to stream slots and builds one device vertex declaration from all
 * their elements. The declaration is cached until a slot changes to a different buffer.
 */
#include "graphics/resources/vertex_stream.h"

#include <vector>

#include "graphics/resources/vertex_elements.h"

namespace vell {

bool VertexStream::Initialize(Device* device) {
    Finalize();
    if (!device) return false;
    device_ = Ref<Device>::Share(device);
    return true;
}

void VertexStream::Finalize() {
    declaration_.Reset();
    for (auto& b : buffers_) b.Reset();
    device_.Reset();
}

bool VertexStream::SetVertexBuffer(uint32_t index, IVertexBuffer* buffer) {
    if (!IsValid() || index >= kStreamCount) return false;
    // The declaration depends on the buffers; it is rebuilt on demand.
    if (buffers_[index].Get() != buffer) declaration_.Reset();
    buffers_[index] = Ref<IVertexBuffer>::Share(buffer);
    return true;
}

IVertexBuffer* VertexStream::GetVertexBuffer(uint32_t index) {
    // An out-of-range index gives null instead of failing.
    return index < kStreamCount ? buffers_[index].Get() : nullptr;
}

bool VertexStream::ToDeviceElement(DeviceVertexElement* out, uint32_t stream, const VertexElement& element) {
    const VertexElementInfo info = GetVertexElementInfo(element.type);
    if (info.size == 0) return false;
    *out = {static_cast<uint16_t>(stream), static_cast<uint16_t>(element.offset), info.deviceType, 0,
            info.deviceUsage, static_cast<uint8_t>(element.index)};
    return true;
}

DeviceVertexDeclaration* VertexStream::GetDeclaration() {
    if (!IsValid()) return nullptr;
    if (declaration_) return declaration_.Get();
    uint32_t count = 0;
    for (const auto& b : buffers_) {
        if (b) count += b->GetElementCount();
    }
    // With no elements there is nothing to declare, so null is returned and nothing is cached.
    if (count == 0) return nullptr;
    std::vector<DeviceVertexElement> elements;
    elements.reserve(count + 1);
    for (uint32_t i = 0; i < kStreamCount; ++i) {
        IVertexBuffer* b = buffers_[i].Get();
        if (!b) continue;
        for (uint32_t e = 0; e < b->GetElementCount(); ++e) {
            DeviceVertexElement element;
            // Elements whose type is not in the table are skipped rather than failing the
            // declaration.
            if (ToDeviceElement(&element, i, *b->GetElement(e))) elements.push_back(element);
        }
    }
    // The end marker uses the extra slot reserved above.
    elements.push_back({kDeclarationEndStream, 0, DECLTYPE_UNUSED, 0, 0, 0});
    // If creation fails, declaration_ stays empty, so the next call tries again.
    declaration_ = Ref<DeviceVertexDeclaration>::Adopt(device_->CreateVertexDeclaration(elements.data()));
    return declaration_.Get();
}

}  // namespace vell
