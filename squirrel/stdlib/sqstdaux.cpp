/*
 * Reports errors through the VM's print function, one print per line. ErrorHandler, which
 * sqstd_seterrorhandlers installs as the runtime error handler, prints the error message and then
 * calls sqstd_printcallstack. That function lists the call frames and the locals of the ten
 * innermost levels. CompilerError prints a compile error's source, line, column and description.
 * Nothing is printed when the VM has no print function.
 */
#include "squirrel/sqstdaux.h"

#include <cstdio>
#include <string>

#include "registration.h"

namespace sqstd {

namespace {

// Levels whose locals the report lists, innermost first.
constexpr SQUnsignedInteger kLocalLevels = 10;

// Frames listed at each end of a very deep call stack: an endless recursion
// would otherwise write hundreds of thousands of identical lines.
constexpr SQInteger kInnermostFrames = 100;
constexpr SQInteger kOutermostFrames = 20;

// "%.14g" of a double fits the buffer; a negative snprintf result, which signals an encoding
// error, gives an empty string.
std::u16string Number(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return Widen(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0));
}

std::u16string Integer(SQInteger value) { return Widen(std::to_string(value)); }

// How the value on top of the stack appears in the LOCALS list.
std::u16string DescribeTop(HSQUIRRELVM v) {
    // Scalars show their value, strings appear in double quotes, and every other type shows its
    // type name.
    switch (sq_gettype(v, -1)) {
    case OT_NULL: return u"NULL";
    case OT_INTEGER: {
        SQInteger i = 0;
        sq_getinteger(v, -1, &i);
        return Integer(i);
    }
    case OT_FLOAT: {
        SQFloat f = 0;
        sq_getfloat(v, -1, &f);
        return Number("%.14g", f);
    }
    case OT_BOOL: {
        SQBool b = SQFalse;
        sq_getbool(v, -1, &b);
        return b ? u"true" : u"false";
    }
    case OT_STRING: {
        const SQChar* s = nullptr;
        sq_getstring(v, -1, &s);
        std::u16string quoted(1, u'"');
        quoted.append(s ? s : u"").push_back(u'"');
        return quoted;
    }
    case OT_USERPOINTER: return u"USERPOINTER";
    case OT_TABLE: return u"TABLE";
    case OT_ARRAY: return u"ARRAY";
    case OT_CLOSURE: return u"CLOSURE";
    case OT_NATIVECLOSURE: return u"NATIVECLOSURE";
    case OT_GENERATOR: return u"GENERATOR";
    case OT_USERDATA: return u"USERDATA";
    case OT_THREAD: return u"THREAD";
    case OT_CLASS: return u"CLASS";
    case OT_INSTANCE: return u"INSTANCE";
    case OT_WEAKREF: return u"WEAKREF";
    default: return u"";
    }
}

// Argument 2 is the error value; anything but a string is reported as unknown. Returns 0, pushing
// no result.
SQInteger ErrorHandler(HSQUIRRELVM v) {
    if (!sq_getprintfunc(v)) return 0;
    const SQChar* message = u"unknown";
    if (sq_gettop(v) >= 2 && sq_gettype(v, 2) == OT_STRING) sq_getstring(v, 2, &message);
    PrintText(v, u"\nAN ERROR HAS OCCURED [" + std::u16string(message) + u"]\n");
    sqstd_printcallstack(v);
    return 0;
}

// The number of call frames below the one asking for the report.
SQInteger CountFrames(HSQUIRRELVM v) {
    // Each probe is one sq_stackinfos call, so counting costs one pass over the stack before
    // anything is printed.
    SQStackInfos si;
    SQInteger level = 1;
    while (SQ_SUCCEEDED(sq_stackinfos(v, level, &si))) ++level;
    return level - 1;
}

void CompilerError(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column) {
    PrintText(v, std::u16string(source ? source : u"") + u" line = (" + Integer(line) + u") column = (" +
                     Integer(column) + u") : error " + std::u16string(desc ? desc : u"") + u"\n");
}

}  // namespace

}  // namespace sqstd

using namespace sqstd;

void sqstd_printcallstack(HSQUIRRELVM v) {
    if (!sq_getprintfunc(v)) return;
    // One print per line: hosts print through fixed-size buffers.
    PrintText(v, u"\nCALLSTACK\n");
    // Level 0 is the function asking for the report.
    const SQInteger frames = CountFrames(v);
    // With 500 frames, levels 1 to 100 print, then "*... 380 more calls ...", then levels 481 to
    // 500.
    const bool elide = frames > kInnermostFrames + kOutermostFrames;
    SQStackInfos si;
    for (SQInteger level = 1; level <= frames; ++level) {
        if (elide && level == kInnermostFrames + 1) {
            PrintText(v, u"*... " + Integer(frames - kInnermostFrames - kOutermostFrames) + u" more calls ...\n");
            // The loop's increment then moves to the first of the outermost frames.
            level = frames - kOutermostFrames;
        } else if (SQ_SUCCEEDED(sq_stackinfos(v, level, &si))) {
            PrintText(v, u"*FUNCTION [" + std::u16string(si.funcname ? si.funcname : u"unknown") + u"()] " +
                             std::u16string(si.source ? si.source : u"unknown") + u" line [" + Integer(si.line) +
                             u"]\n");
        }
    }
    PrintText(v, u"\nLOCALS\n");
    // sq_getlocal pushes the local's value and returns its name, or returns null past the last
    // local of that level; the value is described and then popped.
    for (SQUnsignedInteger level = 0; level < kLocalLevels; ++level) {
        for (SQUnsignedInteger seq = 0;; ++seq) {
            const SQChar* name = sq_getlocal(v, level, seq);
            if (!name) break;
            std::u16string line(1, u'[');
            line.append(name).append(u"] ").append(DescribeTop(v)).push_back(u'\n');
            PrintText(v, line);
            sq_pop(v, 1);
        }
    }
}

void sqstd_seterrorhandlers(HSQUIRRELVM v) {
    sq_setcompilererrorhandler(v, CompilerError);
    sq_newclosure(v, ErrorHandler, 0);
    // The closure pushed on the line above is taken from the top of the stack as the handler.
    sq_seterrorhandler(v);
}
