#pragma once
// Interned immutable UTF-16 strings with cached hashes.

#include "utf8.h"
#include "value.h"

#include <string>
#include <string_view>
#include <vector>

namespace sq {

class StringTable;

struct String : Obj {
  StringTable* table;
  String* chain = nullptr;
  uint32_t hash;
  int32_t len;
  SQChar data[1];

  String() : Obj(OT_STRING) {}
  ~String() override;
  std::u16string_view View() const { return {data, size_t(len)}; }
  static void operator delete(void* p) { ::operator delete(p); }
};

class StringTable {
 public:
  StringTable();
  ~StringTable();
  String* Intern(std::u16string_view s);
  String* Intern(const char* ascii);
  // Interns the text of `a` followed by `b`.
  String* Concat(std::u16string_view a, std::u16string_view b);
  void Remove(String* s);

 private:
  String* Find(std::u16string_view s, uint32_t h) const;
  String* Allocate(size_t n);
  String* Link(String* str, uint32_t h);
  void Grow();
  std::vector<String*> buckets_;
  size_t count_ = 0;
};

uint32_t HashChars(std::u16string_view s);

std::u16string FromAscii(const char* s);

// Number to text as the reference prints them (%d, %g).
std::u16string IntToString(int32_t n);
std::u16string FloatToString(float f);

}  // namespace sq
