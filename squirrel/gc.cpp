// Cycle collector: trial deletion over every collectable object. Objects whose
// counts are all explained by references from other collectables, and that
// no externally held object reaches, are garbage.
#include "gc.h"

#include <vector>

namespace sq {

namespace {

class Subtract : public GcVisitor {
 public:
  using GcVisitor::Visit;
  void Visit(Obj* o) override {
    if (o->type != OT_STRING) --o->gcrefs;
  }
};

class Mark : public GcVisitor {
 public:
  using GcVisitor::Visit;
  std::vector<Obj*> work;
  void Visit(Obj* o) override {
    if (o->type != OT_STRING && !o->gcmark) {
      o->gcmark = 1;
      work.push_back(o);
    }
  }
};

}  // namespace

int32_t CollectGarbage() {
  for (Obj* o = GcHead(); o; o = o->gnext) {
    o->gcrefs = int32_t(o->refs);
    o->gcmark = 0;
  }
  Subtract sub;
  for (Obj* o = GcHead(); o; o = o->gnext) o->Traverse(sub);
  Mark mark;
  for (Obj* o = GcHead(); o; o = o->gnext) {
    if (o->gcrefs > 0 && !o->gcmark) {
      o->gcmark = 1;
      mark.work.push_back(o);
    }
  }
  while (!mark.work.empty()) {
    Obj* o = mark.work.back();
    mark.work.pop_back();
    o->Traverse(mark);
  }
  std::vector<Obj*> dead;
  for (Obj* o = GcHead(); o; o = o->gnext) {
    if (!o->gcmark) dead.push_back(o);
  }
  for (Obj* o : dead) AddRef(o);
  int32_t count = 0;
  for (Obj* o : dead) {
    if (o->refs > 1) {
      ++count;
      o->ClearRefs();
    }
  }
  for (Obj* o : dead) Release(o);
  return count;
}

}  // namespace sq
