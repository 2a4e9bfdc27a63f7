#include "sqstring.h"

#include <cstdio>
#include <new>

#include "limits.h"

namespace sq {

// Long strings hash a sample of at most 32 characters, so building text by
// repeated concatenation stays linear; interning compares contents anyway.
uint32_t HashChars(std::u16string_view s) {
  uint32_t h = 2166136261u ^ uint32_t(s.size());
  size_t step = (s.size() >> 5) + 1;
  for (size_t i = s.size(); i >= step; i -= step) h = (h ^ s[i - 1]) * 16777619u;
  return h;
}

String::~String() {
  Refund(sizeof(String) + size_t(len) * sizeof(SQChar));
  table->Remove(this);
}

StringTable::StringTable() : buckets_(256, nullptr) {}

StringTable::~StringTable() = default;

String* StringTable::Intern(std::u16string_view s) {
  uint32_t h = HashChars(s);
  size_t idx = h & (buckets_.size() - 1);
  for (String* p = buckets_[idx]; p; p = p->chain) {
    if (p->hash == h && p->View() == s) return p;
  }
  Charge(sizeof(String) + s.size() * sizeof(SQChar));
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

std::u16string FromUtf8(std::string_view s) {
  std::u16string r;
  r.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    uint32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { r.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) { r.push_back(0xFFFD); ++i; continue; }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      r.push_back(SQChar(0xD800 + (cp >> 10)));
      r.push_back(SQChar(0xDC00 + (cp & 0x3FF)));
    } else {
      r.push_back(SQChar(cp));
    }
  }
  return r;
}

std::string ToUtf8(std::u16string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      r.push_back(char(cp));
    } else if (cp < 0x800) {
      r.push_back(char(0xC0 | (cp >> 6)));
      r.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      r.push_back(char(0xE0 | (cp >> 12)));
      r.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      r.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      r.push_back(char(0xF0 | (cp >> 18)));
      r.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      r.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      r.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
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
