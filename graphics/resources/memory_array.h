#pragma once

#include <cstdint>
#include <cstring>

#include "vell/ref.h"

namespace vell {

// The working copy of a vertex or index buffer: items appended to plain
// memory that grows by exactly the shortfall and never shrinks.
class MemoryArray {
public:
    MemoryArray() = default;
    MemoryArray(const MemoryArray&) = delete;
    MemoryArray& operator=(const MemoryArray&) = delete;
    ~MemoryArray() { Free(); }

    // Makes room for capacity items of itemSize bytes; count becomes 0.
    bool Allocate(uint32_t capacity, uint32_t itemSize);
    void Free();
    // Grows when needed (then *grew is set); false when the memory is
    // exhausted, in which case the array is gone.
    bool Append(const void* items, uint32_t count, bool* grew);
    bool Grow(uint32_t bytes);
    void Clear() { count_ = 0; }

    uint8_t* Data() const { return data_; }
    uint8_t* At(uint32_t index) const { return data_ + static_cast<uint64_t>(index) * itemSize_; }
    uint32_t GetCapacity() const { return capacity_; }
    uint32_t GetItemSize() const { return itemSize_; }
    uint32_t GetCount() const { return count_; }
    uint32_t GetUsedBytes() const { return count_ * itemSize_; }

private:
    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;  // bytes
    uint32_t itemSize_ = 0;
    uint32_t count_ = 0;
};

// Commit of a vertex or index buffer: copies the used part of the array into
// the device buffer, made by create (with the array's capacity) when there
// is none, through one lock and unlock.
template <class Buffer, class Create, class Lock, class Unlock>
bool CommitToDevice(const MemoryArray& array, Ref<Buffer>* buffer, Create create, Lock lock, Unlock unlock) {
    const uint32_t bytes = array.GetUsedBytes();
    if (bytes == 0) return true;
    if (!*buffer) {
        *buffer = Ref<Buffer>::Adopt(create(array.GetCapacity()));
        if (!*buffer) return false;
    }
    void* bits = lock(buffer->Get());
    if (!bits) return false;
    std::memcpy(bits, array.Data(), bytes);
    unlock(buffer->Get());
    return true;
}

}  // namespace vell
