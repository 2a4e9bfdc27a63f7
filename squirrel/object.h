#pragma once
// Heap types other than strings and tables: arrays, functions, classes,
// instances, userdata, weak references.

#include "limits.h"
#include "table.h"
#include "value.h"
#include "value_vector.h"

#include <memory>
#include <vector>

namespace sq {

struct Array : Obj {
  ValueVector items;
  ChargedBytes charged;
  Array() : Obj(OT_ARRAY) {}
  // Brings the heap count in line with the items' storage after growth.
  void Account() { charged.Set(items.capacity() * sizeof(Value)); }
  void Traverse(GcVisitor& v) override {
    for (Value& x : items) v.Visit(x);
  }
  void ClearRefs() override {
    ValueVector old;
    old.swap(items);
  }
};

struct Instr {
  uint16_t op;
  uint16_t a;  // second operand of fused instructions
  int32_t arg;
};

struct LocalVarInfo {
  Value name;
  int32_t reg;
  int32_t startpc;
  int32_t endpc;
};

struct LineInfo {
  int32_t pc;
  int32_t line;
};

struct FuncProto : Obj {
  std::vector<Instr> code;
  std::vector<Value> consts;
  std::vector<LocalVarInfo> locals;
  std::vector<LineInfo> lines;
  std::vector<Value> outernames;
  std::vector<Value> paramnames;
  Value name;
  Value source;
  int32_t nparams = 1;  // including `this`
  int32_t ndefaults = 0;
  int32_t stacksize = 0;
  bool varargs = false;
  bool generator = false;
  // Loaded from a compiled file: the interpreter checks each instruction's stack use.
  bool checkstack = false;
  FuncProto() : Obj(OT_FUNCPROTO) {}
  void Traverse(GcVisitor& v) override {
    for (Value& x : consts) v.Visit(x);
  }
  void ClearRefs() override {
    std::vector<Value> old;
    old.swap(consts);
  }
  int32_t LineAt(int32_t pc) const;
};

struct Closure : Obj {
  Value proto;
  std::vector<Value> outers;
  std::vector<Value> defaults;
  Value env;  // weak reference to the bound environment, or null
  Closure() : Obj(OT_CLOSURE) {}
  FuncProto* Proto() const { return proto.As<FuncProto>(); }
  void Traverse(GcVisitor& v) override {
    v.Visit(proto);
    for (Value& x : outers) v.Visit(x);
    for (Value& x : defaults) v.Visit(x);
    v.Visit(env);
  }
  void ClearRefs() override {
    std::vector<Value> a, b;
    a.swap(outers);
    b.swap(defaults);
    Value e = std::move(env);
  }
};

// Direct form of a built-in method, run on the caller's stack without a native
// frame: `self` is `this` (the function slot below it receives the result),
// `nparams` counts `this`. It declines (false, nothing changed) whatever the
// checked form would have to reject, report or allocate for.
using FastNative = bool (*)(Value* self, int32_t nparams);

struct NativeClosure : Obj {
  SQFUNCTION fn = nullptr;
  FastNative fast = nullptr;
  std::vector<Value> outers;
  int32_t nparamscheck = 0;
  std::vector<int32_t> typecheck;
  Value name;
  Value env;
  NativeClosure() : Obj(OT_NATIVECLOSURE) {}
  void Traverse(GcVisitor& v) override {
    for (Value& x : outers) v.Visit(x);
    v.Visit(env);
  }
  void ClearRefs() override {
    std::vector<Value> a;
    a.swap(outers);
    Value e = std::move(env);
  }
};

struct WeakRef : Obj {
  Obj* target;
  WeakRef(Obj* t) : Obj(OT_WEAKREF), target(t) {}
  ~WeakRef() override {
    if (target) target->weak = nullptr;
  }
  Value Get() const { return target ? Value(target) : Value(); }
};

struct UserData : Obj {
  Value delegate;
  SQUserPointer typetag = nullptr;
  SQRELEASEHOOK hook = nullptr;
  size_t size;
  std::unique_ptr<std::max_align_t[]> payload;
  explicit UserData(size_t n)
      : Obj(OT_USERDATA), size(n),
        payload(new std::max_align_t[(n + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1]()) {}
  ~UserData() override {
    if (hook) hook(payload.get(), SQInteger(size));
  }
  void Traverse(GcVisitor& v) override { v.Visit(delegate); }
  void ClearRefs() override { Value d = std::move(delegate); }
};

enum MetaMethod {
  MT_ADD, MT_SUB, MT_MUL, MT_DIV, MT_MODULO, MT_UNM, MT_SET, MT_GET, MT_TYPEOF, MT_CMP,
  MT_CALL, MT_CLONED, MT_NEXTI, MT_TOSTRING, MT_NEWSLOT, MT_DELSLOT, MT_INHERITED,
  MT_NEWMEMBER, MT_COUNT
};
extern const char* const kMetaMethodNames[MT_COUNT];

struct ClassMember {
  Value val;
  Value attrs;
};

// A class: members map names to fields (per instance) or methods/statics (shared).
struct Class : Obj {
  Value base;
  Table members;  // name -> integer (index << 1 | 1 for methods)
  std::vector<ClassMember> fields;
  std::vector<ClassMember> methods;
  Value attrs;
  Value metas[MT_COUNT];
  bool locked = false;
  SQUserPointer typetag = nullptr;
  SQRELEASEHOOK hook = nullptr;
  int32_t udsize = 0;
  Class();
  ~Class() override;
  Class* Base() const { return base.IsNull() ? nullptr : base.As<Class>(); }
  void Traverse(GcVisitor& v) override;
  void ClearRefs() override;
  // Finds a member's value (field default or method).
  bool Get(const Value& key, Value& out);
  bool NewSlot(const Value& key, const Value& val, bool isstatic);
  void InheritFrom(Class* b);
  bool IsSubclassOf(const Class* c) const;
};

struct Instance : Obj {
  Value cls;
  std::vector<Value> fields;
  ChargedBytes charged;  // the fields' storage
  SQUserPointer up = nullptr;
  SQRELEASEHOOK hook = nullptr;
  std::unique_ptr<std::max_align_t[]> udata;
  explicit Instance(Class* c);
  ~Instance() override;
  Class* Cls() const { return cls.As<Class>(); }
  void Traverse(GcVisitor& v) override {
    v.Visit(cls);
    for (Value& x : fields) v.Visit(x);
  }
  void ClearRefs() override {
    std::vector<Value> a;
    a.swap(fields);
  }
  bool Get(const Value& key, Value& out);
  // 1 set, 0 no such member, -1 not a field
  int Set(const Value& key, const Value& val);
};

// Creates (or returns the existing) weak reference of a counted value.
Value MakeWeakRef(const Value& v);
// Reads through a weak reference stored in a container.
inline Value Deref(const Value& v) {
  if (v.type == OT_WEAKREF) return v.As<WeakRef>()->Get();
  return v;
}

}  // namespace sq
