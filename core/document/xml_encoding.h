#pragma once

#include <string>
#include <string_view>

namespace vell {

// How the bytes of an XML file are read: code page 932 unless a byte-order
// mark, a UTF-16 start pattern or a UTF-8 declaration says otherwise.
enum class XmlEncoding { kCodePage932, kUtf8, kUtf16LE, kUtf16BE };

XmlEncoding DetectXmlEncoding(std::string_view bytes);

// The expat name of an encoding other than code page 932.
const char* ExpatEncodingName(XmlEncoding encoding);

// Converts code page 932 text to UTF-8 into `out`; a byte that starts no
// valid character becomes U+FFFD.
void AppendCodePage932AsUtf8(std::string_view bytes, std::string& out);

// ASCII reads the same in every encoding the loader takes in 8 bits.
bool IsAscii(std::string_view bytes);

}  // namespace vell
