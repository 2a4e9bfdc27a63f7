/*
 * Keeps every collectable object on one process-wide doubly linked list that GcHead exposes to the
 * cycle collector, charging each a fixed share against the heap ceiling and refunding it on
 * destruction. DestroyObj frees objects through a queue, so objects freed while another is being
 * deleted are handled by the outer loop instead of by deeper recursion. Classes map each member
 * key in their members table to an encoded index into either fields or methods; instances copy the
 * field defaults but read methods and statics from their class.
 */
#include "object.h"

#include "limits.h"
#include "sqstring.h"

namespace sq {

namespace {

// Collectable objects form one circular list so the cycle collector can walk them.
struct GcList {
  // Most recently linked object; the list ends in null.
  Obj* head = nullptr;
};
GcList& List() {
  static GcList l;
  return l;
}

// Releases queued here instead of recursing, so long chains cannot exhaust the C stack.
struct ReleaseQueue {
  std::vector<Obj*> pending;
  // True while an outer DestroyObj is deleting, so nested calls only queue.
  bool draining = false;
};
ReleaseQueue& Queue() {
  static ReleaseQueue q;
  return q;
}

}  // namespace

void LinkObj(Obj* o) {
  Charge(kObjectCharge);
  GcList& l = List();
  o->gnext = l.head;
  o->gprev = nullptr;
  if (l.head) l.head->gprev = o;
  l.head = o;
}

// Clearing both links makes a second call harmless: with no gprev and not the head, nothing else
// changes.
void UnlinkObj(Obj* o) {
  GcList& l = List();
  if (o->gprev) o->gprev->gnext = o->gnext;
  else if (l.head == o) l.head = o->gnext;
  if (o->gnext) o->gnext->gprev = o->gprev;
  o->gprev = o->gnext = nullptr;
}

Obj* GcHead() { return List().head; }

// Clearing the weak reference's target lets existing weakrefs see that the object is gone.
Obj::~Obj() {
  if (type != OT_STRING) Refund(kObjectCharge);
  if (weak) weak->target = nullptr;
  UnlinkObj(this);
}

// A DestroyObj call made while another is draining only pushes onto pending; the outer loop
// deletes it, so stack depth stays flat however long the chain.
void DestroyObj(Obj* o) {
  ReleaseQueue& q = Queue();
  q.pending.push_back(o);
  if (q.draining) return;
  q.draining = true;
  while (!q.pending.empty()) {
    Obj* x = q.pending.back();
    q.pending.pop_back();
    delete x;
  }
  q.draining = false;
}

const char* TypeName(SQObjectType t) {
  switch (t) {
    case OT_NULL: return "null";
    case OT_INTEGER: return "integer";
    case OT_FLOAT: return "float";
    case OT_BOOL: return "bool";
    case OT_STRING: return "string";
    case OT_TABLE: return "table";
    case OT_ARRAY: return "array";
    case OT_USERDATA: return "userdata";
    case OT_CLOSURE: return "function";
    case OT_NATIVECLOSURE: return "function";
    case OT_GENERATOR: return "generator";
    case OT_USERPOINTER: return "userpointer";
    case OT_THREAD: return "thread";
    case OT_FUNCPROTO: return "function";
    case OT_CLASS: return "class";
    case OT_INSTANCE: return "instance";
    case OT_WEAKREF: return "weakref";
  }
  return "unknown";
}

// One name per metamethod slot, sized MT_COUNT.
const char* const kMetaMethodNames[MT_COUNT] = {
    "_add", "_sub", "_mul", "_div", "_modulo", "_unm", "_set", "_get", "_typeof", "_cmp",
    "_call", "_cloned", "_nexti", "_tostring", "_newslot", "_delslot", "_inherited", "_newmember"};

int32_t FuncProto::LineAt(int32_t pc) const {
  int32_t line = lines.empty() ? 0 : lines[0].line;
  for (const LineInfo& li : lines) {
    if (li.pc > pc) break;
    line = li.line;
  }
  return line;
}

// members is embedded in the class, so it is taken off the list and reached only through
// Class::Traverse.
Class::Class() : Obj(OT_CLASS) { UnlinkObj(&members); }

Class::~Class() {
  if (hook) hook(typetag, 0);
}

void Class::Traverse(GcVisitor& v) {
  v.Visit(base);
  members.Traverse(v);
  for (ClassMember& m : fields) { v.Visit(m.val); v.Visit(m.attrs); }
  for (ClassMember& m : methods) { v.Visit(m.val); v.Visit(m.attrs); }
  v.Visit(attrs);
  for (Value& m : metas) v.Visit(m);
}

// Values are moved into locals, so they are released only when this returns, after the class has
// already dropped them.
void Class::ClearRefs() {
  Value b = std::move(base);
  members.ClearRefs();
  std::vector<ClassMember> f, m;
  f.swap(fields);
  m.swap(methods);
  Value a = std::move(attrs);
  for (Value& x : metas) x.SetNull();
}

bool Class::Get(const Value& key, Value& out) {
  Value* idx = members.Get(key);
  if (!idx) return false;
  int32_t n = idx->i;
  // Low bit set means methods, clear means fields, and the rest is the index: 5 reads methods[2],
  // 4 reads fields[2].
  out = (n & 1) ? methods[n >> 1].val : fields[n >> 1].val;
  return true;
}

bool Class::NewSlot(const Value& key, const Value& val, bool isstatic) {
  Value* idx = members.Get(key);
  if (idx) {
    int32_t n = idx->i;
    ((n & 1) ? methods[n >> 1] : fields[n >> 1]).val = val;
    return true;
  }
  // Statics and closures are shared through the class in methods; other values become per-instance
  // field defaults.
  bool shared = isstatic || val.type == OT_CLOSURE || val.type == OT_NATIVECLOSURE;
  if (shared) {
    members.NewSlot(key, Value::Int(int32_t(methods.size() << 1) | 1));
    methods.push_back(ClassMember{val, Value()});
  } else {
    members.NewSlot(key, Value::Int(int32_t(fields.size() << 1)));
    fields.push_back(ClassMember{val, Value()});
  }
  return true;
}

// The base's members, fields and methods are copied together, so inherited encoded indices still
// point at the right entries.
void Class::InheritFrom(Class* b) {
  base = Value(b);
  for (const Table::Entry& e : b->members.entries) {
    if (!e.key.IsNull()) members.NewSlot(e.key, e.val);
  }
  fields = b->fields;
  methods = b->methods;
  for (int i = 0; i < MT_COUNT; ++i) metas[i] = b->metas[i];
  typetag = nullptr;
  udsize = b->udsize;
}

bool Class::IsSubclassOf(const Class* c) const {
  for (const Class* k = this; k; k = k->Base()) {
    if (k == c) return true;
  }
  return false;
}

Instance::Instance(Class* c) : Obj(OT_INSTANCE), cls(c) {
  fields.reserve(c->fields.size());
  for (const ClassMember& m : c->fields) fields.push_back(m.val);
  charged.Set(fields.capacity() * sizeof(Value));
  if (c->udsize > 0) {
    // Zero-filled buffer of max_align_t units, always one more than udsize divided by the unit
    // size.
    udata.reset(new std::max_align_t[size_t(c->udsize) / sizeof(std::max_align_t) + 1]());
    up = udata.get();
  }
}

Instance::~Instance() {
  if (hook) hook(up, 0);
}

bool Instance::Get(const Value& key, Value& out) {
  Class* c = Cls();
  Value* idx = c->members.Get(key);
  if (!idx) return false;
  int32_t n = idx->i;
  out = (n & 1) ? c->methods[n >> 1].val : fields[n >> 1];
  return true;
}

// Returns 0 for an unknown key, -1 for a method or static, which instances cannot set, and 1 once
// the field is stored.
int Instance::Set(const Value& key, const Value& val) {
  Value* idx = Cls()->members.Get(key);
  if (!idx) return 0;
  int32_t n = idx->i;
  if (n & 1) return -1;
  fields[n >> 1] = val;
  return 1;
}

// Values that are not reference counted come back unchanged; each object creates its WeakRef once
// and reuses it.
Value MakeWeakRef(const Value& v) {
  if (!ISREFCOUNTED(v.type)) return v;
  Obj* o = v.o;
  if (!o->weak) o->weak = new WeakRef(o);
  return Value(o->weak);
}

}  // namespace sq
