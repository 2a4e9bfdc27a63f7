#include "core/document/xml_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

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
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    return declaration.substr(at + 1, end - at - 1);
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

XmlEncoding DetectXmlEncoding(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return XmlEncoding::kUtf8;
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, std::string_view("<\0?\0", 4))) return XmlEncoding::kUtf16LE;
    if (StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, std::string_view("\0<\0?", 4))) return XmlEncoding::kUtf16BE;
    if (EqualsIgnoringAsciiCase(DeclaredEncoding(bytes), "UTF-8")) return XmlEncoding::kUtf8;
    return XmlEncoding::kCodePage932;
}

const char* ExpatEncodingName(XmlEncoding encoding) {
    switch (encoding) {
    case XmlEncoding::kUtf16LE: return "UTF-16LE";
    case XmlEncoding::kUtf16BE: return "UTF-16BE";
    default: return "UTF-8";
    }
}

void AppendCodePage932AsUtf8(std::string_view bytes, std::string& out) {
    const size_t ascii = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }) - bytes.begin();
    out.append(bytes.substr(0, ascii));
    bytes.remove_prefix(ascii);
    if (bytes.empty()) return;

    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        out.append(kReplacement);
        return;
    }
    // Every code page 932 character takes at most three UTF-8 bytes.
    const size_t start = out.size();
    out.resize(start + bytes.size() * 3 + sizeof kReplacement);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = out.data() + start;
    size_t toLeft = out.size() - start;
    while (inLeft > 0 && iconv(converter, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1)) {
        if (errno != EILSEQ && errno != EINVAL) break;
        // A replacement (3 bytes) never outgrows the byte or two it stands for
        // plus the spare room reserved above.
        to = std::copy_n(kReplacement, 3, to);
        toLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    out.resize(to - out.data());
}

}  // namespace vell
