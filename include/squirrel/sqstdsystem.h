#pragma once
// The system library: getenv, system, clock, time, date, remove, rename.

#include "squirrel/squirrel.h"

// Registers into the table on top of the stack (kept there).
SQUIRREL_API SQInteger sqstd_register_systemlib(HSQUIRRELVM v);
