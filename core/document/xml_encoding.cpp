/*
 * Decides how an XML file's bytes are to be read and turns code page 932 bytes into UTF-8 for
 * expat. DetectXmlEncoding checks byte-order marks, then the UTF-16 form of "<?", then an ASCII
 * declaration, and otherwise falls back to code page 932. ExpatEncodingName gives the name the
 * parser is created with. Code page 932 maps to "UTF-8" because such input is either pure ASCII or
 * first passed through AppendCodePage932AsUtf8, which decodes lead/follower pairs and single bytes
 * through the shared table.
 */
#include "core/document/xml_encoding.h"

#include <algorithm>
#include <cstdint>

#include "core/text/cp932_table.h"

namespace vell {
namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The encoding named in an ASCII XML declaration, or empty.
std::string_view DeclaredEncoding(std::string_view bytes) {
    // Only a declaration that opens the data, with white space after "<?xml", is examined. Without
    // "?>", find returns npos and the whole input is searched.
    if (!StartsWith(bytes, "<?xml") || bytes.size() < 6 || !IsXmlSpace(bytes[5])) return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    // The value ends at the next quote of the same kind that opened it. An unclosed value counts
    // as no declaration.
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    return declaration.substr(at + 1, end - at - 1);
}

// Code page 932 decodes to single units of the basic plane, never surrogates.
void AppendUnitAsUtf8(char16_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

XmlEncoding DetectXmlEncoding(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return XmlEncoding::kUtf8;
    // Without a byte-order mark, UTF-16 is recognised by "<?" written with a zero byte after or
    // before each character.
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, std::string_view("<\0?\0", 4)))
        return XmlEncoding::kUtf16LE;
    if (StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, std::string_view("\0<\0?", 4)))
        return XmlEncoding::kUtf16BE;
    // Matching ignores ASCII case, so "utf-8" counts. Any other name, or none, leaves the bytes as
    // code page 932.
    if (EqualsIgnoringAsciiCase(DeclaredEncoding(bytes), "UTF-8")) return XmlEncoding::kUtf8;
    return XmlEncoding::kCodePage932;
}

const char* ExpatEncodingName(XmlEncoding encoding) {
    switch (encoding) {
        case XmlEncoding::kUtf16LE:
            return "UTF-16LE";
        case XmlEncoding::kUtf16BE:
            return "UTF-16BE";
        default:
            return "UTF-8";
    }
}

void AppendCodePage932AsUtf8(std::string_view bytes, std::string& out) {
    const Cp932Table* table = GetCp932Table();
    // The reservation is only a starting size. Two input bytes can become three output bytes, and
    // the string grows as needed.
    out.reserve(out.size() + bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        // ASCII reads the same in both; copy its runs whole.
        const size_t run = std::find_if(bytes.begin() + i, bytes.end(), [](char c) { return (c & 0x80) != 0; }) -
                           (bytes.begin() + i);
        out.append(bytes.substr(i, run));
        i += run;
        if (i == bytes.size()) break;
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        char16_t c = Cp932Table::kNoChar;
        // A pair is tried only when the byte is a lead and a follower exists. Lead L and follower
        // F index pair at L * 256 + F.
        if (table && table->lead[byte] && i + 1 < bytes.size())
            c = table->pair[byte << 8 | static_cast<uint8_t>(bytes[i + 1])];
        if (c != Cp932Table::kNoChar) {
            i += 2;
        } else {
            // An unusable lead byte is replaced alone; its follower is read afresh.
            if (table && !table->lead[byte]) c = table->single[byte];
            ++i;
        }
        // Without a table, every non-ASCII byte takes this path and becomes U+FFFD, three bytes in
        // UTF-8.
        AppendUnitAsUtf8(c == Cp932Table::kNoChar ? u'\uFFFD' : c, out);
    }
}

bool IsAscii(std::string_view bytes) {
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

}  // namespace vell
