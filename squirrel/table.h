#pragma once
// Hash table with insertion-ordered entries (iteration walks the entry array).

#include "value.h"

#include <vector>

namespace sq {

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

  Table() : Obj(OT_TABLE) {}
  explicit Table(int32_t capacity);
  void Traverse(GcVisitor& v) override;
  void ClearRefs() override;

  Value* Get(const Value& key);
  Value* GetStr(Obj* key);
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

}  // namespace sq
