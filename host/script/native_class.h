#pragma once

#include <array>
#include <span>

#include "squirrel/squirrel.h"

namespace brelt {

// The errors native methods raise inside the script (catchable there).
inline constexpr const SQChar* kIncorrectArgument = u"Incorrect function argument";
inline constexpr const SQChar* kInvalidInstanceType = u"Invalid Instance Type";

// Arguments are fetched by stack index (2 is the first after `this`) and must
// have exactly the script type asked for: an integer is not a float. False
// when the argument is missing or of another type.
bool GetIntegerArgument(HSQUIRRELVM v, SQInteger index, SQInteger& out);
bool GetFloatArgument(HSQUIRRELVM v, SQInteger index, SQFloat& out);
bool GetStringArgument(HSQUIRRELVM v, SQInteger index, const SQChar*& out);

// N integers from the first argument after `this` on; false when one is
// missing or not an integer.
template <size_t N>
bool GetIntegerArguments(HSQUIRRELVM v, std::array<SQInteger, N>& out, SQInteger first = 2) {
    for (size_t i = 0; i < N; ++i)
        if (!GetIntegerArgument(v, first + static_cast<SQInteger>(i), out[i])) return false;
    return true;
}

inline SQInteger ArgumentError(HSQUIRRELVM v) { return sq_throwerror(v, kIncorrectArgument); }
inline SQInteger InstanceError(HSQUIRRELVM v) { return sq_throwerror(v, kInvalidInstanceType); }

// The native object of `this` when it is an instance of the class tagged
// `tag` whose native constructor ran; null otherwise.
void* GetNativeObject(HSQUIRRELVM v, SQUserPointer tag);

template <class T>
T* GetNative(HSQUIRRELVM v, SQUserPointer tag) {
    return static_cast<T*>(GetNativeObject(v, tag));
}

// Attaches a native object to the instance being constructed (stack 1); the
// instance's release hook deletes it. A constructor called again on an
// instance that already holds its object (`x.constructor(...)`,
// `Other.constructor.call(x)`) leaves that object in place and drops the new
// one: replacing it would leak the old one or give one class's methods
// another class's object. Without an instance there is nothing to attach to.
template <class T>
void AttachNative(HSQUIRRELVM v, T* object) {
    SQUserPointer existing = nullptr;
    if (sq_gettype(v, 1) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(v, 1, &existing, nullptr)) || existing) {
        delete object;
        return;
    }
    sq_setinstanceup(v, 1, object);
    sq_setreleasehook(v, 1, [](SQUserPointer p, SQInteger) -> SQInteger {
        delete static_cast<T*>(p);
        return 1;
    });
}

struct NativeMethod {
    const SQChar* name;
    SQFUNCTION function;
};

// Creates the class `name` in the root table, tagged with `tag`, with the
// native constructor and methods.
void RegisterNativeClass(HSQUIRRELVM v, const SQChar* name, SQUserPointer tag, SQFUNCTION constructor,
                         std::span<const NativeMethod> methods);

}  // namespace brelt
