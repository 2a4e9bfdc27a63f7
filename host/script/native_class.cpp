#include "host/script/native_class.h"

#include <string_view>

namespace brelt {

namespace {

bool HasType(HSQUIRRELVM v, SQInteger index, SQObjectType type) {
    return index <= sq_gettop(v) && sq_gettype(v, index) == type;
}

void NewNativeSlot(HSQUIRRELVM v, const SQChar* name, SQFUNCTION function) {
    sq_pushstring(v, name, -1);
    sq_newclosure(v, function, 0);
    sq_setnativeclosurename(v, -1, name);
    sq_newslot(v, -3, SQFalse);
}

}  // namespace

bool GetIntegerArgument(HSQUIRRELVM v, SQInteger index, SQInteger& out) {
    return HasType(v, index, OT_INTEGER) && SQ_SUCCEEDED(sq_getinteger(v, index, &out));
}

bool GetFloatArgument(HSQUIRRELVM v, SQInteger index, SQFloat& out) {
    return HasType(v, index, OT_FLOAT) && SQ_SUCCEEDED(sq_getfloat(v, index, &out));
}

bool GetStringArgument(HSQUIRRELVM v, SQInteger index, const SQChar*& out) {
    return HasType(v, index, OT_STRING) && SQ_SUCCEEDED(sq_getstring(v, index, &out));
}

void* GetNativeObject(HSQUIRRELVM v, SQUserPointer tag) {
    if (!HasType(v, 1, OT_INSTANCE)) return nullptr;
    SQUserPointer object = nullptr;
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
