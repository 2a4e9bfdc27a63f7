#pragma once
// Error reporting of the standard library.

#include "squirrel/squirrel.h"

// Installs an error handler that prints "AN ERROR HAS OCCURED [message]" and
// the call stack, and a compiler error handler that prints
// "source line = (L) column = (C) : error message", both through the print function.
SQUIRREL_API void sqstd_seterrorhandlers(HSQUIRRELVM v);
// Prints the call stack and the locals of the 10 innermost levels through the
// print function; level 0 (the caller of this function) is left out of the stack.
SQUIRREL_API void sqstd_printcallstack(HSQUIRRELVM v);
