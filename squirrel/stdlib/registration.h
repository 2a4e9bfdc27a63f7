#pragma once

#include <string>
#include <string_view>

#include "squirrel/squirrel.h"

namespace sqstd {

// Creates one native closure per entry (up to the entry with a null name) in
// the table or class on top of the stack.
void RegisterFunctions(HSQUIRRELVM v, const SQRegFunction* functions);

// Sends finished text through the VM's print function, which always takes
// the format "%s" and one string.
void PrintText(HSQUIRRELVM v, const std::u16string& text);

// A string of ASCII letters for messages and formats built in C.
std::u16string Widen(std::string_view ascii);

}  // namespace sqstd
