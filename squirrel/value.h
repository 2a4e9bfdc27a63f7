#pragma once
// Tagged values and the reference-counted object base shared by every heap type.

#include <squirrel/squirrel.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace sq {

struct Obj;
struct WeakRef;
void LinkObj(Obj* o);
class GcVisitor;

// Heap object: counted references, a place in the collectable list and an
// optional weak reference that dies with it.
struct Obj {
  uint32_t refs = 0;
  SQObjectType type;
  Obj* gprev = nullptr;
  Obj* gnext = nullptr;
  WeakRef* weak = nullptr;
  int32_t gcrefs = 0;
  uint32_t gcmark = 0;

  explicit Obj(SQObjectType t) : type(t) {
    if (t != OT_STRING) LinkObj(this);
  }
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;
  virtual ~Obj();
  // Visits every counted reference this object holds (for the cycle collector).
  virtual void Traverse(GcVisitor&) {}
  // Drops every reference this object holds, breaking cycles.
  virtual void ClearRefs() {}
};

void DestroyObj(Obj* o);
void LinkObj(Obj* o);
void UnlinkObj(Obj* o);
Obj* GcHead();
inline void AddRef(Obj* o) { ++o->refs; }
inline void Release(Obj* o) {
  if (--o->refs == 0) DestroyObj(o);
}

struct Value {
  SQObjectType type;
  union {
    Obj* o;
    int32_t i;
    float f;
    void* p;
    uint64_t raw;
  };

  Value() : type(OT_NULL), raw(0) {}
  Value(const Value& v) : type(v.type), raw(v.raw) {
    if (ISREFCOUNTED(type)) ++o->refs;
  }
  Value(Value&& v) noexcept : type(v.type), raw(v.raw) {
    v.type = OT_NULL;
    v.raw = 0;
  }
  explicit Value(Obj* obj) : type(obj->type), raw(0) {
    o = obj;
    ++o->refs;
  }
  ~Value() {
    if (ISREFCOUNTED(type)) Release(o);
  }
  Value& operator=(const Value& v) {
    if (ISREFCOUNTED(v.type)) ++v.o->refs;
    SQObjectType ot = type;
    Obj* oo = o;
    type = v.type;
    raw = v.raw;
    if (ISREFCOUNTED(ot)) Release(oo);
    return *this;
  }
  Value& operator=(Value&& v) noexcept {
    if (this != &v) {
      SQObjectType ot = type;
      Obj* oo = o;
      type = v.type;
      raw = v.raw;
      v.type = OT_NULL;
      v.raw = 0;
      if (ISREFCOUNTED(ot)) Release(oo);
    }
    return *this;
  }
  static Value Int(int32_t n) {
    Value v;
    v.type = OT_INTEGER;
    v.i = n;
    return v;
  }
  static Value Float(float x) {
    Value v;
    v.type = OT_FLOAT;
    v.f = x;
    return v;
  }
  static Value Bool(bool b) {
    Value v;
    v.type = OT_BOOL;
    v.i = b ? 1 : 0;
    return v;
  }
  static Value UserPointer(void* ptr) {
    Value v;
    v.type = OT_USERPOINTER;
    v.p = ptr;
    return v;
  }
  void SetInt(int32_t n) {
    if (ISREFCOUNTED(type)) Release(o);
    type = OT_INTEGER;
    raw = 0;
    i = n;
  }
  void SetFloat(float x) {
    if (ISREFCOUNTED(type)) Release(o);
    type = OT_FLOAT;
    raw = 0;
    f = x;
  }
  void SetNull() {
    if (ISREFCOUNTED(type)) Release(o);
    type = OT_NULL;
    raw = 0;
  }
  bool IsNull() const { return type == OT_NULL; }
  bool IsNumeric() const { return type & SQOBJECT_NUMERIC; }
  float ToFloat() const { return type == OT_INTEGER ? float(i) : f; }
  // A float with no 32-bit integer value (and NaN) gives INT32_MIN, as x86 converts it.
  int32_t ToInt() const {
    if (type == OT_INTEGER) return i;
    return f >= -2147483648.0f && f < 2147483648.0f ? int32_t(f) : INT32_MIN;
  }
  template <class T>
  T* As() const { return static_cast<T*>(o); }
  bool Truthy() const {
    switch (type) {
      case OT_NULL: return false;
      case OT_INTEGER:
      case OT_BOOL: return i != 0;
      case OT_FLOAT: return f != 0.0f;
      default: return true;
    }
  }
  // Identity: same type and same payload (interned strings compare by pointer).
  bool RawEquals(const Value& v) const {
    if (type != v.type) return false;
    if (type == OT_FLOAT) return f == v.f;
    if (type == OT_INTEGER || type == OT_BOOL) return i == v.i;
    return raw == v.raw;
  }
};
static_assert(sizeof(Value) == sizeof(SQObject));

// Name of a type as `typeof` reports it.
const char* TypeName(SQObjectType t);

// Reads the counted references of objects for the cycle collector.
class GcVisitor {
 public:
  virtual ~GcVisitor() = default;
  virtual void Visit(Obj* o) = 0;
  void Visit(const Value& v) {
    if (ISREFCOUNTED(v.type)) Visit(v.o);
  }
};

}  // namespace sq
