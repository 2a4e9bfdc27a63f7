#pragma once
// Instruction set of the stack machine. Each function frame holds `this`,
// parameters and locals in its first slots; expressions push above them.

namespace sq {

#define SQ_OPCODES(X)                                                         \
  X(LOADNULL) X(LOADTRUE) X(LOADFALSE) X(LOADINT) X(LOADCONST) X(LOADLOCAL)   \
  X(STORELOCAL) X(STORELOCALPOP) X(LOADOUTER) X(LOADROOT) X(GETNAME)          \
  X(SETNAME) X(GET) X(GETK) X(SET) X(NEWSLOT) X(DELETE) X(DUP) X(DUP2) X(POP) \
  X(POPN) X(ADD) X(SUB) X(MUL) X(DIV) X(MOD) X(NEG) X(NOT) X(BNOT) X(BAND)     \
  X(BOR) X(BXOR) X(SHL) X(SHR) X(USHR) X(EQ) X(NE) X(LT) X(LE) X(GT) X(GE)     \
  X(IN) X(INSTANCEOF) X(TYPEOF) X(CLONE) X(JMP) X(JZ) X(JNZ) X(ANDJ) X(ORJ)    \
  X(CALL) X(TAILCALL) X(PREPCALL) X(PREPCALLK) X(PUSHTHIS) X(RETURN)          \
  X(RETURNNULL) X(NEWTABLE) X(NEWARRAY) X(APPENDARRAY) X(TABLESLOT)           \
  X(CLOSURE) X(NEWCLASS) X(CLASSMEMBER) X(FOREACH)                            \
  X(PUSHTRAP) X(POPTRAP) X(THROW) X(YIELD) X(RESUME) X(VARGC) X(VARGV)        \
  X(INCLOCAL) X(PINCLOCAL) X(INCFIELD) X(PINCFIELD) X(DELEGATE) X(GETPARENT)  \
  X(LINE) X(INCLOCALPOP) X(JCMP) X(LOADLOCAL2) X(ARITHI) X(LOADLOCALI)

// JCMP jumps when its comparison fails; with this bit in its operator, when it holds.
constexpr unsigned kJumpIfTrue = 0x100;

enum OpCode : unsigned {
#define SQ_OP_ENUM(name) OP_##name,
  SQ_OPCODES(SQ_OP_ENUM)
#undef SQ_OP_ENUM
  OP_COUNT
};

}  // namespace sq
