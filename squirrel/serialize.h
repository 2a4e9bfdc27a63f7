#pragma once
// Compiled-closure files: a function prototype tree written as bytes and read
// back with every count, index and jump checked, so a damaged file is refused.

#include "vm.h"

namespace sq {

// Writes the prototype of `c` (its free-variable values are not saved).
bool WriteClosure(VM* vm, const Closure* c, SQWRITEFUNC writef, SQUserPointer up);
// Reads a closure; on failure throws an error on `vm` and returns false.
bool ReadClosure(VM* vm, SQREADFUNC readf, SQUserPointer up, Value& out);

}  // namespace sq
