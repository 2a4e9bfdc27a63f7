#pragma once

#include <cstdint>

namespace vell {

class DeviceIndexBuffer;

enum IndexType : int32_t {
    INDEXTYPE_16 = 1,
    INDEXTYPE_32 = 2,
};

// Indices appended to a memory array; Commit copies them to the device.
class IIndexBuffer {
public:
    virtual ~IIndexBuffer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Clear() = 0;
    virtual bool Commit() = 0;
    // The third argument is not used.
    virtual bool Append(const void* data, uint32_t count, uint32_t unused) = 0;
    // No range check.
    virtual void* GetIndex(uint32_t index) = 0;
    virtual IndexType GetIndexType() = 0;
    virtual uint32_t GetCount() = 0;
    // Borrowed; null before the first Commit.
    virtual DeviceIndexBuffer* GetDeviceBuffer() = 0;
};

}  // namespace vell
