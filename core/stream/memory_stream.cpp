/*
 * Streams over plain memory. MemoryInputStream reads a block either in place or from its own
 * malloc copy, which it frees on Close. The exported creator always borrows, so the caller's block
 * must outlive the stream. MemoryOutputStream writes into a caller-owned block of fixed capacity
 * and stops at its end.
 */
#include "core/stream/memory_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vell {

void MemoryInputStream::Close() {
    // Only a copy made by Open is freed; a borrowed block stays the caller's.
    if (!borrowed_) std::free(const_cast<uint8_t*>(data_));
    borrowed_ = false;
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
}

bool MemoryInputStream::Open(const void* data, uint32_t size, bool borrowed) {
    // Drops any earlier block first, so a failed Open leaves the stream closed.
    Close();
    if (!data) return false;
    if (borrowed) {
        data_ = static_cast<const uint8_t*>(data);
    } else {
        // malloc(0) may give null; one byte keeps an empty copy open.
        void* copy = std::malloc(std::max<uint32_t>(size, 1));
        if (!copy) return false;
        std::memcpy(copy, data, size);
        data_ = static_cast<const uint8_t*>(copy);
    }
    borrowed_ = borrowed;
    size_ = size;
    return true;
}

// Unlike Seek, skipping may land exactly on the end, as reading does.
uint32_t MemoryInputStream::Skip(uint32_t count) {
    if (!data_) return 0;
    // Never moves past size_. For example, with size 10 at position 8, Skip(5) moves 2.
    const uint32_t moved = std::min(count, size_ - position_);
    position_ += moved;
    return moved;
}

uint32_t MemoryInputStream::Read(void* buffer, uint32_t count) {
    if (!buffer || count == 0 || !data_) return 0;
    // Clamped to the bytes left. At the end n is 0, nothing is copied and the position stays.
    const uint32_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

int MemoryInputStream::ReadByte() {
    uint8_t byte;
    // Reuses Read's bounds checks: -1 at the end, otherwise a value from 0 to 255.
    return Read(&byte, 1) == 1 ? byte : -1;
}

// Refuses the end (position == size), so an empty block cannot be seeked at all, not even to 0.
bool MemoryInputStream::Seek(uint32_t position) {
    if (!data_ || position >= size_) return false;
    position_ = position;
    return true;
}

IRandomAccessInputStream* CreateMemoryInputStream(const void* data, uint32_t size) {
    MemoryInputStream* stream = new MemoryInputStream();
    // Borrowed: the stream keeps the caller's pointer and never frees it.
    if (!stream->Open(data, size, true)) {
        stream->Release();
        return nullptr;
    }
    return stream;
}

namespace {

// Writes into the caller's block in place; never grows it.
class MemoryOutputStream : public RefCounted<IRandomAccessOutputStream> {
public:
    // A zero capacity is refused, so an open stream always has room for at least one byte.
    bool Initialize(void* data, uint32_t capacity) {
        if (!data || capacity == 0) return false;
        data_ = static_cast<uint8_t*>(data);
        capacity_ = capacity;
        return true;
    }

    void Close() override {
        data_ = nullptr;
        capacity_ = 0;
        position_ = 0;
    }
    bool IsClosed() override { return data_ == nullptr; }
    bool IsOpen() override { return data_ != nullptr; }
    bool Flush() override { return true; }
    uint32_t Write(const void* buffer, uint32_t count) override {
        if (!buffer || count == 0 || !data_) return 0;
        // Writes stop at the capacity. For example, with capacity 8 at position 6, a 5-byte Write
        // stores 2 and returns 2.
        const uint32_t n = std::min(count, capacity_ - position_);
        std::memcpy(data_ + position_, buffer, n);
        position_ += n;
        return n;
    }
    // Keeps the low byte and reuses Write's checks, returning 0 once the block is full.
    uint32_t WriteByte(int value) override {
        const uint8_t byte = static_cast<uint8_t>(value);
        return Write(&byte, 1);
    }
    bool Seek(uint32_t position) override {
        if (!data_ || position >= capacity_) return false;
        position_ = position;
        return true;
    }
    uint32_t Tell() override { return position_; }
    // Reports the capacity, not the number of bytes written so far.
    uint32_t GetSize() override { return capacity_; }

private:
    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
};

}  // namespace

IRandomAccessOutputStream* CreateMemoryOutputStream(void* data, uint32_t capacity) {
    return CreateInitialized<MemoryOutputStream, IRandomAccessOutputStream>(data, capacity);
}

}  // namespace vell
