/*
 * Implements the blob byte store. Read and Write move the shared position, and Write and Resize
 * grow the vector through Grow, which checks and records the bytes charged against the scripts'
 * memory ceiling.
 */
#include "blob_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "../limits.h"

namespace sqstd {

size_t BlobBuffer::Read(void* dst, size_t n) {
    const size_t count = pos_ < bytes_.size() ? std::min(n, bytes_.size() - pos_) : 0;
    if (count) std::memcpy(dst, bytes_.data() + pos_, count);
    pos_ += count;
    return count;
}

size_t BlobBuffer::Write(const void* src, size_t n) {
    // Writing 10 bytes at position kMaxSize - 2 writes 2. If growth fails, nothing is written and
    // 0 is returned.
    const size_t count = std::min(n, kMaxSize - pos_);
    if (pos_ + count > bytes_.size() && !Grow(pos_ + count)) return 0;
    if (count) std::memcpy(bytes_.data() + pos_, src, count);
    pos_ += count;
    return count;
}

bool BlobBuffer::Seek(int64_t offset, Origin origin) {
    const int64_t base = origin == Origin::kBegin ? 0 : origin == Origin::kCurrent ? static_cast<int64_t>(pos_)
                                                                                 : static_cast<int64_t>(bytes_.size());
    // With Len 10, Seek(-3, kEnd) lands on 7, while Seek(1, kEnd) would reach 11 and fails.
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(bytes_.size())) return false;
    pos_ = static_cast<size_t>(target);
    return true;
}

BlobBuffer::~BlobBuffer() { sq::Refund(charged_); }

bool BlobBuffer::Grow(size_t size) {
    // Only the added bytes are checked against the ceiling; a shrink skips the check.
    if (size > bytes_.size() && !sq::HeapFits(size - bytes_.size(), 1)) return false;
    try {
        bytes_.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    sq::Charge(bytes_.capacity());
    sq::Refund(charged_);
    charged_ = bytes_.capacity();
    return true;
}

bool BlobBuffer::Resize(size_t size) {
    if (size > kMaxSize || !Grow(size)) return false;
    pos_ = std::min(pos_, size);
    return true;
}

}  // namespace sqstd
