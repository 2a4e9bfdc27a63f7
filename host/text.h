#pragma once

#include <string>
#include <string_view>

namespace brelt {

// Text crossing to the system (window titles, the log, standard error).
// Unpaired surrogates and malformed bytes become U+FFFD rather than failing:
// a message must always come out.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace brelt
