/*
 * Packs and unpacks the header and the directory records as little-endian bytes. A record holds
 * its own size, the content offset, the content size, then 260 UTF-16LE path units from byte 12
 * (12 + 520 = 532).
 */
#include "core/archive/archive_format.h"

#include <algorithm>

namespace vell {
namespace {

// Little-endian: the bytes 34 12 00 00 read as 0x1234.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteU32(uint32_t value, uint8_t* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

ArchiveHeader ReadArchiveHeader(const uint8_t (&bytes)[kArchiveHeaderSize]) {
    return {ReadU32(bytes), ReadU32(bytes + 4), ReadU32(bytes + 8), ReadU32(bytes + 12)};
}

void WriteArchiveHeader(const ArchiveHeader& header, uint8_t (&bytes)[kArchiveHeaderSize]) {
    WriteU32(header.magic, bytes);
    WriteU32(header.headerSize, bytes + 4);
    WriteU32(header.count, bytes + 8);
    WriteU32(header.dataOffset, bytes + 12);
}

void ReadArchiveEntry(const uint8_t (&bytes)[kArchiveEntrySize], ArchiveEntryRecord& entry) {
    // The record's own size in bytes 0 to 3 is not read.
    entry.contentOffset = ReadU32(bytes + 4);
    entry.contentSize = ReadU32(bytes + 8);
    entry.path.clear();
    for (uint32_t i = 0; i < kArchivePathUnits; ++i) {
        const uint8_t* unit = bytes + 12 + 2 * i;
        const char16_t c = static_cast<char16_t>(unit[0] | unit[1] << 8);
        // A 0 unit ends the path, so a stored path cannot hold U+0000.
        if (c == 0) break;
        entry.path.push_back(c);
    }
}

bool WriteArchiveEntry(uint32_t contentOffset, uint32_t contentSize, std::u16string_view path,
                       uint8_t (&bytes)[kArchiveEntrySize]) {
    if (path.size() > kArchiveMaxPathLength) return false;
    // The record is zero-filled first, so a path of at most 259 units always leaves a terminating
    // 0, and unused units read as 0.
    std::fill(std::begin(bytes), std::end(bytes), uint8_t{0});
    WriteU32(kArchiveEntrySize, bytes);
    WriteU32(contentOffset, bytes + 4);
    WriteU32(contentSize, bytes + 8);
    for (size_t i = 0; i < path.size(); ++i) {
        bytes[12 + 2 * i] = static_cast<uint8_t>(path[i]);
        bytes[13 + 2 * i] = static_cast<uint8_t>(path[i] >> 8);
    }
    return true;
}

}  // namespace vell
