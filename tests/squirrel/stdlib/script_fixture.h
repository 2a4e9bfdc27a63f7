/*
 * Builds a Squirrel VM with the blob, io, math, string and system libraries in its root table and
 * collects all printed text into a UTF-16 string. The static print callback finds its ScriptVm
 * through the VM's foreign pointer. The object must therefore keep one address for the VM's
 * lifetime, which is why copying is deleted.
 */
#pragma once

#include <cstdarg>
#include <string>

#include "squirrel/sqstdaux.h"
#include "squirrel/sqstdblob.h"
#include "squirrel/sqstdio.h"
#include "squirrel/sqstdmath.h"
#include "squirrel/sqstdstring.h"
#include "squirrel/sqstdsystem.h"
#include "squirrel/squirrel.h"

namespace sqstd::testing {

// A VM with every standard library registered, whose printed text is collected.
class ScriptVm {
public:
    ScriptVm() : v_(sq_open(1024)) {
        sq_setforeignptr(v_, this);
        sq_setprintfunc(v_, Print);
        sq_pushroottable(v_);
        sqstd_register_bloblib(v_);
        sqstd_register_iolib(v_);
        sqstd_register_mathlib(v_);
        sqstd_register_stringlib(v_);
        sqstd_register_systemlib(v_);
        sqstd_seterrorhandlers(v_);
        // Registration works on the root table pushed above; popping it afterwards returns the
        // stack to the height it had after sq_open.
        sq_pop(v_, 1);
    }
    ~ScriptVm() { sq_close(v_); }
    ScriptVm(const ScriptVm&) = delete;
    ScriptVm& operator=(const ScriptVm&) = delete;

    // Compiles and runs `source` as "test.nut"; false if it failed to compile or run.
    bool Run(std::u16string_view source) {
        const SQInteger top = sq_gettop(v_);
        bool ok = SQ_SUCCEEDED(sq_compilebuffer(v_, source.data(), static_cast<SQInteger>(source.size()), u"test.nut", SQTrue));
        if (ok) {
            sq_pushroottable(v_);
            ok = SQ_SUCCEEDED(sq_call(v_, 1, SQFalse, SQTrue));
        }
        // Restoring the saved top drops the compiled closure and anything the call left behind, on
        // success or failure, so repeated runs do not grow the stack.
        sq_settop(v_, top);
        return ok;
    }

    std::string output() const { return std::string(output_.begin(), output_.end()); }
    std::u16string& wideOutput() { return output_; }
    void ClearOutput() { output_.clear(); }
    HSQUIRRELVM vm() const { return v_; }

private:
    static void Print(HSQUIRRELVM v, const SQChar* format, ...) {
        va_list args;
        va_start(args, format);
        const SQChar* text = va_arg(args, const SQChar*);
        va_end(args);
        static_cast<ScriptVm*>(sq_getforeignptr(v))->output_ += text;
    }

    HSQUIRRELVM v_;
    std::u16string output_;
};

}  // namespace sqstd::testing
