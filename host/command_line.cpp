/*
 * Extracts the main script name. For "a b" c it returns a b, and for "abc it returns abc.
 */
#include "host/command_line.h"

namespace brelt {

std::u16string MainScriptName(std::u16string_view commandLine) {
    if (commandLine.empty()) return u"start.nut";
    if (commandLine.front() != u'"') return std::u16string(commandLine);
    const size_t last = commandLine.rfind(u'"');
    if (last == 0) return std::u16string(commandLine.substr(1));
    return std::u16string(commandLine.substr(1, last - 1));
}

}  // namespace brelt
