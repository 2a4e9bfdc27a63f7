/*
 * Converts a null-terminated UTF-16 path to UTF-8 one code point at a time, joining surrogate
 * pairs and turning backslashes into forward slashes. Any unpaired surrogate makes the whole
 * result empty.
 */
#include "movie/system_path.h"

#include <cstdint>

namespace vell::movie {
namespace {

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

std::string ToSystemPath(const char16_t* path) {
    std::string out;
    if (!path) return out;
    for (const char16_t* p = path; *p; ++p) {
        uint32_t c = *p;
        if (IsHighSurrogate(*p)) {
            // A high surrogate at the end meets the terminator, which is not a low surrogate, so
            // the read of p[1] stays within the string.
            if (!IsLowSurrogate(p[1])) return {};
            // Example: 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which is
            // written as four bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (IsLowSurrogate(*p)) {
            return {};
        } else if (c == u'\\') {
            c = u'/';
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace vell::movie
