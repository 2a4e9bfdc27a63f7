#pragma once

#include <cstdint>

#include "core/object/ref_counted.h"
#include "vell/stream.h"

namespace vell {

// Reads a block of memory, either the caller's in place (borrowed) or an
// own copy.
class MemoryInputStream : public RefCounted<IRandomAccessInputStream> {
public:
    ~MemoryInputStream() override { Close(); }

    void Close() override;
    bool IsClosed() override { return data_ == nullptr; }
    bool IsOpen() override { return data_ != nullptr; }
    uint32_t Skip(uint32_t count) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    int ReadByte() override;
    bool Seek(uint32_t position) override;
    uint32_t Tell() override { return position_; }
    uint32_t GetSize() override { return size_; }

    bool Open(const void* data, uint32_t size, bool borrowed);

private:
    bool borrowed_ = false;
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
};

}  // namespace vell
