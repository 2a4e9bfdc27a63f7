/*
 * Helps native class methods read typed arguments and their native object, and registers native
 * classes in the root table. Each class is tagged, so GetNativeObject refuses an instance of
 * another class. The argument getters check the exact type before fetching.
 */
#include "host/script/native_class.h"

#include "host/script/squirrel_error.h"

namespace brelt {

namespace {

bool HasType(HSQUIRRELVM v, SQInteger index, SQObjectType type) {
    // An index past the stack top counts as a missing argument instead of being read.
    return index <= sq_gettop(v) && sq_gettype(v, index) == type;
}

void NewNativeSlot(HSQUIRRELVM v, const SQChar* name, SQFUNCTION function) {
    sq_pushstring(v, name, -1);
    sq_newclosure(v, function, 0);
    sq_setnativeclosurename(v, -1, name);
    sq_newslot(v, -3, SQFalse);
}

}  // namespace

// A value whose type was just checked cannot fail to be fetched; if it
// does, the machine is broken and the script cannot go on.
void Fetched(SQRESULT result) {
    // Thrown as a C++ SquirrelError, not raised as a script error, so script code cannot catch it.
    if (SQ_FAILED(result)) throw SquirrelError{u"sq_get*() failed (type error)"};
}

bool GetIntegerArgument(HSQUIRRELVM v, SQInteger index, SQInteger& out) {
    if (!HasType(v, index, OT_INTEGER)) return false;
    Fetched(sq_getinteger(v, index, &out));
    return true;
}

bool GetFloatArgument(HSQUIRRELVM v, SQInteger index, SQFloat& out) {
    if (!HasType(v, index, OT_FLOAT)) return false;
    Fetched(sq_getfloat(v, index, &out));
    return true;
}

bool GetStringArgument(HSQUIRRELVM v, SQInteger index, const SQChar*& out) {
    if (!HasType(v, index, OT_STRING)) return false;
    Fetched(sq_getstring(v, index, &out));
    return true;
}

void* GetNativeObject(HSQUIRRELVM v, SQUserPointer tag) {
    if (!HasType(v, 1, OT_INSTANCE)) return nullptr;
    SQUserPointer object = nullptr;
    // The tag makes this fail for another class's instance; an instance whose constructor attached
    // nothing yields null.
    if (SQ_FAILED(sq_getinstanceup(v, 1, &object, tag))) return nullptr;
    return object;
}

void RegisterNativeClass(HSQUIRRELVM v, const SQChar* name, SQUserPointer tag, SQFUNCTION constructor,
                         std::span<const NativeMethod> methods) {
    const SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    sq_newclass(v, SQFalse);
    sq_settypetag(v, -1, tag);
    NewNativeSlot(v, u"constructor", constructor);
    for (const NativeMethod& method : methods) NewNativeSlot(v, method.name, method.function);
    sq_newslot(v, -3, SQFalse);
    sq_settop(v, top);
}

}  // namespace brelt
