#include "core/image/jpeg_tables.h"

namespace vell {
namespace {

constexpr uint8_t kDefineHuffmanTables = 0xC4;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr size_t kTableHeader = 17;  // class and id, then 16 code counts
constexpr int kMaxCodes = 256;

// Bytes past the end read as zero, as the decoder reads them.
uint8_t At(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

// The tables of one segment, read the way the decoder reads them: table
// after table until the declared length is used up, even when the last one
// runs past it.
bool TablesFit(const uint8_t* data, size_t size, size_t at, long remaining) {
    while (remaining > 0 && at < size) {
        int codes = 0;
        for (size_t i = 1; i < kTableHeader; ++i) codes += At(data, size, at + i);
        if (codes > kMaxCodes) return false;
        at += kTableHeader + size_t(codes);
        remaining -= long(kTableHeader) + codes;
    }
    return true;
}

bool IsStandalone(uint8_t marker) {
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

// Walks the marker segments from after the start-of-image marker; bytes
// outside segments (entropy-coded data, fill) are stepped over one by one.
bool JpegHuffmanTablesFit(const uint8_t* data, size_t size) {
    size_t pos = 2;
    while (pos + 1 < size) {
        if (data[pos] != 0xFF) {
            ++pos;
            continue;
        }
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;
        } else if (IsStandalone(marker)) {
            pos += 2;
        } else if (marker == kEndOfImage) {
            return true;
        } else {
            const size_t length = (size_t(At(data, size, pos + 2)) << 8) | At(data, size, pos + 3);
            if (marker == kDefineHuffmanTables &&
                !TablesFit(data, size, pos + 4, long(length) - 2))
                return false;
            pos += 2 + length;
        }
    }
    return true;
}

}  // namespace vell
