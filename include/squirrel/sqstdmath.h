#pragma once
// The math library, and the random generator it shares with the host.

#include "squirrel/squirrel.h"

#define SQSTD_RAND_MAX 32767

// Registers into the table on top of the stack (kept there).
SQUIRREL_API SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);

// The process-wide generator behind `rand`/`srand`: the C runtime's linear
// congruential generator (0..SQSTD_RAND_MAX), starting from seed 1.
SQUIRREL_API SQInteger sqstd_rand(void);
SQUIRREL_API void sqstd_srand(SQUnsignedInteger seed);
