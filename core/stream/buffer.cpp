#include "core/stream/buffer.h"

#include <cstdlib>
#include <cstring>

namespace vell {

Buffer::~Buffer() { Free(); }

void Buffer::Free() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

bool Buffer::Resize(uint32_t size) {
    if (!resizable_) return false;
    if (size == size_) return true;
    if (size == 0) {
        Free();
        return true;
    }
    void* grown = std::realloc(data_, size);
    if (!grown) {
        Free();
        return false;
    }
    data_ = static_cast<uint8_t*>(grown);
    size_ = size;
    return true;
}

// A size past 4 GiB cannot be represented: growing that far fails and leaves
// the buffer as it was.
bool Buffer::Grow(uint32_t count) {
    if (count > UINT32_MAX - size_) return false;
    return Resize(size_ + count);
}

// Shrinking by more than the size empties the buffer and fails, without
// asking the allocator for the wrapped-around size.
bool Buffer::Shrink(uint32_t count) {
    if (count <= size_) return Resize(size_ - count);
    if (resizable_) Free();
    return false;
}

void* Buffer::GetPointer(uint32_t offset) {
    if (locked_ || offset >= size_) return nullptr;
    return data_ + offset;
}

IBuffer* CreateBuffer() { return new Buffer(); }

IBuffer* CreateBuffer(uint32_t size) {
    Buffer* buffer = new Buffer();
    if (!buffer->Resize(size)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

IBuffer* CreateBufferFromMemory(const void* data, uint32_t size) {
    if (!data || size == 0) return nullptr;
    IBuffer* buffer = CreateBuffer(size);
    if (buffer) std::memcpy(buffer->GetPointer(0), data, size);
    return buffer;
}

}  // namespace vell
