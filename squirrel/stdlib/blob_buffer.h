#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sqstd {

// The bytes of a blob with a read/write position. Writing past the end grows
// it; reading stops at the end.
class BlobBuffer {
public:
    enum class Origin { kBegin, kCurrent, kEnd };

    // Refuses sizes beyond what a 32-bit length can count.
    static constexpr size_t kMaxSize = INT32_MAX;

    explicit BlobBuffer(size_t size = 0) { Resize(size); }
    BlobBuffer(const BlobBuffer&) = delete;
    BlobBuffer& operator=(const BlobBuffer&) = delete;
    ~BlobBuffer();

    int32_t Len() const { return static_cast<int32_t>(bytes_.size()); }
    int32_t Tell() const { return static_cast<int32_t>(pos_); }
    bool Eos() const { return pos_ >= bytes_.size(); }

    // Bytes actually read: fewer than asked at the end.
    size_t Read(void* dst, size_t n);
    // Bytes actually written: fewer only at the size limit or out of memory.
    size_t Write(const void* src, size_t n);
    // False, leaving the position alone, when the target lies outside 0..Len().
    bool Seek(int64_t offset, Origin origin);
    // New bytes are zero; the position is kept within the new length.
    bool Resize(size_t size);

    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }

private:
    // False when memory runs out or the scripts' memory ceiling would be
    // passed, leaving the bytes as they were.
    bool Grow(size_t size);

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    size_t charged_ = 0;  // bytes counted against the scripts' memory ceiling
};

}  // namespace sqstd
