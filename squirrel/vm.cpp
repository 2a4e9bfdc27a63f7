/*
 * Runtime support for the interpreter loop: a value stack, a list of call frames, and the slow
 * paths for indexing, metamethods, comparison, arithmetic, cloning, classes and calls. The stack
 * is one fixed mmap reservation; Grow constructs Values into its leading part up to stackcap, and
 * callcap keeps script calls below kMaxStack. A call goes through Call to StartCall, which either
 * finishes natives, class construction and _call on the spot or pushes a script frame that Execute
 * then runs up to its boundary frame. Failures are reported by returning false with lasterror set
 * through Throw or ThrowF. The thread-wide g_nesting and the per-VM nativedepth together bound how
 * deeply natives and nested interpreter loops may recurse.
 */
#include "vm.h"

#include "gc.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>

namespace sq {

namespace {
// Script recursion is bounded by the value stack; natives nesting by this.
constexpr int32_t kMaxStack = 1 << 21;
// Room above the script limit for natives pushing their results.
constexpr int32_t kStackReserve = kMaxStack + (1 << 16);
// Limit applied to nativedepth in CallNative and to g_nesting in CallNative, Call and Resume.
constexpr int32_t kMaxNativeDepth = 200;
// Nested interpreter loops (natives calling scripts, metamethods, generators)
// share the C stack across every VM of this thread.
thread_local int32_t g_nesting = 0;

// CallNative constructs this inside its try block, so a bad_alloc unwinding out of the native
// still restores the count.
struct NestGuard {
  NestGuard() { ++g_nesting; }
  ~NestGuard() { --g_nesting; }
};
}  // namespace

// A handle is the VM pointer itself; CallNative makes its handle with the reverse cast.
VM* ToVM(HSQUIRRELVM v) { return reinterpret_cast<VM*>(v); }

// The whole kStackReserve area is reserved at once with MAP_NORESERVE, and the shown code never
// remaps it, so the stack base never moves as Grow extends stackcap.
VM::VM(SharedState* s) : Obj(OT_THREAD), ss(s) {
  void* mem = mmap(nullptr, sizeof(Value) * size_t(kStackReserve), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // A constructor has no error return, so a failed reservation ends the process.
  if (mem == MAP_FAILED) std::abort();
  stack = static_cast<Value*>(mem);
  // Constructs the first slots; Grow starts from 1024 when stackcap is zero and stops there.
  Grow(1024);
}

// Frames and traps are cleared before the stack Values are destroyed.
VM::~VM() {
  frames.clear();
  traps.clear();
  // Only slots below stackcap were built by placement new in Grow, so only those get an explicit
  // destructor call before the mapping is released.
  for (int32_t i = 0; i < stackcap; ++i) stack[i].~Value();
  munmap(stack, sizeof(Value) * size_t(kStackReserve));
  // Only a VM flagged as owner deletes the shared state.
  if (ownsstate) delete ss;
}

// Slots at or above sp are not visited; the pop paths in this file null those slots, so they hold
// no references.
void VM::Traverse(GcVisitor& v) {
  v.Visit(root);
  for (int32_t i = 0; i < sp; ++i) v.Visit(stack[i]);
  for (Frame& f : frames) {
    v.Visit(f.vargs);
  }
  v.Visit(lasterror);
  v.Visit(errorhandler);
  v.Visit(debughook);
  // Only the owning VM visits the shared constants, registry and default delegates.
  if (ownsstate) {
    v.Visit(ss->consttable);
    v.Visit(ss->registry);
    for (Value& d : ss->delegates) v.Visit(d);
  }
}

// Nulls every constructed slot instead of destroying it, so stackcap stays valid for the
// destructor's loop.
void VM::ClearRefs() {
  frames.clear();
  for (int32_t i = 0; i < stackcap; ++i) stack[i].SetNull();
  sp = 0;
  root.SetNull();
  lasterror.SetNull();
  errorhandler.SetNull();
  debughook.SetNull();
}

// Capacity doubles from its current size: stackcap 1024 with needed 3000 goes 2048, then 4096. A
// request above kStackReserve aborts.
void VM::Grow(int32_t needed) {
  if (needed > kStackReserve) std::abort();
  int32_t n = stackcap ? stackcap : 1024;
  while (n < needed) n *= 2;
  // Near the top the doubling is clamped: stackcap 2^21 needing one more slot becomes 2^21 + 2^16,
  // not 2^22.
  if (n > kStackReserve) n = kStackReserve;
  // Constructs only the new slots, from the old stackcap up to n.
  for (int32_t i = stackcap; i < n; ++i) new (&stack[i]) Value();
  stackcap = n;
  // callcap never exceeds kMaxStack, so the slots above it are reachable only through Grow
  // requests beyond kMaxStack.
  callcap = std::min(n, kMaxStack);
}

// While a native is running, the innermost frame has no closure and API indices count from its
// base, the slot holding its `this`.
int32_t VM::ApiBase() const {
  if (!frames.empty() && !frames.back().closure) return frames.back().base;
  return apibase;
}

// Positive indices are 1-based from ApiBase (1 is the base slot); negative ones count from the top
// (-1 is sp - 1). Index 0 maps to sp and so is out of range.
Value& VM::At(int32_t idx) {
  static Value nullv;
  int32_t i = idx > 0 ? ApiBase() + idx - 1 : sp + idx;
  // Misses return a shared static reset to null on each miss, so anything a caller wrote into it
  // is gone next time.
  if (i < 0 || i >= sp) {
    nullv.SetNull();
    return nullv;
  }
  return stack[i];
}

// Returns false so callers can write `return Throw(...)`; every failing path in this file reports
// errors this way.
bool VM::Throw(const Value& err) {
  lasterror = err;
  return false;
}

bool VM::Throw(const std::u16string& msg) { return Throw(Str(msg)); }

// The heap check throws only when HeapExceeded holds and HeapFits(0, 1) also fails. A negative
// stepbudget never counts down; a budget of 2 lets two checks pass (2, 1) and the third throws.
bool VM::CheckLimits() {
  if (HeapExceeded() && !HeapFits(0, 1)) return Throw(u"out of memory");
  if (stepbudget == 0) return Throw(u"step budget exhausted");
  if (stepbudget > 0) --stepbudget;
  return true;
}

// vsnprintf truncates the message to 511 bytes; the text is then converted from UTF-8.
bool VM::ThrowF(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return Throw(FromUtf8(buf));
}

// Natives have no line and give -1. pc points past the instruction being run, so 1 is subtracted;
// a frame whose pc is still at the start of its code clamps to 0.
int32_t VM::Line(const Frame& f) const {
  if (!f.closure) return -1;
  FuncProto* p = f.closure->Proto();
  int32_t pc = int32_t(f.pc - p->code.data()) - 1;
  if (pc < 0) pc = 0;
  return p->LineAt(pc);
}

// Text for error messages: scalar keys print their value, any other key only its type name.
std::u16string VM::KeyText(const Value& key) {
  switch (key.type) {
    case OT_STRING: return std::u16string(key.As<String>()->View());
    case OT_INTEGER: return IntToString(key.i);
    case OT_FLOAT: return FloatToString(key.f);
    case OT_BOOL: return key.i ? u"true" : u"false";
    default: return FromAscii(TypeName(key.type));
  }
}

// Integers, floats and bools share the number delegate. Unlisted types give null, which callers
// detect by testing for OT_TABLE.
Value VM::DefaultDelegate(const Value& v) {
  switch (v.type) {
    case OT_TABLE: return ss->delegates[DD_TABLE];
    case OT_ARRAY: return ss->delegates[DD_ARRAY];
    case OT_STRING: return ss->delegates[DD_STRING];
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL: return ss->delegates[DD_NUMBER];
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: return ss->delegates[DD_FUNCTION];
    case OT_GENERATOR: return ss->delegates[DD_GENERATOR];
    case OT_THREAD: return ss->delegates[DD_THREAD];
    case OT_CLASS: return ss->delegates[DD_CLASS];
    case OT_INSTANCE: return ss->delegates[DD_INSTANCE];
    case OT_WEAKREF: return ss->delegates[DD_WEAKREF];
    default: return Value();
  }
}

// For tables only the direct delegate is searched, since the loop body ends in return or break.
// Instances read their class's metas array, where null means absent; userdata look in their
// delegate table.
bool VM::GetMeta(const Value& obj, MetaMethod m, Value& out) {
  if (obj.type == OT_TABLE) {
    for (Table* t = obj.As<Table>(); t;) {
      if (t->delegate.type != OT_TABLE) return false;
      Table* d = t->delegate.As<Table>();
      if (Value* f = d->Get(ss->metanames[m])) {
        out = *f;
        return true;
      }
      t = d;
      break;
    }
    return false;
  }
  if (obj.type == OT_INSTANCE) {
    const Value& f = obj.As<Instance>()->Cls()->metas[m];
    if (f.IsNull()) return false;
    out = f;
    return true;
  }
  if (obj.type == OT_USERDATA) {
    UserData* u = obj.As<UserData>();
    if (u->delegate.type != OT_TABLE) return false;
    if (Value* f = u->delegate.As<Table>()->Get(ss->metanames[m])) {
      out = *f;
      return true;
    }
  }
  return false;
}

// Passes raiseerror false to CallValue for every metamethod call in this file.
bool VM::CallMeta(const Value& fn, const Value& self, const Value* args, int32_t n, Value& ret) {
  return CallValue(fn, self, args, n, ret, false);
}

// Looks up without setting lasterror. Unlike GetMeta, tables walk their entire delegate chain.
// Values from tables, arrays and instances pass through Deref; class members do not.
bool VM::RawGetNoThrow(const Value& obj, const Value& key, Value& out) {
  switch (obj.type) {
    case OT_TABLE: {
      for (Table* t = obj.As<Table>(); t;) {
        if (Value* v = t->Get(key)) {
          out = Deref(*v);
          return true;
        }
        if (t->delegate.type != OT_TABLE) break;
        t = t->delegate.As<Table>();
      }
      return false;
    }
    case OT_ARRAY: {
      if (!key.IsNumeric()) return false;
      int32_t i = key.ToInt();
      ValueVector& items = obj.As<Array>()->items;
      // Negative indices are not counted from the end; they simply miss.
      if (i < 0 || i >= int32_t(items.size())) return false;
      out = Deref(items[size_t(i)]);
      return true;
    }
    case OT_INSTANCE: {
      if (obj.As<Instance>()->Get(key, out)) {
        out = Deref(out);
        return true;
      }
      return false;
    }
    case OT_CLASS: return obj.As<Class>()->Get(key, out);
    case OT_STRING: {
      if (!key.IsNumeric()) return false;
      int32_t i = key.ToInt();
      String* s = obj.As<String>();
      if (i < 0 || i >= s->len) return false;
      // Indexing a string yields the character code as an integer.
      out = Value::Int(s->data[i]);
      return true;
    }
    case OT_USERDATA: {
      UserData* u = obj.As<UserData>();
      if (u->delegate.type != OT_TABLE) return false;
      return RawGetNoThrow(u->delegate, key, out);
    }
    default: return false;
  }
}

// Order: raw lookup, then an immediate error for numeric misses on strings and arrays, then for
// method calls the default delegate ahead of _get on non-instances, then _get, then the default
// delegate. For example `[1,2].len()` misses raw lookup (non-numeric key) and finds len in the
// array delegate.
bool VM::Get(const Value& obj, const Value& key, Value& out, bool forcall) {
  if (RawGetNoThrow(obj, key, out)) return true;
  if (obj.type == OT_STRING || obj.type == OT_ARRAY) {
    if (key.IsNumeric()) return ThrowF("the index '%s' does not exist", ToUtf8(KeyText(key)).c_str());
  }
  if (forcall && obj.type != OT_INSTANCE) {
    Value dd = DefaultDelegate(obj);
    if (dd.type == OT_TABLE) {
      if (Value* v = dd.As<Table>()->Get(key)) {
        out = *v;
        return true;
      }
    }
  }
  Value meta;
  if ((obj.type == OT_TABLE || obj.type == OT_INSTANCE || obj.type == OT_USERDATA) && GetMeta(obj, MT_GET, meta)) {
    // A failing _get is reported as a missing index; the message overwrites the metamethod's own
    // lasterror.
    if (CallMeta(meta, obj, &key, 1, out)) return true;
    return ThrowF("the index '%s' does not exist", ToUtf8(KeyText(key)).c_str());
  }
  // Plain reads on a class skip the default delegate, so a missing class member is an error
  // instead of resolving to a delegate function.
  if (obj.type != OT_CLASS || forcall) {
    Value dd = DefaultDelegate(obj);
    if (dd.type == OT_TABLE) {
      if (Value* v = dd.As<Table>()->Get(key)) {
        out = *v;
        return true;
      }
    }
  }
  return ThrowF("the index '%s' does not exist", ToUtf8(KeyText(key)).c_str());
}

// Only existing slots are assigned. Tables try each table along the delegate chain, then _set;
// arrays accept only in-bounds indices and never grow; a failed _set falls through to the generic
// missing-index error.
bool VM::Set(const Value& obj, const Value& key, const Value& val) {
  switch (obj.type) {
    case OT_TABLE: {
      for (Table* t = obj.As<Table>(); t;) {
        if (t->Set(key, val)) return true;
        if (t->delegate.type != OT_TABLE) break;
        t = t->delegate.As<Table>();
      }
      Value meta;
      if (GetMeta(obj, MT_SET, meta)) {
        Value args[2] = {key, val}, r;
        if (CallMeta(meta, obj, args, 2, r)) return true;
      }
      break;
    }
    case OT_ARRAY: {
      if (key.IsNumeric()) {
        int32_t i = key.ToInt();
        ValueVector& items = obj.As<Array>()->items;
        if (i >= 0 && i < int32_t(items.size())) {
          items[size_t(i)] = val;
          return true;
        }
      }
      break;
    }
    case OT_INSTANCE: {
      // A positive result means the instance stored the value; anything else falls back to _set.
      int r = obj.As<Instance>()->Set(key, val);
      if (r > 0) return true;
      Value meta;
      if (GetMeta(obj, MT_SET, meta)) {
        Value args[2] = {key, val}, res;
        if (CallMeta(meta, obj, args, 2, res)) return true;
      }
      break;
    }
    case OT_USERDATA: {
      Value meta;
      if (GetMeta(obj, MT_SET, meta)) {
        Value args[2] = {key, val}, res;
        if (CallMeta(meta, obj, args, 2, res)) return true;
      }
      break;
    }
    default: break;
  }
  return ThrowF("the index '%s' does not exist", ToUtf8(KeyText(key)).c_str());
}

// Null keys are rejected before any type dispatch.
bool VM::NewSlot(const Value& obj, const Value& key, const Value& val, bool isstatic) {
  if (key.IsNull()) return Throw(u"null cannot be used as index");
  switch (obj.type) {
    case OT_TABLE: {
      Table* t = obj.As<Table>();
      Value meta;
      // _newslot is consulted only when the key is absent from the table itself; an existing key
      // is overwritten directly.
      if (!t->Get(key) && GetMeta(obj, MT_NEWSLOT, meta)) {
        Value args[2] = {key, val}, r;
        return CallMeta(meta, obj, args, 2, r);
      }
      t->NewSlot(key, val);
      return true;
    }
    case OT_CLASS: return ClassMember(obj.As<Class>(), key, val, nullptr, isstatic);
    case OT_INSTANCE: {
      Value meta;
      if (GetMeta(obj, MT_NEWSLOT, meta)) {
        Value args[2] = {key, val}, r;
        return CallMeta(meta, obj, args, 2, r);
      }
      return Throw(u"class instances do not support the new slot operator");
    }
    default:
      return ThrowF("indexing %s with %s", TypeName(obj.type), TypeName(key.type));
  }
}

// For tables _delslot takes precedence over removal even when the key exists.
bool VM::Delete(const Value& obj, const Value& key, Value& old) {
  if (obj.type == OT_TABLE) {
    Value meta;
    if (GetMeta(obj, MT_DELSLOT, meta)) return CallMeta(meta, obj, &key, 1, old);
    if (obj.As<Table>()->Remove(key, &old)) return true;
    return ThrowF("the index '%s' does not exist", ToUtf8(KeyText(key)).c_str());
  }
  Value meta;
  if ((obj.type == OT_INSTANCE || obj.type == OT_USERDATA) && GetMeta(obj, MT_DELSLOT, meta)) {
    return CallMeta(meta, obj, &key, 1, old);
  }
  return ThrowF("attempt to delete a slot from a %s", TypeName(obj.type));
}

// Reference types print their type name and pointer.
std::u16string VM::ToStringRaw(const Value& v) {
  switch (v.type) {
    case OT_STRING: return std::u16string(v.As<String>()->View());
    case OT_INTEGER: return IntToString(v.i);
    case OT_FLOAT: return FloatToString(v.f);
    case OT_BOOL: return v.i ? u"true" : u"false";
    case OT_NULL: return u"(null : 0x(nil))";
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "(%s : 0x%p)", TypeName(v.type), v.p);
      return FromAscii(buf);
    }
  }
}

// A _tostring result is used only when it is a string; otherwise, or on failure, the raw form is
// produced instead.
bool VM::ToString(const Value& v, Value& out) {
  if (v.type == OT_STRING) {
    out = v;
    return true;
  }
  if (v.type == OT_TABLE || v.type == OT_INSTANCE || v.type == OT_USERDATA) {
    Value meta;
    if (GetMeta(v, MT_TOSTRING, meta)) {
      Value r;
      if (CallMeta(meta, v, nullptr, 0, r) && r.type == OT_STRING) {
        out = r;
        return true;
      }
    }
  }
  out = Str(ToStringRaw(v));
  return true;
}

// Whatever _typeof returns is passed through without checking its type.
bool VM::TypeOf(const Value& v, Value& out) {
  if (v.type == OT_TABLE || v.type == OT_INSTANCE || v.type == OT_USERDATA) {
    Value meta;
    if (GetMeta(v, MT_TYPEOF, meta)) return CallMeta(meta, v, nullptr, 0, out);
  }
  out = Str(TypeName(v.type));
  return true;
}

// Same-type values use RawEquals; mixed integer and float compare as floats, so 1 == 1.0 is true.
bool VM::Equal(const Value& a, const Value& b) {
  if (a.type == b.type) return a.RawEquals(b);
  if (a.IsNumeric() && b.IsNumeric()) return a.ToFloat() == b.ToFloat();
  return false;
}

// Result is -1, 0 or 1, or 2 when either number is NaN.
bool VM::Compare(const Value& a, const Value& b, int& result) {
  if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
    result = a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    return true;
  }
  if (a.IsNumeric() && b.IsNumeric()) {
    float x = a.ToFloat(), y = b.ToFloat();
    // NaN compares as unordered: callers treat 2 as "every ordering false".
    if (x != x || y != y) result = 2;
    else result = x < y ? -1 : (x > y ? 1 : 0);
    return true;
  }
  if (a.type == OT_STRING && b.type == OT_STRING) {
    int c = a.As<String>()->View().compare(b.As<String>()->View());
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return true;
  }
  if (a.RawEquals(b)) {
    result = 0;
    return true;
  }
  // An integer from _cmp is reduced to its sign (-7 gives -1). A non-integer result falls through
  // to the later cases.
  if (a.type == b.type && (a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA)) {
    Value meta;
    if (GetMeta(a, MT_CMP, meta)) {
      Value r;
      if (!CallMeta(meta, a, &b, 1, r)) return false;
      if (r.type == OT_INTEGER) {
        result = r.i < 0 ? -1 : (r.i > 0 ? 1 : 0);
        return true;
      }
    } else {
      // same-type objects without _cmp are ordered by identity
      result = a.p < b.p ? -1 : 1;
      return true;
    }
  }
  // Against a value of another type, null orders first: Compare(null, 5) gives -1.
  if (a.type != b.type) {
    if (a.IsNull()) {
      result = -1;
      return true;
    }
    if (b.IsNull()) {
      result = 1;
      return true;
    }
  }
  auto text = [&](const Value& v) {
    if (v.type == OT_STRING || v.IsNumeric()) return ToUtf8(ToStringRaw(v));
    return std::string(TypeName(v.type));
  };
  return ThrowF("comparsion between '%s' and '%s'", text(a).c_str(), text(b).c_str());
}

// Integer math runs in uint32_t so overflow wraps without undefined behaviour: 0x7fffffff + 1
// gives -2147483648.
bool VM::Arith(OpCode op, const Value& a, const Value& b, Value& out) {
  if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
    uint32_t x = uint32_t(a.i), y = uint32_t(b.i);
    switch (op) {
      case OP_ADD: out.SetInt(int32_t(x + y)); return true;
      case OP_SUB: out.SetInt(int32_t(x - y)); return true;
      case OP_MUL: out.SetInt(int32_t(x * y)); return true;
      case OP_DIV:
      case OP_MOD:
        if (b.i == 0) return Throw(u"division by zero");
        // Dividing INT_MIN by -1 overflows in C++, so -1 is handled apart: the quotient is the
        // wrapped negation 0u - x and the remainder is 0.
        if (b.i == -1) {
          out.SetInt(op == OP_DIV ? int32_t(0u - x) : 0);
          return true;
        }
        out.SetInt(op == OP_DIV ? a.i / b.i : a.i % b.i);
        return true;
      default: break;
    }
  }
  // Mixed numbers compute in float; float division by zero yields infinity or NaN rather than an
  // error.
  if (a.IsNumeric() && b.IsNumeric()) {
    float x = a.ToFloat(), y = b.ToFloat();
    switch (op) {
      case OP_ADD: out.SetFloat(x + y); return true;
      case OP_SUB: out.SetFloat(x - y); return true;
      case OP_MUL: out.SetFloat(x * y); return true;
      case OP_DIV: out.SetFloat(x / y); return true;
      case OP_MOD: out.SetFloat(std::fmod(x, y)); return true;
      default: break;
    }
  }
  // If either side is a string, both go through ToString, which may call _tostring, and are
  // concatenated.
  if (op == OP_ADD && (a.type == OT_STRING || b.type == OT_STRING)) {
    Value sa, sb;
    if (!ToString(a, sa) || !ToString(b, sb)) return false;
    // Combined lengths above 2^28 characters are refused before any size arithmetic on bytes.
    if (size_t(sa.As<String>()->len) + size_t(sb.As<String>()->len) > (size_t(1) << 28)) {
      return Throw(u"not enough memory");
    }
    // Doubling a string needs no loop: checked here, before the copy is made.
    if (!HeapFits(size_t(sa.As<String>()->len) + size_t(sb.As<String>()->len), 2 * sizeof(SQChar)))
      return Throw(u"out of memory");
    out = Value(ss->strings.Concat(sa.As<String>()->View(), sb.As<String>()->View()));
    return true;
  }
  // Both tables have five entries indexed by op - OP_ADD, so OP_ADD through OP_MOD must stay
  // consecutive in this order.
  static const MetaMethod kMeta[] = {MT_ADD, MT_SUB, MT_MUL, MT_DIV, MT_MODULO};
  static const char kSym[] = {'+', '-', '*', '/', '%'};
  int idx = op - OP_ADD;
  if (a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA) {
    Value meta;
    if (GetMeta(a, kMeta[idx], meta)) {
      if (CallMeta(meta, a, &b, 1, out)) return true;
    }
  }
  return ThrowF("arith op %c on between '%s' and '%s'", kSym[idx], TypeName(a.type), TypeName(b.type));
}

// Tables and instances are copied, then _cloned runs on the copy with the original as its
// argument; its failure fails the clone. Arrays copy their item vector; elements are shared, not
// cloned.
bool VM::Clone(const Value& v, Value& out) {
  switch (v.type) {
    case OT_TABLE: {
      Value t(v.As<Table>()->Clone());
      Value meta;
      if (GetMeta(t, MT_CLONED, meta)) {
        Value r;
        if (!CallMeta(meta, t, &v, 1, r)) return false;
      }
      out = t;
      return true;
    }
    case OT_ARRAY: {
      Array* a = new Array();
      Value r(a);
      a->items = v.As<Array>()->items;
      out = r;
      return true;
    }
    case OT_INSTANCE: {
      Instance* src = v.As<Instance>();
      Instance* i = new Instance(src->Cls());
      Value r(i);
      i->fields = src->fields;
      Value meta;
      if (GetMeta(r, MT_CLONED, meta)) {
        Value res;
        if (!CallMeta(meta, r, &v, 1, res)) return false;
      }
      out = r;
      return true;
    }
    case OT_CLASS: return Throw(u"cloning a class");
    default: return ThrowF("cloning a %s", TypeName(v.type));
  }
}

// The closure gets only its prototype here; env, defaults and outers are left as constructed.
Value VM::MakeClosure(FuncProto* p) {
  Closure* c = new Closure();
  Value v(c);
  c->proto = Value(p);
  return v;
}

// fn must be a script or native closure. The env is held as a weak reference; when it is not one,
// the result is null.
Value VM::ClosureEnv(const Value& fn) {
  const Value& env = fn.type == OT_CLOSURE ? fn.As<Closure>()->env : fn.As<NativeClosure>()->env;
  if (env.type == OT_WEAKREF) return env.As<WeakRef>()->Get();
  return Value();
}

// The base must be a class. After inheriting and taking attrs, the base's _inherited is called
// with the new class as `this` and the attributes (or null); CreateClass returns true whatever
// that call does.
bool VM::CreateClass(const Value* base, const Value* attrs, Value& out) {
  if (base && base->type != OT_CLASS) return ThrowF("trying to inherit from a %s", TypeName(base->type));
  Class* c = new Class();
  Value cv(c);
  if (base) {
    Class* b = base->As<Class>();
    c->InheritFrom(b);
  }
  if (attrs) c->attrs = *attrs;
  if (base) {
    const Value& inh = base->As<Class>()->metas[MT_INHERITED];
    if (!inh.IsNull()) {
      Value r;
      Value a = attrs ? *attrs : Value();
      CallMeta(inh, cv, &a, 1, r);
    }
  }
  out = cv;
  return true;
}

bool VM::ClassMember(Class* c, const Value& key, const Value& val, const Value* attrs, bool isstatic) {
  // Construct locks a class when it is first instantiated, so members can only be added before
  // then.
  if (c->locked) return Throw(u"trying to modify a class that has already been instantiated");
  if (key.IsNull()) return Throw(u"null cannot be used as index");
  if (key.type == OT_STRING) {
    for (int m = 0; m < MT_COUNT; ++m) {
      // A string key is matched against the metamethod names by object pointer, not by content.
      // Only closures are stored as metamethods; any other value under such a name becomes an
      // ordinary member.
      if (key.o == ss->metanames[m].o && (val.type == OT_CLOSURE || val.type == OT_NATIVECLOSURE)) {
        c->metas[m] = val;
        return true;
      }
    }
  }
  // When _newmember is set it replaces member creation entirely; lasterror is cleared after it, so
  // its errors do not surface.
  const Value& nm = c->metas[MT_NEWMEMBER];
  if (!nm.IsNull()) {
    Value args[3] = {key, val, attrs ? *attrs : Value()};
    Value r;
    CallMeta(nm, Value(c), args, 3, r);
    lasterror.SetNull();
    return true;
  }
  c->NewSlot(key, val, isstatic);
  if (attrs) {
    // members maps a key to a packed index: the low bit selects methods (1) or fields (0) and the
    // rest is the position, so 5 means methods[2].
    Value* idx = c->members.Get(key);
    int32_t n = idx->i;
    ((n & 1) ? c->methods[n >> 1] : c->fields[n >> 1]).attrs = *attrs;
  }
  return true;
}

void VM::CallErrorHandler(const Value& err) {
  // Only callable handlers run; lasterror is saved and restored so the handler's own failures
  // cannot replace the original error.
  if (errorhandler.type != OT_CLOSURE && errorhandler.type != OT_NATIVECLOSURE) return;
  Value h = errorhandler;
  Value r;
  Value saved = lasterror;
  CallValue(h, root, &err, 1, r, false);
  lasterror = saved;
}

// The hook is cleared while it runs, so code it calls does not re-enter it. Restoring h afterwards
// also overwrites any hook installed during the call.
void VM::CallDebugHook(int type, const Value& src, int32_t line, const Value& name) {
  Value h = debughook;
  debughook.SetNull();
  Value args[4] = {Value::Int(type), src, Value::Int(line), name};
  Value r;
  CallValue(h, root, args, 4, r, false);
  debughook = h;
}

// Pushes function, `this` and arguments at sp. Call leaves the result in slot, which is moved out
// before popping back; on failure Call has already popped to slot.
bool VM::CallValue(const Value& f, const Value& self, const Value* args, int32_t nargs, Value& ret, bool raiseerror) {
  int32_t slot = sp;
  // Arguments from an array (acall) can be more than the stack holds.
  if (nargs > kMaxStack - sp - 2) return Throw(u"stack overflow");
  // The bound is written as a subtraction so that a huge nargs cannot overflow sp + nargs + 2.
  Reserve(nargs + 2);
  Push(f);
  Push(self);
  for (int32_t i = 0; i < nargs; ++i) Push(args[i]);
  if (!Call(slot, nargs, raiseerror)) return false;
  ret = std::move(stack[slot]);
  Pop(sp - slot);
  return true;
}

// nparams counts `this`. A positive nparamscheck demands that exact count; a negative one is a
// minimum, so -3 means at least three; zero skips the check.
bool VM::CallNative(NativeClosure* nc, int32_t funcslot, int32_t nargs, bool& suspended) {
  suspended = false;
  int32_t nparams = nargs + 1;
  if (nc->nparamscheck > 0 && nc->nparamscheck != nparams) return Throw(u"wrong number of parameters");
  if (nc->nparamscheck < 0 && nparams < -nc->nparamscheck) return Throw(u"wrong number of parameters");
  // Each typecheck entry is a bit mask of allowed types for one parameter; -1 accepts anything.
  for (size_t i = 0; i < nc->typecheck.size() && int32_t(i) < nparams; ++i) {
    int32_t mask = nc->typecheck[i];
    if (mask == -1) continue;
    const Value& a = stack[funcslot + 1 + int32_t(i)];
    if (!(_RAW_TYPE(a.type) & mask)) {
      std::string exp;
      // Builds the expected list from the mask bits, for example "integer|float".
      static const SQObjectType kTypes[] = {OT_NULL, OT_INTEGER, OT_FLOAT, OT_BOOL, OT_STRING, OT_TABLE,
                                            OT_ARRAY, OT_USERDATA, OT_CLOSURE, OT_NATIVECLOSURE,
                                            OT_GENERATOR, OT_USERPOINTER, OT_THREAD, OT_FUNCPROTO,
                                            OT_CLASS, OT_INSTANCE, OT_WEAKREF};
      for (SQObjectType t : kTypes) {
        if (mask & _RAW_TYPE(t)) {
          if (!exp.empty()) exp += "|";
          exp += TypeName(t);
        }
      }
      return ThrowF("parameter %d has an invalid type '%s' ; expected: '%s'", int(i), TypeName(a.type), exp.c_str());
    }
  }
  // Both this VM's native depth and the thread-wide nesting count are bounded.
  if (nativedepth >= kMaxNativeDepth || g_nesting >= kMaxNativeDepth) return Throw(u"Native stack overflow");
  // A weakly held environment replaces the `this` slot.
  if (nc->env.type == OT_WEAKREF) stack[funcslot + 1] = ClosureEnv(Value(nc));
  // The outers are pushed above the arguments; the extra 20 slots are room for the native's own
  // pushes.
  Reserve(int32_t(nc->outers.size()) + 20);
  for (Value& o : nc->outers) stack[sp++] = o;
  Frame fr;
  fr.func = nc;
  fr.base = funcslot + 1;
  // A frame without a closure makes ApiBase resolve indices from fr.base while the native runs.
  frames.push_back(std::move(fr));
  ++nativedepth;
  SQInteger r;
  try {
    NestGuard guard;
    r = nc->fn(reinterpret_cast<HSQUIRRELVM>(this));
  } catch (const std::bad_alloc&) {
    r = SQ_ERROR;
    lasterror = Str("not enough memory");
  }
  --nativedepth;
  frames.pop_back();
  // A negative result is either a suspension, where the top value becomes the call's value and
  // suspended is set, or an error.
  if (r < 0) {
    if (suspending) {
      Value sv = sp > funcslot + 1 ? stack[sp - 1] : Value();
      while (sp > funcslot + 1) stack[--sp].SetNull();
      stack[funcslot] = std::move(sv);
      suspended = true;
      return true;
    }
    return false;
  }
  Value result;
  // A positive result returns the top of stack; zero returns null. Every slot above funcslot is
  // nulled either way.
  if (r > 0 && sp > funcslot + 1) result = stack[sp - 1];
  while (sp > funcslot + 1) stack[--sp].SetNull();
  stack[funcslot] = std::move(result);
  return true;
}

// Locking first means the constructor cannot add members. The instance is passed as `this`, the
// constructor's return value is discarded, and the instance ends in funcslot. Without a
// constructor the arguments are simply dropped.
bool VM::Construct(Class* c, int32_t funcslot, int32_t nargs) {
  c->locked = true;
  Instance* inst = new Instance(c);
  Value iv(inst);
  Value ctor;
  if (c->Get(ss->s_constructor, ctor)) {
    stack[funcslot] = ctor;
    stack[funcslot + 1] = iv;
    if (!Call(funcslot, nargs, false)) return false;
  } else {
    while (sp > funcslot + 1) stack[--sp].SetNull();
  }
  stack[funcslot] = iv;
  return true;
}

// Prepares a call. For script closures a frame is pushed (native_done false);
// everything else completes here.
bool VM::StartCall(int32_t funcslot, int32_t nargs, bool& native_done) {
  native_done = true;
  // Copied by value because stack[funcslot] and stack[funcslot + 1] may be overwritten below.
  Value f = stack[funcslot];
  switch (f.type) {
    case OT_CLOSURE: {
      Closure* c = f.As<Closure>();
      FuncProto* p = c->Proto();
      int32_t nparams = nargs + 1;
      Value vargs;
      // Arguments beyond the declared ones move into an array: with p->nparams 2 and 3 arguments,
      // nparams is 4 and 2 values go to vargs.
      if (p->varargs) {
        if (nparams < p->nparams) return Throw(u"wrong number of parameters");
        int32_t extra = nparams - p->nparams;
        Array* a = new Array();
        vargs = Value(a);
        for (int32_t i = 0; i < extra; ++i) a->items.push_back(std::move(stack[sp - extra + i]));
        sp -= extra;
      } else if (nparams != p->nparams) {
        // Missing parameters take the last defaults: ndefaults 3 and missing 1 pushes defaults[2].
        // Extra arguments without varargs are an error.
        int32_t missing = p->nparams - nparams;
        if (missing > 0 && missing <= p->ndefaults) {
          Reserve(missing);
          for (int32_t i = p->ndefaults - missing; i < p->ndefaults; ++i) stack[sp++] = c->defaults[size_t(i)];
        } else {
          return Throw(u"wrong number of parameters");
        }
      }
      // The frame needs stacksize slots plus 8 spare above its base; the kMaxStack check comes
      // before Grow.
      if (funcslot + 1 + p->stacksize + 8 > kMaxStack) return Throw(u"stack overflow");
      // A host's own call may always start, so it can release what a script holds.
      if (!frames.empty() && !Checkpoint()) return false;
      if (funcslot + 1 + p->stacksize + 8 > stackcap) Grow(funcslot + 1 + p->stacksize + 8);
      if (c->env.type == OT_WEAKREF) stack[funcslot + 1] = ClosureEnv(f);
      // A generator does not run yet: the arguments move into its own stack and the call's value
      // is the generator itself.
      if (p->generator) {
        Generator* g = new Generator();
        Value gv(g);
        g->closure = f;
        g->vargs = vargs;
        g->pc = p->code.data();
        for (int32_t i = funcslot + 1; i < sp; ++i) g->stack.push_back(std::move(stack[i]));
        g->Account();
        while (sp > funcslot + 1) stack[--sp].SetNull();
        stack[funcslot] = gv;
        return true;
      }
      Frame fr;
      fr.func = c;
      fr.closure = c;
      fr.pc = p->code.data();
      fr.base = funcslot + 1;
      fr.vargs = std::move(vargs);
      frames.push_back(std::move(fr));
      native_done = false;
      // The call hook fires after the frame is pushed, with the function's first line.
      if (debughook.type != OT_NULL) CallDebugHook('c', p->source, p->LineAt(0), p->name);
      return true;
    }
    case OT_NATIVECLOSURE: {
      bool suspended;
      return CallNative(f.As<NativeClosure>(), funcslot, nargs, suspended);
    }
    case OT_CLASS: return Construct(f.As<Class>(), funcslot, nargs);
    case OT_INSTANCE:
    case OT_TABLE:
    case OT_USERDATA: {
      Value meta;
      if (GetMeta(f, MT_CALL, meta)) {
        // _call receives the original `this` as its first argument.
        Value self = f;
        Reserve(1);
        for (int32_t i = sp; i > funcslot + 1; --i) stack[i] = std::move(stack[i - 1]);
        ++sp;
        stack[funcslot] = meta;
        stack[funcslot + 1] = self;
        // A failing _call is reported as a failed call; this message overwrites the metamethod's
        // own error.
        if (Call(funcslot, nargs + 1, false)) return true;
        return ThrowF("attempt to call '%s'", TypeName(self.type));
      }
      [[fallthrough]];
    }
    default:
      return ThrowF("attempt to call '%s'", TypeName(f.type));
  }
}

// Runs a call to completion. On failure every slot from funcslot up is cleared, including the
// function.
bool VM::Call(int32_t funcslot, int32_t nargs, bool raiseerror) {
  bool done;
  if (!StartCall(funcslot, nargs, done)) {
    while (sp > funcslot) stack[--sp].SetNull();
    return false;
  }
  if (done) return true;
  // Marks where the nested Execute must stop and return to this caller.
  frames.back().boundary = true;
  // The frame is already pushed, so it is removed before reporting the overflow.
  if (g_nesting >= kMaxNativeDepth) {
    frames.pop_back();
    while (sp > funcslot) stack[--sp].SetNull();
    return Throw(u"Native stack overflow");
  }
  NestGuard guard;
  return Execute(int32_t(frames.size()) - 1, raiseerror);
}

// Rebuilds the generator's frame above sp with the closure at slot; keep holds a reference to g
// while it runs.
bool VM::Resume(Generator* g, Value& out) {
  if (g->state == GEN_DEAD) return Throw(u"resuming dead generator");
  if (g->state == GEN_RUNNING) return Throw(u"resuming active generator");
  Value keep(g);
  int32_t slot = sp;
  Reserve(int32_t(g->stack.size()) + g->closure.As<Closure>()->Proto()->stacksize + 16);
  stack[sp++] = g->closure;
  for (Value& v : g->stack) stack[sp++] = std::move(v);
  g->stack.clear();
  Frame fr;
  fr.func = g->closure.o;
  fr.closure = g->closure.As<Closure>();
  fr.pc = g->pc;
  fr.base = slot + 1;
  fr.vargs = g->vargs;
  fr.gen = g;
  fr.boundary = true;
  int32_t fi = int32_t(frames.size());
  // Saved traps store sp relative to the frame base and are rebased here: a saved sp of 3 with
  // base 100 becomes 103.
  for (Trap t : g->traps) {
    t.frame = fi;
    t.sp += fr.base;
    traps.push_back(t);
    ++fr.ntraps;
  }
  g->traps.clear();
  frames.push_back(std::move(fr));
  g->state = GEN_RUNNING;
  // The saved stack has already been moved out, so the generator cannot resume later and is marked
  // dead.
  if (g_nesting >= kMaxNativeDepth) {
    g->state = GEN_DEAD;
    frames.pop_back();
    while (sp > slot) stack[--sp].SetNull();
    return Throw(u"Native stack overflow");
  }
  NestGuard guard;
  // Any error ends the generator for good.
  if (!Execute(fi, false)) {
    g->state = GEN_DEAD;
    return false;
  }
  // Execute leaves the yielded or returned value in slot.
  out = std::move(stack[slot]);
  Pop(sp - slot);
  return true;
}

}  // namespace sq
