#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vell {

// The on-disk layout: a 16-byte header, one 532-byte record per entry, then
// the contents back to back. Integers are little-endian, paths UTF-16LE.
inline constexpr uint32_t kArchiveMagic = 0xAC000001;
inline constexpr uint32_t kArchiveHeaderSize = 16;
inline constexpr uint32_t kArchiveEntrySize = 532;
inline constexpr uint32_t kArchivePathUnits = 260;
// The path field keeps one unit for its terminating 0.
inline constexpr uint32_t kArchiveMaxPathLength = kArchivePathUnits - 1;

struct ArchiveHeader {
    uint32_t magic = kArchiveMagic;
    uint32_t headerSize = kArchiveHeaderSize;
    uint32_t count = 0;
    uint32_t dataOffset = 0;
};

struct ArchiveEntryRecord {
    uint32_t contentOffset = 0;  // from the data offset
    uint32_t contentSize = 0;
    std::u16string path;
};

ArchiveHeader ReadArchiveHeader(const uint8_t (&bytes)[kArchiveHeaderSize]);
void WriteArchiveHeader(const ArchiveHeader& header, uint8_t (&bytes)[kArchiveHeaderSize]);

// The path is the text up to the first 0 unit of the field (all 260 units
// when there is none).
void ReadArchiveEntry(const uint8_t (&bytes)[kArchiveEntrySize], ArchiveEntryRecord& entry);
// False if the path does not fit the field.
bool WriteArchiveEntry(uint32_t contentOffset, uint32_t contentSize, std::u16string_view path,
                       uint8_t (&bytes)[kArchiveEntrySize]);

// Where the contents of `count` entries start; 64 bits, as a count read from
// a file can make it overflow 32.
inline uint64_t ArchiveDataOffset(uint64_t count) {
    return kArchiveHeaderSize + kArchiveEntrySize * count;
}

}  // namespace vell
