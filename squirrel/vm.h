#pragma once
// The virtual machine: one per thread, with its own value stack and call frames.

#include "object.h"
#include "opcodes.h"
#include "limits.h"
#include "state.h"

#include <string>
#include <vector>

namespace sq {

struct Frame {
  Obj* func = nullptr;         // kept alive by the function slot below `this`
  Closure* closure = nullptr;  // null for native frames
  const Instr* pc = nullptr;
  int32_t base = 0;            // stack index of `this`
  int32_t ntraps = 0;
  Value vargs;                 // array of extra arguments
  struct Generator* gen = nullptr;
  bool boundary = false;       // returning leaves the current Execute
};

struct Trap {
  int32_t frame;
  int32_t sp;
  const Instr* catchpc;
};

// Pending exception traps of a VM; only crafted code nests more.
constexpr size_t kMaxTraps = size_t(1) << 16;

enum GenState { GEN_SUSPENDED, GEN_RUNNING, GEN_DEAD };

struct Generator : Obj {
  Value closure;
  std::vector<Value> stack;
  std::vector<Trap> traps;  // relative to the frame
  Value vargs;
  const Instr* pc = nullptr;
  GenState state = GEN_SUSPENDED;
  ChargedBytes charged;
  Generator() : Obj(OT_GENERATOR) {}
  // Brings the heap count in line with the saved stack after it was filled.
  void Account() { charged.Set(stack.capacity() * sizeof(Value)); }
  void Traverse(GcVisitor& v) override {
    v.Visit(closure);
    for (Value& x : stack) v.Visit(x);
    v.Visit(vargs);
  }
  void ClearRefs() override {
    std::vector<Value> s;
    s.swap(stack);
    Value c = std::move(closure);
    Value a = std::move(vargs);
    state = GEN_DEAD;
  }
};

struct VM : Obj {
  SharedState* ss;
  bool ownsstate = false;
  Value root;
  // The value stack never moves (reserved once, committed as it grows), so
  // references into it stay valid across calls.
  Value* stack = nullptr;
  int32_t stackcap = 0;
  // stackcap, but never past the room scripts may take: the rest is the
  // natives' reserve, which script frames must not enter.
  int32_t callcap = 0;
  int32_t sp = 0;
  std::vector<Frame> frames;
  std::vector<Trap> traps;
  Value lasterror;
  Value errorhandler;
  Value debughook;
  SQUserPointer foreignptr = nullptr;
  int32_t state = SQ_VMSTATE_IDLE;
  int32_t execdepth = 0;
  int32_t nativedepth = 0;
  bool suspending = false;
  int32_t suspendframe = -1;  // frame count at which a suspended run resumes
  int32_t apibase = 0;          // stack base the API indexes from when no native frame runs
  int64_t stepbudget = -1;      // backward jumps and calls left; negative for no limit

  explicit VM(SharedState* s);
  ~VM() override;
  void Traverse(GcVisitor& v) override;
  void ClearRefs() override;

  // ---- stack ----
  void Reserve(int32_t n) {
    if (sp + n > stackcap) Grow(sp + n);
  }
  void Grow(int32_t needed);
  void Push(const Value& v) {
    Reserve(1);
    stack[sp++] = v;
  }
  void Push(Value&& v) {
    Reserve(1);
    stack[sp++] = std::move(v);
  }
  void Pop(int32_t n = 1) {
    while (n-- > 0) stack[--sp].SetNull();
  }
  Value& Top() { return stack[sp - 1]; }
  int32_t ApiBase() const;
  Value& At(int32_t idx);  // API index

  // ---- errors ----
  bool Throw(const Value& err);
  bool Throw(const std::u16string& msg);
  bool ThrowF(const char* fmt, ...);
  Value Str(std::u16string_view s) { return Value(ss->strings.Intern(s)); }
  Value Str(const char* s) { return Value(ss->strings.Intern(s)); }

  // ---- limits ----
  // Called on backward jumps and calls, which every endless run takes.
  bool Checkpoint() {
    if (HeapExceeded() || stepbudget >= 0) [[unlikely]] return CheckLimits();
    return true;
  }
  bool CheckLimits();

  // ---- calls ----
  // Calls stack[funcslot] with `this` and nargs arguments above it; the
  // result replaces the function slot and the rest is popped.
  bool Call(int32_t funcslot, int32_t nargs, bool raiseerror);
  // Convenience: calls f with this and args, returning the result.
  bool CallValue(const Value& f, const Value& self, const Value* args, int32_t nargs, Value& ret, bool raiseerror = false);
  bool Execute(int32_t entryframes, bool raiseerror);
  bool StartCall(int32_t funcslot, int32_t nargs, bool& native_done);
  bool CallNative(NativeClosure* nc, int32_t funcslot, int32_t nargs, bool& suspended);
  bool Resume(Generator* g, Value& out);
  void CallErrorHandler(const Value& err);
  void CallDebugHook(int type, const Value& src, int32_t line, const Value& name);

  // ---- object protocol ----
  bool Get(const Value& obj, const Value& key, Value& out, bool forcall = false);
  bool RawGetNoThrow(const Value& obj, const Value& key, Value& out);
  bool Set(const Value& obj, const Value& key, const Value& val);
  bool NewSlot(const Value& obj, const Value& key, const Value& val, bool isstatic = false);
  bool Delete(const Value& obj, const Value& key, Value& old);
  bool Arith(OpCode op, const Value& a, const Value& b, Value& out);
  bool Compare(const Value& a, const Value& b, int& result);
  bool Equal(const Value& a, const Value& b);
  bool ToString(const Value& v, Value& out);
  std::u16string ToStringRaw(const Value& v);
  bool Clone(const Value& v, Value& out);
  bool TypeOf(const Value& v, Value& out);
  bool GetMeta(const Value& obj, MetaMethod m, Value& out);
  bool CallMeta(const Value& fn, const Value& self, const Value* args, int32_t n, Value& ret);
  bool Foreach(int32_t creg, bool& done);
  bool CreateClass(const Value* base, const Value* attrs, Value& out);
  bool ClassMember(Class* c, const Value& key, const Value& val, const Value* attrs, bool isstatic);
  bool Construct(Class* c, int32_t funcslot, int32_t nargs);
  Value DefaultDelegate(const Value& v);
  std::u16string KeyText(const Value& key);
  Value MakeClosure(FuncProto* p);
  Value ClosureEnv(const Value& fn);

  int32_t Line(const Frame& f) const;
};

void RegisterBaseLib(VM* v);
void RegisterDelegates(VM* v);
VM* ToVM(HSQUIRRELVM v);

}  // namespace sq
