// The C embedding API.
#include "compiler.h"
#include "gc.h"
#include "serialize.h"
#include "vm.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <unordered_map>

using namespace sq;

namespace {

// V and H convert between the opaque handle and the VM pointer, in opposite directions.
VM* V(HSQUIRRELVM v) { return ToVM(v); }
HSQUIRRELVM H(VM* v) { return reinterpret_cast<HSQUIRRELVM>(v); }

// Raises msg as the VM's pending error and returns SQ_ERROR, so callers can write `return
// Fail(...)`.
SQRESULT Fail(VM* vm, const char* msg) {
  vm->Throw(FromAscii(msg));
  return SQ_ERROR;
}

// Positive indices count up from the API base, with 1 naming the first slot there; negative ones
// count down from the top. For example, with ApiBase 10 and sp 15, idx 3 gives 12 and idx -1 gives
// 14.
int32_t AbsIndex(VM* vm, SQInteger idx) { return idx > 0 ? vm->ApiBase() + idx - 1 : vm->sp + idx; }

// Maps one typemask letter to the runtime type bits it accepts; '.' gives -1 (any type) and an
// unknown letter gives 0, which ParseTypeMask rejects.
int32_t TypeMaskBit(SQChar c) {
  switch (c) {
    case 'o': return _RT_NULL;
    case 'i': return _RT_INTEGER;
    case 'f': return _RT_FLOAT;
    case 'n': return _RT_INTEGER | _RT_FLOAT;
    case 's': return _RT_STRING;
    case 't': return _RT_TABLE;
    case 'a': return _RT_ARRAY;
    case 'u': return _RT_USERDATA;
    case 'c': return _RT_CLOSURE | _RT_NATIVECLOSURE;
    case 'b': return _RT_BOOL;
    case 'g': return _RT_GENERATOR;
    case 'p': return _RT_USERPOINTER;
    case 'v': return _RT_THREAD;
    case 'x': return _RT_INSTANCE;
    case 'y': return _RT_CLASS;
    case 'r': return _RT_WEAKREF;
    case '.': return -1;
    default: return 0;
  }
}

}  // namespace

namespace sq {

// Produces one entry per parameter. '|' ORs the next letter into the previous entry and spaces are
// skipped, so "n|s t" yields two entries, integer|float|string and table. A leading or trailing
// '|' or an unknown letter fails, leaving `out` holding whatever was parsed so far.
bool ParseTypeMask(const SQChar* mask, std::vector<int32_t>& out) {
  out.clear();
  bool joining = false;
  for (const SQChar* p = mask; *p; ++p) {
    if (*p == ' ') continue;
    if (*p == '|') {
      if (out.empty()) return false;
      joining = true;
      continue;
    }
    int32_t bit = TypeMaskBit(*p);
    if (bit == 0) return false;
    // An entry that is -1 already accepts every type, so it is left unchanged.
    if (joining && out.back() != -1) out.back() |= bit;
    else if (!joining) out.push_back(bit);
    joining = false;
  }
  return !joining;
}

}  // namespace sq

// ---- VM ----

HSQUIRRELVM sq_open(SQInteger initialstacksize) {
  // The shared state and the main VM are created together; ownsstate marks this VM as the owner,
  // and the extra reference keeps it alive until sq_close releases it. The interned names and the
  // registry, constant and root tables are all set up before the delegate and base-library
  // registration runs on this VM.
  SharedState* ss = new SharedState();
  VM* vm = new VM(ss);
  vm->ownsstate = true;
  ss->mainvm = vm;
  AddRef(vm);
  // The stack only grows here; a request at or below the default capacity keeps the default.
  if (initialstacksize > vm->stackcap) vm->Grow(initialstacksize);
  for (int m = 0; m < MT_COUNT; ++m) ss->metanames[m] = vm->Str(kMetaMethodNames[m]);
  ss->s_constructor = vm->Str("constructor");
  ss->registry = Value(new Table());
  ss->consttable = Value(new Table());
  vm->root = Value(new Table());
  RegisterDelegates(vm);
  RegisterBaseLib(vm);
  return H(vm);
}

// The new thread shares the friend's SharedState and copies its root table, handlers and foreign
// pointer. The thread value is pushed onto the friend's stack; once tv goes out of scope, that
// stack slot holds the reference that keeps the thread alive.
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
  VM* f = V(friendvm);
  VM* t = new VM(f->ss);
  Value tv(t);
  if (initialstacksize > t->stackcap) t->Grow(initialstacksize);
  t->root = f->root;
  t->errorhandler = f->errorhandler;
  t->debughook = f->debughook;
  t->foreignptr = f->foreignptr;
  RegisterBaseLib(t);
  f->Push(tv);
  return H(t);
}

// Accepts a script closure, a native closure, or null to clear the handler; any other value is
// popped and ignored.
void sq_seterrorhandler(HSQUIRRELVM v) {
  VM* vm = V(v);
  Value h = vm->Top();
  if (h.type == OT_CLOSURE || h.type == OT_NATIVECLOSURE || h.IsNull()) vm->errorhandler = h;
  vm->Pop(1);
}

// Same rule as the error handler: closures or null are stored, other values are discarded, and the
// top is popped in every case.
void sq_setdebughook(HSQUIRRELVM v) {
  VM* vm = V(v);
  Value h = vm->Top();
  if (h.type == OT_CLOSURE || h.type == OT_NATIVECLOSURE || h.IsNull()) vm->debughook = h;
  vm->Pop(1);
}

// Teardown happens in two stages. First the VM's references, traps, constant table, registry and
// delegates are dropped and a collection runs. Then ownership is cleared and the main VM is
// released. The interned metamethod names and constructor string are dropped only after that,
// before a second collection, and the shared state is deleted last.
void sq_close(HSQUIRRELVM v) {
  VM* vm = V(v);
  SharedState* ss = vm->ss;
  vm->ClearRefs();
  vm->traps.clear();
  ss->consttable.SetNull();
  ss->registry.SetNull();
  for (Value& d : ss->delegates) d.SetNull();
  CollectGarbage();
  vm->ownsstate = false;
  Release(vm);
  for (Value& m : ss->metanames) m.SetNull();
  ss->s_constructor.SetNull();
  CollectGarbage();
  delete ss;
}

void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { V(v)->foreignptr = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return V(v)->foreignptr; }
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION f) { V(v)->ss->print = f; }
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return V(v)->ss->print; }

// Only the suspending flag is set here, and vm->state is left as it is; the function returns -666
// to its caller.
SQRESULT sq_suspendvm(HSQUIRRELVM v) {
  VM* vm = V(v);
  vm->suspending = true;
  return -666;
}

SQInteger sq_getvmstate(HSQUIRRELVM v) { return V(v)->state; }

// Only a VM whose state is SQ_VMSTATE_SUSPENDED can be woken. If resumedret is set, the value on
// top is popped and becomes the result of the pending suspend() call; otherwise that slot receives
// null.
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror) {
  VM* vm = V(v);
  if (vm->state != SQ_VMSTATE_SUSPENDED) return Fail(vm, "cannot resume a vm that is not running any code");
  Value resumed;
  if (resumedret) {
    resumed = vm->Top();
    vm->Pop(1);
  }
  // the suspend() call's result slot is on top
  vm->Top() = resumed;
  vm->state = SQ_VMSTATE_RUNNING;
  int32_t entry = vm->suspendframe;
  // The frame is read before Execute runs. The slot just below its base is where the frame's final
  // return value ends up.
  int32_t bottom = vm->frames[size_t(entry)].base - 1;
  bool ok = vm->Execute(entry, raiseerror);
  if (!ok) {
    vm->state = SQ_VMSTATE_IDLE;
    return SQ_ERROR;
  }
  // If the VM suspended again, nothing is popped; the top is duplicated when retval asks for it.
  if (vm->state == SQ_VMSTATE_SUSPENDED) {
    if (retval) vm->Push(Value(vm->Top()));
    return SQ_OK;
  }
  vm->state = SQ_VMSTATE_IDLE;
  Value result = std::move(vm->stack[size_t(bottom)]);
  // This pops everything from bottom upward, bottom included. For example, bottom 5 and sp 9 pop 4
  // slots, leaving sp at 5 before the result is pushed.
  vm->Pop(vm->sp - bottom);
  if (retval) vm->Push(std::move(result));
  return SQ_OK;
}

// ---- compiler ----

namespace {

// A null sourcename becomes "unnamed". On failure, the compiler-error callback receives the
// message, name, line and column only when raiseerror is set and a callback is installed; the
// error is raised on the VM either way. On success the compiled prototype is pushed, wrapped in a
// new closure.
SQRESULT CompileText(VM* vm, std::u16string_view src, const SQChar* sourcename, SQBool raiseerror) {
  std::u16string name = sourcename ? std::u16string(sourcename) : u"unnamed";
  CompileResult r = Compile(vm->ss, src, name);
  if (r.proto.IsNull()) {
    if (raiseerror && vm->ss->compilererror) {
      vm->ss->compilererror(H(vm), r.error.c_str(), name.c_str(), r.line, r.column);
    }
    vm->Throw(r.error);
    return SQ_ERROR;
  }
  vm->Push(vm->MakeClosure(r.proto.As<FuncProto>()));
  return SQ_OK;
}

}  // namespace

// The reader is called one character at a time until it returns 0, so the source can't contain a
// NUL. Each value is narrowed to SQChar.
SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename, SQBool raiseerror) {
  std::u16string src;
  for (;;) {
    SQInteger c = read(p);
    if (c == 0) break;
    src.push_back(SQChar(c));
  }
  return CompileText(V(v), src, sourcename, raiseerror);
}

// Compilation stops at `size` or the first NUL, whichever comes first; a negative size compiles an
// empty source. For example, size 10 with a NUL at position 4 compiles 4 characters.
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename, SQBool raiseerror) {
  size_t n = 0;
  while (n < size_t(size < 0 ? 0 : size) && s[n]) ++n;
  return CompileText(V(v), std::u16string_view(s, n), sourcename, raiseerror);
}

void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { V(v)->ss->debuginfo = enable; }
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) { V(v)->ss->notifyall = enable; }
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { V(v)->ss->compilererror = f; }

// ---- stack ----

void sq_push(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  // At hands back a reference into the stack; copying it first keeps the pushed value independent
  // of any stack growth Push performs.
  Value x = vm->At(idx);
  vm->Push(std::move(x));
}
void sq_pop(HSQUIRRELVM v, SQInteger n) { V(v)->Pop(n); }
void sq_poptop(HSQUIRRELVM v) { V(v)->Pop(1); }
void sq_remove(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  // An index outside the live stack is silently ignored. Otherwise each slot above it moves down
  // by one and the now-duplicate top is popped.
  int32_t i = AbsIndex(vm, idx);
  if (i < 0 || i >= vm->sp) return;
  for (int32_t k = i; k < vm->sp - 1; ++k) vm->stack[size_t(k)] = std::move(vm->stack[size_t(k + 1)]);
  vm->Pop(1);
}
SQInteger sq_gettop(HSQUIRRELVM v) { return V(v)->sp - V(v)->ApiBase(); }
// The target is measured from the API base. The stack is either popped down to it or padded with
// nulls up to it; with ApiBase 10, sp 13 and newtop 5, two nulls are pushed.
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
  VM* vm = V(v);
  int32_t target = vm->ApiBase() + newtop;
  if (target < vm->sp) vm->Pop(vm->sp - target);
  else
    while (vm->sp < target) vm->Push(Value());
}
void sq_reservestack(HSQUIRRELVM v, SQInteger n) { V(v)->Reserve(n); }
SQInteger sq_cmp(HSQUIRRELVM v) {
  VM* vm = V(v);
  int r = 0;
  vm->Compare(vm->At(-2), vm->At(-1), r);
  return r == 2 ? 0 : r;
}
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) {
  // The value is copied before pushing because At returns a reference into the source stack, which
  // may be the same stack as dest.
  Value x = V(src)->At(idx);
  V(dest)->Push(std::move(x));
}

// ---- creation and access ----

SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
  // The returned pointer is the payload buffer owned by the new userdata and stays tied to that
  // object's lifetime.
  UserData* u = new UserData(size);
  V(v)->Push(Value(u));
  return u->payload.get();
}
void sq_newtable(HSQUIRRELVM v) { V(v)->Push(Value(new Table())); }
// A negative size gives an empty array; new slots are default Values, which are null.
void sq_newarray(HSQUIRRELVM v, SQInteger size) {
  Array* a = new Array();
  a->items.resize(size_t(size < 0 ? 0 : size));
  a->Account();
  V(v)->Push(Value(a));
}
// The top nfreevars values become the outers in stack order: with 2, outers[0] is At(-2) and
// outers[1] is At(-1). They are then popped and the closure is pushed in their place.
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars) {
  VM* vm = V(v);
  NativeClosure* nc = new NativeClosure();
  Value nv(nc);
  nc->fn = func;
  for (int32_t i = int32_t(nfreevars); i > 0; --i) nc->outers.push_back(vm->At(-i));
  vm->Pop(int32_t(nfreevars));
  vm->Push(std::move(nv));
}
// Works on the native closure at the top of the stack. With SQ_MATCHTYPEMASKSTRING the count
// becomes the number of mask entries, so "t|a s" gives 2. A null mask clears the type checks. On
// an invalid mask, nparamscheck has already been stored.
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
  VM* vm = V(v);
  Value& t = vm->At(-1);
  if (t.type != OT_NATIVECLOSURE) return Fail(vm, "native closure expected");
  NativeClosure* nc = t.As<NativeClosure>();
  nc->nparamscheck = nparamscheck;
  if (typemask) {
    if (!ParseTypeMask(typemask, nc->typecheck)) return Fail(vm, "invalid typemask");
    if (nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->nparamscheck = int32_t(nc->typecheck.size());
  } else {
    nc->typecheck.clear();
  }
  return SQ_OK;
}
// The target is at idx and the environment on top; the environment must be a table, class or
// instance. A new closure is built with the same prototype or function, outers and checks, and
// with the environment held as a weak reference; the original closure is untouched. The
// environment is popped and the new closure pushed.
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value fn = vm->At(idx);
  Value env = vm->At(-1);
  if (fn.type != OT_CLOSURE && fn.type != OT_NATIVECLOSURE) return Fail(vm, "the target is not a closure");
  if (env.type != OT_TABLE && env.type != OT_CLASS && env.type != OT_INSTANCE) return Fail(vm, "invalid environment");
  Value w = MakeWeakRef(env);
  Value out;
  if (fn.type == OT_CLOSURE) {
    Closure* src = fn.As<Closure>();
    Closure* c = new Closure();
    out = Value(c);
    c->proto = src->proto;
    c->outers = src->outers;
    c->defaults = src->defaults;
    c->env = w;
  } else {
    NativeClosure* src = fn.As<NativeClosure>();
    NativeClosure* c = new NativeClosure();
    out = Value(c);
    c->fn = src->fn;
    c->outers = src->outers;
    c->nparamscheck = src->nparamscheck;
    c->typecheck = src->typecheck;
    c->name = src->name;
    c->env = w;
  }
  vm->Pop(1);
  vm->Push(std::move(out));
  return SQ_OK;
}
// A null string pushes null; a negative len measures up to the terminating NUL.
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
  VM* vm = V(v);
  if (!s) {
    vm->Push(Value());
    return;
  }
  size_t n = len < 0 ? std::char_traits<char16_t>::length(s) : size_t(len);
  vm->Push(vm->Str(std::u16string_view(s, n)));
}
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) { V(v)->Push(Value::Float(f)); }
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { V(v)->Push(Value::Int(n)); }
void sq_pushbool(HSQUIRRELVM v, SQBool b) { V(v)->Push(Value::Bool(b != 0)); }
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) { V(v)->Push(Value::UserPointer(p)); }
void sq_pushnull(HSQUIRRELVM v) { V(v)->Push(Value()); }
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return V(v)->At(idx).type; }
// Gives the length of a string, the entry count of a table, the item count of an array or the byte
// size of userdata. Any other type raises an error and returns -1.
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  const Value& o = vm->At(idx);
  switch (o.type) {
    case OT_STRING: return o.As<String>()->len;
    case OT_TABLE: return o.As<Table>()->Len();
    case OT_ARRAY: return int32_t(o.As<Array>()->items.size());
    case OT_USERDATA: return int32_t(o.As<UserData>()->size);
    default:
      vm->ThrowF("unexpected type %s", TypeName(o.type));
      return -1;
  }
}
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value c = vm->At(idx);
  if (c.type != OT_CLASS) return Fail(vm, "wrong type");
  vm->Push(Value(c.As<Class>()->base));
  return SQ_OK;
}
// Expects the instance at -2 and the class at -1, and leaves both on the stack. Wrong types give
// false rather than an error.
SQBool sq_instanceof(HSQUIRRELVM v) {
  VM* vm = V(v);
  const Value& i = vm->At(-2);
  const Value& c = vm->At(-1);
  if (i.type != OT_INSTANCE || c.type != OT_CLASS) return SQFalse;
  return i.As<Instance>()->Cls()->IsSubclassOf(c.As<Class>()) ? SQTrue : SQFalse;
}
void sq_tostring(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value x = vm->At(idx), out;
  vm->ToString(x, out);
  vm->Push(std::move(out));
}
// Uses truthiness, so every type converts and nothing fails.
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = V(v)->At(idx).Truthy() ? SQTrue : SQFalse; }
// The returned pointer refers to the string object's own data, so it is tied to that string's
// lifetime.
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
  VM* vm = V(v);
  const Value& o = vm->At(idx);
  if (o.type != OT_STRING) {
    vm->ThrowF("wrong argument type, expected 'string' got '%s'", TypeName(o.type));
    return SQ_ERROR;
  }
  *c = o.As<String>()->data;
  return SQ_OK;
}
// Accepts an integer or a float and converts it; a mismatch returns SQ_ERROR without raising an
// error on the VM. The float getter below follows the same rule.
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
  const Value& o = V(v)->At(idx);
  if (!o.IsNumeric()) return SQ_ERROR;
  *i = o.ToInt();
  return SQ_OK;
}
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
  const Value& o = V(v)->At(idx);
  if (!o.IsNumeric()) return SQ_ERROR;
  *f = o.ToFloat();
  return SQ_OK;
}
// Only an actual bool is accepted; numbers and other truthy values fail without raising an error.
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_BOOL) return SQ_ERROR;
  *b = o.i ? SQTrue : SQFalse;
  return SQ_OK;
}
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_THREAD) return Fail(V(v), "wrong type");
  *thread = H(o.As<VM>());
  return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_USERPOINTER) return Fail(V(v), "wrong type");
  *p = o.p;
  return SQ_OK;
}
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_USERDATA) return Fail(V(v), "wrong type");
  *p = o.As<UserData>()->payload.get();
  if (typetag) *typetag = o.As<UserData>()->typetag;
  return SQ_OK;
}
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
  const Value& o = V(v)->At(idx);
  if (o.type == OT_USERDATA) o.As<UserData>()->typetag = typetag;
  else if (o.type == OT_CLASS) o.As<Class>()->typetag = typetag;
  else return Fail(V(v), "invalid object type");
  return SQ_OK;
}
// An instance reports its class's tag. With no VM available, a mismatch only returns SQ_ERROR.
SQRESULT sq_getobjtypetag(HSQOBJECT* o, SQUserPointer* typetag) {
  switch (o->_type) {
    case OT_USERDATA: *typetag = static_cast<UserData*>(static_cast<Obj*>(o->_unVal.pRefCounted))->typetag; return SQ_OK;
    case OT_CLASS: *typetag = static_cast<Class*>(static_cast<Obj*>(o->_unVal.pRefCounted))->typetag; return SQ_OK;
    case OT_INSTANCE:
      *typetag = static_cast<Instance*>(static_cast<Obj*>(o->_unVal.pRefCounted))->Cls()->typetag;
      return SQ_OK;
    default: return SQ_ERROR;
  }
}
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
  const Value& o = V(v)->At(idx);
  SQObject so;
  // The stack value's bytes are copied into a handle to reuse the handle path; no reference is
  // taken for the copy.
  std::memcpy(&so, &o, sizeof so);
  if (SQ_FAILED(sq_getobjtypetag(&so, typetag))) return Fail(V(v), "invalid object type");
  return SQ_OK;
}
// Types other than userdata, instance and class are ignored without an error.
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
  const Value& o = V(v)->At(idx);
  if (o.type == OT_USERDATA) o.As<UserData>()->hook = hook;
  else if (o.type == OT_INSTANCE) o.As<Instance>()->hook = hook;
  else if (o.type == OT_CLASS) o.As<Class>()->hook = hook;
}
// The buffer belongs to the shared state, so every VM on it uses the same one. It grows to at
// least minsize + 1 characters and never shrinks; for example, minsize 100 ensures 101.
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) {
  std::u16string& s = V(v)->ss->scratch;
  if (int32_t(s.size()) < minsize + 1) s.resize(size_t(minsize) + 1);
  return s.data();
}
// For a native closure, nparams reports nparamscheck as stored, which is the mask entry count when
// SQ_MATCHTYPEMASKSTRING was used.
SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams, SQUnsignedInteger* nfreevars) {
  const Value& o = V(v)->At(idx);
  if (o.type == OT_CLOSURE) {
    FuncProto* p = o.As<Closure>()->Proto();
    *nparams = SQUnsignedInteger(p->nparams);
    *nfreevars = SQUnsignedInteger(p->outernames.size());
    return SQ_OK;
  }
  if (o.type == OT_NATIVECLOSURE) {
    *nparams = SQUnsignedInteger(o.As<NativeClosure>()->nparamscheck);
    *nfreevars = SQUnsignedInteger(o.As<NativeClosure>()->outers.size());
    return SQ_OK;
  }
  return Fail(V(v), "the object is not a closure");
}
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
  VM* vm = V(v);
  const Value& o = vm->At(idx);
  if (o.type != OT_NATIVECLOSURE) return Fail(vm, "the object is not a nativeclosure");
  o.As<NativeClosure>()->name = vm->Str(name);
  return SQ_OK;
}
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_INSTANCE) return Fail(V(v), "the object is not a class instance");
  o.As<Instance>()->up = p;
  return SQ_OK;
}
// A non-null typetag must match the instance's class or one of its bases, walking up the chain; a
// null typetag skips the check.
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_INSTANCE) return Fail(V(v), "the object is not a class instance");
  Instance* i = o.As<Instance>();
  if (typetag) {
    bool found = false;
    for (Class* c = i->Cls(); c; c = c->Base()) {
      if (c->typetag == typetag) {
        found = true;
        break;
      }
    }
    if (!found) return Fail(V(v), "invalid type tag");
  }
  *p = i->up;
  return SQ_OK;
}
// The size can be changed only while the class is unlocked; sq_createinstance locks it.
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize) {
  const Value& o = V(v)->At(idx);
  if (o.type != OT_CLASS) return Fail(V(v), "the object is not a class");
  if (o.As<Class>()->locked) return Fail(V(v), "the class is locked");
  o.As<Class>()->udsize = udsize;
  return SQ_OK;
}
// With a base, the base on top is popped only when CreateClass succeeds; without one,
// CreateClass's result is not checked.
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
  VM* vm = V(v);
  Value out;
  if (hasbase) {
    Value b = vm->At(-1);
    if (!vm->CreateClass(&b, nullptr, out)) return SQ_ERROR;
    vm->Pop(1);
  } else {
    vm->CreateClass(nullptr, nullptr, out);
  }
  vm->Push(std::move(out));
  return SQ_OK;
}
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  const Value& o = vm->At(idx);
  if (o.type != OT_CLASS) return Fail(vm, "the object is not a class");
  Class* c = o.As<Class>();
  // Once an instance exists, the class is locked: sq_setclassudsize then fails and sq_newslot
  // silently ignores new members.
  c->locked = true;
  vm->Push(Value(new Instance(c)));
  return SQ_OK;
}

namespace {

// The class's own attributes for a null key, else the named member's; null if there is no such member.
Value* AttributesOf(Class* c, const Value& key) {
  // The members table maps a name to an integer whose low bit selects methods (1) or fields (0),
  // while the rest is the position. For example, 5 gives methods[2] and 4 gives fields[2].
  if (key.IsNull()) return &c->attrs;
  Value* idx = c->members.Get(key);
  if (!idx) return nullptr;
  int32_t n = idx->i;
  return (n & 1) ? &c->methods[size_t(n >> 1)].attrs : &c->fields[size_t(n >> 1)].attrs;
}

}  // namespace

// Expects the class at idx, the key at -2 and the new attributes at -1; a null key targets the
// class itself. The two values are replaced by the previous attributes.
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value c = vm->At(idx);
  if (c.type != OT_CLASS) return Fail(vm, "setattributes is only valid on classes");
  Value key = vm->At(-2), val = vm->At(-1);
  Value* slot = AttributesOf(c.As<Class>(), key);
  if (!slot) return Fail(vm, "wrong index");
  Value old = *slot;
  *slot = val;
  vm->Pop(2);
  vm->Push(std::move(old));
  return SQ_OK;
}
// The key on top is replaced by the attributes it names, or by the class's own attributes for
// null.
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value c = vm->At(idx);
  if (c.type != OT_CLASS) return Fail(vm, "getattributes is only valid on classes");
  Value* slot = AttributesOf(c.As<Class>(), vm->At(-1));
  if (!slot) return Fail(vm, "wrong index");
  Value out = *slot;
  vm->Pop(1);
  vm->Push(std::move(out));
  return SQ_OK;
}
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  const Value& o = vm->At(idx);
  if (o.type != OT_INSTANCE) return Fail(vm, "the object is not a class instance");
  vm->Push(Value(o.As<Instance>()->cls));
  return SQ_OK;
}
void sq_weakref(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value w = MakeWeakRef(vm->At(idx));
  vm->Push(std::move(w));
}
SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
  VM* vm = V(v);
  // The probe carries only a type, which is enough to look up that type's default delegate.
  Value probe;
  probe.type = t;
  vm->Push(vm->DefaultDelegate(probe));
  return SQ_OK;
}

// ---- objects ----

void sq_pushroottable(HSQUIRRELVM v) { V(v)->Push(Value(V(v)->root)); }
void sq_pushregistrytable(HSQUIRRELVM v) { V(v)->Push(Value(V(v)->ss->registry)); }
void sq_pushconsttable(HSQUIRRELVM v) { V(v)->Push(Value(V(v)->ss->consttable)); }
// A table or null is accepted as the new root; the value is popped on success only.
SQRESULT sq_setroottable(HSQUIRRELVM v) {
  VM* vm = V(v);
  Value t = vm->At(-1);
  if (t.type != OT_TABLE && !t.IsNull()) return Fail(vm, "ivalid type");
  vm->root = t;
  vm->Pop(1);
  return SQ_OK;
}
SQRESULT sq_setconsttable(HSQUIRRELVM v) {
  VM* vm = V(v);
  Value t = vm->At(-1);
  if (t.type != OT_TABLE) return Fail(vm, "ivalid type, expected table");
  vm->ss->consttable = t;
  vm->Pop(1);
  return SQ_OK;
}
// Expects the object at idx, the key at -2 and the value at -1. Only tables and classes receive a
// slot; for any other type the two values are popped and SQ_OK is returned with nothing stored. A
// null key fails before anything is popped.
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-2), val = vm->At(-1);
  if (o.type == OT_TABLE || o.type == OT_CLASS) {
    if (key.IsNull()) return Fail(vm, "null is not a valid key");
    bool ok = vm->NewSlot(o, key, val, bstatic != 0);
    vm->Pop(2);
    // a locked class ignores the new member without failing
    return ok || o.type == OT_CLASS ? SQ_OK : SQ_ERROR;
  }
  vm->Pop(2);
  return SQ_OK;
}
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-1), old;
  // The key is popped before Delete runs, so it is gone even when deletion fails.
  vm->Pop(1);
  if (!vm->Delete(o, key, old)) return SQ_ERROR;
  if (pushval) vm->Push(std::move(old));
  return SQ_OK;
}
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-2), val = vm->At(-1);
  // Unlike sq_get, the key and value stay on the stack when Set fails.
  if (!vm->Set(o, key, val)) return SQ_ERROR;
  vm->Pop(2);
  return SQ_OK;
}
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-1), out;
  vm->Pop(1);
  if (!vm->Get(o, key, out, true)) return SQ_ERROR;
  vm->Push(std::move(out));
  return SQ_OK;
}
// The key is popped first on every path. Tables are read directly, with no delegate lookup, and
// the stored value is dereferenced. Arrays, instances and classes go through RawGetNoThrow, and a
// miss is reported as "the index doesn't exist".
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-1), out;
  vm->Pop(1);
  bool ok = false;
  switch (o.type) {
    case OT_TABLE:
      if (Value* x = o.As<Table>()->Get(key)) {
        out = Deref(*x);
        ok = true;
      }
      break;
    case OT_ARRAY:
    case OT_INSTANCE:
    case OT_CLASS: ok = vm->RawGetNoThrow(o, key, out); break;
    default: return Fail(vm, "rawget works only on array/table/instance and class");
  }
  if (!ok) return Fail(vm, "the index doesn't exist");
  vm->Push(std::move(out));
  return SQ_OK;
}
// The key and value are popped before the type checks. A table gains the slot directly; an
// instance only accepts an existing member, since Set returning 0 or less means failure; classes
// and arrays go through the VM.
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-2), val = vm->At(-1);
  vm->Pop(2);
  switch (o.type) {
    case OT_TABLE:
      if (key.IsNull()) return Fail(vm, "null key");
      o.As<Table>()->NewSlot(key, val);
      return SQ_OK;
    case OT_CLASS: return vm->NewSlot(o, key, val) ? SQ_OK : SQ_ERROR;
    case OT_INSTANCE: return o.As<Instance>()->Set(key, val) > 0 ? SQ_OK : Fail(vm, "the index doesn't exist");
    case OT_ARRAY: return vm->Set(o, key, val) ? SQ_OK : SQ_ERROR;
    default: return Fail(vm, "rawset works only on array/table/class and instance");
  }
}
// A missing key is not an error; with pushval set, `old` stays null and null is pushed.
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  VM* vm = V(v);
  Value o = vm->At(idx), key = vm->At(-1), old;
  vm->Pop(1);
  if (o.type != OT_TABLE) return Fail(vm, "rawdeleteslot works only on tables");
  o.As<Table>()->Remove(key, &old);
  if (pushval) vm->Push(std::move(old));
  return SQ_OK;
}
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value a = vm->At(idx);
  if (a.type != OT_ARRAY) return Fail(vm, "the object is not an array");
  a.As<Array>()->items.push_back(vm->Top());
  a.As<Array>()->Account();
  vm->Pop(1);
  return SQ_OK;
}
// An empty array fails; otherwise the last item is removed and optionally pushed.
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  VM* vm = V(v);
  Value a = vm->At(idx);
  if (a.type != OT_ARRAY) return Fail(vm, "the object is not an array");
  ValueVector& items = a.As<Array>()->items;
  if (items.empty()) return Fail(vm, "empty array");
  Value x = std::move(items.back());
  items.pop_back();
  if (pushval) vm->Push(std::move(x));
  return SQ_OK;
}
// A negative size or one the heap can't fit is refused before resizing; added slots are null.
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
  VM* vm = V(v);
  Value a = vm->At(idx);
  if (a.type != OT_ARRAY) return Fail(vm, "the object is not an array");
  if (newsize < 0) return Fail(vm, "negative size");
  if (!HeapFits(size_t(newsize), sizeof(Value))) return Fail(vm, "out of memory");
  a.As<Array>()->items.resize(size_t(newsize));
  a.As<Array>()->Account();
  return SQ_OK;
}
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value a = vm->At(idx);
  if (a.type != OT_ARRAY) return Fail(vm, "the object is not an array");
  ValueVector& items = a.As<Array>()->items;
  std::reverse(items.begin(), items.end());
  return SQ_OK;
}
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
  VM* vm = V(v);
  Value a = vm->At(idx);
  if (a.type != OT_ARRAY) return Fail(vm, "the object is not an array");
  ValueVector& items = a.As<Array>()->items;
  // Valid positions are 0 through size - 1.
  if (itemidx < 0 || itemidx >= int32_t(items.size())) return Fail(vm, "index out of range");
  items.erase(items.begin() + itemidx);
  return SQ_OK;
}
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
  VM* vm = V(v);
  Value a = vm->At(idx);
  if (a.type != OT_ARRAY) return Fail(vm, "the object is not an array");
  ValueVector& items = a.As<Array>()->items;
  // destpos may equal the size, which appends; the inserted value is then popped from the top.
  if (destpos < 0 || destpos > int32_t(items.size())) return Fail(vm, "index out of range");
  items.insert(items.begin() + destpos, vm->Top());
  a.As<Array>()->Account();
  vm->Pop(1);
  return SQ_OK;
}
// The delegate on top must be a table or null and can be set only on tables and userdata; it is
// popped on success only.
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx), d = vm->At(-1);
  if (d.type != OT_TABLE && !d.IsNull()) return Fail(vm, "invalid delegate");
  if (o.type == OT_TABLE) o.As<Table>()->delegate = d;
  else if (o.type == OT_USERDATA) o.As<UserData>()->delegate = d;
  else return Fail(vm, "wrong type");
  vm->Pop(1);
  return SQ_OK;
}
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx);
  if (o.type == OT_TABLE) vm->Push(Value(o.As<Table>()->delegate));
  else if (o.type == OT_USERDATA) vm->Push(Value(o.As<UserData>()->delegate));
  else return Fail(vm, "wrong type");
  return SQ_OK;
}
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx), out;
  if (!vm->Clone(o, out)) return SQ_ERROR;
  vm->Push(std::move(out));
  return SQ_OK;
}
// nval is 1-based, so 1 names outers[0]. The new value is taken from the top and popped.
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
  VM* vm = V(v);
  Value o = vm->At(idx);
  std::vector<Value>* outers = nullptr;
  if (o.type == OT_CLOSURE) outers = &o.As<Closure>()->outers;
  else if (o.type == OT_NATIVECLOSURE) outers = &o.As<NativeClosure>()->outers;
  else return Fail(vm, "the object is not a closure");
  if (nval < 1 || nval > outers->size()) return Fail(vm, "invalid free var index");
  (*outers)[nval - 1] = vm->Top();
  vm->Pop(1);
  return SQ_OK;
}
// The iterator on top starts as null. Each step replaces it with the next position and pushes the
// key and value, so the stack grows by two. For example, with a 3-item array and a null iterator,
// the step pushes 1, 0 and items[0]. When iteration ends, SQ_ERROR is returned with no error
// raised and the stack left as is.
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx);
  Value it = vm->Top();
  int32_t i = it.IsNull() ? 0 : it.ToInt();
  Value key, val;
  switch (o.type) {
    case OT_TABLE: {
      Table* t = o.As<Table>();
      i = t->Next(i);
      if (i < 0) return SQ_ERROR;
      key = t->entries[size_t(i)].key;
      val = Deref(t->entries[size_t(i)].val);
      ++i;
      break;
    }
    case OT_ARRAY: {
      Array* a = o.As<Array>();
      if (i >= int32_t(a->items.size())) return SQ_ERROR;
      key = Value::Int(i);
      val = a->items[size_t(i)];
      ++i;
      break;
    }
    case OT_CLASS: {
      Class* c = o.As<Class>();
      i = c->members.Next(i);
      if (i < 0) return SQ_ERROR;
      key = c->members.entries[size_t(i)].key;
      // Class members are read through the class so that the stored position becomes the member's
      // actual value.
      c->Get(key, val);
      ++i;
      break;
    }
    default: return Fail(vm, "cannot iterate");
  }
  vm->Pop(1);
  vm->Push(Value::Int(i));
  vm->Push(std::move(key));
  vm->Push(std::move(val));
  return SQ_OK;
}
SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx);
  if (o.type != OT_WEAKREF) return Fail(vm, "the object must be a weakref");
  vm->Push(o.As<WeakRef>()->Get());
  return SQ_OK;
}
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
  VM* vm = V(v);
  Value o = vm->At(idx);
  if (o.type == OT_TABLE) o.As<Table>()->Clear();
  else if (o.type == OT_ARRAY) o.As<Array>()->items.clear();
  else return Fail(vm, "clear only works on table and array");
  return SQ_OK;
}

// ---- calls ----

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
  VM* vm = V(v);
  // Expects the closure followed by `params` values, `this` included. The closure and arguments
  // are copied above themselves and the call runs on the copy, so the original closure stays in
  // its slot. For example, with sp 9 and params 2, funcslot is 6 and the copies occupy 9 to 11.
  int32_t funcslot = vm->sp - params - 1;
  if (funcslot < vm->ApiBase()) return Fail(vm, "not enough parameters");
  // keep the closure below its parameters: work on a copy above them
  Value f = vm->stack[size_t(funcslot)];
  int32_t slot = vm->sp;
  vm->Reserve(params + 1);
  vm->stack[size_t(vm->sp++)] = f;
  for (int32_t i = 0; i < params; ++i) vm->stack[size_t(vm->sp++)] = vm->stack[size_t(funcslot + 1 + i)];
  // Only an idle VM becomes running, and only the outermost call (execdepth 0) returns it to idle,
  // so nested calls made from native code don't reset the state.
  if (vm->state == SQ_VMSTATE_IDLE) vm->state = SQ_VMSTATE_RUNNING;
  bool top = vm->execdepth == 0;
  bool ok = vm->Call(slot, params - 1, raiseerror != 0);
  if (!ok) {
    if (top) vm->state = SQ_VMSTATE_IDLE;
    // On error the arguments and copies are popped down to just above the closure, which stays on
    // the stack.
    vm->Pop(vm->sp - (funcslot + 1));
    return SQ_ERROR;
  }
  // While suspended, nothing is popped; the top is duplicated when retval asks for it.
  if (vm->state == SQ_VMSTATE_SUSPENDED) {
    if (retval) vm->Push(Value(vm->Top()));
    return SQ_OK;
  }
  if (top) vm->state = SQ_VMSTATE_IDLE;
  Value result = std::move(vm->stack[size_t(slot)]);
  vm->Pop(vm->sp - (funcslot + 1));
  if (retval) vm->Push(std::move(result));
  return SQ_OK;
}

// The generator stays on top. On failure, the error handler runs only when raiseerror is set.
SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror) {
  VM* vm = V(v);
  Value g = vm->Top();
  if (g.type != OT_GENERATOR) return Fail(vm, "only generators can be resumed");
  Value out;
  if (!vm->Resume(g.As<Generator>(), out)) {
    if (raiseerror) vm->CallErrorHandler(vm->lasterror);
    return SQ_ERROR;
  }
  if (retval) vm->Push(std::move(out));
  return SQ_OK;
}

namespace sq {
// Locals visible at frame `level` (0 = innermost): name and value, latest first.
bool FrameLocal(VM* vm, int32_t level, int32_t n, Value& name, Value& val);
}

// On success the local's value is pushed and its name returned; when there is no such local, null
// is returned and nothing is pushed.
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
  VM* vm = V(v);
  Value name, val;
  if (!FrameLocal(vm, int32_t(level), int32_t(idx), name, val)) return nullptr;
  vm->Push(std::move(val));
  return name.As<String>()->data;
}

// nval is 1-based. A native closure has no free-variable names, so an empty string is returned
// after the value is pushed.
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
  VM* vm = V(v);
  Value o = vm->At(idx);
  if (o.type == OT_CLOSURE) {
    Closure* c = o.As<Closure>();
    if (nval < 1 || nval > c->outers.size()) return nullptr;
    vm->Push(c->outers[nval - 1]);
    return c->Proto()->outernames[nval - 1].As<String>()->data;
  }
  if (o.type == OT_NATIVECLOSURE) {
    NativeClosure* c = o.As<NativeClosure>();
    if (nval < 1 || nval > c->outers.size()) return nullptr;
    vm->Push(c->outers[nval - 1]);
    return u"";
  }
  return nullptr;
}

// Only records the error message; a native function passes it on by returning the SQ_ERROR given
// here.
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
  VM* vm = V(v);
  vm->lasterror = vm->Str(err);
  return SQ_ERROR;
}
void sq_reseterror(HSQUIRRELVM v) { V(v)->lasterror.SetNull(); }
void sq_getlasterror(HSQUIRRELVM v) { V(v)->Push(Value(V(v)->lasterror)); }

// ---- handles ----

SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
  // The handle is a byte copy of the stack value and takes no reference, so it holds the object
  // only while something else does; sq_addref pins it.
  const Value& o = V(v)->At(idx);
  std::memcpy(po, &o, sizeof *po);
  return SQ_OK;
}
// The value is rebuilt from the handle's bytes, and a reference is added so the stack slot owns
// its own reference.
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) {
  Value x;
  x.type = obj._type;
  std::memcpy(&x.raw, &obj._unVal, sizeof obj._unVal);
  if (ISREFCOUNTED(x.type)) AddRef(x.o);
  V(v)->Push(std::move(x));
}

namespace {
// A process-wide count of sq_addref calls per object, shared by every VM; it is created on first
// use.
std::unordered_map<Obj*, uint32_t>& HandleRefs() {
  static std::unordered_map<Obj*, uint32_t> m;
  return m;
}
}  // namespace

void sq_addref(HSQUIRRELVM, HSQOBJECT* po) {
  if (!ISREFCOUNTED(po->_type)) return;
  Obj* o = static_cast<Obj*>(po->_unVal.pRefCounted);
  ++HandleRefs()[o];
  AddRef(o);
}
// Handles never passed to sq_addref are ignored and report true. Otherwise one count and one
// reference are dropped, and true means that was the last counted one: after two addrefs, the
// first release returns false and the second true.
SQBool sq_release(HSQUIRRELVM, HSQOBJECT* po) {
  if (!ISREFCOUNTED(po->_type)) return SQTrue;
  Obj* o = static_cast<Obj*>(po->_unVal.pRefCounted);
  auto it = HandleRefs().find(o);
  if (it == HandleRefs().end()) return SQTrue;
  bool last = --it->second == 0;
  if (last) HandleRefs().erase(it);
  Release(o);
  return last ? SQTrue : SQFalse;
}
void sq_resetobject(HSQOBJECT* po) {
  po->_type = OT_NULL;
  po->_unVal.pUserPointer = nullptr;
}
const SQChar* sq_objtostring(HSQOBJECT* o) {
  if (o->_type != OT_STRING) return nullptr;
  return static_cast<String*>(static_cast<Obj*>(o->_unVal.pRefCounted))->data;
}
SQBool sq_objtobool(HSQOBJECT* o) {
  Value x;
  x.type = o->_type;
  std::memcpy(&x.raw, &o->_unVal, sizeof o->_unVal);
  // Truthy is reused on a temporary built from the handle's bytes, and the type is reset to null
  // afterwards, so destroying the temporary doesn't drop a reference it never took.
  bool r = x.Truthy();
  x.type = OT_NULL;
  return r ? SQTrue : SQFalse;
}
SQInteger sq_objtointeger(HSQOBJECT* o) {
  if (o->_type == OT_INTEGER) return o->_unVal.nInteger;
  // The float is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2; non-numeric types give
  // 0.
  if (o->_type == OT_FLOAT) return SQInteger(o->_unVal.fFloat);
  return 0;
}
SQFloat sq_objtofloat(HSQOBJECT* o) {
  if (o->_type == OT_INTEGER) return SQFloat(o->_unVal.nInteger);
  if (o->_type == OT_FLOAT) return o->_unVal.fFloat;
  return 0;
}

SQInteger sq_collectgarbage(HSQUIRRELVM) { return CollectGarbage(); }

// The memory limit and usage are global to the heap; the VM argument is not used.
void sq_setmemorylimit(HSQUIRRELVM, SQUnsignedInteger bytes) { Heap().limit = size_t(bytes); }
SQUnsignedInteger sq_getmemoryused(HSQUIRRELVM) { return SQUnsignedInteger(Heap().used); }
// Any negative step count is stored as -1.
void sq_setstepbudget(HSQUIRRELVM v, SQInteger steps) { V(v)->stepbudget = steps < 0 ? -1 : steps; }

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
  VM* vm = V(v);
  // Requires a script closure on top of the stack; the closure is not popped.
  if (vm->sp <= vm->ApiBase() || vm->At(-1).type != OT_CLOSURE) return Fail(vm, "the value to write is not a script closure");
  Value c = vm->At(-1);
  return WriteClosure(vm, c.As<Closure>(), writef, up) ? SQ_OK : SQ_ERROR;
}
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
  VM* vm = V(v);
  Value c;
  if (!ReadClosure(vm, readf, up, c)) return SQ_ERROR;
  vm->Push(std::move(c));
  return SQ_OK;
}

void* sq_malloc(SQUnsignedInteger size) { return std::malloc(size); }
// The old size is ignored; the C library's realloc manages the block.
void* sq_realloc(void* p, SQUnsignedInteger, SQUnsignedInteger newsize) { return std::realloc(p, newsize); }
void sq_free(void* p, SQUnsignedInteger) { std::free(p); }

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
  VM* vm = V(v);
  // Level 0 is the innermost frame: with 3 frames, level 1 reads frames[1].
  int32_t idx = int32_t(vm->frames.size()) - 1 - level;
  if (level < 0 || idx < 0) return SQ_ERROR;
  const Frame& f = vm->frames[size_t(idx)];
  if (f.closure) {
    FuncProto* p = f.closure->Proto();
    // A missing or empty function name is reported as "unknown".
    si->funcname = p->name.type == OT_STRING ? p->name.As<String>()->data : u"unknown";
    if (p->name.type == OT_STRING && p->name.As<String>()->len == 0) si->funcname = u"unknown";
    si->source = p->source.type == OT_STRING ? p->source.As<String>()->data : u"unknown";
    si->line = vm->Line(f);
  } else {
    // A frame with no script closure is treated as native: its source is reported as "NATIVE" and
    // its line as -1.
    NativeClosure* nc = static_cast<NativeClosure*>(f.func);
    si->funcname = nc->name.type == OT_STRING ? nc->name.As<String>()->data : u"unknown";
    si->source = u"NATIVE";
    si->line = -1;
  }
  return SQ_OK;
}
