#include "core/image/jpeg_tables.h"

namespace vell {
namespace {

constexpr uint8_t kDefineHuffmanTables = 0xC4;
constexpr uint8_t kProgressiveFrame = 0xC2;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr size_t kTableHeader = 17;  // class and id, then 16 code counts
constexpr int kMaxCodes = 256;

// Bytes past the end read as zero, as the decoder reads them.
uint8_t At(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

// One bit per table: DC tables 0-3, then AC tables 0-3 (class 1).
uint32_t TableBit(int tableClass, int id) { return 1u << (tableClass * 4 + id); }

// The tables of one segment, read the way the decoder reads them: table
// after table until the declared length is used up, even when the last one
// runs past it. Each one read is marked in `defined`.
bool TablesFit(const uint8_t* data, size_t size, size_t at, long remaining, uint32_t& defined) {
    while (remaining > 0 && at < size) {
        const uint8_t id = At(data, size, at);
        if ((id >> 4) <= 1 && (id & 15) <= 3) defined |= TableBit(id >> 4, id & 15);
        int codes = 0;
        for (size_t i = 1; i < kTableHeader; ++i) codes += At(data, size, at + i);
        if (codes > kMaxCodes) return false;
        at += kTableHeader + size_t(codes);
        remaining -= long(kTableHeader) + codes;
    }
    return true;
}

// The tables a scan decodes with must be defined: a progressive scan uses
// the DC table for a first DC pass and the AC table for AC bands, any other
// scan both.
bool ScanTablesDefined(const uint8_t* data, size_t size, size_t at, bool progressive, uint32_t defined) {
    const int components = At(data, size, at);
    const size_t spectral = at + 1 + 2 * size_t(components);
    const int start = At(data, size, spectral), end = At(data, size, spectral + 1);
    const int high = At(data, size, spectral + 2) >> 4;
    const bool usesDc = !progressive || (start == 0 && high == 0);
    const bool usesAc = !progressive || start > 0 || end > 0;
    for (int i = 0; i < components; ++i) {
        const uint8_t tables = At(data, size, at + 2 + 2 * size_t(i));
        if (usesDc && (tables >> 4) <= 3 && !(defined & TableBit(0, tables >> 4))) return false;
        if (usesAc && (tables & 15) <= 3 && !(defined & TableBit(1, tables & 15))) return false;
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
    uint32_t defined = 0;
    bool progressive = false;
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
            if (marker == kDefineHuffmanTables && !TablesFit(data, size, pos + 4, long(length) - 2, defined))
                return false;
            if (marker == kProgressiveFrame) progressive = true;
            if (marker == kStartOfScan && !ScanTablesDefined(data, size, pos + 4, progressive, defined)) return false;
            pos += 2 + length;
        }
    }
    return true;
}

}  // namespace vell
