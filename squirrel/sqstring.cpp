#include "sqstring.h"

#include <cstdio>
#include <new>

namespace sq {

// Long strings hash a sample of at most 32 characters, so building text by
// repeated concatenation stays linear; interning compares contents anyway.
uint32_t HashChars(std::u16string_view s) {
  uint32_t h = 2166136261u ^ uint32_t(s.size());
  size_t step = (s.size() >> 5) + 1;
  for (size_t i = s.size(); i >= step; i -= step) h = (h ^ s[i - 1]) * 16777619u;
  return h;
}

String::~String() { table->Remove(this); }

StringTable::StringTable() : buckets_(256, nullptr) {}

StringTable::~StringTable() = default;

String* StringTable::Intern(std::u16string_view s) {
  uint32_t h = HashChars(s);
  size_t idx = h & (buckets_.size() - 1);
  for (String* p = buckets_[idx]; p; p = p->chain) {
    if (p->hash == h && p->View() == s) return p;
  }
  void* mem = ::operator new(sizeof(String) + s.size() * sizeof(SQChar));
  String* str = new (mem) String();
  str->table = this;
  str->hash = h;
  str->len = int32_t(s.size());
  if (!s.empty()) std::memcpy(str->data, s.data(), s.size() * sizeof(SQChar));
  str->data[s.size()] = 0;
  str->chain = buckets_[idx];
  buckets_[idx] = str;
  if (++count_ > buckets_.size()) Grow();
  return str;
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
  std::snprintf(buf, sizeof buf, "%d", n);
  return FromAscii(buf);
}

std::u16string FloatToString(float f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", double(f));
  return FromAscii(buf);
}

}  // namespace sq
