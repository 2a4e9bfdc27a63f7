/*
 * Manages the raw malloc block behind MemoryArray. It does its size arithmetic in 64 bits and
 * refuses any byte total above the 32-bit range.
 */
#include "graphics/resources/memory_array.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace vell {

namespace {

bool FitsInBytes(uint64_t bytes) { return bytes <= std::numeric_limits<uint32_t>::max(); }

}  // namespace

bool MemoryArray::Allocate(uint32_t capacity, uint32_t itemSize) {
    Free();
    // For example, 1000 items of 4 bytes make 4000 bytes. A capacity of 0 allocates nothing but
    // still records itemSize.
    const uint64_t bytes = static_cast<uint64_t>(capacity) * itemSize;
    if (!FitsInBytes(bytes)) return false;
    if (bytes != 0) {
        data_ = static_cast<uint8_t*>(std::malloc(bytes));
        if (!data_) return false;
    }
    capacity_ = static_cast<uint32_t>(bytes);
    itemSize_ = itemSize;
    return true;
}

void MemoryArray::Free() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = itemSize_ = count_ = 0;
}

bool MemoryArray::Append(const void* items, uint32_t count, bool* grew) {
    *grew = false;
    const uint64_t used = GetUsedBytes();
    const uint64_t needed = static_cast<uint64_t>(count) * itemSize_;
    if (needed == 0) return true;
    if (!items || !FitsInBytes(used + needed)) return false;
    // For example, take a capacity of 8, itemSize 4 and one item held (used 4), then append 3
    // (needed 12). Only 4 bytes are free, which is less than 12, so it grows by 12 + 4 - 8 = 8 to
    // 16 bytes.
    if (capacity_ - used < needed) {
        if (!Grow(static_cast<uint32_t>(needed + used - capacity_))) return false;
        *grew = true;
    }
    std::memcpy(data_ + used, items, needed);
    count_ += count;
    return true;
}

bool MemoryArray::Grow(uint32_t bytes) {
    // From Append this sum equals used + needed, which was already checked, so this check only
    // matters for direct callers.
    const uint64_t size = static_cast<uint64_t>(capacity_) + bytes;
    if (!FitsInBytes(size)) return false;
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, size));
    if (!grown) {
        // The old contents are of no use without room for the new ones.
        std::free(data_);
        data_ = nullptr;
        capacity_ = count_ = 0;
        return false;
    }
    data_ = grown;
    capacity_ = static_cast<uint32_t>(size);
    return true;
}

}  // namespace vell
