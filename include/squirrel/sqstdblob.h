#pragma once
// The blob library: the `blob` class and casti2f, castf2i, swap2, swap4, swapfloat.

#include "squirrel/squirrel.h"

// Pushes a new blob of `size` zero bytes and returns its bytes (null on failure).
SQUIRREL_API SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size);
// Bytes of the blob at idx.
SQUIRREL_API SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr);
// Length of the blob at idx, or -1.
SQUIRREL_API SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx);
// Registers into the table on top of the stack (kept there).
SQUIRREL_API SQRESULT sqstd_register_bloblib(HSQUIRRELVM v);
