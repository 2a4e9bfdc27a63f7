/*
 * Keeps one String object per distinct UTF-16 text. Intern and Concat hash the text and look it up
 * in a chained bucket table, then either return the existing string or allocate, fill and link a
 * new one. Each String's destructor refunds its charged bytes and unlinks itself, so a string
 * leaves the table only by being destroyed. Also turns ASCII and numbers into UTF-16 text.
 */
#include "sqstring.h"

#include <charconv>
#include <cstdio>
#include <new>

#include "limits.h"

namespace sq {

// Long strings hash a sample of at most 32 characters, so building text by
// repeated concatenation stays linear; interning compares contents anyway.
uint32_t HashChars(std::u16string_view s) {
  uint32_t h = 2166136261u ^ uint32_t(s.size());
  size_t step = (s.size() >> 5) + 1;
  // For 100 characters the sample step is 4, so the units at indices 99, 95, …, 3 are hashed, 25
  // in all; below 32 characters every unit is hashed.
  for (size_t i = s.size(); i >= step; i -= step) h = (h ^ s[i - 1]) * 16777619u;
  return h;
}

String::~String() {
  Refund(sizeof(String) + size_t(len) * sizeof(SQChar));
  table->Remove(this);
}

StringTable::StringTable() : buckets_(256, nullptr) {}

StringTable::~StringTable() = default;

String* StringTable::Find(std::u16string_view s, uint32_t h) const {
  // buckets_ starts at 256 and only ever doubles, so masking the hash always picks a valid bucket.
  for (String* p = buckets_[h & (buckets_.size() - 1)]; p; p = p->chain) {
    if (p->hash == h && p->View() == s) return p;
  }
  return nullptr;
}

String* StringTable::Allocate(size_t n) {
  Charge(sizeof(String) + n * sizeof(SQChar));
  void* mem = ::operator new(sizeof(String) + n * sizeof(SQChar));
  // String's one-element data array leaves room for the terminator written at data[n].
  String* str = new (mem) String();
  str->table = this;
  str->len = int32_t(n);
  str->data[n] = 0;
  return str;
}

String* StringTable::Link(String* str, uint32_t h) {
  str->hash = h;
  size_t idx = h & (buckets_.size() - 1);
  str->chain = buckets_[idx];
  buckets_[idx] = str;
  // Doubles the buckets once strings outnumber them, keeping chains short on average.
  if (++count_ > buckets_.size()) Grow();
  return str;
}

String* StringTable::Intern(std::u16string_view s) {
  uint32_t h = HashChars(s);
  if (String* p = Find(s, h)) return p;
  String* str = Allocate(s.size());
  if (!s.empty()) std::memcpy(str->data, s.data(), s.size() * sizeof(SQChar));
  return Link(str, h);
}

String* StringTable::Concat(std::u16string_view a, std::u16string_view b) {
  // Built in place: the text is copied once, however long it grows.
  String* str = Allocate(a.size() + b.size());
  if (!a.empty()) std::memcpy(str->data, a.data(), a.size() * sizeof(SQChar));
  if (!b.empty()) std::memcpy(str->data + a.size(), b.data(), b.size() * sizeof(SQChar));
  uint32_t h = HashChars(str->View());
  // The hash is stored before the lookup because deleting a duplicate runs ~String, which calls
  // Remove with that hash. The unlinked string is not found there, and its Refund matches this
  // Allocate's Charge.
  str->hash = h;
  if (String* p = Find(str->View(), h)) {
    delete str;
    return p;
  }
  return Link(str, h);
}

String* StringTable::Intern(const char* ascii) { return Intern(FromAscii(ascii)); }

void StringTable::Remove(String* s) {
  String** pp = &buckets_[s->hash & (buckets_.size() - 1)];
  while (*pp && *pp != s) pp = &(*pp)->chain;
  if (*pp) {
    *pp = s->chain;
    --count_;
  }
}

void StringTable::Grow() {
  std::vector<String*> nb(buckets_.size() * 2, nullptr);
  for (String* head : buckets_) {
    while (head) {
      String* next = head->chain;
      size_t idx = head->hash & (nb.size() - 1);
      head->chain = nb[idx];
      nb[idx] = head;
      head = next;
    }
  }
  buckets_.swap(nb);
}

std::u16string FromAscii(const char* s) {
  std::u16string r;
  while (*s) r.push_back(SQChar(static_cast<unsigned char>(*s++)));
  return r;
}

std::u16string IntToString(int32_t n) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  return std::u16string(buf, end);
}

std::u16string FloatToString(float f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", double(f));
  return FromAscii(buf);
}

}  // namespace sq
