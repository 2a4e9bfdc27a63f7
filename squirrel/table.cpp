/*
 * Implements a chained hash table whose entries sit in one array in insertion order. Buckets hold
 * the index of each chain's head, and each entry holds the index of the next. A removed entry
 * stays in the array with a null key until the next rehash drops it, so lookups no longer reach it
 * while Next and Clone skip it. live counts the keys present, while the entry array may also hold
 * removed ones.
 */
#include "table.h"

#include "limits.h"
#include "sqstring.h"

namespace sq {

// Integers and bools spread their bits by multiplying by an odd constant. Floats hash their bit
// pattern, with +0 and -0 both mapped to 0 because RawEquals treats them as equal. Other values
// hash their pointer, shifted right to drop alignment bits.
uint32_t HashValue(const Value& v) {
  switch (v.type) {
    case OT_STRING: return v.As<String>()->hash;
    case OT_INTEGER:
    case OT_BOOL: return uint32_t(v.i) * 2654435761u;
    case OT_FLOAT: {
      if (v.f == 0.0f) return 0;
      uint32_t b;
      std::memcpy(&b, &v.f, 4);
      return b * 2654435761u;
    }
    default: return uint32_t(uintptr_t(v.p) >> 4) * 2654435761u;
  }
}

Table::Table(int32_t capacity) : Obj(OT_TABLE) {
  if (capacity > 0) Rehash(size_t(capacity));
}

void Table::Traverse(GcVisitor& v) {
  for (Entry& e : entries) {
    v.Visit(e.key);
    v.Visit(e.val);
  }
  v.Visit(delegate);
}

// Works like Clear and also lets go of the delegate, which d releases on return, after the table
// is empty.
void Table::ClearRefs() {
  std::vector<Entry> old;
  old.swap(entries);
  buckets.clear();
  live = 0;
  Value d = std::move(delegate);
}

int32_t Table::Find(const Value& key, uint32_t h) const {
  // A table never grown has no buckets. Bucket counts are powers of two, so masking picks the
  // bucket.
  if (buckets.empty()) return -1;
  for (int32_t i = buckets[h & (buckets.size() - 1)]; i >= 0; i = entries[i].next) {
    const Entry& e = entries[i];
    if (e.hash == h && e.key.RawEquals(key)) return i;
  }
  return -1;
}

Value* Table::Get(const Value& key) {
  int32_t i = Find(key, HashValue(key));
  return i < 0 ? nullptr : &entries[i].val;
}

bool Table::Set(const Value& key, const Value& val) {
  Value* slot = Get(key);
  if (!slot) return false;
  *slot = val;
  return true;
}

void Table::Rehash(size_t capacity) {
  // Entry capacity rounds up to a power of two of at least 4; a request of 10 gives 16 entries and
  // 32 buckets.
  size_t n = 4;
  while (n < capacity) n <<= 1;
  // Twice as many buckets as entries keeps chains short.
  const size_t nb = n * 2;
  std::vector<Entry> old;
  old.swap(entries);
  entries.reserve(n);
  buckets.assign(nb, -1);
  for (Entry& e : old) {
    // Removed entries are dropped here, which compacts the array while keeping the order.
    if (e.key.IsNull()) continue;
    int32_t idx = int32_t(entries.size());
    size_t b = e.hash & (nb - 1);
    entries.push_back(Entry{std::move(e.key), std::move(e.val), e.hash, buckets[b]});
    buckets[b] = idx;
  }
  charged.Set(entries.capacity() * sizeof(Entry) + buckets.capacity() * sizeof(int32_t));
}

void Table::NewSlot(const Value& key, const Value& val) {
  uint32_t h = HashValue(key);
  int32_t i = Find(key, h);
  if (i >= 0) {
    entries[i].val = val;
    return;
  }
  // The table grows when entries, removed ones included, fill half the buckets. The first insert
  // finds 0 >= 0 and builds 8 buckets; with 4 live entries, the fifth insert asks for (4 + 1) * 2
  // = 10 and gets 32 buckets.
  if (entries.size() * 2 >= buckets.size()) Rehash(size_t(live + 1) * 2);
  int32_t idx = int32_t(entries.size());
  size_t b = h & (buckets.size() - 1);
  entries.push_back(Entry{key, val, h, buckets[b]});
  buckets[b] = idx;
  ++live;
}

bool Table::Remove(const Value& key, Value* old) {
  if (buckets.empty()) return false;
  uint32_t h = HashValue(key);
  int32_t* link = &buckets[h & (buckets.size() - 1)];
  while (*link >= 0) {
    Entry& e = entries[*link];
    if (e.hash == h && e.key.RawEquals(key)) {
      *link = e.next;
      e.next = -1;
      Value k = std::move(e.key);
      Value v = std::move(e.val);
      --live;
      if (old) *old = v;
      return true;
    }
    link = &e.next;
  }
  return false;
}

void Table::Clear() {
  // The values are released when old goes out of scope, after the table is already empty.
  std::vector<Entry> old;
  old.swap(entries);
  buckets.clear();
  live = 0;
}

int32_t Table::Next(int32_t idx) const {
  if (idx < 0) idx = 0;
  for (; idx < int32_t(entries.size()); ++idx) {
    if (!entries[idx].key.IsNull()) return idx;
  }
  return -1;
}

Table* Table::Clone() const {
  // Sized for the live entries and filled in order, so removed entries are dropped and iteration
  // order is kept.
  Table* t = new Table(live);
  for (const Entry& e : entries) {
    if (!e.key.IsNull()) t->NewSlot(e.key, e.val);
  }
  t->delegate = delegate;
  return t;
}

}  // namespace sq
