/*
 * Builds a buffer from a whole source: the raw bytes of an input stream, or the UTF-16 code units
 * of a reader's text copied byte for byte. Each function returns a new reference, or null if its
 * source is null or growing the buffer fails.
 */
#include <cstring>

#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/text.h"

namespace vell {
namespace {

constexpr uint32_t kStreamChunk = 2048;
constexpr uint32_t kReaderChunk = 256;

}  // namespace

// Reads 2048-byte chunks straight into a doubling buffer, then trims it to
// the bytes read; any short read ends the loop.
IBuffer* CreateBufferFromStream(IInputStream* stream) {
    if (!stream) return nullptr;
    Ref<IBuffer> buffer = Ref<IBuffer>::Adopt(CreateBuffer());
    uint32_t total = 0;
    uint32_t n;
    do {
        // The buffer grows only when fewer than 2048 bytes of room remain, so it doubles. The
        // first pass grows 0 to 2048; after a full chunk, 2048 grows to 4096; after 4096 bytes, it
        // grows to 8192.
        if (buffer->GetSize() - total < kStreamChunk) {
            const uint32_t size = buffer->GetSize();
            if (!buffer->Grow(size == 0 ? kStreamChunk : size)) return nullptr;
        }
        n = stream->Read(buffer->GetPointer(total), kStreamChunk);
        total += n;
    } while (n == kStreamChunk);
    // Trims the doubled capacity back to the bytes read. A stream that yields nothing calls
    // Resize(0), which frees the block and succeeds.
    if (buffer->GetSize() != total && !buffer->Resize(total)) return nullptr;
    return buffer.Detach();
}

IBuffer* CreateBufferFromReader(IReader* reader) {
    if (!reader) return nullptr;
    Ref<IBuffer> buffer = Ref<IBuffer>::Adopt(CreateBuffer());
    char16_t chunk[kReaderChunk];
    uint32_t total = 0;
    // Reads until the reader returns 0. Each batch grows the buffer by exactly its byte count, so
    // no trim is needed.
    for (uint32_t k = reader->Read(chunk, kReaderChunk); k != 0;
         k = reader->Read(chunk, kReaderChunk)) {
        const uint32_t bytes = k * sizeof(char16_t);
        if (!buffer->Grow(bytes)) return nullptr;
        std::memcpy(buffer->GetPointer(total), chunk, bytes);
        total += bytes;
    }
    return buffer.Detach();
}

}  // namespace vell
