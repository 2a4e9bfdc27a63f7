// Global functions of the base library.
#include "compiler.h"
#include "gc.h"
#include "lib.h"

#include <algorithm>

namespace sq {

namespace {

// Converts the first script argument with the VM's own string conversion and passes it to the host
// print callback; with no callback installed the text is dropped. Returning 0 means no result
// value is pushed.
SQInteger base_print(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  Value s;
  vm->ToString(vm->At(2), s);
  if (vm->ss->print) vm->ss->print(v, u"%s", s.As<String>()->data);
  return 0;
}

// Any value that is not truthy raises the script error "assertion failed"; otherwise there is no
// result.
SQInteger base_assert(HSQUIRRELVM v) {
  if (!ToVM(v)->At(2).Truthy()) return sq_throwerror(v, u"assertion failed");
  return 0;
}

SQInteger base_type(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  vm->Push(vm->Str(TypeName(vm->At(2).type)));
  return 1;
}

// Negative sizes are rejected before the HeapFits check, so size_t(n) never wraps. The optional
// second argument fills every slot, otherwise each slot is null: array(3, 0) gives [0, 0, 0]. av
// holds the array before the fill, and Account runs only once items has its final size.
SQInteger base_array(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  int32_t n = vm->At(2).ToInt();
  if (n < 0) return sq_throwerror(v, u"negative size");
  if (!HeapFits(size_t(n), sizeof(Value))) return sq_throwerror(v, u"out of memory");
  Array* a = new Array();
  Value av(a);
  Value fill = sq_gettop(v) > 2 ? vm->At(3) : Value();
  a->items.assign(size_t(n), fill);
  a->Account();
  vm->Push(std::move(av));
  return 1;
}

// Compiles the string into a closure without running it; the buffer name defaults to
// "unnamedbuffer". A null proto means compilation failed, and the compiler's message becomes the
// script error.
SQInteger base_compilestring(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  const Value& src = vm->At(2);
  std::u16string name = sq_gettop(v) > 2 ? std::u16string(vm->At(3).As<String>()->View()) : u"unnamedbuffer";
  CompileResult r = Compile(vm->ss, src.As<String>()->View(), name);
  if (r.proto.IsNull()) return sq_throwerror(v, r.error.c_str());
  vm->Push(vm->MakeClosure(r.proto.As<FuncProto>()));
  return 1;
}

SQInteger base_getroottable(HSQUIRRELVM v) {
  sq_pushroottable(v);
  return 1;
}
// sq_push copies argument 2 to the top because sq_setroottable takes the new table from there; a
// failed set becomes an error result.
SQInteger base_setroottable(HSQUIRRELVM v) {
  sq_push(v, 2);
  return SQ_FAILED(sq_setroottable(v)) ? SQ_ERROR : 0;
}
SQInteger base_getconsttable(HSQUIRRELVM v) {
  sq_pushconsttable(v);
  return 1;
}
SQInteger base_setconsttable(HSQUIRRELVM v) {
  sq_push(v, 2);
  return SQ_FAILED(sq_setconsttable(v)) ? SQ_ERROR : 0;
}

// sq_newthread leaves the new thread on v's stack as the one result; the function argument goes
// onto the new thread's own stack, created with an initial size of 1024.
SQInteger base_newthread(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  Value f = vm->At(2);
  HSQUIRRELVM t = sq_newthread(v, 1024);
  ToVM(t)->Push(f);
  return 1;
}

SQInteger base_suspend(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  // Suspension is refused unless exactly one script execution and one native call are active, that
  // is, when suspend is called straight from script code.
  if (vm->execdepth != 1 || vm->nativedepth != 1) return sq_throwerror(v, u"cannot suspend through native calls/metamethods");
  // suspend() with no argument hands back the value below it on the stack
  Value val = sq_gettop(v) > 1 ? vm->At(2) : vm->At(1);
  vm->Push(std::move(val));
  return sq_suspendvm(v);
}

SQInteger base_seterrorhandler(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  vm->errorhandler = vm->At(2);
  return 0;
}
SQInteger base_setdebughook(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  vm->debughook = vm->At(2);
  return 0;
}
SQInteger base_enabledebuginfo(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  vm->ss->debuginfo = vm->At(2).Truthy();
  return 0;
}
SQInteger base_dummy(HSQUIRRELVM) { return 0; }

SQInteger base_collectgarbage(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  vm->Push(Value::Int(CollectGarbage()));
  return 1;
}

// Returns no value when sq_stackinfos rejects the level. Otherwise the table holds func, src and
// line, plus a locals table that FrameLocal fills with n counting up from 0 until it reports
// false.
SQInteger base_getstackinfos(HSQUIRRELVM v) {
  VM* vm = ToVM(v);
  int32_t level = vm->At(2).ToInt();
  SQStackInfos si;
  if (SQ_FAILED(sq_stackinfos(v, level, &si))) return 0;
  Table* t = new Table();
  Value tv(t);
  int32_t idx = int32_t(vm->frames.size()) - 1 - level;
  const Frame& f = vm->frames[size_t(idx)];
  t->NewSlot(vm->Str("func"), vm->Str(si.funcname));
  t->NewSlot(vm->Str("src"), vm->Str(si.source));
  t->NewSlot(vm->Str("line"), Value::Int(si.line));
  Table* locals = new Table();
  Value lv(locals);
  (void)f;
  Value name, val;
  for (int32_t n = 0; FrameLocal(vm, level, n, name, val); ++n) locals->NewSlot(name, val);
  t->NewSlot(vm->Str("locals"), lv);
  vm->Push(std::move(tv));
  return 1;
}

}  // namespace

// Level 0 is the newest frame; frames with no closure have no locals. pc is the instruction before
// f.pc, and only locals whose [startpc, endpc) covers it count, skipping names that begin with
// "@@". n runs through those locals, then through the closure's outers in order: with 2 live
// locals and 1 outer, n = 2 gives the outer and n = 3 returns false.
bool FrameLocal(VM* vm, int32_t level, int32_t n, Value& name, Value& val) {
  int32_t idx = int32_t(vm->frames.size()) - 1 - level;
  if (level < 0 || idx < 0) return false;
  const Frame& f = vm->frames[size_t(idx)];
  if (!f.closure) return false;
  FuncProto* p = f.closure->Proto();
  int32_t pc = int32_t(f.pc - p->code.data()) - 1;
  // latest declared first
  std::vector<const LocalVarInfo*> live;
  for (const LocalVarInfo& l : p->locals) {
    if (pc < l.startpc || pc >= l.endpc) continue;
    const String* s = l.name.As<String>();
    if (s->View().starts_with(u"@@")) continue;
    live.push_back(&l);
  }
  std::stable_sort(live.begin(), live.end(),
                   [](const LocalVarInfo* a, const LocalVarInfo* b) { return a->startpc > b->startpc; });
  int32_t count = 0;
  for (const LocalVarInfo* l : live) {
    if (count++ == n) {
      name = l->name;
      val = vm->stack[size_t(f.base + l->reg)];
      return true;
    }
  }
  for (size_t i = 0; i < p->outernames.size(); ++i) {
    if (count++ == n) {
      name = p->outernames[i];
      val = f.closure->outers[i];
      return true;
    }
  }
  return false;
}

// Wraps fn in a native closure named after the slot and stores it in t under that name, with
// nparams and the optional type mask kept on the closure. v holds a reference while the closure is
// filled and stored.
NativeClosure* RegisterFunction(VM* vm, Table* t, const char* name, SQFUNCTION fn, int32_t nparams,
                                const char16_t* mask) {
  NativeClosure* nc = new NativeClosure();
  Value v(nc);
  nc->fn = fn;
  nc->name = vm->Str(name);
  nc->nparamscheck = nparams;
  if (mask) ParseTypeMask(mask, nc->typecheck);
  t->NewSlot(vm->Str(name), v);
  return nc;
}

// Does nothing unless the root is a table. Parameter counts include the receiver at index 1, since
// each function reads its first argument at index 2: print has count 2 for one argument. The root
// also gets _version_ and the byte sizes of SQChar and SQInteger.
void RegisterBaseLib(VM* vm) {
  if (vm->root.type != OT_TABLE) return;
  Table* root = vm->root.As<Table>();
  struct Entry {
    const char* name;
    SQFUNCTION fn;
    int32_t nparams;
    const char16_t* mask;
  };
  static const Entry kBase[] = {
      {"seterrorhandler", base_seterrorhandler, 2, nullptr},
      {"setdebughook", base_setdebughook, 2, nullptr},
      {"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
      {"getstackinfos", base_getstackinfos, 2, u".n"},
      {"getroottable", base_getroottable, 1, nullptr},
      {"setroottable", base_setroottable, 2, nullptr},
      {"getconsttable", base_getconsttable, 1, nullptr},
      {"setconsttable", base_setconsttable, 2, nullptr},
      {"assert", base_assert, 2, nullptr},
      {"print", base_print, 2, nullptr},
      {"compilestring", base_compilestring, -2, u".ss"},
      {"newthread", base_newthread, 2, u".c"},
      {"suspend", base_suspend, -1, nullptr},
      {"array", base_array, -2, u".n"},
      {"type", base_type, 2, nullptr},
      {"dummy", base_dummy, 0, nullptr},
      {"collectgarbage", base_collectgarbage, 1, u"t"},
  };
  for (const Entry& e : kBase) RegisterFunction(vm, root, e.name, e.fn, e.nparams, e.mask);
  root->NewSlot(vm->Str("_version_"), vm->Str(SQUIRREL_VERSION));
  root->NewSlot(vm->Str("_charsize_"), Value::Int(int32_t(sizeof(SQChar))));
  root->NewSlot(vm->Str("_intsize_"), Value::Int(int32_t(sizeof(SQInteger))));
}

}  // namespace sq
