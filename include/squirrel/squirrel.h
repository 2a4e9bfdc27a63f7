#pragma once
// Embedding API of the Squirrel 2.2 script engine (16-bit characters, 32-bit
// integers, 32-bit floats). A VM is an HSQUIRRELVM; values are exchanged
// through its stack. Indexes count from 1 at the bottom of the current frame
// and from -1 at the top. Unless noted, a call returns SQ_OK or SQ_ERROR and
// on error leaves a message retrievable with sq_getlasterror.

#include <cstddef>
#include <cstdint>

#define SQUIRREL_API extern "C" __attribute__((visibility("default")))

#define SQUIRREL_VERSION u"Squirrel 2.2.2 stable"
#define SQUIRREL_COPYRIGHT u"Copyright (C) 2003-2008 Alberto Demichelis"
#define SQUNICODE 1

typedef int32_t SQInteger;
typedef uint32_t SQUnsignedInteger;
typedef uint32_t SQHash;
typedef float SQFloat;
typedef char16_t SQChar;
typedef SQUnsignedInteger SQBool;
typedef SQInteger SQRESULT;
typedef void* SQUserPointer;

#define SQTrue 1
#define SQFalse 0
#define SQ_OK 0
#define SQ_ERROR (-1)
#define SQ_FAILED(res) ((res) < 0)
#define SQ_SUCCEEDED(res) ((res) >= 0)

// Makes a string literal of SQChar.
#define _SC(a) u##a

struct SQVM;
typedef struct SQVM* HSQUIRRELVM;

// Type bits; an SQObjectType is one raw type plus its property flags.
#define _RT_NULL 0x00000001
#define _RT_INTEGER 0x00000002
#define _RT_FLOAT 0x00000004
#define _RT_BOOL 0x00000008
#define _RT_STRING 0x00000010
#define _RT_TABLE 0x00000020
#define _RT_ARRAY 0x00000040
#define _RT_USERDATA 0x00000080
#define _RT_CLOSURE 0x00000100
#define _RT_NATIVECLOSURE 0x00000200
#define _RT_GENERATOR 0x00000400
#define _RT_USERPOINTER 0x00000800
#define _RT_THREAD 0x00001000
#define _RT_FUNCPROTO 0x00002000
#define _RT_CLASS 0x00004000
#define _RT_INSTANCE 0x00008000
#define _RT_WEAKREF 0x00010000

#define SQOBJECT_REF_COUNTED 0x08000000
#define SQOBJECT_NUMERIC 0x04000000
#define SQOBJECT_DELEGABLE 0x02000000
#define SQOBJECT_CANBEFALSE 0x01000000

#define _RAW_TYPE(type) ((type) & 0x00FFFFFF)

typedef enum tagSQObjectType {
  OT_NULL = (_RT_NULL | SQOBJECT_CANBEFALSE),
  OT_INTEGER = (_RT_INTEGER | SQOBJECT_NUMERIC | SQOBJECT_CANBEFALSE),
  OT_FLOAT = (_RT_FLOAT | SQOBJECT_NUMERIC | SQOBJECT_CANBEFALSE),
  OT_BOOL = (_RT_BOOL | SQOBJECT_CANBEFALSE),
  OT_STRING = (_RT_STRING | SQOBJECT_REF_COUNTED),
  OT_TABLE = (_RT_TABLE | SQOBJECT_REF_COUNTED | SQOBJECT_DELEGABLE),
  OT_ARRAY = (_RT_ARRAY | SQOBJECT_REF_COUNTED),
  OT_USERDATA = (_RT_USERDATA | SQOBJECT_REF_COUNTED | SQOBJECT_DELEGABLE),
  OT_CLOSURE = (_RT_CLOSURE | SQOBJECT_REF_COUNTED),
  OT_NATIVECLOSURE = (_RT_NATIVECLOSURE | SQOBJECT_REF_COUNTED),
  OT_GENERATOR = (_RT_GENERATOR | SQOBJECT_REF_COUNTED),
  OT_USERPOINTER = _RT_USERPOINTER,
  OT_THREAD = (_RT_THREAD | SQOBJECT_REF_COUNTED),
  OT_FUNCPROTO = (_RT_FUNCPROTO | SQOBJECT_REF_COUNTED),
  OT_CLASS = (_RT_CLASS | SQOBJECT_REF_COUNTED),
  OT_INSTANCE = (_RT_INSTANCE | SQOBJECT_REF_COUNTED | SQOBJECT_DELEGABLE),
  OT_WEAKREF = (_RT_WEAKREF | SQOBJECT_REF_COUNTED)
} SQObjectType;

#define ISREFCOUNTED(t) ((t) & SQOBJECT_REF_COUNTED)

// Opaque payload of an object handle; only the engine reads it.
typedef union tagSQObjectValue {
  void* pRefCounted;
  SQInteger nInteger;
  SQFloat fFloat;
  SQUserPointer pUserPointer;
} SQObjectValue;

// A handle to any value. Hold it across calls with sq_addref/sq_release.
typedef struct tagSQObject {
  SQObjectType _type;
  SQObjectValue _unVal;
} SQObject;

typedef SQObject HSQOBJECT;

#define sq_type(o) ((o)._type)
#define sq_isnumeric(o) ((o)._type & SQOBJECT_NUMERIC)
#define sq_istable(o) ((o)._type == OT_TABLE)
#define sq_isarray(o) ((o)._type == OT_ARRAY)
#define sq_isfunction(o) ((o)._type == OT_FUNCPROTO)
#define sq_isclosure(o) ((o)._type == OT_CLOSURE)
#define sq_isgenerator(o) ((o)._type == OT_GENERATOR)
#define sq_isnativeclosure(o) ((o)._type == OT_NATIVECLOSURE)
#define sq_isstring(o) ((o)._type == OT_STRING)
#define sq_isinteger(o) ((o)._type == OT_INTEGER)
#define sq_isfloat(o) ((o)._type == OT_FLOAT)
#define sq_isuserpointer(o) ((o)._type == OT_USERPOINTER)
#define sq_isuserdata(o) ((o)._type == OT_USERDATA)
#define sq_isthread(o) ((o)._type == OT_THREAD)
#define sq_isnull(o) ((o)._type == OT_NULL)
#define sq_isclass(o) ((o)._type == OT_CLASS)
#define sq_isinstance(o) ((o)._type == OT_INSTANCE)
#define sq_isbool(o) ((o)._type == OT_BOOL)
#define sq_isweakref(o) ((o)._type == OT_WEAKREF)

// Where a call stack level stands (sq_stackinfos).
typedef struct tagSQStackInfos {
  const SQChar* funcname;
  const SQChar* source;
  SQInteger line;
} SQStackInfos;

// A native function: stack 1 is `this`, then the arguments, then the free
// variables. Returns 1 (top of stack is the result), 0 (result null), a
// negative value (error: the last error is thrown) or sq_suspendvm(v).
typedef SQInteger (*SQFUNCTION)(HSQUIRRELVM);
// Called when a userdata, instance or class is released: (payload or user
// pointer or type tag, size of userdata or 0).
typedef SQInteger (*SQRELEASEHOOK)(SQUserPointer, SQInteger size);
// Receives compile errors: message, source name, 1-based line and column.
typedef void (*SQCOMPILERERROR)(HSQUIRRELVM, const SQChar* desc, const SQChar* source,
                                SQInteger line, SQInteger column);
// Receives all printed text. The engine always passes the format _SC("%s")
// followed by one `const SQChar*` argument, so a host can print that string.
typedef void (*SQPRINTFUNCTION)(HSQUIRRELVM, const SQChar* format, ...);
// Byte sinks and sources for sq_writeclosure/sq_readclosure: return the
// number of bytes moved, or a negative value on failure.
typedef SQInteger (*SQWRITEFUNC)(SQUserPointer, SQUserPointer, SQInteger);
typedef SQInteger (*SQREADFUNC)(SQUserPointer, SQUserPointer, SQInteger);
// Character source for sq_compile: returns the next character, 0 at the end.
typedef SQInteger (*SQLEXREADFUNC)(SQUserPointer);

// A name/function pair, handy for registering library tables.
typedef struct tagSQRegFunction {
  const SQChar* name;
  SQFUNCTION f;
  SQInteger nparamscheck;
  const SQChar* typemask;
} SQRegFunction;

// VM states returned by sq_getvmstate.
#define SQ_VMSTATE_IDLE 0
#define SQ_VMSTATE_RUNNING 1
#define SQ_VMSTATE_SUSPENDED 2

// Parameter check count meaning "the number of characters in the mask".
#define SQ_MATCHTYPEMASKSTRING (-99999)

#define sq_createslot(v, n) sq_newslot(v, n, SQFalse)

// ---- Virtual machine ----

// Creates a VM with an initial stack of `initialstacksize` slots.
SQUIRREL_API HSQUIRRELVM sq_open(SQInteger initialstacksize);
// Creates a thread sharing `friendvm`'s root table and pushes it on friendvm.
SQUIRREL_API HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize);
// Pops a closure (or null) from the stack and makes it the error handler.
SQUIRREL_API void sq_seterrorhandler(HSQUIRRELVM v);
// Closes a VM created by sq_open: releases everything and runs a final cycle collection.
SQUIRREL_API void sq_close(HSQUIRRELVM v);
// Stores/returns a host pointer attached to the VM.
SQUIRREL_API void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p);
SQUIRREL_API SQUserPointer sq_getforeignptr(HSQUIRRELVM v);
// Sets/gets the function `print` and error reports write through.
SQUIRREL_API void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc);
SQUIRREL_API SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v);
// Suspends the VM; only valid as `return sq_suspendvm(v);` from a native function.
SQUIRREL_API SQRESULT sq_suspendvm(HSQUIRRELVM v);
// Resumes a suspended VM. With resumedret the top of the stack becomes the
// result of the pending suspend(); with retval the next suspend value or the
// final return value is pushed; raiseerror calls the error handler on errors.
SQUIRREL_API SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval,
                                  SQBool raiseerror);
// SQ_VMSTATE_IDLE, SQ_VMSTATE_RUNNING or SQ_VMSTATE_SUSPENDED.
SQUIRREL_API SQInteger sq_getvmstate(HSQUIRRELVM v);

// ---- Compiler ----

// Compiles the characters `read` yields; pushes the main function on success.
SQUIRREL_API SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p,
                                 const SQChar* sourcename, SQBool raiseerror);
// Compiles `size` characters of `s` (stopping at a NUL); pushes the main
// function on success, nothing on failure. raiseerror calls the compiler
// error handler.
SQUIRREL_API SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size,
                                       const SQChar* sourcename, SQBool raiseerror);
// Makes the compiler keep line information (for call stacks and the 'l' hook).
SQUIRREL_API void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable);
// Makes the error handler see every error, including caught ones.
SQUIRREL_API void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable);
SQUIRREL_API void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f);

// ---- Stack ----

SQUIRREL_API void sq_push(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API void sq_pop(HSQUIRRELVM v, SQInteger nelemstopop);
SQUIRREL_API void sq_poptop(HSQUIRRELVM v);
SQUIRREL_API void sq_remove(HSQUIRRELVM v, SQInteger idx);
// Number of values in the current frame.
SQUIRREL_API SQInteger sq_gettop(HSQUIRRELVM v);
SQUIRREL_API void sq_settop(HSQUIRRELVM v, SQInteger newtop);
SQUIRREL_API void sq_reservestack(HSQUIRRELVM v, SQInteger nsize);
// Compares two stack values: >0 when idx1 > idx2, 0 equal, <0 less.
SQUIRREL_API SQInteger sq_cmp(HSQUIRRELVM v);
// Pushes the value at `idx` of `src` onto `dest`.
SQUIRREL_API void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx);

// ---- Object creation and access ----

// Pushes a userdata of `size` bytes and returns its payload.
SQUIRREL_API SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size);
SQUIRREL_API void sq_newtable(HSQUIRRELVM v);
SQUIRREL_API void sq_newarray(HSQUIRRELVM v, SQInteger size);
// Pushes a native closure taking the top `nfreevars` values as free variables.
SQUIRREL_API void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars);
// Sets the argument check of the native closure on top: nparamscheck > 0
// exact count including `this`, < 0 at least -n; typemask letters
// o i f n s t a u c b g p v x y r . joined by | (null: no type check).
SQUIRREL_API SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck,
                                        const SQChar* typemask);
// Pops an environment object and pushes a copy of the closure at idx bound to it.
SQUIRREL_API SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx);
// Pushes `len` characters of s (len < 0: up to the NUL). s null pushes null.
SQUIRREL_API void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len);
SQUIRREL_API void sq_pushfloat(HSQUIRRELVM v, SQFloat f);
SQUIRREL_API void sq_pushinteger(HSQUIRRELVM v, SQInteger n);
SQUIRREL_API void sq_pushbool(HSQUIRRELVM v, SQBool b);
SQUIRREL_API void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p);
SQUIRREL_API void sq_pushnull(HSQUIRRELVM v);
SQUIRREL_API SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx);
// Length of a string, table, array or userdata; -1 (with an error) otherwise.
SQUIRREL_API SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx);
// Pushes the base class of the class at idx (null when it has none).
SQUIRREL_API SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx);
// True when the instance at -2 is an instance of the class at -1.
SQUIRREL_API SQBool sq_instanceof(HSQUIRRELVM v);
// Pushes the value at idx converted to a string (calling _tostring).
SQUIRREL_API void sq_tostring(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
// The string stays valid while the value is referenced.
SQUIRREL_API SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c);
// Integer or float (converted); fails silently for other types.
SQUIRREL_API SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i);
SQUIRREL_API SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f);
SQUIRREL_API SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
SQUIRREL_API SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread);
SQUIRREL_API SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p);
// Payload and type tag (typetag may be null) of the userdata at idx.
SQUIRREL_API SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p,
                                     SQUserPointer* typetag);
// Type tag of a userdata or class.
SQUIRREL_API SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag);
// Type tag of a userdata, class or instance (its class's).
SQUIRREL_API SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag);
// Hook run when the userdata, instance or class at idx is released.
SQUIRREL_API void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook);
// A VM-owned buffer of at least minsize characters, valid until the next call.
SQUIRREL_API SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize);
SQUIRREL_API SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx,
                                        SQUnsignedInteger* nparams,
                                        SQUnsignedInteger* nfreevars);
// Names a native closure (shown in call stacks).
SQUIRREL_API SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name);
SQUIRREL_API SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p);
// User pointer of the instance at idx. A non-null typetag must be carried by
// the instance's class or one of its bases ("invalid type tag").
SQUIRREL_API SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p,
                                       SQUserPointer typetag);
SQUIRREL_API SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize);
// Pushes a new class; with hasbase the base class is popped from the top first.
SQUIRREL_API SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase);
// Pushes an instance of the class at idx without calling its constructor.
SQUIRREL_API SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx);
// Pops a value and a key (null = the class) and sets that member's attributes.
SQUIRREL_API SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx);
// Pops a key (null = the class) and pushes that member's attributes.
SQUIRREL_API SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API void sq_weakref(HSQUIRRELVM v, SQInteger idx);
// Pushes the default delegate table of a type.
SQUIRREL_API SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t);

// ---- Object manipulation ----

SQUIRREL_API void sq_pushroottable(HSQUIRRELVM v);
SQUIRREL_API void sq_pushregistrytable(HSQUIRRELVM v);
SQUIRREL_API void sq_pushconsttable(HSQUIRRELVM v);
// Pops a table (or null) and makes it the root table.
SQUIRREL_API SQRESULT sq_setroottable(HSQUIRRELVM v);
SQUIRREL_API SQRESULT sq_setconsttable(HSQUIRRELVM v);
// Pops a key and a value and creates the slot in the table or class at idx.
SQUIRREL_API SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
// Pops a key and deletes it; pushes the old value when pushval.
SQUIRREL_API SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
// Pops a key and a value and assigns the existing slot (delegates and metamethods apply).
SQUIRREL_API SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx);
// Pops a key and pushes the value (delegates and metamethods apply).
SQUIRREL_API SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
// Pops a value and appends it to the array at idx.
SQUIRREL_API SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
SQUIRREL_API SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize);
SQUIRREL_API SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx);
// Pops a value and inserts it at position destpos.
SQUIRREL_API SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos);
// Pops a table (or null) and makes it the delegate of the table/userdata at idx.
SQUIRREL_API SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx);
// Pops a value into free variable `nval` (1-based) of the closure at idx.
SQUIRREL_API SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval);
// Iteration: push null, then each call pops the iterator and pushes the next
// iterator, key and value; fails at the end.
SQUIRREL_API SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx);
SQUIRREL_API SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx);
// Empties the table or array at idx.
SQUIRREL_API SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx);

// ---- Calls ----

// Calls the closure below `params` values (the first is `this`). Pops the
// parameters and pushes the result when retval. If the script suspends, the
// call returns SQ_OK with sq_getvmstate == SQ_VMSTATE_SUSPENDED and the
// suspend value on top.
SQUIRREL_API SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror);
// Resumes the generator on top of the stack.
SQUIRREL_API SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror);
// Pushes local `idx` of call level `level` (0 = current) and returns its name.
SQUIRREL_API const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx);
// Pushes free variable nval (1-based) of the closure at idx and returns its name.
SQUIRREL_API const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval);
// Sets the last error to a string and returns SQ_ERROR (`return sq_throwerror(v, ...)`).
SQUIRREL_API SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err);
SQUIRREL_API void sq_reseterror(HSQUIRRELVM v);
// Pushes the last error (null when none).
SQUIRREL_API void sq_getlasterror(HSQUIRRELVM v);

// ---- Raw object handling ----

SQUIRREL_API SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po);
SQUIRREL_API void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj);
// Counted per handle: each sq_addref needs one sq_release.
SQUIRREL_API void sq_addref(HSQUIRRELVM v, HSQOBJECT* po);
// Returns SQTrue when the handle's count reached 0 (the handle is then reset).
SQUIRREL_API SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po);
SQUIRREL_API void sq_resetobject(HSQOBJECT* po);
SQUIRREL_API const SQChar* sq_objtostring(HSQOBJECT* o);
SQUIRREL_API SQBool sq_objtobool(HSQOBJECT* o);
SQUIRREL_API SQInteger sq_objtointeger(HSQOBJECT* o);
SQUIRREL_API SQFloat sq_objtofloat(HSQOBJECT* o);
SQUIRREL_API SQRESULT sq_getobjtypetag(HSQOBJECT* o, SQUserPointer* typetag);

// ---- Garbage collection ----

// Collects unreachable cycles; returns how many objects were finalised.
SQUIRREL_API SQInteger sq_collectgarbage(HSQUIRRELVM v);

// ---- Limits ----

// Caps the bytes script values hold (arrays, tables, strings, objects),
// shared by every VM of the process; growth past it is the script error
// "out of memory". 256 MiB unless set.
SQUIRREL_API void sq_setmemorylimit(HSQUIRRELVM v, SQUnsignedInteger bytes);
// Bytes script values hold now, as counted against that cap.
SQUIRREL_API SQUnsignedInteger sq_getmemoryused(HSQUIRRELVM v);
// Lets the VM take `steps` more backward jumps and calls, then makes each
// further one the script error "step budget exhausted"; negative: no limit.
SQUIRREL_API void sq_setstepbudget(HSQUIRRELVM v, SQInteger steps);

// ---- Serialization ----

SQUIRREL_API SQRESULT sq_writeclosure(HSQUIRRELVM vm, SQWRITEFUNC writef, SQUserPointer up);
SQUIRREL_API SQRESULT sq_readclosure(HSQUIRRELVM vm, SQREADFUNC readf, SQUserPointer up);

// ---- Memory ----

SQUIRREL_API void* sq_malloc(SQUnsignedInteger size);
SQUIRREL_API void* sq_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger newsize);
SQUIRREL_API void sq_free(void* p, SQUnsignedInteger size);

// ---- Debug ----

// Function name, source and current line of call level `level` (0 = current).
SQUIRREL_API SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si);
// Pops a closure (or null) and makes it the debug hook.
SQUIRREL_API void sq_setdebughook(HSQUIRRELVM v);
