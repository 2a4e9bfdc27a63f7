#pragma once

#include <cstdint>

namespace vell {

class IVertexBuffer;
class DeviceVertexDeclaration;

// Vertex buffers bound to stream indices 0-15, and the declaration they make.
class IVertexStream {
public:
    virtual ~IVertexStream() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool SetVertexBuffer(uint32_t index, IVertexBuffer* buffer) = 0;
    virtual uint32_t GetStreamCount() = 0;
    // Borrowed; null for an index of 16 or more.
    virtual IVertexBuffer* GetVertexBuffer(uint32_t index) = 0;
    // Borrowed; built on demand, null when no buffer has elements.
    virtual DeviceVertexDeclaration* GetDeclaration() = 0;
};

}  // namespace vell
