/*
 * Keeps script integer constants in a separate table that the host holds by reference and exposes
 * through a delegate on the root table. InstallConstantTable must run first; until then
 * RegisterConstants and ForEachConstant do nothing. Lookups the root table misses fall through to
 * the delegate's _get, which reads the constant table. Writes to names the root table lacks reach
 * _set, which rejects constants. ReleaseConstantTable drops the hold before the machine closes.
 */
#include "host/script/constants.h"

#include <string>

#include "host/script/squirrel_error.h"

namespace brelt {

namespace {

// Referenced with sq_addref so it outlives the stack; valid only while g_installed is true.
HSQOBJECT g_constants;
bool g_installed = false;

// Pushes the constant named by stack 2, or nothing; true when found.
bool PushConstant(HSQUIRRELVM v) {
    sq_pushobject(v, g_constants);
    sq_push(v, 2);
    if (SQ_SUCCEEDED(sq_rawget(v, -2))) return true;
    sq_poptop(v);
    return false;
}

std::u16string KeyText(HSQUIRRELVM v) {
    const SQChar* key = nullptr;
    // A non-string key, such as an integer index, is reported with an empty name.
    return sq_gettype(v, 2) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, 2, &key)) ? key : u"";
}

SQInteger MissingIndex(HSQUIRRELVM v) {
    const std::u16string message = u"the index '" + KeyText(v) + u"' does not exist";
    return sq_throwerror(v, message.c_str());
}

// _get(key) of the root table's delegate.
SQInteger GetConstant(HSQUIRRELVM v) {
    if (sq_gettop(v) < 2 || !PushConstant(v)) return MissingIndex(v);
    return 1;
}

// _set(key, value) of the root table's delegate: only reached for names the
// root table lacks.
SQInteger SetGlobal(HSQUIRRELVM v) {
    // A name that is not a constant is reported as a missing index, so plain assignment cannot
    // create a new global.
    if (sq_gettop(v) >= 2 && PushConstant(v)) throw SquirrelError{u"setVar(): Cannot write to constant: " + KeyText(v)};
    return MissingIndex(v);
}

void NewDelegateSlot(HSQUIRRELVM v, const SQChar* name, SQFUNCTION function) {
    sq_pushstring(v, name, -1);
    sq_newclosure(v, function, 0);
    sq_newslot(v, -3, SQFalse);
}

}  // namespace

void InstallConstantTable(HSQUIRRELVM v) {
    const SQInteger top = sq_gettop(v);
    sq_newtable(v);
    sq_getstackobj(v, -1, &g_constants);
    sq_addref(v, &g_constants);
    g_installed = true;
    sq_pushroottable(v);
    sq_newtable(v);
    NewDelegateSlot(v, u"_get", GetConstant);
    NewDelegateSlot(v, u"_set", SetGlobal);
    sq_setdelegate(v, -2);
    sq_settop(v, top);
}

void RegisterConstants(HSQUIRRELVM v, std::span<const ScriptConstant> constants) {
    if (!g_installed) return;
    const SQInteger top = sq_gettop(v);
    sq_pushobject(v, g_constants);
    for (const ScriptConstant& constant : constants) {
        sq_pushstring(v, constant.name, -1);
        sq_pushinteger(v, constant.value);
        // sq_newslot on a table overwrites an existing key, so registering a name twice keeps the
        // last value.
        sq_newslot(v, -3, SQFalse);
    }
    sq_settop(v, top);
}

void ForEachConstant(HSQUIRRELVM v, const std::function<void(std::u16string_view name, SQInteger value)>& visit) {
    if (!g_installed) return;
    const SQInteger top = sq_gettop(v);
    sq_pushobject(v, g_constants);
    sq_pushnull(v);
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        const SQChar* name = nullptr;
        SQInteger value = 0;
        if (SQ_SUCCEEDED(sq_getstring(v, -2, &name)) && SQ_SUCCEEDED(sq_getinteger(v, -1, &value))) visit(name, value);
        sq_pop(v, 2);
    }
    sq_settop(v, top);
}

void ReleaseConstantTable(HSQUIRRELVM v) {
    if (!g_installed) return;
    // Cleared so that later registration and listing calls do nothing until a table is installed
    // again.
    sq_release(v, &g_constants);
    sq_resetobject(&g_constants);
    g_installed = false;
}

}  // namespace brelt
