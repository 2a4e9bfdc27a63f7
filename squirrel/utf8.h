#pragma once

#include <string>
#include <string_view>

namespace sq {

// Conversions between script text (UTF-16) and the UTF-8 of the system and
// of host programs. Text must always come out: an unpaired surrogate becomes
// U+FFFD, and so does each maximal malformed byte sequence.
std::string ToUtf8(std::u16string_view text);
// Characters beyond U+FFFF become surrogate pairs.
std::u16string FromUtf8(std::string_view text);

}  // namespace sq
