#pragma once

#include <string_view>

namespace brelt {

// Each entry of script_log.txt starts with this line.
inline constexpr std::u16string_view kLogSeparator =
    u"=============================================================================\n";

// Appends to script_log.txt in the current directory (UTF-8), opening and
// closing it for every write; if it cannot be opened the text is dropped.
void AppendLog(std::u16string_view text);

// Script errors are also written to standard error.
void WriteError(std::u16string_view text);

}  // namespace brelt
