#pragma once

#include <cstdint>

namespace vell {

class DeviceVertexBuffer;

enum VertexElementType : int32_t {
    ELEMENT_POSITION4 = 1,
    ELEMENT_POSITION3 = 2,
    ELEMENT_COLOR = 3,
    ELEMENT_NORMAL = 4,
    ELEMENT_TEXCOORD2 = 5,
    ELEMENT_BLENDWEIGHT = 6,
    ELEMENT_BLENDINDICES = 7,
};

// One part of a vertex; arrays of them end with an element of type 0.
struct VertexElement {
    int32_t offset = 0;
    int32_t type = 0;   // VertexElementType
    int32_t index = 0;  // usage index
};

// Vertices appended to a memory array; Commit copies them to the device.
class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Forgets the vertices, keeps the capacity.
    virtual bool Clear() = 0;
    virtual bool Commit() = 0;
    // The third argument is not used.
    virtual bool Append(const void* data, uint32_t count, uint32_t unused) = 0;
    // No range check.
    virtual void* GetVertex(uint32_t index) = 0;
    virtual uint32_t GetStride() = 0;
    virtual uint32_t GetCount() = 0;
    virtual const VertexElement* GetElement(uint32_t index) = 0;
    virtual uint32_t GetElementCount() = 0;
    // Borrowed; null before the first Commit.
    virtual DeviceVertexBuffer* GetDeviceBuffer() = 0;
};

}  // namespace vell
