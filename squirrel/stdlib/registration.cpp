/*
 * Helpers shared by the native modules: registering a list of native closures into the object at
 * the stack top, printing through the VM's print hook, and widening ASCII text.
 */
#include "registration.h"

namespace sqstd {

void RegisterFunctions(HSQUIRRELVM v, const SQRegFunction* functions) {
    for (const SQRegFunction* f = functions; f->name; ++f) {
        sq_pushstring(v, f->name, -1);
        sq_newclosure(v, f->f, 0);
        sq_setparamscheck(v, f->nparamscheck, f->typemask);
        sq_setnativeclosurename(v, -1, f->name);
        sq_createslot(v, -3);
    }
}

void PrintText(HSQUIRRELVM v, const std::u16string& text) {
    if (SQPRINTFUNCTION print = sq_getprintfunc(v)) print(v, u"%s", text.c_str());
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace sqstd
