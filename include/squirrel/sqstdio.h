#pragma once
// The input/output library: the `file` class, stdin/stdout/stderr, dofile,
// loadfile and writeclosuretofile. File names are UTF-16 and are converted
// to the file system's encoding (UTF-8).

#include "squirrel/squirrel.h"

typedef void* SQFILE;

#define SQ_SEEK_CUR 0
#define SQ_SEEK_END 1
#define SQ_SEEK_SET 2

SQUIRREL_API SQFILE sqstd_fopen(const SQChar* filename, const SQChar* mode);
SQUIRREL_API SQInteger sqstd_fread(SQUserPointer buffer, SQInteger size, SQInteger count, SQFILE file);
SQUIRREL_API SQInteger sqstd_fwrite(const SQUserPointer buffer, SQInteger size, SQInteger count, SQFILE file);
SQUIRREL_API SQInteger sqstd_fseek(SQFILE file, SQInteger offset, SQInteger origin);
SQUIRREL_API SQInteger sqstd_ftell(SQFILE file);
SQUIRREL_API SQInteger sqstd_fflush(SQFILE file);
SQUIRREL_API SQInteger sqstd_fclose(SQFILE file);
SQUIRREL_API SQInteger sqstd_feof(SQFILE file);

// Pushes a `file` instance over an open file; with own it closes the file when released.
SQUIRREL_API SQRESULT sqstd_createfile(HSQUIRRELVM v, SQFILE file, SQBool own);
SQUIRREL_API SQRESULT sqstd_getfile(HSQUIRRELVM v, SQInteger idx, SQFILE* file);

// Compiles a script file (text in UTF-16LE/BE or UTF-8 with their marks, else
// one byte per character; or compiled code) and pushes its main function.
SQUIRREL_API SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
// Loads and calls a script file with the value on top of the stack as `this`;
// with retval its result is pushed.
SQUIRREL_API SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror);
// Writes the closure on top of the stack as compiled code.
SQUIRREL_API SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename);

// Registers into the table on top of the stack (kept there).
SQUIRREL_API SQRESULT sqstd_register_iolib(HSQUIRRELVM v);
