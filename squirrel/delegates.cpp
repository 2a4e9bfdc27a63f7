// Default delegates: the methods every value of a type has.
#include "lib.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cwctype>

namespace sq {

namespace {

VM* Vm(HSQUIRRELVM v) { return ToVM(v); }
// Arguments are read by position from 1, and position 1 is always the value the method was called
// on; the masks in RegisterDelegates check its type first.
Value& Arg(HSQUIRRELVM v, int32_t i) { return Vm(v)->At(i); }
// Pushes one value and returns 1 to report one result. Functions that return 0 push nothing, so
// the call yields no value.
SQInteger Ret(HSQUIRRELVM v, Value x) {
  Vm(v)->Push(std::move(x));
  return 1;
}

// ---- shared ----
SQInteger d_weakref(HSQUIRRELVM v) { return Ret(v, MakeWeakRef(Arg(v, 1))); }
SQInteger d_tostring(HSQUIRRELVM v) {
  Value out;
  Vm(v)->ToString(Arg(v, 1), out);
  return Ret(v, out);
}

// ---- numbers ----
SQInteger n_tointeger(HSQUIRRELVM v) {
  const Value& x = Arg(v, 1);
  // A bool holds its value in x.i, so true converts to 1 and false to 0 without going through
  // ToInt.
  return Ret(v, Value::Int(x.type == OT_BOOL ? x.i : x.ToInt()));
}
SQInteger n_tofloat(HSQUIRRELVM v) {
  const Value& x = Arg(v, 1);
  return Ret(v, Value::Float(x.type == OT_BOOL ? float(x.i) : x.ToFloat()));
}
SQInteger n_tochar(HSQUIRRELVM v) {
  const Value& x = Arg(v, 1);
  // The number is narrowed to a single SQChar code unit, and a one-unit view of it becomes the new
  // string.
  SQChar c = SQChar(x.type == OT_BOOL ? x.i : x.ToInt());
  return Ret(v, Vm(v)->Str(std::u16string_view(&c, 1)));
}

// ---- strings ----
String* S(HSQUIRRELVM v) { return Arg(v, 1).As<String>(); }
SQInteger s_len(HSQUIRRELVM v) { return Ret(v, Value::Int(S(v)->len)); }
// The string is converted to UTF-8. Any '.' selects a float parse; otherwise it is parsed as a
// base-10 integer. Failure is reported only when no character was consumed, so "12abc" gives 12,
// while "" and "abc" fail. The double is narrowed to float and the long to int32_t.
bool ParseNumber(String* s, Value& out) {
  std::string t = ToUtf8(s->View());
  char* end;
  if (t.find('.') != std::string::npos) {
    double d = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return false;
    out = Value::Float(float(d));
  } else {
    long n = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str()) return false;
    out = Value::Int(int32_t(n));
  }
  return true;
}
SQInteger s_tointeger(HSQUIRRELVM v) {
  Value n;
  if (!ParseNumber(S(v), n)) return sq_throwerror(v, u"cannot convert the string");
  // Whichever kind ParseNumber produced, it is converted again, so "3.5".tointeger() goes through
  // ToInt on the float.
  return Ret(v, Value::Int(n.ToInt()));
}
SQInteger s_tofloat(HSQUIRRELVM v) {
  Value n;
  if (!ParseNumber(S(v), n)) return sq_throwerror(v, u"cannot convert the string");
  return Ret(v, Value::Float(n.ToFloat()));
}
// The start comes from argument 2, and the end defaults to len. Each negative index is shifted
// once by len: with len 5, slice(-2) gives s=3, e=5. Only a start that is still negative or an end
// past len fails here. A start past len, or an end still negative, is caught by the callers' later
// s > e check.
bool SliceRange(HSQUIRRELVM v, int32_t len, int32_t& s, int32_t& e) {
  s = Arg(v, 2).ToInt();
  e = sq_gettop(v) > 2 ? Arg(v, 3).ToInt() : len;
  if (s < 0) s += len;
  if (e < 0) e += len;
  return s >= 0 && e <= len;
}
SQInteger s_slice(HSQUIRRELVM v) {
  int32_t s, e;
  String* str = S(v);
  if (!SliceRange(v, str->len, s, e)) return sq_throwerror(v, u"slice out of range");
  if (s > e) return sq_throwerror(v, u"wrong indexes");
  // s and e are known here to satisfy 0 <= s <= e <= len, so substr cannot run past the string.
  return Ret(v, Vm(v)->Str(str->View().substr(size_t(s), size_t(e - s))));
}
SQInteger s_find(HSQUIRRELVM v) {
  String* str = S(v);
  String* sub = Arg(v, 2).As<String>();
  int32_t start = sq_gettop(v) > 2 ? Arg(v, 3).ToInt() : 0;
  // An out-of-range start and a missing substring both return 0 without pushing, so neither raises
  // an error.
  if (start < 0 || start > str->len) return 0;
  size_t p = str->View().find(sub->View(), size_t(start));
  if (p == std::u16string_view::npos) return 0;
  return Ret(v, Value::Int(int32_t(p)));
}
SQInteger CaseMap(HSQUIRRELVM v, bool upper) {
  std::u16string s(S(v)->View());
  for (SQChar& c : s) {
    // Only code units below 128 are mapped, so non-ASCII characters pass through unchanged.
    if (c < 128) c = SQChar(upper ? std::toupper(c) : std::tolower(c));
  }
  return Ret(v, Vm(v)->Str(s));
}
SQInteger s_tolower(HSQUIRRELVM v) { return CaseMap(v, false); }
SQInteger s_toupper(HSQUIRRELVM v) { return CaseMap(v, true); }

// ---- tables ----
Table* T(HSQUIRRELVM v) { return Arg(v, 1).As<Table>(); }
SQInteger t_len(HSQUIRRELVM v) { return Ret(v, Value::Int(T(v)->Len())); }
SQInteger t_rawget(HSQUIRRELVM v) {
  Value* x = T(v)->Get(Arg(v, 2));
  if (!x) return sq_throwerror(v, u"the index doesn't exist");
  return Ret(v, Deref(*x));
}
SQInteger t_rawset(HSQUIRRELVM v) {
  // A null key is refused before NewSlot is reached.
  if (Arg(v, 2).IsNull()) return sq_throwerror(v, u"null cannot be used as index");
  T(v)->NewSlot(Arg(v, 2), Arg(v, 3));
  return 0;
}
SQInteger t_rawdelete(HSQUIRRELVM v) {
  Value old;
  // Removing a key that is not present returns nothing rather than throwing.
  if (!T(v)->Remove(Arg(v, 2), &old)) return 0;
  return Ret(v, old);
}
SQInteger t_rawin(HSQUIRRELVM v) { return Ret(v, Value::Bool(T(v)->Get(Arg(v, 2)) != nullptr)); }
SQInteger t_clear(HSQUIRRELVM v) {
  T(v)->Clear();
  return 0;
}

// ---- arrays ----
ValueVector& A(HSQUIRRELVM v) { return Arg(v, 1).As<Array>()->items; }
// Counts the array's storage after it grew.
void Grown(HSQUIRRELVM v) { Arg(v, 1).As<Array>()->Account(); }
SQInteger a_len(HSQUIRRELVM v) { return Ret(v, Value::Int(int32_t(A(v).size()))); }
SQInteger a_append(HSQUIRRELVM v) {
  // Grown is called after every change that can enlarge the vector, so the array's storage is
  // counted again.
  A(v).push_back(Arg(v, 2));
  Grown(v);
  return 0;
}
SQInteger a_extend(HSQUIRRELVM v) {
  // The memory check runs before anything is copied. The source array is then copied into other,
  // so a.extend(a) iterates a fixed snapshot and not the vector that push_back is growing.
  if (!HeapFits(Arg(v, 2).As<Array>()->items.size(), 2 * sizeof(Value))) return sq_throwerror(v, u"out of memory");
  ValueVector other = Arg(v, 2).As<Array>()->items;
  for (Value& x : other) A(v).push_back(x);
  Grown(v);
  return 0;
}
SQInteger a_pop(HSQUIRRELVM v) {
  ValueVector& a = A(v);
  if (a.empty()) return sq_throwerror(v, u"empty array");
  Value x = std::move(a.back());
  a.pop_back();
  return Ret(v, x);
}
SQInteger a_top(HSQUIRRELVM v) {
  ValueVector& a = A(v);
  if (a.empty()) return sq_throwerror(v, u"top() on a empty array");
  return Ret(v, a.back());
}
SQInteger a_insert(HSQUIRRELVM v) {
  ValueVector& a = A(v);
  int32_t i = Arg(v, 2).ToInt();
  // An index equal to the size is allowed and inserts at the end.
  if (i < 0 || i > int32_t(a.size())) return sq_throwerror(v, u"index out of range");
  a.insert(a.begin() + i, Arg(v, 3));
  Grown(v);
  return 0;
}
SQInteger a_remove(HSQUIRRELVM v) {
  ValueVector& a = A(v);
  int32_t i = Arg(v, 2).ToInt();
  // Unlike insert, an index equal to the size is rejected here.
  if (i < 0 || i >= int32_t(a.size())) return sq_throwerror(v, u"idx out of range");
  Value x = a[size_t(i)];
  a.erase(a.begin() + i);
  return Ret(v, x);
}
SQInteger a_resize(HSQUIRRELVM v) {
  int32_t n = Arg(v, 2).ToInt();
  if (n < 0) return sq_throwerror(v, u"negative size");
  if (!HeapFits(size_t(n), sizeof(Value))) return sq_throwerror(v, u"out of memory");
  // Without a third argument, new slots are filled with a default Value. resize also shrinks when
  // n is below the current size.
  Value fill = sq_gettop(v) > 2 ? Arg(v, 3) : Value();
  A(v).resize(size_t(n), fill);
  Grown(v);
  return 0;
}
SQInteger a_reverse(HSQUIRRELVM v) {
  std::reverse(A(v).begin(), A(v).end());
  return 0;
}
SQInteger a_clear(HSQUIRRELVM v) {
  A(v).clear();
  return 0;
}
SQInteger a_slice(HSQUIRRELVM v) {
  ValueVector& a = A(v);
  int32_t s, e;
  // This reuses the string slice rules: slice(1, -1) on 4 items copies items 1 and 2.
  if (!SliceRange(v, int32_t(a.size()), s, e)) return sq_throwerror(v, u"slice out of range");
  if (s > e) return sq_throwerror(v, u"wrong indexes");
  Array* r = new Array();
  Value rv(r);
  r->items.assign(a.begin() + s, a.begin() + e);
  return Ret(v, rv);
}
// Sorts a copy of the items and writes it back only if every comparison succeeded, so an error
// leaves the array unchanged. Without a compare function, vm->Compare is used and "less" means a
// result of -1. A given function is called with root as this and the pair as arguments; it must
// return a number, and a negative number orders a before b.
SQInteger a_sort(HSQUIRRELVM v) {
  VM* vm = Vm(v);
  Value arr = Arg(v, 1);
  Value cmp = sq_gettop(v) > 1 ? Arg(v, 2) : Value();
  ValueVector items = arr.As<Array>()->items;
  bool failed = false;
  auto less = [&](const Value& a, const Value& b) {
    // Once any comparison fails, every later one answers false at once, so stable_sort finishes
    // without more calls into script code.
    if (failed) return false;
    int r;
    if (cmp.IsNull()) {
      if (!vm->Compare(a, b, r)) {
        failed = true;
        return false;
      }
      return r == -1;
    }
    Value args[2] = {a, b}, out;
    if (!vm->CallValue(cmp, vm->root, args, 2, out)) {
      failed = true;
      return false;
    }
    if (!out.IsNumeric()) {
      vm->Throw(u"numeric value expected as return value of the compare function");
      failed = true;
      return false;
    }
    return out.type == OT_INTEGER ? out.i < 0 : out.f < 0;
  };
  std::stable_sort(items.begin(), items.end(), less);
  // The error was already set by Compare, CallValue or Throw, so -1 is returned with nothing
  // pushed.
  if (failed) return -1;
  arr.As<Array>()->items = std::move(items);
  return 0;
}

// ---- functions ----
// call and pcall: the function and its arguments, pushed again and called.
SQInteger CallWithArguments(HSQUIRRELVM v, bool raise) {
  // The called function and all top-1 arguments after it are copied to the top of the stack. Stack
  // positions are used through indices taken before Reserve, so they stay valid if the stack is
  // enlarged. For fn.call(env, a), top is 3: fn, env and a are pushed and Call receives 1.
  VM* vm = Vm(v);
  int32_t top = sq_gettop(v);
  int32_t base = vm->ApiBase();
  int32_t slot = vm->sp;
  vm->Reserve(top + 1);
  vm->stack[size_t(vm->sp++)] = vm->stack[size_t(base)];
  for (int32_t i = 1; i < top; ++i) vm->stack[size_t(vm->sp++)] = vm->stack[size_t(base + i)];
  if (!vm->Call(slot, top - 2, raise)) return -1;
  return 1;
}
SQInteger f_call(HSQUIRRELVM v) { return CallWithArguments(v, true); }
SQInteger f_pcall(HSQUIRRELVM v) { return CallWithArguments(v, false); }
SQInteger ArrayCall(HSQUIRRELVM v, bool raise) {
  VM* vm = Vm(v);
  Value fn = Arg(v, 1);
  Value arr = Arg(v, 2);
  if (arr.type != OT_ARRAY) return sq_throwerror(v, u"array expected");
  // The items are copied, so the pointer passed to CallValue stays valid even if the called
  // function changes the array. Element 0 becomes this, and the remaining elements are the
  // arguments.
  ValueVector items = arr.As<Array>()->items;
  if (items.empty()) return sq_throwerror(v, u"wrong number of parameters");
  Value out;
  if (!vm->CallValue(fn, items[0], items.data() + 1, int32_t(items.size()) - 1, out, raise)) return -1;
  return Ret(v, out);
}
SQInteger f_acall(HSQUIRRELVM v) { return ArrayCall(v, true); }
SQInteger f_pacall(HSQUIRRELVM v) { return ArrayCall(v, false); }
SQInteger f_bindenv(HSQUIRRELVM v) {
  if (SQ_FAILED(sq_bindenv(v, 1))) return -1;
  return 1;
}
// Builds a new table that describes the function. For a script closure, an empty or non-string
// name becomes null, and "..." is appended to the parameter list when the function takes varargs.
// For a native closure, typecheck is null when no type masks were registered.
SQInteger f_getinfos(HSQUIRRELVM v) {
  VM* vm = Vm(v);
  const Value& fn = Arg(v, 1);
  Table* t = new Table();
  Value tv(t);
  if (fn.type == OT_CLOSURE) {
    FuncProto* p = fn.As<Closure>()->Proto();
    t->NewSlot(vm->Str("native"), Value::Bool(false));
    t->NewSlot(vm->Str("name"), p->name.type == OT_STRING && p->name.As<String>()->len ? p->name : Value());
    t->NewSlot(vm->Str("src"), p->source);
    Array* params = new Array();
    Value pv(params);
    for (const Value& n : p->paramnames) params->items.push_back(n);
    if (p->varargs) params->items.push_back(vm->Str("..."));
    t->NewSlot(vm->Str("parameters"), pv);
    t->NewSlot(vm->Str("varargs"), Value::Bool(p->varargs));
  } else {
    NativeClosure* nc = fn.As<NativeClosure>();
    t->NewSlot(vm->Str("native"), Value::Bool(true));
    t->NewSlot(vm->Str("name"), nc->name);
    t->NewSlot(vm->Str("paramscheck"), Value::Int(nc->nparamscheck));
    Value tcv;
    if (!nc->typecheck.empty()) {
      Array* tc = new Array();
      tcv = Value(tc);
      for (int32_t m : nc->typecheck) tc->items.push_back(Value::Int(m));
    }
    t->NewSlot(vm->Str("typecheck"), tcv);
  }
  return Ret(v, tv);
}

// ---- generators, threads ----
SQInteger g_getstatus(HSQUIRRELVM v) {
  // The state value is used directly as an index into these three names.
  static const char* kNames[] = {"suspended", "running", "dead"};
  return Ret(v, Vm(v)->Str(kNames[Arg(v, 1).As<Generator>()->state]));
}
SQInteger th_getstatus(HSQUIRRELVM v) {
  static const char* kNames[] = {"idle", "running", "suspended"};
  return Ret(v, Vm(v)->Str(kNames[Arg(v, 1).As<VM>()->state]));
}
// On failure the thread goes back to idle and its error is copied to the caller. If the thread
// yielded, it stays suspended and its top value is the result. Otherwise the value at bottom is
// the result, and everything from bottom upward is popped so the thread's stack returns to its
// size before the call.
SQInteger ThreadResult(HSQUIRRELVM v, VM* t, int32_t bottom, bool ok) {
  if (!ok) {
    t->state = SQ_VMSTATE_IDLE;
    Vm(v)->lasterror = t->lasterror;
    return -1;
  }
  if (t->state == SQ_VMSTATE_SUSPENDED) return Ret(v, t->Top());
  t->state = SQ_VMSTATE_IDLE;
  Value r = std::move(t->stack[size_t(bottom)]);
  t->Pop(t->sp - bottom);
  return Ret(v, r);
}
// The thread must be idle and hold its function at stack[0]. That function is pushed with root as
// this, followed by the caller's arguments from position 2. Call receives top-1, which is root
// plus the top-2 arguments: t.call(a, b) pushes fn, root, a, b and passes 2.
SQInteger th_call(HSQUIRRELVM v) {
  VM* vm = Vm(v);
  Value tv = Arg(v, 1);
  VM* t = tv.As<VM>();
  if (t->state != SQ_VMSTATE_IDLE) return sq_throwerror(v, u"wrong status");
  if (t->sp < 1) return sq_throwerror(v, u"the thread has no function");
  int32_t top = sq_gettop(v);
  Value fn = t->stack[0];
  int32_t slot = t->sp;
  t->Push(fn);
  t->Push(vm->root);
  for (int32_t i = 2; i <= top; ++i) t->Push(Value(Arg(v, i)));
  t->state = SQ_VMSTATE_RUNNING;
  bool ok = t->Call(slot, top - 1, false);
  return ThreadResult(v, t, slot, ok);
}
SQInteger th_wakeup(HSQUIRRELVM v) {
  Value tv = Arg(v, 1);
  VM* t = tv.As<VM>();
  if (t->state == SQ_VMSTATE_IDLE) return sq_throwerror(v, u"cannot wakeup a idle thread");
  if (t->state == SQ_VMSTATE_RUNNING) return sq_throwerror(v, u"cannot wakeup a running thread");
  // The value given to wakeup overwrites the thread's top slot before execution resumes, so it
  // becomes the value seen where the thread left off.
  t->Top() = sq_gettop(v) > 1 ? Arg(v, 2) : Value();
  t->state = SQ_VMSTATE_RUNNING;
  int32_t entry = t->suspendframe;
  // bottom is the slot just below the base of the suspended frame, which is where ThreadResult
  // looks for the final result.
  int32_t bottom = t->frames[size_t(entry)].base - 1;
  bool ok = t->Execute(entry, false);
  return ThreadResult(v, t, bottom, ok);
}

// ---- direct forms ----
int32_t Len(const Array* a) { return int32_t(a->items.size()); }
int32_t Len(const String* s) { return s->len; }
int32_t Len(const Table* t) { return t->Len(); }
// Each type's own `len`: another type as `this` is the checked form's error.
template <class T, SQObjectType kType>
bool fast_len(Value* self, int32_t n) {
  if (n != 1 || self->type != kType) return false;
  self[-1].SetInt(Len(self->As<T>()));
  return true;
}
bool fast_append(Value* self, int32_t n) {
  if (n != 2 || self->type != OT_ARRAY) return false;
  ValueVector& a = self->As<Array>()->items;
  // growing allocates, which the checked form guards
  if (a.size() == a.capacity()) return false;
  a.push_back(std::move(self[1]));
  // append returns null, and the argument is moved into the array instead of being copied.
  self[-1].SetNull();
  return true;
}
bool fast_top(Value* self, int32_t n) {
  // An empty array falls back to the checked form, which raises the "empty array" error.
  if (n != 1 || self->type != OT_ARRAY || self->As<Array>()->items.empty()) return false;
  self[-1] = self->As<Array>()->items.back();
  return true;
}
bool fast_pop(Value* self, int32_t n) {
  if (n != 1 || self->type != OT_ARRAY || self->As<Array>()->items.empty()) return false;
  ValueVector& a = self->As<Array>()->items;
  self[-1] = std::move(a.back());
  a.pop_back();
  return true;
}

// ---- classes, instances, weak references ----
SQInteger c_instance(HSQUIRRELVM v) {
  if (SQ_FAILED(sq_createinstance(v, 1))) return -1;
  return 1;
}
SQInteger c_getattributes(HSQUIRRELVM v) {
  if (SQ_FAILED(sq_getattributes(v, 1))) return -1;
  return 1;
}
SQInteger c_setattributes(HSQUIRRELVM v) {
  if (SQ_FAILED(sq_setattributes(v, 1))) return -1;
  return 1;
}
SQInteger c_rawin(HSQUIRRELVM v) {
  Value out;
  return Ret(v, Value::Bool(Vm(v)->RawGetNoThrow(Arg(v, 1), Arg(v, 2), out)));
}
SQInteger i_getclass(HSQUIRRELVM v) { return Ret(v, Arg(v, 1).As<Instance>()->cls); }
SQInteger w_ref(HSQUIRRELVM v) { return Ret(v, Arg(v, 1).As<WeakRef>()->Get()); }

// One registration entry: the name, the checked native, its parameter count and type mask, and an
// optional fast form.
struct Method {
  const char* name;
  SQFUNCTION fn;
  int32_t nparams;
  const char16_t* mask;
  FastNative fast = nullptr;
};

// A new table is created and stored as the delegate for kind before its methods are added, so
// calling Fill again replaces the earlier table.
void Fill(VM* vm, DelegateKind kind, std::initializer_list<Method> methods) {
  Table* t = new Table();
  vm->ss->delegates[kind] = Value(t);
  for (const Method& m : methods) RegisterFunction(vm, t, m.name, m.fn, m.nparams, m.mask)->fast = m.fast;
}

}  // namespace

void RegisterDelegates(VM* vm) {
  // The entries of one list share functions where the behaviour matches; for example, push and
  // append both register a_append with fast_append.
  Fill(vm, DD_NUMBER, {{"tointeger", n_tointeger, 1, u"n|b"}, {"tofloat", n_tofloat, 1, u"n|b"},
                       {"tostring", d_tostring, 1, nullptr}, {"tochar", n_tochar, 1, u"n|b"},
                       {"weakref", d_weakref, 1, nullptr}});
  Fill(vm, DD_STRING, {{"len", s_len, 1, u"s", fast_len<String, OT_STRING>}, {"tointeger", s_tointeger, 1, u"s"},
                       {"tofloat", s_tofloat, 1, u"s"}, {"tostring", d_tostring, 1, nullptr},
                       {"slice", s_slice, -1, u"s n n"}, {"find", s_find, -2, u"s s n"},
                       {"tolower", s_tolower, 1, u"s"}, {"toupper", s_toupper, 1, u"s"},
                       {"weakref", d_weakref, 1, nullptr}});
  Fill(vm, DD_TABLE, {{"len", t_len, 1, u"t", fast_len<Table, OT_TABLE>}, {"rawget", t_rawget, 2, u"t"}, {"rawset", t_rawset, 3, u"t"},
                      {"rawdelete", t_rawdelete, 2, u"t"}, {"rawin", t_rawin, 2, u"t"},
                      {"weakref", d_weakref, 1, nullptr}, {"tostring", d_tostring, 1, nullptr},
                      {"clear", t_clear, 1, u"t"}});
  // resize and slice take -2 and sort takes -1, counts of the kind also given to call and thread
  // call, which accept extra arguments.
  Fill(vm, DD_ARRAY, {{"len", a_len, 1, u"a", fast_len<Array, OT_ARRAY>}, {"append", a_append, 2, u"a", fast_append}, {"extend", a_extend, 2, u"aa"},
                      {"push", a_append, 2, u"a", fast_append}, {"pop", a_pop, 1, u"a", fast_pop}, {"top", a_top, 1, u"a", fast_top},
                      {"insert", a_insert, 3, u"an"}, {"remove", a_remove, 2, u"an"},
                      {"resize", a_resize, -2, u"an"}, {"reverse", a_reverse, 1, u"a"},
                      {"sort", a_sort, -1, u"ac"}, {"slice", a_slice, -2, u"ann"},
                      {"weakref", d_weakref, 1, nullptr}, {"tostring", d_tostring, 1, nullptr},
                      {"clear", a_clear, 1, u"a"}});
  Fill(vm, DD_FUNCTION, {{"call", f_call, -1, u"c"}, {"pcall", f_pcall, -1, u"c"}, {"acall", f_acall, 2, u"ca"},
                         {"pacall", f_pacall, 2, u"ca"}, {"weakref", d_weakref, 1, nullptr},
                         {"tostring", d_tostring, 1, nullptr}, {"bindenv", f_bindenv, 2, u"c x|y|t"},
                         {"getinfos", f_getinfos, 1, u"c"}});
  Fill(vm, DD_GENERATOR, {{"getstatus", g_getstatus, 1, u"g"}, {"weakref", d_weakref, 1, nullptr},
                          {"tostring", d_tostring, 1, nullptr}});
  Fill(vm, DD_THREAD, {{"call", th_call, -1, u"v"}, {"wakeup", th_wakeup, -1, u"v"},
                       {"getstatus", th_getstatus, 1, u"v"}, {"weakref", d_weakref, 1, nullptr},
                       {"tostring", d_tostring, 1, nullptr}});
  // getattributes and setattributes pass their work to the sq_ API and return its pushed result.
  Fill(vm, DD_CLASS, {{"getattributes", c_getattributes, 2, u"y."}, {"setattributes", c_setattributes, 3, u"y.."},
                      {"rawin", c_rawin, 2, u"y"}, {"weakref", d_weakref, 1, nullptr},
                      {"tostring", d_tostring, 1, nullptr}, {"instance", c_instance, 1, u"y"}});
  // rawin on classes and instances reports whether RawGetNoThrow found the key; the value it
  // fetched is discarded.
  Fill(vm, DD_INSTANCE, {{"getclass", i_getclass, 1, u"x"}, {"rawin", c_rawin, 2, u"x"},
                         {"weakref", d_weakref, 1, nullptr}, {"tostring", d_tostring, 1, nullptr}});
  Fill(vm, DD_WEAKREF, {{"ref", w_ref, 1, u"r"}, {"weakref", d_weakref, 1, nullptr},
                        {"tostring", d_tostring, 1, nullptr}});
}

}  // namespace sq
