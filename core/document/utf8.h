#pragma once

#include <string>
#include <string_view>

namespace vell {

// Appends the UTF-16 form of `utf8`; false (with `out` partly filled) if the
// bytes are not well-formed UTF-8.
bool AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);

// Appends the UTF-8 form of `utf16`; false for an unpaired surrogate.
bool AppendUtf16AsUtf8(std::u16string_view utf16, std::string& out);

}  // namespace vell
