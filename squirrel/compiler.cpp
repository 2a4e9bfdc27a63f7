/*
 * Compiles Squirrel source in one pass: a recursive-descent parser pulls tokens from the lexer and
 * emits stack-machine instructions straight into a FuncProto, with no syntax tree. Each function
 * being compiled has a FuncState, chained to its enclosing one, that tracks locals, stack depth,
 * open loops and try blocks; Emit keeps depth and the proto's stacksize in step and folds common
 * instruction pairs. Expressions return an Exp describing what sits on the stack, and Discharge
 * turns it into a plain value only when one is needed, so one parse serves reads, assignments and
 * calls. Jumps are emitted first and patched with relative offsets once their targets are known,
 * and a syntax error unwinds as a CompileError that Compile turns into an error result.
 */
#include "compiler.h"

#include "lexer.h"
#include "object.h"
#include "opcodes.h"
#include "state.h"
#include "sqstring.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sq {

namespace {

// How an expression's result sits on the stack: E_VALUE, E_CONST and E_PARENT have already pushed
// their value; E_LOCAL and E_OUTER have pushed nothing and keep a register or outer index in arg;
// E_FIELD has pushed object and key; E_NAME keeps the constant index of the name; E_VARGV has
// pushed the index.
enum ExpKind { E_VALUE, E_LOCAL, E_OUTER, E_FIELD, E_NAME, E_VARGV, E_CONST, E_PARENT };

struct Exp {
  ExpKind kind = E_VALUE;
  int32_t arg = 0;
};

struct LocalVar {
  Value name;
  int32_t reg;
  int32_t startpc;
};

// breaks and continues collect the indices of unpatched jumps, which EndLoop fixes up. A switch is
// pushed as a loop with isswitch set, so break finds it while continue passes over it.
struct Loop {
  std::vector<int32_t> breaks;
  std::vector<int32_t> continues;
  int32_t depth;      // stack depth to restore on break/continue
  int32_t traps;      // active try blocks when the loop started
  bool isswitch;
};

// Per-function compile state; parent links to the enclosing function so that OpenFunction and
// CloseFunction nest. depth is the number of stack slots in use at the current point and feeds
// stacksize; traps counts the try blocks open around the current code.
struct FuncState {
  FuncState* parent = nullptr;
  Value protov;
  FuncProto* proto;
  std::vector<LocalVar> locals;
  int32_t depth = 0;
  int32_t traps = 0;
  std::vector<Loop> loops;
  int32_t lastline = -1;
  // pc of the latest Label, where a jump may land; Fuse refuses to merge anything into the
  // instruction before it.
  int32_t lasttarget = -1;
  bool ismain = false;
};

// GETNAME flag: the name is called, so `this`'s default methods count.
constexpr int32_t kCallForm = 0x40000000;

// Nesting limit so hostile input cannot exhaust the C stack.
constexpr int kMaxNesting = 200;

// Left-associative binary operators by precedence level, loosest first;
// below the last level come the prefixed expressions.
struct BinaryOperator {
  int level;
  int token;
  OpCode op;
};
// Binary levels run from 0 to 6; asking Binary for level 7 drops to the prefixed expressions.
constexpr int kBinaryLevels = 7;
constexpr BinaryOperator kBinaryOperators[] = {
    {0, '|', OP_BOR},       {1, '^', OP_BXOR},       {2, '&', OP_BAND},
    {3, TK_EQ, OP_EQ},      {3, TK_NE, OP_NE},       {3, '<', OP_LT},
    {3, TK_LE, OP_LE},      {3, '>', OP_GT},         {3, TK_GE, OP_GE},
    {4, TK_SHIFTL, OP_SHL}, {4, TK_SHIFTR, OP_SHR},  {4, TK_USHIFTR, OP_USHR},
    {5, '+', OP_ADD},       {5, '-', OP_SUB},
    {6, '*', OP_MUL},       {6, '/', OP_DIV},        {6, '%', OP_MOD},
};

const BinaryOperator* FindBinaryOperator(int level, int token) {
  for (const BinaryOperator& candidate : kBinaryOperators) {
    if (candidate.level == level && candidate.token == token) return &candidate;
  }
  return nullptr;
}

class Compiler {
 public:
  Compiler(SharedState* ss, std::u16string_view src, std::u16string_view name)
      : lex_(src), ss_(ss), source_(Value(ss->strings.Intern(name))) {}

  // Main gets `this` as its only parameter in slot 0, compiles statements up to end of input and
  // then appends a return of null.
  Value CompileMain() {
    FuncState fs;
    fs.ismain = true;
    OpenFunction(fs, Value(ss_->strings.Intern(u"main")));
    fs.proto->paramnames.push_back(Str(u"this"));
    AddLocal(Str(u"this"));
    fs.depth = 1;
    Lex();
    while (lex_.token != TK_EOF) Statement();
    Emit(OP_RETURNNULL, 0, 0);
    return CloseFunction();
  }

  // Public so that Compile can read the error position after a failure.
  Lexer lex_;

 private:
  SharedState* ss_;
  Value source_;
  FuncState* fs_ = nullptr;
  int nesting_ = 0;

  // Counts nesting on entry to Expr, Prefixed and Statement; beyond kMaxNesting, Error throws, and
  // the destructor still undoes the count while unwinding.
  struct Guard {
    Compiler* c;
    explicit Guard(Compiler* cc) : c(cc) {
      if (++c->nesting_ > kMaxNesting) c->Error(u"expression too complex");
    }
    ~Guard() { --c->nesting_; }
  };

  Value Str(std::u16string_view s) { return Value(ss_->strings.Intern(s)); }
  [[noreturn]] void Error(const std::u16string& msg) { lex_.Error(msg); }
  void Lex() { lex_.Lex(); }

  void Expect(int tok) {
    if (lex_.token != tok) {
      Error(u"expected '" + Lexer::TokenText(tok) + u"'");
    }
    Lex();
  }
  // The `constructor` keyword is accepted as an identifier, so class members and table slots can
  // use it as a name.
  std::u16string ExpectIdent() {
    if (lex_.token != TK_IDENTIFIER && lex_.token != TK_CONSTRUCTOR) Error(u"expected 'IDENTIFIER'");
    std::u16string s = lex_.token == TK_CONSTRUCTOR ? u"constructor" : lex_.svalue;
    Lex();
    return s;
  }

  // protov keeps a Value reference to the new proto for the rest of the compile; fs_ points at the
  // new function until CloseFunction restores the parent.
  void OpenFunction(FuncState& fs, Value name) {
    fs.parent = fs_;
    FuncProto* p = new FuncProto();
    fs.protov = Value(p);
    fs.proto = p;
    p->name = std::move(name);
    p->source = source_;
    fs_ = &fs;
  }

  // Locals still open at the end get their ranges closed at the final code size, newest first, in
  // the same order CloseScope uses. Four slack slots are added on top of the tracked maximum
  // depth.
  Value CloseFunction() {
    FuncState& fs = *fs_;
    for (auto it = fs.locals.rbegin(); it != fs.locals.rend(); ++it) {
      LocalVar& l = *it;
      fs.proto->locals.push_back(LocalVarInfo{l.name, l.reg, l.startpc, int32_t(fs.proto->code.size())});
    }
    fs.proto->stacksize += 4;
    Value v = fs.protov;
    fs_ = fs.parent;
    return v;
  }

  int32_t Pc() const { return int32_t(fs_->proto->code.size()); }

  // Marks the next instruction as a jump target, which must not be fused.
  int32_t Label() {
    fs_->lasttarget = Pc();
    return Pc();
  }

  // Folds common pairs into one instruction; false if `op` must be emitted.
  bool Fuse(OpCode op, int32_t arg) {
    FuncProto* p = fs_->proto;
    // Never fuses into the instruction before a jump target, because a jump landing between the
    // pair would then skip half of the fused instruction.
    if (p->code.empty() || fs_->lasttarget == Pc()) return false;
    Instr& prev = p->code.back();
    switch (op) {
      case OP_POP:
        // STORELOCAL followed by POP, an assignment used as a statement, becomes a single
        // store-and-pop.
        if (prev.op == OP_STORELOCAL) { prev.op = OP_STORELOCALPOP; return true; }
        if (prev.op == OP_INCLOCAL || prev.op == OP_PINCLOCAL) { prev.op = OP_INCLOCALPOP; return true; }
        return false;
      case OP_GET:
        if (prev.op == OP_LOADCONST) { prev.op = OP_GETK; return true; }
        return false;
      case OP_PREPCALL:
        if (prev.op == OP_LOADCONST) { prev.op = OP_PREPCALLK; return true; }
        return false;
      case OP_JZ:
        // A comparison directly followed by JZ becomes JCMP, with the comparison opcode in a and
        // the jump offset in arg, so `if (a < b)` tests and branches in one instruction.
        if (prev.op >= OP_EQ && prev.op <= OP_GE) {
          prev.a = prev.op;
          prev.op = OP_JCMP;
          prev.arg = arg;
          return true;
        }
        return false;
      case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD:
      case OP_BAND: case OP_BOR: case OP_BXOR: case OP_SHL: case OP_SHR: case OP_USHR:
        // A pushed integer followed by arithmetic becomes ARITHI, with the opcode in a and the
        // integer left in arg: `f() * 3` ends as CALL then ARITHI(MUL, 3).
        if (prev.op == OP_LOADINT) {
          prev.op = OP_ARITHI;
          prev.a = uint16_t(op);
          return true;
        }
        if (prev.op == OP_LOADLOCALI) {
          // local OP immediate reads better as load + arithmetic with the immediate
          int32_t imm = prev.arg;
          prev.op = OP_LOADLOCAL;
          prev.arg = prev.a;
          prev.a = 0;
          // For `x + 1`, LOADLOCAL x and LOADINT 1 were fused into LOADLOCALI (a = x's register,
          // arg = 1); ADD splits that back into LOADLOCAL x followed by ARITHI(ADD, 1). The
          // appended instruction gets no line entry of its own.
          p->code.push_back(Instr{uint16_t(OP_ARITHI), uint16_t(op), imm});
          return true;
        }
        return false;
      case OP_LOADINT:
      case OP_LOADLOCAL:
        // A local followed by an integer or another local loads in one go.
        if (prev.op == OP_LOADLOCAL && prev.arg < 0xffff) {
          // The register moves into the 16-bit field a, which is why arg is checked against
          // 0xffff; `a + b` with registers 1 and 2 gives LOADLOCAL2 with a = 1 and arg = 2.
          prev.op = op == OP_LOADINT ? OP_LOADLOCALI : OP_LOADLOCAL2;
          prev.a = uint16_t(prev.arg);
          prev.arg = arg;
          return true;
        }
        return false;
      default: return false;
    }
  }

  // Returns the index of the instruction that now holds op, which for a fused op is the previous
  // one; jump sites pass this index to Patch. A line entry is added only when the source line
  // changes, and depth moves by delta even when fusing.
  int32_t Emit(OpCode op, int32_t arg, int32_t delta) {
    FuncProto* p = fs_->proto;
    if (Fuse(op, arg)) {
      fs_->depth += delta;
      if (fs_->depth > p->stacksize) p->stacksize = fs_->depth;
      return Pc() - 1;
    }
    int32_t line = lex_.prevline;
    if (line != fs_->lastline) {
      p->lines.push_back(LineInfo{Pc(), line});
      fs_->lastline = line;
    }
    p->code.push_back(Instr{uint16_t(op), 0, arg});
    fs_->depth += delta;
    if (fs_->depth > p->stacksize) p->stacksize = fs_->depth;
    return Pc() - 1;
  }

  // Jump arguments are relative to the next instruction: a jump at index 10 that targets 15 gets
  // arg 4. PatchHere targets the current end and marks it as a label.
  void Patch(int32_t at, int32_t target) { fs_->proto->code[at].arg = target - (at + 1); }
  void PatchHere(int32_t at) { Patch(at, Label()); }
  int32_t EmitJump(OpCode op, int32_t delta) { return Emit(op, 0, delta); }
  void EmitJumpTo(OpCode op, int32_t target, int32_t delta) {
    int32_t at = Emit(op, 0, delta);
    Patch(at, target);
  }

  int32_t Const(const Value& v) {
    std::vector<Value>& c = fs_->proto->consts;
    for (size_t i = 0; i < c.size(); ++i) {
      // Constants are pooled by type and raw equality; the sign-bit test keeps 0.0 and -0.0 in
      // separate slots.
      if (c[i].type == v.type && c[i].RawEquals(v) && (v.type != OT_FLOAT || std::signbit(c[i].f) == std::signbit(v.f))) return int32_t(i);
    }
    c.push_back(v);
    return int32_t(c.size() - 1);
  }
  int32_t StrConst(std::u16string_view s) { return Const(Str(s)); }

  void EmitValue(const Value& v) {
    // Integers, null and booleans have their own load instructions and never enter the constant
    // pool.
    if (v.type == OT_INTEGER) Emit(OP_LOADINT, v.i, 1);
    else if (v.type == OT_NULL) Emit(OP_LOADNULL, 0, 1);
    else if (v.type == OT_BOOL) Emit(v.i ? OP_LOADTRUE : OP_LOADFALSE, 0, 1);
    else Emit(OP_LOADCONST, Const(v), 1);
  }

  // Binds the name to the slot at the current depth without changing depth; callers push the value
  // or raise depth themselves.
  int32_t AddLocal(Value name) {
    int32_t reg = fs_->depth;
    fs_->locals.push_back(LocalVar{std::move(name), reg, Pc()});
    return reg;
  }

  int32_t FindLocal(FuncState* fs, std::u16string_view name) {
    // Searches from newest to oldest, so an inner declaration shadows an outer one with the same
    // name.
    for (int32_t i = int32_t(fs->locals.size()) - 1; i >= 0; --i) {
      if (fs->locals[i].name.As<String>()->View() == name) return fs->locals[i].reg;
    }
    return -1;
  }
  int32_t FindOuter(FuncState* fs, std::u16string_view name) {
    std::vector<Value>& o = fs->proto->outernames;
    for (size_t i = 0; i < o.size(); ++i) {
      if (o[i].As<String>()->View() == name) return int32_t(i);
    }
    return -1;
  }

  // Closes the scope of locals declared after `nlocals`, popping their slots.
  void CloseScope(size_t nlocals, int32_t depth) {
    while (fs_->locals.size() > nlocals) {
      LocalVar& l = fs_->locals.back();
      fs_->proto->locals.push_back(LocalVarInfo{l.name, l.reg, l.startpc, Pc()});
      fs_->locals.pop_back();
    }
    // Pops every slot above depth with one POPN; the closed locals' ranges end at the current pc.
    if (fs_->depth > depth) Emit(OP_POPN, fs_->depth - depth, depth - fs_->depth);
  }

  // ---- expressions ----

  void Discharge(Exp& e) {
    switch (e.kind) {
      case E_VALUE:
      case E_CONST:
      case E_PARENT: break;
      case E_LOCAL: Emit(OP_LOADLOCAL, e.arg, 1); break;
      case E_OUTER: Emit(OP_LOADOUTER, e.arg, 1); break;
      // Object and key are on the stack, and GET replaces the pair with the field value, a net
      // change of -1.
      case E_FIELD: Emit(OP_GET, 0, -1); break;
      case E_NAME: Emit(OP_GETNAME, e.arg, 1); break;
      case E_VARGV: Emit(OP_VARGV, 0, 0); break;
    }
    e.kind = E_VALUE;
  }

  // Each comma drops the previous value, so only the last expression's value remains.
  void CommaExpr() {
    Exp e = Expr();
    Discharge(e);
    while (lex_.token == ',') {
      Lex();
      Emit(OP_POP, 0, -1);
      Exp e2 = Expr();
      Discharge(e2);
    }
  }

  void ExprValue() {
    Exp e = Expr();
    Discharge(e);
  }

  bool IsAssignOp(int t) const {
    return t == '=' || t == TK_NEWSLOT || t == TK_PLUSEQ || t == TK_MINUSEQ || t == TK_MULEQ ||
           t == TK_DIVEQ || t == TK_MODEQ;
  }

  // Only called for compound operators, so the default case stands for TK_MODEQ.
  static OpCode ArithFor(int t) {
    switch (t) {
      case TK_PLUSEQ: return OP_ADD;
      case TK_MINUSEQ: return OP_SUB;
      case TK_MULEQ: return OP_MUL;
      case TK_DIVEQ: return OP_DIV;
      default: return OP_MOD;
    }
  }

  // Assignment to an lvalue whose parts are already on the stack.
  void Assign(Exp& e) {
    // The operator is saved before Lex moves past it.
    int op = lex_.token;
    if (e.kind == E_OUTER || e.kind == E_CONST) Error(u"free variables cannot be modified");
    if (e.kind == E_PARENT) Error(u"parent cannot be set");
    if (e.kind == E_VALUE || e.kind == E_VARGV) Error(u"can't assign expression");
    Lex();
    if (op == TK_NEWSLOT) {
      if (e.kind != E_FIELD && e.kind != E_NAME) Error(u"can't 'create' a local slot");
      // `name <- v` creates the slot on `this`: pushing this and the name constant lets NEWSLOT
      // see the same three values as for a field.
      if (e.kind == E_NAME) {
        Emit(OP_PUSHTHIS, 0, 1);
        Emit(OP_LOADCONST, e.arg, 1);
      }
      ExprValue();
      Emit(OP_NEWSLOT, 0, -2);
      e.kind = E_VALUE;
      return;
    }
    switch (e.kind) {
      case E_LOCAL:
        if (op == '=') {
          ExprValue();
        } else {
          Emit(OP_LOADLOCAL, e.arg, 1);
          ExprValue();
          Emit(ArithFor(op), 0, -1);
        }
        Emit(OP_STORELOCAL, e.arg, 0);
        break;
      case E_FIELD:
        if (op == '=') {
          ExprValue();
        } else {
          // Compound field update: obj key, then DUP2 gives obj key obj key, GET gives obj key
          // old, the right side and arithmetic give obj key new, and SET stores it.
          Emit(OP_DUP2, 0, 2);
          Emit(OP_GET, 0, -1);
          ExprValue();
          Emit(ArithFor(op), 0, -1);
        }
        Emit(OP_SET, 0, -2);
        break;
      case E_NAME:
        if (op == '=') {
          ExprValue();
        } else {
          Emit(OP_GETNAME, e.arg, 1);
          ExprValue();
          Emit(ArithFor(op), 0, -1);
        }
        Emit(OP_SETNAME, e.arg, 0);
        break;
      default: break;
    }
    e.kind = E_VALUE;
  }

  // Assignment is checked after the left side is parsed; because Assign parses its right side with
  // Expr, `a = b = c` groups from right to left.
  Exp Expr() {
    Guard g(this);
    Exp e = LogicalOr();
    if (IsAssignOp(lex_.token)) {
      Assign(e);
      return e;
    }
    if (lex_.token == '?') {
      Lex();
      Discharge(e);
      // Depth bookkeeping: the JZ pops the condition and the JMP's -1 cancels the true branch's
      // value, so the false branch pushes the single value that both paths leave.
      int32_t jf = EmitJump(OP_JZ, -1);
      ExprValue();
      int32_t jend = EmitJump(OP_JMP, -1);
      Expect(':');
      PatchHere(jf);
      ExprValue();
      PatchHere(jend);
      e.kind = E_VALUE;
    }
    return e;
  }

  // Right operand of a binary operator; the reference lets it take an assignment.
  void Operand(Exp r) {
    if (IsAssignOp(lex_.token)) Assign(r);
    Discharge(r);
  }

  Exp LogicalOr() {
    Exp e = LogicalAnd();
    while (lex_.token == TK_OR) {
      Lex();
      Discharge(e);
      // ORJ keeps the left value (delta 0); when it does not jump, POP drops it and the right
      // operand takes its place, so both paths end with one value. The right side is parsed with
      // LogicalOr, so chains nest to the right.
      int32_t j = EmitJump(OP_ORJ, 0);
      Emit(OP_POP, 0, -1);
      Operand(LogicalOr());
      PatchHere(j);
    }
    return e;
  }

  Exp LogicalAnd() {
    Exp e = Binary(0);
    for (;;) {
      int t = lex_.token;
      if (t == TK_AND) {
        Lex();
        Discharge(e);
        int32_t j = EmitJump(OP_ANDJ, 0);
        Emit(OP_POP, 0, -1);
        Operand(LogicalAnd());
        PatchHere(j);
      } else if (t == TK_IN || t == TK_INSTANCEOF) {
        Lex();
        Discharge(e);
        Operand(Binary(0));
        Emit(t == TK_IN ? OP_IN : OP_INSTANCEOF, 0, -1);
      } else {
        break;
      }
    }
    return e;
  }

  // Precedence climbing by level: for `a - b * c` at level 5, Binary(6) parses b * c whole before
  // SUB is emitted, and the loop makes `a - b - c` group as (a - b) - c.
  Exp Binary(int level) {
    if (level == kBinaryLevels) return Prefixed();
    Exp e = Binary(level + 1);
    while (const BinaryOperator* found = FindBinaryOperator(level, lex_.token)) {
      Lex();
      Discharge(e);
      Operand(Binary(level + 1));
      Emit(found->op, 0, -1);
    }
    return e;
  }

  Exp Prefixed() {
    Guard g(this);
    Exp e;
    switch (lex_.token) {
      // Unary operators replace the top value in place, hence delta 0, and the result is an
      // E_VALUE.
      case '-': Lex(); UnaryOperand(); Emit(OP_NEG, 0, 0); return e;
      case '!': Lex(); UnaryOperand(); Emit(OP_NOT, 0, 0); return e;
      case '~': Lex(); UnaryOperand(); Emit(OP_BNOT, 0, 0); return e;
      case TK_TYPEOF: Lex(); UnaryOperand(); Emit(OP_TYPEOF, 0, 0); return e;
      case TK_CLONE: Lex(); UnaryOperand(); Emit(OP_CLONE, 0, 0); return e;
      case TK_RESUME: Lex(); UnaryOperand(); Emit(OP_RESUME, 0, 0); return e;
      case TK_PLUSPLUS:
      case TK_MINUSMINUS: {
        int32_t delta = lex_.token == TK_PLUSPLUS ? 1 : -1;
        Lex();
        Exp t = Postfix();
        IncDec(t, delta, false);
        return t;
      }
      // `delete name` removes the slot from `this`, and a field is removed from its object; locals
      // and other expressions are rejected.
      case TK_DELETE: {
        Lex();
        Exp t = Postfix();
        if (t.kind == E_LOCAL) Error(u"cannot delete a local");
        if (t.kind == E_NAME) {
          Emit(OP_PUSHTHIS, 0, 1);
          Emit(OP_LOADCONST, t.arg, 1);
        } else if (t.kind != E_FIELD) {
          Error(u"can't delete an expression");
        }
        Emit(OP_DELETE, 0, -1);
        return e;
      }
      case TK_DELEGATE: {
        Lex();
        CommaFreeValue();
        Expect(':');
        CommaFreeValue();
        Emit(OP_DELEGATE, 0, -1);
        return e;
      }
      default: return Postfix();
    }
  }

  void CommaFreeValue() {
    Exp e = Expr();
    Discharge(e);
  }

  void UnaryOperand() {
    Exp e = Prefixed();
    Discharge(e);
  }

  void IncDec(Exp& e, int32_t delta, bool postfix) {
    switch (e.kind) {
      // arg packs the register and the direction: register 3 with ++ gives 7, and with -- gives 6.
      case E_LOCAL: Emit(postfix ? OP_PINCLOCAL : OP_INCLOCAL, (e.arg << 1) | (delta > 0 ? 1 : 0), 1); break;
      case E_FIELD: Emit(postfix ? OP_PINCFIELD : OP_INCFIELD, delta, -1); break;
      case E_NAME:
        // Stack for postfix `n++`: GETNAME gives old, DUP and LOADINT give old old 1, ADD gives
        // old new, SETNAME stores new, and POP leaves old as the expression's value.
        Emit(OP_GETNAME, e.arg, 1);
        if (postfix) Emit(OP_DUP, 0, 1);
        Emit(OP_LOADINT, delta, 1);
        Emit(OP_ADD, 0, -1);
        Emit(OP_SETNAME, e.arg, 0);
        if (postfix) Emit(OP_POP, 0, -1);
        break;
      default: break;
    }
    e.kind = E_VALUE;
  }

  void CallArgs() {
    int32_t nargs = 0;
    Lex();
    while (lex_.token != ')') {
      ExprValue();
      ++nargs;
      if (lex_.token == ',') {
        Lex();
        if (lex_.token == ')') Error(u"expression expected, found ')'");
      }
    }
    Lex();
    // The callee, `this` and the arguments collapse into one result: with 2 arguments, 4 slots
    // become 1, a delta of -3.
    Emit(OP_CALL, nargs, -(nargs + 1));
  }

  Exp Postfix() {
    Exp e = Primary();
    for (;;) {
      switch (lex_.token) {
        case '.': {
          Lex();
          Discharge(e);
          if (lex_.token == TK_PARENT) {
            Lex();
            Emit(OP_GETPARENT, 0, 0);
            e.kind = E_PARENT;
            break;
          }
          std::u16string name = ExpectIdent();
          Emit(OP_LOADCONST, StrConst(name), 1);
          e.kind = E_FIELD;
          break;
        }
        case '[': {
          // A '[' on a new line is refused as an index, because it could begin a `[key] = value`
          // slot in a table body.
          if (lex_.newline_before) Error(u"cannot brake deref/or comma needed after [exp]=exp slot declaration");
          Lex();
          Discharge(e);
          ExprValue();
          Expect(']');
          e.kind = E_FIELD;
          break;
        }
        case '(': {
          switch (e.kind) {
            // PREPCALL turns object and key into callee and receiver without changing depth. A
            // bare name is fetched in call form and given `this`; any other value also gets `this`
            // as its receiver.
            case E_FIELD: Emit(OP_PREPCALL, 0, 0); break;
            case E_NAME:
              Emit(OP_GETNAME, e.arg | kCallForm, 1);
              Emit(OP_PUSHTHIS, 0, 1);
              break;
            default:
              Discharge(e);
              Emit(OP_PUSHTHIS, 0, 1);
          }
          CallArgs();
          e.kind = E_VALUE;
          break;
        }
        case TK_PLUSPLUS:
        case TK_MINUSMINUS: {
          // Postfix ++ and -- must be on the same line and need an lvalue; otherwise the token is
          // left for the next expression or statement.
          if (lex_.newline_before || e.kind == E_VALUE || e.kind == E_PARENT) return e;
          int32_t delta = lex_.token == TK_PLUSPLUS ? 1 : -1;
          Lex();
          IncDec(e, delta, true);
          return e;
        }
        default: return e;
      }
    }
  }

  // Looks a name up in the constant table at compile time.
  bool FindConst(const std::u16string& name, Value& out) {
    // Without a constant table, no name is treated as a constant.
    if (ss_->consttable.type != OT_TABLE) return false;
    Value* v = ss_->consttable.As<Table>()->Get(Str(name));
    if (!v) return false;
    out = *v;
    return true;
  }

  Exp Primary() {
    Exp e;
    switch (lex_.token) {
      case TK_IDENTIFIER: {
        std::u16string name = lex_.svalue;
        Lex();
        // Lookup order: locals and captured outers first, then compile-time constants, then a
        // runtime lookup through GETNAME.
        if (FindVariable(name, e)) return e;
        Value c;
        if (FindConst(name, c)) {
          // A table constant, such as an enum, must be followed by `.member`, and that member's
          // value is inlined.
          if (c.type == OT_TABLE) {
            Expect('.');
            std::u16string member = ExpectIdent();
            Value* m = c.As<Table>()->Get(Str(member));
            if (!m) Error(u"invalid constant [" + name + u"." + member + u"]");
            EmitValue(*m);
            e.kind = E_CONST;
            return e;
          }
          EmitValue(c);
          e.kind = E_CONST;
          return e;
        }
        e.kind = E_NAME;
        e.arg = StrConst(name);
        return e;
      }
      case TK_CONSTRUCTOR: {
        Lex();
        e.kind = E_NAME;
        e.arg = StrConst(u"constructor");
        return e;
      }
      case TK_DOUBLE_COLON: {
        Lex();
        Emit(OP_LOADROOT, 0, 1);
        std::u16string name = ExpectIdent();
        Emit(OP_LOADCONST, StrConst(name), 1);
        e.kind = E_FIELD;
        return e;
      }
      case TK_THIS: Lex(); Emit(OP_PUSHTHIS, 0, 1); return e;
      case TK_PARENT:
        Lex();
        Emit(OP_PUSHTHIS, 0, 1);
        Emit(OP_GETPARENT, 0, 0);
        e.kind = E_PARENT;
        return e;
      case TK_INTEGER: EmitValue(Value::Int(lex_.ivalue)); Lex(); return e;
      case TK_FLOAT: EmitValue(Value::Float(lex_.fvalue)); Lex(); return e;
      case TK_STRING_LITERAL: Emit(OP_LOADCONST, StrConst(lex_.svalue), 1); Lex(); return e;
      case TK_NULL: Lex(); Emit(OP_LOADNULL, 0, 1); return e;
      case TK_TRUE: Lex(); Emit(OP_LOADTRUE, 0, 1); return e;
      case TK_FALSE: Lex(); Emit(OP_LOADFALSE, 0, 1); return e;
      case TK_VARGC: Lex(); Emit(OP_VARGC, 0, 1); return e;
      case TK_VARGV: {
        Lex();
        if (lex_.token != '[') Error(u"expected '['");
        Lex();
        ExprValue();
        Expect(']');
        e.kind = E_VARGV;
        return e;
      }
      case '(': {
        Lex();
        CommaExpr();
        Expect(')');
        return e;
      }
      case '[': {
        Lex();
        // Elements are appended one by one; at the closing ']' the count n is written into
        // NEWARRAY's argument. Commas between elements are optional.
        int32_t at = Emit(OP_NEWARRAY, 0, 1);
        int32_t n = 0;
        while (lex_.token != ']') {
          ExprValue();
          Emit(OP_APPENDARRAY, 0, -1);
          ++n;
          if (lex_.token == ',') Lex();
        }
        fs_->proto->code[at].arg = n;
        Lex();
        return e;
      }
      case '{': {
        Lex();
        Emit(OP_NEWTABLE, 0, 1);
        TableBody('}', ',');
        return e;
      }
      case TK_FUNCTION: {
        Lex();
        FunctionExpr(Str(u""));
        return e;
      }
      case TK_CLASS: {
        Lex();
        ClassExpr();
        return e;
      }
      case TK_MINUSMINUS:
      case TK_PLUSPLUS:
      case '-':
        return Prefixed();
      default: Error(u"expression expected");
    }
  }

  // Table literal slots: `k = v`, `[e] = v`, `function f() {}`; separators optional.
  void TableBody(int terminator, int separator) {
    while (lex_.token != terminator) {
      SlotKeyAndValue();
      Emit(OP_TABLESLOT, 0, -2);
      // A separator is consumed when present; otherwise the next slot starts directly.
      if (lex_.token == separator) Lex();
    }
    Lex();
  }

  // Pushes one slot's key and value, shared by tables and classes.
  void SlotKeyAndValue() {
    // `function f()` uses f as the key, `[e] = v` takes any key expression, and anything else
    // needs an identifier key.
    if (lex_.token == TK_FUNCTION) {
      Lex();
      std::u16string name = ExpectIdent();
      Emit(OP_LOADCONST, StrConst(name), 1);
      FunctionExpr(Str(name));
    } else if (lex_.token == '[') {
      Lex();
      ExprValue();
      Expect(']');
      Expect('=');
      ExprValue();
    } else {
      std::u16string name = ExpectIdent();
      Emit(OP_LOADCONST, StrConst(name), 1);
      Expect('=');
      ExprValue();
    }
  }

  // Parses parameters and body; pushes the closure.
  void FunctionExpr(Value name) {
    Expect('(');
    FuncState fs;
    FuncState* parent = fs_;
    OpenFunction(fs, std::move(name));
    FuncProto* p = fs.proto;
    p->paramnames.push_back(Str(u"this"));
    AddLocal(Str(u"this"));
    // `this` is parameter and local 0, so the real parameters start at slot 1.
    fs.depth = 1;
    // Default values are evaluated in the enclosing function when the closure is made.
    int32_t ndefaults = 0;
    while (lex_.token != ')') {
      if (lex_.token == TK_VARPARAMS) {
        if (ndefaults > 0) Error(u"function with default parameters cannot have variable number of parameters");
        p->varargs = true;
        Lex();
        if (lex_.token != ')') Error(u"expected ')'");
        break;
      }
      std::u16string pname = ExpectIdent();
      p->paramnames.push_back(Str(pname));
      AddLocal(Str(pname));
      ++fs.depth;
      ++p->nparams;
      if (lex_.token == '=') {
        Lex();
        // Default values are compiled into the enclosing function by switching fs_ back to it, and
        // they stay on its stack for OP_CLOSURE.
        fs_ = parent;
        ExprValue();
        fs_ = &fs;
        ++ndefaults;
      } else if (ndefaults > 0) {
        Error(u"expected '='");
      }
      if (lex_.token == ',') Lex();
      else if (lex_.token != ')') Error(u"expected ')' or ','");
    }
    Lex();
    p->ndefaults = ndefaults;
    int32_t nouters = 0;
    if (lex_.token == ':') {
      Lex();
      Expect('(');
      while (lex_.token != ')') {
        std::u16string oname = ExpectIdent();
        // Each listed outer is resolved and pushed in the enclosing function; inside the new
        // function it is reached by index through outernames.
        fs_ = parent;
        Exp oe = FreeVarRef(oname);
        Discharge(oe);
        fs_ = &fs;
        p->outernames.push_back(Str(oname));
        ++nouters;
        if (lex_.token == ',') Lex();
        else if (lex_.token != ')') Error(u"expected ')' or ','");
      }
      Lex();
    }
    fs.depth = p->nparams;
    Statement();
    Emit(OP_RETURNNULL, 0, 0);
    Value proto = CloseFunction();
    int32_t idx = Const(proto);
    // The proto becomes a constant of the enclosing function. CLOSURE consumes the pushed defaults
    // and outers and pushes the closure: with 2 defaults and 1 outer, depth changes by 1 - 2 - 1 =
    // -2.
    Emit(OP_CLOSURE, idx, 1 - ndefaults - nouters);
  }

  // A local or captured variable of the function being compiled.
  bool FindVariable(const std::u16string& name, Exp& e) {
    // Only the function being compiled is searched; names from enclosing functions are visible
    // only when listed as outers, and otherwise fall through to constants or runtime names.
    if (int32_t r = FindLocal(fs_, name); r >= 0) {
      e.kind = E_LOCAL;
      e.arg = r;
      return true;
    }
    if (int32_t o = FindOuter(fs_, name); o >= 0) {
      e.kind = E_OUTER;
      e.arg = o;
      return true;
    }
    return false;
  }

  Exp FreeVarRef(const std::u16string& name) {
    Exp e;
    if (!FindVariable(name, e)) {
      e.kind = E_NAME;
      e.arg = StrConst(name);
    }
    return e;
  }

  // Attribute table `</ k = v, ... />`; pushes it.
  void Attributes() {
    Lex();
    Emit(OP_NEWTABLE, 0, 1);
    while (lex_.token != TK_ATTR_CLOSE) {
      if (lex_.token == '[') {
        Lex();
        ExprValue();
        Expect(']');
      } else {
        std::u16string name = ExpectIdent();
        Emit(OP_LOADCONST, StrConst(name), 1);
      }
      Expect('=');
      ExprValue();
      Emit(OP_TABLESLOT, 0, -2);
      if (lex_.token == ',') Lex();
    }
    Lex();
  }

  // Class body after `class [name]`; pushes the class.
  void ClassExpr() {
    // Bit 1 of flags means a base class was pushed, and bit 2 means an attribute table was pushed.
    int32_t flags = 0;
    if (lex_.token == TK_EXTENDS) {
      Lex();
      ExprValue();
      flags |= 1;
    }
    if (lex_.token == TK_ATTR_OPEN) {
      Attributes();
      flags |= 2;
    }
    Expect('{');
    // NEWCLASS pops whatever the flags announce and pushes the class: with both a base and
    // attributes, the delta is 1 - 1 - 1 = -1.
    Emit(OP_NEWCLASS, flags, 1 - (flags & 1) - ((flags >> 1) & 1));
    while (lex_.token != '}') {
      // Bit 1 of mflags marks a static member, and bit 2 marks a pushed attribute table.
      int32_t mflags = 0;
      if (lex_.token == TK_ATTR_OPEN) {
        Attributes();
        mflags |= 2;
      }
      if (lex_.token == TK_STATIC) {
        Lex();
        mflags |= 1;
      }
      if (lex_.token == TK_CONSTRUCTOR) {
        Lex();
        Emit(OP_LOADCONST, StrConst(u"constructor"), 1);
        FunctionExpr(Str(u"constructor"));
      } else {
        SlotKeyAndValue();
      }
      // CLASSMEMBER expects: class [attrs] key value
      Emit(OP_CLASSMEMBER, mflags, (mflags & 2) ? -3 : -2);
      if (lex_.token == ';') Lex();
    }
    Lex();
  }

  // ---- statements ----

  bool EndOfStatement() {
    // A newline ends a statement, so semicolons are optional.
    return lex_.token == ';' || lex_.token == '}' || lex_.token == TK_EOF || lex_.newline_before;
  }

  void ExpectEndOfStatement() {
    if (lex_.token == ';') {
      Lex();
      return;
    }
    // `while` is accepted so that a body without braces can end right before the `while` of a
    // do-while.
    if (lex_.token == '}' || lex_.token == TK_EOF || lex_.newline_before || lex_.token == TK_WHILE) return;
    Error(u"end of statement expected (; or lf)");
  }

  void Block() {
    Expect('{');
    size_t nl = fs_->locals.size();
    int32_t depth = fs_->depth;
    while (lex_.token != '}') {
      if (lex_.token == TK_EOF) Error(u"expected '}'");
      Statement();
    }
    Lex();
    CloseScope(nl, depth);
  }

  // A statement in its own scope (bodies of if/while/for...).
  void ScopedStatement() {
    size_t nl = fs_->locals.size();
    int32_t depth = fs_->depth;
    Statement();
    CloseScope(nl, depth);
  }

  void Statement() {
    Guard g(this);
    // With debug info, each statement reports its line to the debug hook.
    if (ss_->debuginfo && lex_.token != '{') Emit(OP_LINE, lex_.line, 0);
    switch (lex_.token) {
      case ';': Lex(); return;
      case '{': Block(); return;
      case TK_IF: IfStatement(); return;
      case TK_WHILE: WhileStatement(); return;
      case TK_DO: DoWhileStatement(); return;
      case TK_FOR: ForStatement(); return;
      case TK_FOREACH: ForeachStatement(); return;
      case TK_SWITCH: SwitchStatement(); return;
      case TK_LOCAL: LocalStatement(); return;
      case TK_FUNCTION: FunctionStatement(); return;
      case TK_CLASS: ClassStatement(); return;
      case TK_TRY: TryStatement(); return;
      case TK_CONST: ConstStatement(); return;
      case TK_ENUM: EnumStatement(); return;
      case TK_RETURN:
      case TK_YIELD: {
        bool isyield = lex_.token == TK_YIELD;
        Lex();
        if (isyield) fs_->proto->generator = true;
        if (!EndOfStatement()) {
          CommaExpr();
          // A call directly before return becomes a tail call only outside try blocks, whose trap
          // must stay with the frame, outside main, and in functions that are not generators.
          if (!isyield && !fs_->ismain && fs_->traps == 0 && !fs_->proto->generator && !fs_->proto->code.empty() &&
              fs_->proto->code.back().op == OP_CALL) {
            fs_->proto->code.back().op = OP_TAILCALL;
          }
          Emit(isyield ? OP_YIELD : OP_RETURN, 0, isyield ? -1 : -1);
        } else {
          Emit(isyield ? OP_YIELD : OP_RETURNNULL, isyield ? 1 : 0, 0);
        }
        ExpectEndOfStatement();
        return;
      }
      case TK_BREAK:
      case TK_CONTINUE: {
        bool isbreak = lex_.token == TK_BREAK;
        Lex();
        Loop* loop = nullptr;
        for (int32_t i = int32_t(fs_->loops.size()) - 1; i >= 0; --i) {
          // Searches innermost first; continue passes over switch entries to the nearest real
          // loop, while break stops at a switch.
          if (isbreak || !fs_->loops[i].isswitch) {
            loop = &fs_->loops[i];
            break;
          }
        }
        if (!loop) Error(isbreak ? u"'break' has to be in a loop block" : u"'continue' has to be in a loop block");
        // Leaving from inside try blocks pops each trap opened since the loop began, then the
        // stack returns to the loop's depth. POPN carries delta 0 because the code after the jump
        // is still compiled at the current depth.
        for (int32_t t = fs_->traps; t > loop->traps; --t) Emit(OP_POPTRAP, 0, 0);
        if (fs_->depth > loop->depth) Emit(OP_POPN, fs_->depth - loop->depth, 0);
        int32_t j = EmitJump(OP_JMP, 0);
        (isbreak ? loop->breaks : loop->continues).push_back(j);
        ExpectEndOfStatement();
        return;
      }
      case TK_THROW: {
        Lex();
        CommaExpr();
        Emit(OP_THROW, 0, -1);
        ExpectEndOfStatement();
        return;
      }
      default: {
        CommaExpr();
        Emit(OP_POP, 0, -1);
        ExpectEndOfStatement();
        return;
      }
    }
  }

  void IfStatement() {
    Lex();
    Expect('(');
    CommaExpr();
    Expect(')');
    int32_t jf = EmitJump(OP_JZ, -1);
    ScopedStatement();
    if (lex_.token == TK_ELSE) {
      Lex();
      int32_t jend = EmitJump(OP_JMP, 0);
      PatchHere(jf);
      ScopedStatement();
      PatchHere(jend);
    } else {
      PatchHere(jf);
    }
  }

  // Records depth and traps at loop entry so that break and continue can restore them.
  void BeginLoop(bool isswitch) { fs_->loops.push_back(Loop{{}, {}, fs_->depth, fs_->traps, isswitch}); }
  void EndLoop(int32_t continuetarget, int32_t breaktarget) {
    Loop l = std::move(fs_->loops.back());
    fs_->loops.pop_back();
    for (int32_t j : l.breaks) Patch(j, breaktarget);
    for (int32_t j : l.continues) Patch(j, continuetarget);
  }

  // Repeats a loop's test (code from `test` to its jump out at `jump`) at the
  // loop's bottom, jumping back to `body` while it holds: one jump per
  // iteration instead of two.
  void EmitTestAgain(int32_t test, int32_t jump, int32_t body) {
    std::vector<Instr>& code = fs_->proto->code;
    std::vector<Instr> copy(code.begin() + test, code.begin() + jump + 1);
    Instr& last = copy.back();
    // The copied final jump is reversed: JCMP gets the jump-if-true flag, and a plain JZ becomes
    // JNZ.
    if (last.op == OP_JCMP) last.a = uint16_t(last.a | kJumpIfTrue);
    else last.op = OP_JNZ;
    // The copy gets the line of the original test; resetting lastline makes the next Emit record
    // its own line.
    fs_->proto->lines.push_back(LineInfo{Pc(), fs_->proto->LineAt(test)});
    fs_->lastline = -1;
    for (const Instr& ins : copy) code.push_back(ins);
    Patch(Pc() - 1, body);
  }

  // Layout: top: test, JZ exit; body; test again, JNZ body; exit. continue jumps to top and runs
  // the first test.
  void WhileStatement() {
    Lex();
    int32_t top = Label();
    Expect('(');
    CommaExpr();
    Expect(')');
    int32_t jf = EmitJump(OP_JZ, -1);
    int32_t body = Label();
    BeginLoop(false);
    ScopedStatement();
    EmitTestAgain(top, jf, body);
    PatchHere(jf);
    EndLoop(top, Label());
  }

  void DoWhileStatement() {
    Lex();
    int32_t top = Label();
    BeginLoop(false);
    ScopedStatement();
    // continue lands on the condition, not at the top of the body.
    int32_t cont = Label();
    Expect(TK_WHILE);
    Expect('(');
    CommaExpr();
    Expect(')');
    EmitJumpTo(OP_JNZ, top, -1);
    EndLoop(cont, Label());
  }

  void ForStatement() {
    Lex();
    Expect('(');
    size_t nl = fs_->locals.size();
    int32_t depth = fs_->depth;
    if (lex_.token == TK_LOCAL) LocalStatementBody();
    else if (lex_.token != ';') {
      CommaExpr();
      Emit(OP_POP, 0, -1);
    }
    Expect(';');
    // Without a condition jf stays -1, and the loop ends only by break, return or throw.
    int32_t top = Label();
    int32_t jf = -1;
    if (lex_.token != ';') {
      CommaExpr();
      jf = EmitJump(OP_JZ, -1);
    }
    Expect(';');
    // The increment is compiled here but must run after the body: move its code.
    int32_t incstart = Label();
    if (lex_.token != ')') {
      CommaExpr();
      Emit(OP_POP, 0, -1);
    }
    Expect(')');
    // The increment's instructions are cut out and re-appended after the body. Their line entries
    // are dropped so the line table does not point at code that has moved.
    std::vector<Instr> inc(fs_->proto->code.begin() + incstart, fs_->proto->code.end());
    fs_->proto->code.resize(size_t(incstart));
    std::vector<LineInfo>& lines = fs_->proto->lines;
    while (!lines.empty() && lines.back().pc >= incstart) lines.pop_back();
    fs_->lastline = -1;
    int32_t body = Label();
    BeginLoop(false);
    ScopedStatement();
    int32_t cont = Label();
    for (Instr ins : inc) fs_->proto->code.push_back(ins);
    // Marks the end of the copied increment as a target, so the next emitted instruction is not
    // fused into it.
    Label();
    if (jf >= 0) EmitTestAgain(top, jf, body);
    else EmitJumpTo(OP_JMP, top, 0);
    if (jf >= 0) PatchHere(jf);
    EndLoop(cont, Label());
    CloseScope(nl, depth);
  }

  void ForeachStatement() {
    Lex();
    Expect('(');
    std::u16string k, v = ExpectIdent();
    bool haskey = false;
    if (lex_.token == ',') {
      Lex();
      k = v;
      v = ExpectIdent();
      haskey = true;
    }
    Expect(TK_IN);
    size_t nl = fs_->locals.size();
    int32_t depth = fs_->depth;
    ExprValue();
    Expect(')');
    // The container is already on the stack in creg; three nulls follow for the iterator state
    // (creg + 1), key (creg + 2) and value (creg + 3).
    int32_t creg = fs_->depth - 1;
    fs_->locals.push_back(LocalVar{Str(u"@@CONTAINER"), creg, Pc()});
    Emit(OP_LOADNULL, 0, 1);
    Emit(OP_LOADNULL, 0, 1);
    Emit(OP_LOADNULL, 0, 1);
    // Without a key variable, the key slot gets a name beginning with "@@", which FrameLocal
    // hides.
    fs_->locals.push_back(LocalVar{Str(haskey ? k : u"@@INDEX"), creg + 2, Pc()});
    fs_->locals.push_back(LocalVar{Str(v), creg + 3, Pc()});
    fs_->locals.push_back(LocalVar{Str(u"@ITERATOR@"), creg + 1, Pc()});
    int32_t top = Label();
    Emit(OP_FOREACH, creg, 0);
    // FOREACH is followed by a jump out; the body is reached only when FOREACH passes over that
    // jump, and each iteration jumps back to top.
    int32_t jexit = EmitJump(OP_JMP, 0);
    BeginLoop(false);
    ScopedStatement();
    EmitJumpTo(OP_JMP, top, 0);
    PatchHere(jexit);
    EndLoop(top, Label());
    CloseScope(nl, depth);
  }

  void SwitchStatement() {
    Lex();
    Expect('(');
    size_t nl = fs_->locals.size();
    int32_t depth = fs_->depth;
    CommaExpr();
    Expect(')');
    // The switch value stays in reg as a hidden local that each case compares against.
    int32_t reg = fs_->depth - 1;
    fs_->locals.push_back(LocalVar{Str(u"@@SWITCH"), reg, Pc()});
    Expect('{');
    BeginLoop(true);
    int32_t pendingfall = -1;
    int32_t jnext = -1;
    while (lex_.token == TK_CASE) {
      Lex();
      if (jnext >= 0) PatchHere(jnext);
      Emit(OP_LOADLOCAL, reg, 1);
      ExprValue();
      Expect(':');
      Emit(OP_EQ, 0, -1);
      // jnext leads from a failed test to the next case's test, or past the cases.
      jnext = EmitJump(OP_JZ, -1);
      // pendingfall is the jump that ends the previous case body; it lands after this case's test,
      // so a case without break falls into the next body.
      if (pendingfall >= 0) PatchHere(pendingfall);
      size_t cnl = fs_->locals.size();
      int32_t cdepth = fs_->depth;
      while (lex_.token != TK_CASE && lex_.token != TK_DEFAULT && lex_.token != '}') {
        if (lex_.token == TK_EOF) Error(u"expected '}'");
        Statement();
      }
      CloseScope(cnl, cdepth);
      pendingfall = EmitJump(OP_JMP, 0);
    }
    // After the last case, both the failed test and the fall-through lead to default, or to the
    // end if there is no default.
    if (jnext >= 0) PatchHere(jnext);
    if (pendingfall >= 0) PatchHere(pendingfall);
    if (lex_.token == TK_DEFAULT) {
      Lex();
      Expect(':');
      size_t cnl = fs_->locals.size();
      int32_t cdepth = fs_->depth;
      while (lex_.token != '}') {
        if (lex_.token == TK_EOF) Error(u"expected '}'");
        Statement();
      }
      CloseScope(cnl, cdepth);
    }
    Expect('}');
    int32_t end = Label();
    // A switch entry never receives continues, so only its break jumps are patched, to end.
    EndLoop(end, end);
    CloseScope(nl, depth);
  }

  void LocalStatementBody() {
    Lex();
    for (;;) {
      std::u16string name = ExpectIdent();
      if (lex_.token == '=') {
        Lex();
        ExprValue();
      } else {
        Emit(OP_LOADNULL, 0, 1);
      }
      // Each local takes the slot that its initializer, or the null, has just pushed.
      fs_->locals.push_back(LocalVar{Str(name), fs_->depth - 1, Pc()});
      if (lex_.token != ',') break;
      Lex();
    }
  }

  void LocalStatement() {
    LocalStatementBody();
    ExpectEndOfStatement();
  }

  void FunctionStatement() {
    Lex();
    std::u16string name = ExpectIdent();
    // `function a::b()` walks the path from `this` with GET and creates the last name as a new
    // slot; POP drops NEWSLOT's result.
    Emit(OP_PUSHTHIS, 0, 1);
    Emit(OP_LOADCONST, StrConst(name), 1);
    while (lex_.token == TK_DOUBLE_COLON) {
      Lex();
      Emit(OP_GET, 0, -1);
      name = ExpectIdent();
      Emit(OP_LOADCONST, StrConst(name), 1);
    }
    FunctionExpr(Str(name));
    Emit(OP_NEWSLOT, 0, -2);
    Emit(OP_POP, 0, -1);
  }

  void ClassStatement() {
    Lex();
    if (lex_.token != TK_IDENTIFIER) Error(u"invalid class name");
    std::u16string name = lex_.svalue;
    Lex();
    if (lex_.token != '.' && FindLocal(fs_, name) >= 0) {
      Error(u"cannot create a class in a local with the syntax(class <local>)");
    }
    Emit(OP_PUSHTHIS, 0, 1);
    Emit(OP_LOADCONST, StrConst(name), 1);
    bool first = true;
    while (lex_.token == '.') {
      Lex();
      if (first) {
        // `class a.B`: resolve `a` as an expression
        Emit(OP_POPN, 2, -2);
        // For `class a.B`, `this` and the key are dropped, and a is resolved as a local, outer or
        // name.
        Exp e = FreeVarRef(name);
        Discharge(e);
        first = false;
      } else {
        Emit(OP_GET, 0, -1);
      }
      name = ExpectIdent();
      Emit(OP_LOADCONST, StrConst(name), 1);
    }
    ClassExpr();
    Emit(OP_NEWSLOT, 0, -2);
    Emit(OP_POP, 0, -1);
  }

  void TryStatement() {
    Lex();
    // PUSHTRAP is patched to the catch clause; on normal exit, POPTRAP removes the trap and the
    // JMP skips the catch.
    int32_t trap = EmitJump(OP_PUSHTRAP, 0);
    ++fs_->traps;
    ScopedStatement();
    --fs_->traps;
    Emit(OP_POPTRAP, 0, 0);
    int32_t jend = EmitJump(OP_JMP, 0);
    PatchHere(trap);
    Expect(TK_CATCH);
    Expect('(');
    std::u16string name = ExpectIdent();
    Expect(')');
    size_t nl = fs_->locals.size();
    int32_t depth = fs_->depth;
    AddLocal(Str(name));
    // The caught value occupies a slot that no emitted instruction pushes, so depth and stacksize
    // are raised by hand.
    fs_->depth += 1;
    if (fs_->depth > fs_->proto->stacksize) fs_->proto->stacksize = fs_->depth;
    ScopedStatement();
    CloseScope(nl, depth);
    PatchHere(jend);
  }

  Value ScalarConstant() {
    bool neg = false;
    if (lex_.token == '-') {
      neg = true;
      Lex();
    }
    Value v;
    switch (lex_.token) {
      // Negation goes through unsigned arithmetic so it cannot overflow a signed int: -5 becomes
      // 0u - 5u = 4294967291, which reads back as -5.
      case TK_INTEGER: v = Value::Int(neg ? int32_t(0u - uint32_t(lex_.ivalue)) : lex_.ivalue); break;
      case TK_FLOAT: v = Value::Float(neg ? -lex_.fvalue : lex_.fvalue); break;
      case TK_STRING_LITERAL:
        if (neg) Error(u"scalar expected : integer,float or string");
        v = Str(lex_.svalue);
        break;
      default: Error(u"scalar expected : integer,float or string");
    }
    Lex();
    return v;
  }

  Table* ConstTable() {
    // The shared constant table is created on first use and outlives this compile, so later code
    // and later compiles inline its entries.
    if (ss_->consttable.type != OT_TABLE) ss_->consttable = Value(new Table());
    return ss_->consttable.As<Table>();
  }

  void ConstStatement() {
    Lex();
    std::u16string name = ExpectIdent();
    Expect('=');
    Value v = ScalarConstant();
    // Constants exist only at compile time: nothing is emitted, and later code inlines the value
    // through FindConst.
    ConstTable()->NewSlot(Str(name), v);
    ExpectEndOfStatement();
  }

  void EnumStatement() {
    Lex();
    std::u16string name = ExpectIdent();
    Expect('{');
    Value t(new Table());
    int32_t next = 0;
    while (lex_.token != '}') {
      std::u16string member = ExpectIdent();
      Value v;
      if (lex_.token == '=') {
        Lex();
        v = ScalarConstant();
      } else {
        // Implicit values count up from 0 and ignore explicit ones: enum {A, B = 10, C} gives A =
        // 0, B = 10 and C = 1.
        v = Value::Int(next++);
      }
      t.As<Table>()->NewSlot(Str(member), v);
      if (lex_.token == ',') Lex();
    }
    Lex();
    // The whole enum table becomes one constant, read back through `Name.member` in Primary.
    ConstTable()->NewSlot(Str(name), t);
  }
};

}  // namespace

// On a CompileError, proto stays null, and error, line and column hold the message and the lexer's
// position at the moment it was thrown.
CompileResult Compile(SharedState* ss, std::u16string_view source, std::u16string_view sourcename) {
  CompileResult r;
  Compiler c(ss, source, sourcename);
  try {
    r.proto = c.CompileMain();
  } catch (CompileError& e) {
    r.error = e.message;
    r.line = c.lex_.line;
    r.column = c.lex_.column;
  }
  return r;
}

}  // namespace sq
