/*
 * Converts between UTF-16 and UTF-8 one code point at a time, encoding each through AppendUtf8 or
 * AppendUtf16. Each lone surrogate or malformed byte sequence becomes U+FFFD, so conversion never
 * fails.
 */
#include "utf8.h"

#include <cstdint>

namespace sq {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+00E9 gives 0xC3 0xA9, since 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// U+1F600 gives 0xD83D 0xDE00, since 0xF600 >> 10 is 0x3D and 0xF600 & 0x3FF is 0x200.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one combines into one code point and skips the low
        // unit; any other surrogate is replaced.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        // Lead bytes 0x80 to 0xC1 are continuation bytes or start overlong two-byte forms, and
        // 0xF5 and above would exceed U+10FFFF. Each such byte becomes one U+FFFD.
        const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
        if (extra < 0) {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        // 0x3F >> extra keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        size_t n = 1;
        for (; n <= static_cast<size_t>(extra) && i + n < text.size(); ++n) {
            const uint8_t next = static_cast<uint8_t>(text[i + n]);
            // Stops at a byte that is not a continuation byte; n counts the bytes read, lead
            // included.
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // Truncated, overlong, out-of-range or surrogate sequences each give one U+FFFD; for
        // example, E0 80 80 decodes to 0, which is below 0x800. Skipping n bytes leaves the
        // breaking byte to be read as the next lead.
        if (n != static_cast<size_t>(extra) + 1 || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out.push_back(static_cast<char16_t>(kReplacement));
            i += n;
            continue;
        }
        AppendUtf16(out, c);
        i += n;
    }
    return out;
}

}  // namespace sq
