#pragma once

#include <string>
#include <string_view>

namespace sqstd {

// File names, environment variables and commands cross to the system as
// UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Malformed sequences become U+FFFD; characters beyond U+FFFF surrogate pairs.
std::u16string FromUtf8(std::string_view text);

}  // namespace sqstd
