#pragma once

#include <cstdint>

namespace vell {

// Code page 932 as the system's iconv defines it ("CP932": 0x5C is the
// backslash, with the NEC and IBM extensions), tabulated once so that
// conversion needs no per-character library call and ignores the locale.
struct Cp932Table {
    static constexpr char16_t kNoChar = 0xFFFF;
    static constexpr uint16_t kNoBytes = 0xFFFF;

    bool lead[256];             // starts a two-byte character
    char16_t single[256];       // one-byte characters, or kNoChar
    char16_t pair[256 * 256];   // (lead << 8 | trail), or kNoChar
    uint16_t bytes[0x10000];    // one byte (< 0x100), two bytes (lead << 8 | trail), or kNoBytes
};

// Null if the system has no CP932 conversion.
const Cp932Table* GetCp932Table();

}  // namespace vell
