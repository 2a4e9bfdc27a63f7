// Load-time checks of compiled functions: every operand the interpreter
// uses as an index is checked here once, so it can trust them while running.
#include "verify.h"

#include "opcodes.h"

namespace sq {
namespace {

bool IsReg(const FuncProto* p, int64_t r) { return r >= 0 && r < p->stacksize; }
bool IsConst(const FuncProto* p, int64_t k, SQObjectType type) {
  return k >= 0 && k < int64_t(p->consts.size()) && p->consts[size_t(k)].type == type;
}
bool IsAnyConst(const FuncProto* p, int64_t k) { return k >= 0 && k < int64_t(p->consts.size()); }
// A jump lands on an instruction: one past the last would run off the code.
bool IsTarget(int64_t target, int64_t n) { return target >= 0 && target < n; }
// Only JMP, JNZ and a compare-and-jump (loops test at the bottom) may close a loop.
bool IsForward(int64_t arg, int64_t target, int64_t n) { return arg >= 0 && IsTarget(target, n); }

}  // namespace

bool VerifyCode(const FuncProto* p) {
  const int64_t n = int64_t(p->code.size());
  for (int64_t pc = 0; pc < n; ++pc) {
    const Instr& in = p->code[size_t(pc)];
    const int64_t arg = in.arg;
    const int64_t target = pc + 1 + arg;
    bool good = true;
    switch (in.op) {
      case OP_LOADCONST: good = IsAnyConst(p, arg); break;
      case OP_GETNAME: good = IsConst(p, arg & 0x3fffffff, OT_STRING) && arg >= 0; break;
      case OP_SETNAME: good = IsConst(p, arg, OT_STRING); break;
      // The compiler folds any constant key into these; the machine checks its type.
      case OP_GETK:
      case OP_PREPCALLK: good = IsAnyConst(p, arg); break;
      case OP_CLOSURE: {
        // The defaults and captured values come off this function's stack.
        good = IsConst(p, arg, OT_FUNCPROTO);
        const FuncProto* child = good ? p->consts[size_t(arg)].As<FuncProto>() : nullptr;
        good = good && int64_t(child->ndefaults) + int64_t(child->outernames.size()) < p->stacksize;
        break;
      }
      case OP_LOADLOCAL:
      case OP_STORELOCAL:
      case OP_STORELOCALPOP: good = IsReg(p, arg); break;
      case OP_LOADLOCAL2: good = IsReg(p, in.a) && IsReg(p, arg); break;
      case OP_LOADLOCALI: good = IsReg(p, in.a); break;
      case OP_INCLOCAL:
      case OP_PINCLOCAL:
      case OP_INCLOCALPOP: good = arg >= 0 && IsReg(p, arg >> 1); break;
      case OP_FOREACH: good = IsReg(p, arg) && IsReg(p, arg + 3) && pc + 1 < n; break;
      case OP_LOADOUTER: good = arg >= 0 && arg < int64_t(p->outernames.size()); break;
      case OP_ARITHI: good = in.a >= OP_ADD && in.a <= OP_USHR && in.a != OP_NEG && in.a != OP_NOT && in.a != OP_BNOT; break;
      case OP_JCMP: {
        const unsigned cmp = in.a & ~kJumpIfTrue;
        good = cmp >= OP_EQ && cmp <= OP_GE && IsTarget(target, n);
        break;
      }
      case OP_JZ:
      case OP_ANDJ:
      case OP_ORJ:
      case OP_PUSHTRAP: good = IsForward(arg, target, n); break;
      case OP_JMP:
      case OP_JNZ: good = IsTarget(target, n); break;
      case OP_POPN:
      case OP_CALL:
      case OP_TAILCALL: good = arg >= 0 && arg < p->stacksize; break;
      // Each element of an array literal takes code of its own.
      case OP_NEWARRAY: good = arg >= 0 && arg <= n; break;
      default: good = in.op < OP_COUNT; break;
    }
    if (!good) return false;
  }
  // Running off the end of the code would read past it.
  return n > 0 && (p->code.back().op == OP_RETURN || p->code.back().op == OP_RETURNNULL ||
                   p->code.back().op == OP_JMP || p->code.back().op == OP_THROW);
}

}  // namespace sq
