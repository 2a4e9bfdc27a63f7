// The interpreter loop.
#include "vm.h"

#include "stack_use.h"

#include <cmath>

namespace sq {

namespace {

// Applies a bitwise operator to two integers and reports a thrown error as false, as the other
// helpers called from Execute do. The work is done on uint32_t so that wrapping is defined. Shift
// counts are masked with 31, so a count of 33 shifts by 1. OP_SHR shifts the signed value and
// keeps the sign, so -8 >> 1 gives -4. The default case is the unsigned shift, so -8 shifted by 28
// gives 15.
bool BitOp(VM* vm, OpCode op, const Value& a, const Value& b, Value& out) {
  if (a.type != OT_INTEGER || b.type != OT_INTEGER) {
    return vm->ThrowF("bitwise op between '%s' and '%s'", TypeName(a.type), TypeName(b.type));
  }
  uint32_t x = uint32_t(a.i), y = uint32_t(b.i);
  switch (op) {
    case OP_BAND: out.SetInt(int32_t(x & y)); break;
    case OP_BOR: out.SetInt(int32_t(x | y)); break;
    case OP_BXOR: out.SetInt(int32_t(x ^ y)); break;
    case OP_SHL: out.SetInt(int32_t(x << (y & 31))); break;
    case OP_SHR: out.SetInt(a.i >> (y & 31)); break;
    default: out.SetInt(int32_t(x >> (y & 31))); break;
  }
  return true;
}

// The member an interned name selects: a field of the instance or a method of
// its class; null when the class has no such member.
inline Value* MemberSlot(Instance* inst, Obj* key, bool& isfield) {
  Class* c = inst->Cls();
  // The members table maps a name to an integer index. An even index selects a field and an odd
  // one a method, and the slot number is the index shifted right by one. So 4 gives field 2 and 5
  // gives method 2.
  Value* idx = c->members.GetStr(key);
  if (!idx) return nullptr;
  const int32_t n = idx->i;
  isfield = !(n & 1);
  return isfield ? &inst->fields[size_t(n >> 1)] : &c->methods[size_t(n >> 1)].val;
}

// The default delegate a method call on a value of this type looks in before
// any other lookup, or -1.
inline int CallDelegate(SQObjectType t) {
  switch (t) {
    case OT_ARRAY: return DD_ARRAY;
    case OT_STRING: return DD_STRING;
    case OT_INTEGER:
    case OT_FLOAT: return DD_NUMBER;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: return DD_FUNCTION;
    default: return -1;
  }
}

// Pushes a copy onto a slot above the top, which never holds a counted value.
inline void PushCopy(Value& dst, const Value& src) {
  // The type and bits are copied raw and only one reference is added; nothing held by dst is
  // released. This is correct only because slots at or above sp are always nulled when they are
  // popped.
  dst.type = src.type;
  dst.raw = src.raw;
  if (ISREFCOUNTED(src.type)) ++src.o->refs;
}

}  // namespace

bool VM::Foreach(int32_t creg, bool& done) {
  // The loop uses four consecutive registers from creg: the container, the position, the key slot
  // and the value slot. The position is rewritten on each step so that the next call carries on
  // from there.
  Frame& f = frames.back();
  Value* b = &stack[f.base];
  // The container is copied rather than referenced, so it stays valid while the generator and
  // metamethod cases below run script code.
  Value cont = b[creg];
  Value& iter = b[creg + 1];
  done = false;
  // The position of a built-in container is null or a count; code loaded from
  // a compiled file may have stored anything there.
  const bool builtin = cont.type != OT_INSTANCE && cont.type != OT_USERDATA;
  if (builtin && !iter.IsNull() && (iter.type != OT_INTEGER || iter.i < 0)) return Throw(u"invalid bytecode");
  switch (cont.type) {
    case OT_TABLE: {
      Table* t = cont.As<Table>();
      // Next(i) returns the index of a live entry at or after i, or a negative number when none is
      // left. Storing i + 1 makes the next call start just past the entry returned now.
      int32_t i = t->Next(iter.IsNull() ? 0 : iter.i);
      if (i < 0) {
        done = true;
        return true;
      }
      b[creg + 2] = t->entries[size_t(i)].key;
      b[creg + 3] = Deref(t->entries[size_t(i)].val);
      iter.SetInt(i + 1);
      return true;
    }
    case OT_ARRAY: {
      Array* a = cont.As<Array>();
      int32_t i = iter.IsNull() ? 0 : iter.i;
      // The position is a plain item index, so an array that shrinks while it is being iterated
      // ends the loop early instead of reading past the end.
      if (i >= int32_t(a->items.size())) {
        done = true;
        return true;
      }
      b[creg + 2].SetInt(i);
      b[creg + 3] = Deref(a->items[size_t(i)]);
      iter.SetInt(i + 1);
      return true;
    }
    case OT_STRING: {
      String* s = cont.As<String>();
      int32_t i = iter.IsNull() ? 0 : iter.i;
      if (i >= s->len) {
        done = true;
        return true;
      }
      b[creg + 2].SetInt(i);
      // A string yields the position as its key and the character code at that position as its
      // value.
      b[creg + 3].SetInt(s->data[i]);
      iter.SetInt(i + 1);
      return true;
    }
    case OT_CLASS: {
      Class* c = cont.As<Class>();
      int32_t i = c->members.Next(iter.IsNull() ? 0 : iter.i);
      if (i < 0) {
        done = true;
        return true;
      }
      Value k = c->members.entries[size_t(i)].key, v;
      // A member's value is fetched through the class rather than read from the raw entry, because
      // the entry itself only holds a field or method index.
      c->Get(k, v);
      b[creg + 2] = k;
      b[creg + 3] = v;
      iter.SetInt(i + 1);
      return true;
    }
    case OT_GENERATOR: {
      Generator* g = cont.As<Generator>();
      if (g->state == GEN_DEAD) {
        done = true;
        return true;
      }
      Value out;
      // A generator has no natural key, so the position counter is what numbers its results,
      // starting from 0.
      int32_t i = iter.IsNull() ? 0 : iter.i;
      // Resume runs the generator's code, and that code can change the stack. This is why the base
      // is fetched again below instead of writing through b.
      if (!Resume(g, out)) return false;
      if (g->state == GEN_DEAD) {
        done = true;
        return true;
      }
      Value* b2 = &stack[frames.back().base];
      b2[creg + 2].SetInt(i);
      b2[creg + 3] = out;
      b2[creg + 1].SetInt(i + 1);
      return true;
    }
    case OT_INSTANCE:
    case OT_USERDATA: {
      Value meta;
      // An instance or userdata must supply _nexti. It is called with the previous key, which is
      // null on the first step, and it returns the next key, or null to end the loop.
      if (!GetMeta(cont, MT_NEXTI, meta)) return Throw(u"_nexti failed");
      Value it = iter, next;
      if (!CallMeta(meta, cont, &it, 1, next)) return Throw(u"_nexti failed");
      if (next.IsNull()) {
        done = true;
        return true;
      }
      Value val;
      if (!Get(cont, next, val)) return false;
      Value* b2 = &stack[frames.back().base];
      // The key returned by _nexti is both the new position and the key handed to the loop body.
      // The value comes from an ordinary Get, so _get metamethods apply to it.
      b2[creg + 1] = next;
      b2[creg + 2] = next;
      b2[creg + 3] = val;
      return true;
    }
    default: return ThrowF("cannot iterate %s", TypeName(cont.type));
  }
}

// Runs frames from the current top of the frame stack until a frame marked as a boundary returns,
// a generator yields, a call suspends the thread, or an error escapes every trap belonging to
// frames at or above entry. On failure the error is left in lasterror and false is returned.
bool VM::Execute(int32_t entry, bool raiseerror) {
  // Every return path below decrements execdepth again, so it counts how many Execute calls are
  // nested on the native stack.
  ++execdepth;
  // The top of the stack lives in a register here; the member is brought up to
  // date before anything else may read the stack (SAVEPC) and re-read after.
  int32_t sp = this->sp;
  Frame* f;
  Value* base;
  const Value* consts;
  const Instr* pc;
  // Threaded dispatch: one indirect jump per instruction, no range check (the
  // compiler and the loader only make known operations). Loaded functions go
  // through a table whose every entry first checks the instruction's stack use.
#define SQ_OP_LABEL(name) &&do_##name,
#define SQ_OP_CHECK(name) &&check_stack,
  // Both tables are built from the same opcode list, so the entry at each opcode index lines up
  // with that operation's label.
  static void* const kOps[OP_COUNT] = {SQ_OPCODES(SQ_OP_LABEL)};
  static void* const kChecked[OP_COUNT] = {SQ_OPCODES(SQ_OP_CHECK)};
#undef SQ_OP_LABEL
#undef SQ_OP_CHECK
  // The dispatch table is chosen per function prototype by RELOAD. Functions flagged checkstack
  // send every instruction through check_stack first.
  void* const* dispatch;
// RELOAD must follow anything that may run script code or native calls: frames can be pushed or
// popped and the stack can change, which would leave f, base, consts and pc stale.
#define RELOAD()                                                       \
  do {                                                                 \
    f = &frames.back();                                                \
    base = &stack[size_t(f->base)];                                    \
    consts = f->closure->Proto()->consts.data();                       \
    dispatch = f->closure->Proto()->checkstack ? kChecked : kOps;      \
    pc = f->pc;                                                        \
    sp = this->sp;                                                     \
  } while (0)
#define SYNCSP() (this->sp = sp)
// SAVEPC gives the frame its current pc for error lines and debug hooks, and publishes sp before a
// callee reads or grows the stack.
#define SAVEPC() (f->pc = pc, SYNCSP())
#define POP(n)                                                    \
  do {                                                            \
    for (int32_t k_ = (n); k_ > 0; --k_) stack[size_t(--sp)].SetNull(); \
  } while (0)
// Clears the stack down to `level`.
#define DROP_TO(level)                                               \
  do {                                                               \
    while (sp > (level)) stack[size_t(--sp)].SetNull();              \
  } while (0)
#define TOP(n) stack[size_t(sp - (n))]
// Called after an operation that has already set lasterror and returned false. The pc is saved
// first so that the error points at this instruction.
#define THROW_IF(cond) \
  do {                 \
    if (cond) {        \
      SAVEPC();        \
      goto exception;  \
    }                  \
  } while (0)

  // Each instruction ends by jumping straight to the next one's code. A
  // computed goto runs no destructors, so an instruction that has made
  // locals of its own ends with LEAVE(), a plain goto back to the dispatch.
#define NEXT()               \
  do {                       \
    in = *pc++;              \
    goto* dispatch[in.op];   \
  } while (0)
#define LEAVE() goto next_instruction

  RELOAD();
  Instr in;
  for (;;) {
  next_instruction:
    in = *pc++;
    goto* dispatch[in.op];
  check_stack:
    // The depth of the operand stack is measured from the frame base and checked against the
    // prototype's declared stack size and the frame's trap count before the instruction runs.
    if (!StackFits(in, consts, sp - f->base, f->closure->Proto()->stacksize, f->ntraps)) {
      SAVEPC();
      Throw(u"invalid bytecode");
      goto exception;
    }
    // Once the check passes, control jumps to the real code for the same opcode through the
    // unchecked table.
    goto* kOps[in.op];
    // Entered only through the labels: the cases name each instruction's code.
    switch (in.op) {
      case OP_LOADNULL: do_LOADNULL: stack[size_t(sp++)].SetNull(); NEXT();
      case OP_LOADTRUE: do_LOADTRUE: stack[size_t(sp)] = Value::Bool(true); ++sp; NEXT();
      case OP_LOADFALSE: do_LOADFALSE: stack[size_t(sp)] = Value::Bool(false); ++sp; NEXT();
      case OP_LOADINT: do_LOADINT: stack[size_t(sp++)].SetInt(in.arg); NEXT();
      case OP_LOADCONST: do_LOADCONST: PushCopy(stack[size_t(sp++)], consts[in.arg]); NEXT();
      case OP_LOADLOCAL: do_LOADLOCAL: PushCopy(stack[size_t(sp++)], base[in.arg]); NEXT();
      // STORELOCAL leaves the value on the stack for the expression's result. STORELOCALPOP moves
      // it out and lowers sp instead of nulling the slot.
      case OP_STORELOCAL: do_STORELOCAL: base[in.arg] = TOP(1); NEXT();
      case OP_STORELOCALPOP: do_STORELOCALPOP: base[in.arg] = std::move(TOP(1)); --sp; NEXT();
      case OP_LOADOUTER: do_LOADOUTER: stack[size_t(sp)] = f->closure->outers[size_t(in.arg)]; ++sp; NEXT();
      case OP_LOADROOT: do_LOADROOT: stack[size_t(sp)] = root; ++sp; NEXT();
      case OP_PUSHTHIS: do_PUSHTHIS: PushCopy(stack[size_t(sp++)], base[0]); NEXT();
      case OP_GETNAME: do_GETNAME: {
        // The low 30 bits of the argument index the name constant. Bit 30 asks that the default
        // delegate of this's type be searched when the raw lookup fails.
        const Value& key = consts[in.arg & 0x3fffffff];
        bool isfield;
        const Value* v = base[0].type == OT_TABLE      ? base[0].As<Table>()->GetStr(key.o)
                         : base[0].type == OT_INSTANCE ? MemberSlot(base[0].As<Instance>(), key.o, isfield)
                                                       : nullptr;
        // A weak reference found in a slot takes the slow path, so the general lookup decides what
        // it yields rather than the raw weakref being pushed.
        if (v && v->type != OT_WEAKREF) {
          PushCopy(stack[size_t(sp++)], *v);
          NEXT();
        }
        Value out;
        SAVEPC();
        // The lookup order after the raw get fails is: the default delegate (when asked for),
        // this's _get, the root table's raw slots, then the root's _get. The first success wins.
        if (!RawGetNoThrow(base[0], key, out)) {
          Value meta;
          bool found = false;
          if (in.arg & 0x40000000) {
            Value dd = DefaultDelegate(base[0]);
            if (dd.type == OT_TABLE) {
              if (Value* m = dd.As<Table>()->Get(key)) {
                out = *m;
                found = true;
              }
            }
          }
          // When this is the root table, its _get has already been tried above, so the last step
          // is skipped rather than calling it twice.
          const bool thisisroot = base[0].type == root.type && base[0].raw == root.raw;
          if (!found && (base[0].type == OT_TABLE || base[0].type == OT_INSTANCE) && GetMeta(base[0], MT_GET, meta)) {
            Value self = base[0], k = key;
            found = CallMeta(meta, self, &k, 1, out);
            RELOAD();
          }
          if (!found) found = RawGetNoThrow(root, key, out);
          // Globals the root table only serves through its delegate's `_get`.
          if (!found && !thisisroot && GetMeta(root, MT_GET, meta)) {
            Value self = root, k = key;
            found = CallMeta(meta, self, &k, 1, out);
            RELOAD();
          }
          if (!found) {
            ThrowF("the index '%s' does not exist", ToUtf8(KeyText(key)).c_str());
            goto exception;
          }
        }
        stack[size_t(sp++)] = std::move(out);
        LEAVE();
      }
      case OP_SETNAME: do_SETNAME: {
        const Value& key = consts[in.arg];
        bool isfield = true;
        Value* v = base[0].type == OT_TABLE      ? base[0].As<Table>()->GetStr(key.o)
                   : base[0].type == OT_INSTANCE ? MemberSlot(base[0].As<Instance>(), key.o, isfield)
                                                 : nullptr;
        // Only fields are written in place. A method slot, or a name that is missing, goes through
        // Set so that class rules and metamethods apply.
        if (v && isfield) {
          *v = TOP(1);
          NEXT();
        }
        SAVEPC();
        Value self = base[0];
        Value val = TOP(1);
        Value tmp;
        bool ok;
        // A name `this` lacks is the root table's, set as any table slot is, so
        // a `_set` of the root's delegate sees names the root does not hold.
        ok = Set(RawGetNoThrow(self, key, tmp) ? self : root, key, val);
        RELOAD();
        THROW_IF(!ok);
        LEAVE();
      }
      case OP_GET: do_GET: {
        Value& obj = TOP(2);
        const Value& key = TOP(1);
        if (obj.type == OT_ARRAY && key.type == OT_INTEGER) {
          ValueVector& items = obj.As<Array>()->items;
          // The unsigned cast makes a negative index fail the bounds test: -1 becomes 4294967295.
          // Such an index falls through to Get, which reports the error.
          if (uint32_t(key.i) < items.size() && items[size_t(key.i)].type != OT_WEAKREF) {
            // The value is copied into a temporary before obj is overwritten. Overwriting obj
            // drops the stack's reference to the array, and that could free the items being read.
            obj = Value(items[size_t(key.i)]);
            --sp;
            NEXT();
          }
        } else if (obj.type == OT_TABLE && key.type == OT_STRING) {
          if (Value* v = obj.As<Table>()->GetStr(key.o)) {
            if (v->type != OT_WEAKREF) {
              obj = Value(*v);
              TOP(1).SetNull();
              --sp;
              NEXT();
            }
          }
        }
        SAVEPC();
        Value out;
        bool ok = Get(TOP(2), TOP(1), out);
        RELOAD();
        THROW_IF(!ok);
        TOP(2) = std::move(out);
        TOP(1).SetNull();
        --sp;
        LEAVE();
      }
      case OP_GETK: do_GETK: {
        Value& obj = TOP(1);
        const Value& key = consts[in.arg];
        // A constant key that is not a string gets no fast path and goes straight to the general
        // Get.
        if (key.type != OT_STRING) {
        } else if (obj.type == OT_TABLE) {
          if (Value* v = obj.As<Table>()->GetStr(key.o)) {
            if (v->type != OT_WEAKREF) {
              obj = *v;
              NEXT();
            }
          }
        } else if (obj.type == OT_INSTANCE) {
          Instance* inst = obj.As<Instance>();
          if (Value* idx = inst->Cls()->members.GetStr(key.o)) {
            int32_t n = idx->i;
            // The members index uses the same even-field and odd-method encoding that MemberSlot
            // decodes.
            const Value& v = (n & 1) ? inst->Cls()->methods[size_t(n >> 1)].val : inst->fields[size_t(n >> 1)];
            if (v.type != OT_WEAKREF) {
              obj = Value(v);
              NEXT();
            }
          }
        }
        SAVEPC();
        Value out;
        bool ok = Get(obj, key, out);
        RELOAD();
        THROW_IF(!ok);
        TOP(1) = std::move(out);
        LEAVE();
      }
      case OP_PREPCALLK: do_PREPCALLK: {
        Value& obj = TOP(1);
        const Value& key = consts[in.arg];
        if (key.type == OT_STRING) {
          const Value* method = nullptr;
          bool isfield;
          if (obj.type == OT_INSTANCE) {
            method = MemberSlot(obj.As<Instance>(), key.o, isfield);
          } else if (const int dd = CallDelegate(obj.type); dd >= 0) {
            method = ss->delegates[dd].As<Table>()->GetStr(key.o);
          }
          if (method) {
            // the receiver moves up to be `this`; the method takes its slot
            Value& self = stack[size_t(sp)];
            // The receiver's bits are moved up to sp and the old slot is marked null without
            // touching the reference count, so ownership simply changes slot. The old slot then
            // receives the method, which gives the function, this layout that OP_CALL expects.
            self.type = obj.type;
            self.raw = obj.raw;
            obj.type = OT_NULL;
            // `x.len()` and the like: a built-in called at once without arguments
            // runs here, and its call instruction is passed over.
            if (pc->op == OP_CALL && pc->arg == 0 && method->type == OT_NATIVECLOSURE) {
              FastNative fast = method->As<NativeClosure>()->fast;
              // A fast native writes its result into the slot just below its arguments, which here
              // is the slot that held the receiver. The ++pc passes over the following OP_CALL, so
              // the result is left exactly where that call would have put it.
              if (fast && fast(&self, 1)) {
                self.SetNull();
                ++pc;
                NEXT();
              }
            }
            PushCopy(obj, *method);
            ++sp;
            NEXT();
          }
        }
        SAVEPC();
        Value out;
        bool ok = Get(obj, key, out, true);
        RELOAD();
        THROW_IF(!ok);
        Value member;
        // When the receiver is a class and the key is one of its members, the call's this becomes
        // the caller's own this rather than the class. Otherwise the receiver itself is passed as
        // this.
        if (obj.type == OT_CLASS && obj.As<Class>()->Get(key, member)) stack[size_t(sp)] = base[0];
        else stack[size_t(sp)] = obj;
        ++sp;
        TOP(2) = std::move(out);
        LEAVE();
      }
      case OP_LOADLOCALI: do_LOADLOCALI:
        // Pushes a local followed by an integer constant taken from arg.
        PushCopy(stack[size_t(sp)], base[in.a]);
        stack[size_t(sp + 1)].SetInt(in.arg);
        sp += 2;
        NEXT();
      case OP_ARITHI: do_ARITHI: {
        Value& a = TOP(1);
        if (a.type == OT_INTEGER) {
          uint32_t x = uint32_t(a.i), y = uint32_t(in.arg);
          bool done = true;
          // in.a carries the binary operator and in.arg the integer right operand. Sums and
          // products wrap through uint32_t, so 2147483647 + 1 gives -2147483648.
          switch (in.a) {
            case OP_ADD: a.i = int32_t(x + y); break;
            case OP_SUB: a.i = int32_t(x - y); break;
            case OP_MUL: a.i = int32_t(x * y); break;
            case OP_BAND: a.i = int32_t(x & y); break;
            case OP_BOR: a.i = int32_t(x | y); break;
            case OP_BXOR: a.i = int32_t(x ^ y); break;
            case OP_SHL: a.i = int32_t(x << (y & 31)); break;
            case OP_SHR: a.i = a.i >> (y & 31); break;
            case OP_USHR: a.i = int32_t(x >> (y & 31)); break;
            default:
              // Division and modulo are inlined only when the divisor is positive, so zero and
              // negative divisors, including INT_MIN / -1, are left to Arith. For example 7 / 2
              // gives 3 and -7 % 3 gives -1, following C++ truncation.
              if (in.arg > 0) a.i = in.a == OP_DIV ? a.i / in.arg : a.i % in.arg;
              else done = false;
          }
          if (done) NEXT();
        }
        SAVEPC();
        Value lhs = a, out;
        Value rhs = Value::Int(in.arg);
        // Opcodes up to OP_MOD are arithmetic and go to Arith. The rest are bitwise and go to
        // BitOp, which rejects a non-integer left side.
        bool ok = in.a <= OP_MOD ? Arith(OpCode(in.a), lhs, rhs, out) : BitOp(this, OpCode(in.a), lhs, rhs, out);
        RELOAD();
        THROW_IF(!ok);
        TOP(1) = std::move(out);
        LEAVE();
      }
      case OP_LOADLOCAL2: do_LOADLOCAL2:
        PushCopy(stack[size_t(sp)], base[in.a]);
        PushCopy(stack[size_t(sp + 1)], base[in.arg]);
        sp += 2;
        NEXT();
      case OP_INCLOCALPOP: do_INCLOCALPOP: {
        // The argument packs the local index shifted left by one, with the low bit giving the
        // direction. So 7 adds 1 to local 3 and 6 subtracts 1 from it.
        Value& v = base[in.arg >> 1];
        int32_t d = (in.arg & 1) ? 1 : -1;
        if (v.type == OT_INTEGER) {
          v.i = int32_t(uint32_t(v.i) + uint32_t(d));
          NEXT();
        }
        SAVEPC();
        Value old = v, out;
        bool ok = Arith(OP_ADD, old, Value::Int(d), out);
        RELOAD();
        THROW_IF(!ok);
        base[in.arg >> 1] = std::move(out);
        LEAVE();
      }
      case OP_JCMP: do_JCMP: {
        Value& a = TOP(2);
        const Value& b = TOP(1);
        // in.a holds the comparison opcode, and the kJumpIfTrue bit chooses whether the jump is
        // taken on a true or a false result.
        const unsigned cmp = in.a & ~kJumpIfTrue;
        bool r;
        if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
          switch (cmp) {
            case OP_EQ: r = a.i == b.i; break;
            case OP_NE: r = a.i != b.i; break;
            case OP_LT: r = a.i < b.i; break;
            case OP_LE: r = a.i <= b.i; break;
            case OP_GT: r = a.i > b.i; break;
            default: r = a.i >= b.i; break;
          }
        } else if (cmp == OP_EQ || cmp == OP_NE) {
          // Equality never throws, so it is decided without saving the pc. Any other mixed-type
          // ordering goes through Compare, which may call metamethods.
          r = Equal(a, b) == (cmp == OP_EQ);
        } else {
          SAVEPC();
          int c;
          bool ok = Compare(a, b, c);
          RELOAD();
          THROW_IF(!ok);
          // A Compare result of 2 makes every ordering false, including LE and GE.
          if (c == 2) r = false;
          else switch (cmp) {
            case OP_LT: r = c < 0; break;
            case OP_LE: r = c <= 0; break;
            case OP_GT: r = c > 0; break;
            default: r = c >= 0; break;
          }
        }
        POP(2);
        if (r == bool(in.a & kJumpIfTrue)) {
          // Loops test at the bottom and jump back from here.
          THROW_IF(in.arg < 0 && !Checkpoint());
          pc += in.arg;
        }
        NEXT();
      }
      case OP_SET: do_SET:
      case OP_NEWSLOT: do_NEWSLOT: {
        Value& obj = TOP(3);
        const Value& key = TOP(2);
        Value* slot = nullptr;
        // NEWSLOT always takes the general path, since it may create the key. SET writes in place
        // only to an existing in-range array item or an existing string-keyed table slot.
        if (in.op == OP_SET) {
          if (obj.type == OT_ARRAY && key.type == OT_INTEGER) {
            ValueVector& items = obj.As<Array>()->items;
            if (uint32_t(key.i) < items.size()) slot = &items[size_t(key.i)];
          } else if (obj.type == OT_TABLE && key.type == OT_STRING) {
            slot = obj.As<Table>()->GetStr(key.o);
          }
        }
        if (slot) {
          *slot = TOP(1);
        } else {
          SAVEPC();
          bool ok = in.op == OP_SET ? Set(TOP(3), TOP(2), TOP(1)) : NewSlot(TOP(3), TOP(2), TOP(1));
          RELOAD();
          THROW_IF(!ok);
        }
        // The stored value replaces the object at the lowest of the three slots, so an assignment
        // expression yields the assigned value.
        TOP(3) = std::move(TOP(1));
        POP(2);
        NEXT();
      }
      case OP_DELETE: do_DELETE: {
        SAVEPC();
        Value old;
        // The deleted value becomes the result of the expression, replacing the object.
        bool ok = Delete(TOP(2), TOP(1), old);
        RELOAD();
        THROW_IF(!ok);
        TOP(2) = std::move(old);
        POP(1);
        LEAVE();
      }
      case OP_DUP: do_DUP: stack[size_t(sp)] = TOP(1); ++sp; NEXT();
      case OP_DUP2: do_DUP2:
        stack[size_t(sp)] = TOP(2);
        stack[size_t(sp + 1)] = TOP(1);
        sp += 2;
        NEXT();
      case OP_POP: do_POP: stack[size_t(--sp)].SetNull(); NEXT();
      case OP_POPN: do_POPN: POP(in.arg); NEXT();
      case OP_ADD: do_ADD:
      case OP_SUB: do_SUB:
      case OP_MUL: do_MUL:
      case OP_DIV: do_DIV:
      case OP_MOD: do_MOD: {
        Value& a = TOP(2);
        const Value& b = TOP(1);
        if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
          uint32_t x = uint32_t(a.i), y = uint32_t(b.i);
          switch (in.op) {
            case OP_ADD: a.i = int32_t(x + y); --sp; NEXT();
            case OP_SUB: a.i = int32_t(x - y); --sp; NEXT();
            case OP_MUL: a.i = int32_t(x * y); --sp; NEXT();
            default:
              // The same rule as in ARITHI applies: only a positive divisor is handled inline, and
              // everything else, floats included, goes to Arith.
              if (b.i > 0) {
                a.i = in.op == OP_DIV ? a.i / b.i : a.i % b.i;
                --sp;
                NEXT();
              }
          }
        }
        SAVEPC();
        Value out;
        bool ok = Arith(OpCode(in.op), a, b, out);
        RELOAD();
        THROW_IF(!ok);
        TOP(2) = std::move(out);
        POP(1);
        LEAVE();
      }
      case OP_NEG: do_NEG: {
        Value& a = TOP(1);
        // Negation is done in unsigned arithmetic, so negating INT_MIN wraps back to INT_MIN.
        if (a.type == OT_INTEGER) a.i = int32_t(0u - uint32_t(a.i));
        else if (a.type == OT_FLOAT) a.f = -a.f;
        else {
          SAVEPC();
          Value meta, out;
          // Only tables, instances and userdata may supply _unm. It is called with no arguments
          // besides the operand itself.
          if ((a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA) && GetMeta(a, MT_UNM, meta)) {
            Value self = a;
            bool ok = CallMeta(meta, self, nullptr, 0, out);
            RELOAD();
            THROW_IF(!ok);
            TOP(1) = std::move(out);
          } else {
            ThrowF("attempt to negate a %s", TypeName(a.type));
            goto exception;
          }
        }
        LEAVE();
      }
      case OP_NOT: do_NOT: TOP(1) = Value::Bool(!TOP(1).Truthy()); NEXT();
      case OP_BNOT: do_BNOT: {
        Value& a = TOP(1);
        if (a.type != OT_INTEGER) {
          SAVEPC();
          ThrowF("attempt to perform a bitwise op on a %s", TypeName(a.type));
          goto exception;
        }
        a.i = ~a.i;
        NEXT();
      }
      case OP_BAND: do_BAND:
      case OP_BOR: do_BOR:
      case OP_BXOR: do_BXOR:
      case OP_SHL: do_SHL:
      case OP_SHR: do_SHR:
      case OP_USHR: do_USHR: {
        if (TOP(2).type == OT_INTEGER && TOP(1).type == OT_INTEGER) {
          uint32_t x = uint32_t(TOP(2).i), y = uint32_t(TOP(1).i);
          int32_t r;
          switch (in.op) {
            case OP_BAND: r = int32_t(x & y); break;
            case OP_BOR: r = int32_t(x | y); break;
            case OP_BXOR: r = int32_t(x ^ y); break;
            case OP_SHL: r = int32_t(x << (y & 31)); break;
            case OP_SHR: r = TOP(2).i >> (y & 31); break;
            default: r = int32_t(x >> (y & 31)); break;
          }
          TOP(2).i = r;
          --sp;
          NEXT();
        }
        Value out;
        SAVEPC();
        THROW_IF(!BitOp(this, OpCode(in.op), TOP(2), TOP(1), out));
        TOP(2) = std::move(out);
        POP(1);
        LEAVE();
      }
      case OP_EQ: do_EQ:
      case OP_NE: do_NE: {
        bool eq = Equal(TOP(2), TOP(1));
        TOP(2) = Value::Bool(in.op == OP_EQ ? eq : !eq);
        POP(1);
        NEXT();
      }
      case OP_LT: do_LT:
      case OP_LE: do_LE:
      case OP_GT: do_GT:
      case OP_GE: do_GE: {
        Value& a = TOP(2);
        const Value& b = TOP(1);
        bool r;
        if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
          switch (in.op) {
            case OP_LT: r = a.i < b.i; break;
            case OP_LE: r = a.i <= b.i; break;
            case OP_GT: r = a.i > b.i; break;
            default: r = a.i >= b.i; break;
          }
        } else {
          SAVEPC();
          int c;
          bool ok = Compare(a, b, c);
          RELOAD();
          THROW_IF(!ok);
          if (c == 2) r = false;
          else switch (in.op) {
            case OP_LT: r = c < 0; break;
            case OP_LE: r = c <= 0; break;
            case OP_GT: r = c > 0; break;
            default: r = c >= 0; break;
          }
        }
        TOP(2) = Value::Bool(r);
        POP(1);
        NEXT();
      }
      case OP_IN: do_IN: {
        Value out;
        const Value& obj = TOP(1);
        bool r = false;
        if (obj.type == OT_TABLE || obj.type == OT_ARRAY || obj.type == OT_INSTANCE || obj.type == OT_CLASS ||
            obj.type == OT_USERDATA || obj.type == OT_STRING) {
          // `in` uses only raw lookups, with no _get. Any type outside the listed ones gives false
          // rather than an error.
          r = RawGetNoThrow(obj, TOP(2), out);
        }
        TOP(2) = Value::Bool(r);
        POP(1);
        LEAVE();
      }
      case OP_INSTANCEOF: do_INSTANCEOF: {
        const Value& a = TOP(2);
        const Value& b = TOP(1);
        if (b.type != OT_CLASS || a.type != OT_INSTANCE) {
          SAVEPC();
          ThrowF("cannot apply instanceof between a %s and a %s", TypeName(b.type), TypeName(a.type));
          goto exception;
        }
        bool r = a.type == OT_INSTANCE && a.As<Instance>()->Cls()->IsSubclassOf(b.As<Class>());
        TOP(2) = Value::Bool(r);
        POP(1);
        NEXT();
      }
      case OP_TYPEOF: do_TYPEOF: {
        SAVEPC();
        Value out;
        bool ok = TypeOf(TOP(1), out);
        RELOAD();
        THROW_IF(!ok);
        TOP(1) = std::move(out);
        LEAVE();
      }
      case OP_CLONE: do_CLONE: {
        SAVEPC();
        Value out;
        bool ok = Clone(TOP(1), out);
        RELOAD();
        THROW_IF(!ok);
        TOP(1) = std::move(out);
        LEAVE();
      }
      case OP_JMP: do_JMP:
        THROW_IF(in.arg < 0 && !Checkpoint());
        pc += in.arg;
        NEXT();
      case OP_JZ: do_JZ: {
        bool t = TOP(1).Truthy();
        POP(1);
        if (!t) pc += in.arg;
        NEXT();
      }
      case OP_JNZ: do_JNZ: {
        bool t = TOP(1).Truthy();
        POP(1);
        if (t) {
          THROW_IF(in.arg < 0 && !Checkpoint());
          pc += in.arg;
        }
        NEXT();
      }
      case OP_ANDJ: do_ANDJ:
        // ANDJ and ORJ leave the operand on the stack when they jump, so it becomes the value of a
        // short-circuited && or ||.
        if (!TOP(1).Truthy()) pc += in.arg;
        NEXT();
      case OP_ORJ: do_ORJ:
        if (TOP(1).Truthy()) pc += in.arg;
        NEXT();
      case OP_LINE: do_LINE:
        if (debughook.type != OT_NULL) {
          SAVEPC();
          FuncProto* p = f->closure->Proto();
          CallDebugHook('l', p->source, in.arg, p->name);
          RELOAD();
        }
        NEXT();
      case OP_PREPCALL: do_PREPCALL: {
        SAVEPC();
        Value out;
        bool ok = Get(TOP(2), TOP(1), out, true);
        RELOAD();
        THROW_IF(!ok);
        Value member;
        if (TOP(2).type == OT_CLASS && TOP(2).As<Class>()->Get(TOP(1), member)) TOP(1) = base[0];
        else TOP(1) = TOP(2);
        TOP(2) = std::move(out);
        LEAVE();
      }
      case OP_CALL: do_CALL: {
        SAVEPC();
        // The stack holds the function, then this, then in.arg arguments. With sp at 10 and two
        // arguments, the function is in slot 6, this in 7 and the arguments in 8 and 9.
        int32_t funcslot = sp - in.arg - 2;
        const Value& fv = stack[size_t(funcslot)];
        if (fv.type == OT_CLOSURE && debughook.type == OT_NULL) {
          Closure* c = fv.As<Closure>();
          FuncProto* p = c->Proto();
          // The inline call is limited to a plain script closure whose parameter count, which
          // includes this, equals the arguments given. It must not be varargs, a generator or
          // bound to an environment, and its whole stack plus eight spare slots must fit below
          // callcap.
          if (p->nparams == in.arg + 1 && !p->varargs && !p->generator && c->env.IsNull() &&
              funcslot + 1 + p->stacksize + 8 <= callcap) {
            if (!Checkpoint()) {
              DROP_TO(funcslot);
              goto exception;
            }
            frames.emplace_back();
            Frame& nf = frames.back();
            nf.func = c;
            nf.closure = c;
            nf.pc = p->code.data();
            // The new base is the this slot, so base[0] is this inside the callee, and the
            // callee's return writes its result into the function slot.
            nf.base = funcslot + 1;
            RELOAD();
            NEXT();
          }
        }
        if (fv.type == OT_NATIVECLOSURE) {
          FastNative fast = fv.As<NativeClosure>()->fast;
          if (fast && fast(&stack[size_t(funcslot + 1)], in.arg + 1)) {
            // a call made as a statement drops its result here, passing over the pop
            const int32_t keep = pc->op == OP_POP ? 0 : 1;
            pc += 1 - keep;
            DROP_TO(funcslot + keep);
            NEXT();
          }
        }
        bool done;
        // StartCall handles every remaining kind of call. It works on this->sp, which SAVEPC has
        // just set, so the local sp is read back afterwards.
        const bool started = StartCall(funcslot, in.arg, done);
        sp = this->sp;
        if (!started) {
          DROP_TO(funcslot);
          goto exception;
        }
        // A native call may ask to suspend. Execute then returns true with the VM marked suspended
        // and records entry as the frame to resume from.
        if (suspending) {
          suspending = false;
          state = SQ_VMSTATE_SUSPENDED;
          suspendframe = entry;
          --execdepth;
          return true;
        }
        RELOAD();
        NEXT();
      }
      case OP_TAILCALL: do_TAILCALL: {
        // Only a script function takes over the frame. Anything else (a native
        // may suspend the thread), or a frame that must stay, is called as
        // usual, and the return that follows hands its result back.
        if (f->boundary || f->gen || f->ntraps > 0 || TOP(in.arg + 2).type != OT_CLOSURE) goto do_CALL;
        SAVEPC();
        int32_t funcslot = sp - in.arg - 2;
        // The callee, this and the arguments move down to start at the current function's own
        // slot. With a base of 20 and one argument, dest is 19 and three values fill slots 19 to
        // 21.
        int32_t dest = f->base - 1;
        int32_t n = in.arg + 2;
        for (int32_t i = 0; i < n; ++i) stack[size_t(dest + i)] = std::move(stack[size_t(funcslot + i)]);
        DROP_TO(dest + n);
        frames.pop_back();
        SYNCSP();
        bool done;
        const bool started = StartCall(dest, in.arg, done);
        sp = this->sp;
        if (!started) {
          DROP_TO(dest);
          // the caller's frame is gone; report from the one below
          if (int32_t(frames.size()) <= entry) {
            SYNCSP();
            --execdepth;
            return false;
          }
          SYNCSP();
          RELOAD();
          goto exception;
        }
        if (done) {
          // a generator function made its generator in `dest`: return it from the caller's caller
          sp = dest + 1;
          SYNCSP();
          if (int32_t(frames.size()) <= entry) {
            --execdepth;
            return true;
          }
        }
        RELOAD();
        LEAVE();
      }
      case OP_RETURN: do_RETURN:
      case OP_RETURNNULL: do_RETURNNULL: {
        Value result;
        if (in.op == OP_RETURN) result = std::move(TOP(1));
        if (debughook.type != OT_NULL) {
          SAVEPC();
          FuncProto* p = f->closure->Proto();
          CallDebugHook('r', p->source, Line(*f), p->name);
          RELOAD();
        }
        // The result goes into the slot just below the base, where the callee was, so the caller
        // finds it there as if a value had been pushed.
        int32_t retslot = f->base - 1;
        DROP_TO(f->base);
        stack[size_t(retslot)] = std::move(result);
        sp = retslot + 1;
        SYNCSP();
        // Traps this frame still holds are removed, and a generator running in this frame is
        // marked dead, since its function has ended.
        for (int32_t t = 0; t < f->ntraps; ++t) traps.pop_back();
        if (f->gen) f->gen->state = GEN_DEAD;
        bool boundary = f->boundary;
        frames.pop_back();
        // A boundary frame was entered by a native-side call, so its return ends this Execute
        // instead of continuing in the frame below.
        if (boundary) {
          --execdepth;
          return true;
        }
        RELOAD();
        LEAVE();
      }
      case OP_NEWTABLE: do_NEWTABLE: stack[size_t(sp)] = Value(new Table()); ++sp; NEXT();
      case OP_NEWARRAY: do_NEWARRAY: {
        Array* a = new Array();
        // The argument only reserves capacity. The items themselves are appended one at a time by
        // APPENDARRAY.
        a->items.reserve(size_t(in.arg));
        a->Account();
        stack[size_t(sp)] = Value(a);
        ++sp;
        NEXT();
      }
      case OP_APPENDARRAY: do_APPENDARRAY:
        // Code loaded from a compiled file may not have been made by our compiler.
        if (TOP(2).type != OT_ARRAY) {
          SAVEPC();
          Throw(u"invalid bytecode");
          goto exception;
        }
        TOP(2).As<Array>()->items.push_back(std::move(TOP(1)));
        TOP(2).As<Array>()->Account();
        --sp;
        NEXT();
      case OP_TABLESLOT: do_TABLESLOT: {
        if (TOP(3).type != OT_TABLE) {
          SAVEPC();
          Throw(u"invalid bytecode");
          goto exception;
        }
        if (TOP(2).IsNull()) {
          SAVEPC();
          Throw(u"null cannot be used as index");
          goto exception;
        }
        TOP(3).As<Table>()->NewSlot(TOP(2), TOP(1));
        POP(2);
        NEXT();
      }
      case OP_CLOSURE: do_CLOSURE: {
        FuncProto* p = consts[in.arg].As<FuncProto>();
        Value cv = MakeClosure(p);
        Closure* c = cv.As<Closure>();
        int32_t no = int32_t(p->outernames.size());
        int32_t nd = p->ndefaults;
        // The default values sit below the captured outer values on the stack. So with 2 defaults
        // and 1 outer, start is sp - 3, the defaults are in start and start + 1, and the outer is
        // in start + 2.
        int32_t start = sp - no - nd;
        for (int32_t i = 0; i < nd; ++i) c->defaults.push_back(std::move(stack[size_t(start + i)]));
        for (int32_t i = 0; i < no; ++i) c->outers.push_back(std::move(stack[size_t(start + nd + i)]));
        POP(no + nd);
        stack[size_t(sp)] = std::move(cv);
        ++sp;
        LEAVE();
      }
      case OP_NEWCLASS: do_NEWCLASS: {
        SAVEPC();
        // Bit 0 says a base class is on the stack and bit 1 that an attributes value is on top. n
        // counts how many of the two are present, so 3 gives n = 2 with the base at sp - 2.
        int32_t n = (in.arg & 1) + ((in.arg >> 1) & 1);
        Value out;
        const Value* basev = (in.arg & 1) ? &stack[size_t(sp - n)] : nullptr;
        const Value* attrs = (in.arg & 2) ? &TOP(1) : nullptr;
        bool ok = CreateClass(basev, attrs, out);
        RELOAD();
        THROW_IF(!ok);
        POP(n);
        stack[size_t(sp)] = std::move(out);
        ++sp;
        LEAVE();
      }
      case OP_CLASSMEMBER: do_CLASSMEMBER: {
        SAVEPC();
        bool hasattrs = in.arg & 2;
        int32_t n = hasattrs ? 3 : 2;
        // The class sits below the optional attributes, the key and the value. It stays on the
        // stack after the members are popped, so several members can be added to it in turn.
        Value cls = stack[size_t(sp - n - 1)];
        Value key = TOP(2), val = TOP(1);
        Value attrs = hasattrs ? TOP(3) : Value();
        // Code loaded from a compiled file may not have been made by our compiler.
        bool ok = cls.type == OT_CLASS ? ClassMember(cls.As<Class>(), key, val, hasattrs ? &attrs : nullptr, in.arg & 1)
                                       : Throw(u"invalid bytecode");
        RELOAD();
        THROW_IF(!ok);
        POP(n);
        LEAVE();
      }
      case OP_FOREACH: do_FOREACH: {
        SAVEPC();
        bool done;
        bool ok = Foreach(in.arg, done);
        RELOAD();
        THROW_IF(!ok);
        // When an item was produced, the instruction right after FOREACH is passed over. When the
        // loop is done, that instruction runs instead.
        if (!done) ++pc;
        NEXT();
      }
      case OP_PUSHTRAP: do_PUSHTRAP:
        // Code loaded from a compiled file may push traps in a loop.
        if (traps.size() >= kMaxTraps) {
          SAVEPC();
          Throw(u"stack overflow");
          goto exception;
        }
        // A trap records the index of the current frame, the stack height at this point and the
        // catch address relative to the next instruction. The exception handler restores all
        // three.
        traps.push_back(Trap{int32_t(frames.size()) - 1, sp, pc + in.arg});
        ++f->ntraps;
        NEXT();
      case OP_POPTRAP: do_POPTRAP:
        // POPTRAP assumes that this frame pushed the innermost trap, and it lowers the frame's own
        // count to match.
        traps.pop_back();
        --f->ntraps;
        NEXT();
      case OP_THROW: do_THROW:
        SAVEPC();
        lasterror = std::move(TOP(1));
        POP(1);
        goto exception;
      case OP_YIELD: do_YIELD: {
        Value result;
        if (in.arg == 0) {
          result = std::move(TOP(1));
          POP(1);
        }
        Generator* g = f->gen;
        if (!g) {
          SAVEPC();
          Throw(u"yield outside a generator");
          goto exception;
        }
        int32_t retslot = f->base - 1;
        g->stack.clear();
        // Everything from the frame base up to sp, meaning this, the locals and any temporaries,
        // is moved into the generator. Resuming restores the frame exactly as it was left.
        for (int32_t i = f->base; i < sp; ++i) g->stack.push_back(std::move(stack[size_t(i)]));
        g->Account();
        g->traps.clear();
        for (int32_t t = 0; t < f->ntraps; ++t) {
          Trap tr = traps[traps.size() - size_t(f->ntraps) + size_t(t)];
          // Trap stack heights are made relative to the frame base, since the generator may be
          // resumed at a different stack position.
          tr.sp -= f->base;
          g->traps.push_back(tr);
        }
        for (int32_t t = 0; t < f->ntraps; ++t) traps.pop_back();
        g->pc = pc;
        g->state = GEN_SUSPENDED;
        DROP_TO(f->base);
        stack[size_t(retslot)] = std::move(result);
        sp = retslot + 1;
        SYNCSP();
        // The generator's frame is popped and Execute returns at once, so the Execute call that
        // resumed the generator ends on each yield with the yielded value in the function slot.
        frames.pop_back();
        --execdepth;
        return true;
      }
      case OP_RESUME: do_RESUME: {
        SAVEPC();
        Value gv = TOP(1);
        if (gv.type != OT_GENERATOR) {
          ThrowF("trying to resume a '%s',only genenerator can be resumed", TypeName(gv.type));
          goto exception;
        }
        Value out;
        bool ok = Resume(gv.As<Generator>(), out);
        RELOAD();
        THROW_IF(!ok);
        TOP(1) = std::move(out);
        LEAVE();
      }
      case OP_VARGC: do_VARGC:
        stack[size_t(sp++)].SetInt(f->vargs.IsNull() ? 0 : int32_t(f->vargs.As<Array>()->items.size()));
        NEXT();
      case OP_VARGV: do_VARGV: {
        SAVEPC();
        const Value& idx = TOP(1);
        if (f->vargs.IsNull()) {
          Throw(u"the function doesn't have var args");
          goto exception;
        }
        if (!idx.IsNumeric()) {
          ThrowF("indexing 'vargv' with %s", TypeName(idx.type));
          goto exception;
        }
        ValueVector& items = f->vargs.As<Array>()->items;
        // The index must be numeric. A float index is converted by ToInt before the range check.
        int32_t i = idx.ToInt();
        if (i < 0 || i >= int32_t(items.size())) {
          Throw(u"vargv index out of range");
          goto exception;
        }
        TOP(1) = items[size_t(i)];
        NEXT();
      }
      case OP_INCLOCAL: do_INCLOCAL:
      case OP_PINCLOCAL: do_PINCLOCAL: {
        Value& v = base[in.arg >> 1];
        int32_t d = (in.arg & 1) ? 1 : -1;
        if (v.type == OT_INTEGER) {
          // PINCLOCAL is postfix and pushes the value from before the change, while INCLOCAL
          // pushes the updated one. The local is always updated in place.
          if (in.op == OP_PINCLOCAL) stack[size_t(sp)] = v;
          v.i = int32_t(uint32_t(v.i) + uint32_t(d));
          if (in.op == OP_INCLOCAL) stack[size_t(sp)] = v;
          ++sp;
          NEXT();
        }
        SAVEPC();
        Value old = v, out;
        bool ok = Arith(OP_ADD, old, Value::Int(d), out);
        RELOAD();
        THROW_IF(!ok);
        base[in.arg >> 1] = out;
        stack[size_t(sp)] = in.op == OP_PINCLOCAL ? old : out;
        ++sp;
        LEAVE();
      }
      case OP_INCFIELD: do_INCFIELD:
      case OP_PINCFIELD: do_PINCFIELD: {
        SAVEPC();
        Value obj = TOP(2), key = TOP(1), old, out;
        // The field is read, increased by in.arg and written back, each step through the general
        // operations. The chain stops at the first one that fails.
        bool ok = Get(obj, key, old) && Arith(OP_ADD, old, Value::Int(in.arg), out) && Set(obj, key, out);
        RELOAD();
        THROW_IF(!ok);
        TOP(2) = in.op == OP_PINCFIELD ? old : out;
        POP(1);
        LEAVE();
      }
      case OP_DELEGATE: do_DELEGATE: {
        Value& d = TOP(2);
        Value& t = TOP(1);
        if (t.type != OT_TABLE) {
          SAVEPC();
          ThrowF("delegating a '%s'", TypeName(t.type));
          goto exception;
        }
        if (d.type != OT_TABLE && d.type != OT_NULL) {
          SAVEPC();
          ThrowF("using '%s' as delegate", TypeName(d.type));
          goto exception;
        }
        // The walk goes up the new delegate's chain. If it reaches the table being delegated, the
        // link would form a loop, as when a's delegate is set to b while b already delegates to a.
        for (Value c = d; c.type == OT_TABLE; c = c.As<Table>()->delegate) {
          if (c.o == t.o) {
            SAVEPC();
            Throw(u"delegate cycle detected");
            goto exception;
          }
        }
        t.As<Table>()->delegate = d;
        TOP(2) = std::move(t);
        POP(1);
        LEAVE();
      }
      case OP_GETPARENT: do_GETPARENT: {
        Value& v = TOP(1);
        if (v.type == OT_TABLE) v = Value(v.As<Table>()->delegate);
        else if (v.type == OT_CLASS) v = Value(v.As<Class>()->base);
        else {
          SAVEPC();
          ThrowF("the %s type doesn't have a parent slot", TypeName(v.type));
          goto exception;
        }
        NEXT();
      }
      default: NEXT();
    }
    continue;

  exception: {
    SYNCSP();
    Value err = lasterror;
    // Only a trap whose frame lies at or above entry may catch the error. Traps below it belong to
    // an outer Execute, and this call returns false to let that one handle them.
    if (!traps.empty() && traps.back().frame >= entry) {
      Trap t = traps.back();
      traps.pop_back();
      if (ss->notifyall) CallErrorHandler(err);
      // Frames above the trap's frame are discarded along with their own traps, and any generators
      // they were running are marked dead.
      while (int32_t(frames.size()) - 1 > t.frame) {
        Frame& fr = frames.back();
        for (int32_t k = 0; k < fr.ntraps; ++k) traps.pop_back();
        if (fr.gen) fr.gen->state = GEN_DEAD;
        frames.pop_back();
      }
      --frames.back().ntraps;
      DROP_TO(t.sp);
      // The stack is cut back to the height recorded when the trap was pushed, and the error value
      // is pushed as the catch block's operand.
      stack[size_t(sp++)] = err;
      SYNCSP();
      RELOAD();
      pc = t.catchpc;
      continue;
    }
    // With no trap to catch it, the error handler is called when asked for, and every frame down
    // to entry is unwound. Each one's stack is dropped to its function slot.
    if (raiseerror || ss->notifyall) CallErrorHandler(err);
    while (int32_t(frames.size()) > entry) {
      Frame& fr = frames.back();
      for (int32_t k = 0; k < fr.ntraps; ++k) traps.pop_back();
      if (fr.gen) fr.gen->state = GEN_DEAD;
      int32_t low = fr.base - 1;
      frames.pop_back();
      DROP_TO(low);
    }
    SYNCSP();
    lasterror = err;
    --execdepth;
    return false;
  }
  }
}

}  // namespace sq
