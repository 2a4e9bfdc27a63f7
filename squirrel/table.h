#pragma once
// Hash table with insertion-ordered entries (iteration walks the entry array).

#include "limits.h"
#include "value.h"

#include <vector>

namespace sq {

uint32_t StrHash(const Obj* s);

struct Table : Obj {
  struct Entry {
    Value key;
    Value val;
    uint32_t hash;
    int32_t next;
  };
  std::vector<Entry> entries;
  std::vector<int32_t> buckets;
  int32_t live = 0;
  Value delegate;

  ChargedBytes charged;  // entries and buckets

  Table() : Obj(OT_TABLE) {}
  explicit Table(int32_t capacity);
  void Traverse(GcVisitor& v) override;
  void ClearRefs() override;

  Value* Get(const Value& key);
  // Lookup by an interned string (pointer identity).
  Value* GetStr(Obj* key) {
    if (buckets.empty()) return nullptr;
    uint32_t h = StrHash(key);
    const int32_t* b = buckets.data();
    Entry* e = entries.data();
    for (int32_t i = b[h & (buckets.size() - 1)]; i >= 0; i = e[i].next) {
      if (e[i].key.o == key && e[i].key.type == OT_STRING) return &e[i].val;
    }
    return nullptr;
  }
  // Sets an existing slot; false when the key is absent.
  bool Set(const Value& key, const Value& val);
  void NewSlot(const Value& key, const Value& val);
  bool Remove(const Value& key, Value* old);
  void Clear();
  // Next live entry at or after `idx`; -1 at the end.
  int32_t Next(int32_t idx) const;
  int32_t Len() const { return live; }
  Table* Clone() const;

 private:
  int32_t Find(const Value& key, uint32_t h) const;
  void Rehash(size_t capacity);
};

uint32_t HashValue(const Value& v);
uint32_t StrHash(const Obj* s);

}  // namespace sq

#include "sqstring.h"

namespace sq {
inline uint32_t StrHash(const Obj* s) { return static_cast<const String*>(s)->hash; }
}  // namespace sq
