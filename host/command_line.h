#pragma once

#include <string>
#include <string_view>

namespace brelt {

// The main script's name from the text after the program name: "start.nut"
// when empty; a leading double quotation mark takes the text up to the last
// one (or the rest of the line); nothing else is parsed, so blanks stay.
std::u16string MainScriptName(std::u16string_view commandLine);

}  // namespace brelt
