#pragma once
// How many operand-stack slots each instruction reads below the top and how
// many it writes above it. Functions loaded from a compiled file were not
// necessarily made by our compiler, so the interpreter checks every
// instruction of theirs against this before running it.
#include "object.h"
#include "opcodes.h"

namespace sq {

struct StackUse {
  int32_t reads;   // values taken from the top; must lie within the frame
  int32_t writes;  // slots written above the top
};

inline StackUse StackUseOf(const Instr& in, const Value* consts) {
  switch (in.op) {
    case OP_LOADNULL: case OP_LOADTRUE: case OP_LOADFALSE: case OP_LOADINT: case OP_LOADCONST:
    case OP_LOADLOCAL: case OP_LOADOUTER: case OP_LOADROOT: case OP_PUSHTHIS: case OP_GETNAME:
    case OP_NEWTABLE: case OP_NEWARRAY: case OP_VARGC: case OP_INCLOCAL: case OP_PINCLOCAL:
    // A trap's handler starts with the error pushed where the top was.
    case OP_PUSHTRAP:
      return {0, 1};
    case OP_LOADLOCAL2: case OP_LOADLOCALI: return {0, 2};
    case OP_STORELOCAL: case OP_STORELOCALPOP: case OP_SETNAME: case OP_GETK: case OP_POP:
    case OP_NEG: case OP_NOT: case OP_BNOT: case OP_TYPEOF: case OP_CLONE: case OP_JZ: case OP_JNZ:
    case OP_ANDJ: case OP_ORJ: case OP_RETURN: case OP_THROW: case OP_RESUME: case OP_VARGV:
    case OP_GETPARENT: case OP_ARITHI:
      return {1, 0};
    case OP_DUP: case OP_PREPCALLK: return {1, 1};
    case OP_DUP2: return {2, 2};
    case OP_GET: case OP_DELETE: case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD:
    case OP_BAND: case OP_BOR: case OP_BXOR: case OP_SHL: case OP_SHR: case OP_USHR: case OP_EQ:
    case OP_NE: case OP_LT: case OP_LE: case OP_GT: case OP_GE: case OP_IN: case OP_INSTANCEOF:
    case OP_PREPCALL: case OP_APPENDARRAY: case OP_INCFIELD: case OP_PINCFIELD: case OP_DELEGATE:
    case OP_JCMP:
      return {2, 0};
    case OP_SET: case OP_NEWSLOT: case OP_TABLESLOT: return {3, 0};
    case OP_POPN: return {in.arg, 0};
    // The callee and `this` lie below the arguments.
    case OP_CALL: case OP_TAILCALL: return {in.arg + 2, 0};
    case OP_CLOSURE: {
      const FuncProto* p = consts[in.arg].As<FuncProto>();
      return {p->ndefaults + int32_t(p->outernames.size()), 1};
    }
    case OP_NEWCLASS: return {(in.arg & 1) + ((in.arg >> 1) & 1), 1};
    // The class lies below the key, the value and the attributes.
    case OP_CLASSMEMBER: return {(in.arg & 2) ? 4 : 3, 0};
    case OP_YIELD: return {in.arg == 0 ? 1 : 0, 0};
    default: return {0, 0};
  }
}

// True if the registers `in` names hold values: slots above the top are
// kept empty, and the collector does not look there.
inline bool RegistersFit(const Instr& in, int32_t depth) {
  switch (in.op) {
    case OP_LOADLOCAL: case OP_STORELOCAL: return in.arg < depth;
    // The stored value is popped after the store, so it cannot land on the top.
    case OP_STORELOCALPOP: return in.arg < depth - 1;
    // The second register may be the slot the first load fills.
    case OP_LOADLOCAL2: return in.a < depth && in.arg <= depth;
    case OP_LOADLOCALI: return in.a < depth;
    case OP_INCLOCAL: case OP_PINCLOCAL: case OP_INCLOCALPOP: return (in.arg >> 1) < depth;
    // The container, position, key and value.
    case OP_FOREACH: return in.arg + 3 < depth;
    default: return true;
  }
}

// True if `in` stays inside a frame of `limit` slots whose top is `depth`
// slots above its base, and pops only a trap its own frame pushed.
inline bool StackFits(const Instr& in, const Value* consts, int32_t depth, int32_t limit, int32_t ntraps) {
  if (in.op == OP_POPTRAP && ntraps <= 0) return false;
  const StackUse u = StackUseOf(in, consts);
  return u.reads >= 0 && u.reads <= depth && depth + u.writes <= limit && RegistersFit(in, depth);
}

}  // namespace sq
