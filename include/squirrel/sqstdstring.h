#pragma once
// The string library: format, strip, lstrip, rstrip, split and the `regexp` class.

#include "squirrel/squirrel.h"

typedef unsigned int SQRexBool;
typedef struct SQRex SQRex;

typedef struct {
  const SQChar* begin;
  SQInteger len;
} SQRexMatch;

// Null on a malformed pattern, with *error set to the message.
SQUIRREL_API SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error);
SQUIRREL_API void sqstd_rex_free(SQRex* exp);
// The whole NUL-terminated text must match.
SQUIRREL_API SQBool sqstd_rex_match(SQRex* exp, const SQChar* text);
SQUIRREL_API SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin,
                                     const SQChar** out_end);
SQUIRREL_API SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end,
                                          const SQChar** out_begin, const SQChar** out_end);
SQUIRREL_API SQInteger sqstd_rex_getsubexpcount(SQRex* exp);
// Group n of the last match (begin null when the group took no part).
SQUIRREL_API SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp);

// Formats with the format string at nformatstringidx and the values after it;
// the result lives in the VM's scratch pad.
SQUIRREL_API SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output);

// Registers into the table on top of the stack (kept there).
SQUIRREL_API SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);
