#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vell {

// Conversions between the engine's UTF-16 text and the UTF-8 the system
// speaks. Unpaired surrogates and malformed UTF-8 have no conversion.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

}  // namespace vell
