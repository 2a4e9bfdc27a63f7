// Array storage: values keep their order and their objects' counts through
// growth, insertion, removal and copies.
#include "squirrel/value_vector.h"

#include "squirrel/object.h"

#include <gtest/gtest.h>

namespace sq {
namespace {

// Collects the integer payloads in order, so a whole vector can be compared in one expectation.
std::vector<int32_t> Ints(const ValueVector& v) {
  std::vector<int32_t> out;
  for (const Value& x : v) out.push_back(x.i);
  return out;
}

TEST(ValueVector, KeepsOrderThroughGrowthInsertAndErase) {
  ValueVector v;
  for (int32_t i = 0; i < 100; ++i) v.push_back(Value::Int(i));
  v.insert(v.begin(), Value::Int(-1));
  // The vector now runs -1, 0, 1 and so on, so index 50 holds 49 before this insert. After the 0
  // is erased below, -2 sits at 49 and 49 at 50.
  v.insert(v.begin() + 50, Value::Int(-2));
  v.insert(v.end(), Value::Int(-3));
  v.erase(v.begin() + 1);
  ASSERT_EQ(v.size(), 102u);
  EXPECT_EQ(v[0].i, -1);
  EXPECT_EQ(v[1].i, 1);
  EXPECT_EQ(v[49].i, -2);
  EXPECT_EQ(v[50].i, 49);
  EXPECT_EQ(v.back().i, -3);
  v.resize(3);
  EXPECT_EQ(Ints(v), (std::vector<int32_t>{-1, 1, 2}));
  v.resize(5, Value::Int(7));
  EXPECT_EQ(Ints(v), (std::vector<int32_t>{-1, 1, 2, 7, 7}));
  // Assigning from a range of the vector itself: elements 1 and 2 become its whole content.
  v.assign(v.begin() + 1, v.begin() + 3);
  EXPECT_EQ(Ints(v), (std::vector<int32_t>{1, 2}));
}

TEST(ValueVector, CountsReferencesThroughGrowthCopiesAndRemoval) {
  Value obj(new Array());
  {
    ValueVector v;
    v.push_back(obj);
    // pushing an element of the array itself while it grows
    for (int i = 0; i < 40; ++i) v.push_back(v[0]);
    // One count from obj itself, one from the first push and forty from the copies of v[0].
    EXPECT_EQ(obj.o->refs, 42u);
    ValueVector copy(v);
    // The copy adds one count per element, 41 in all.
    EXPECT_EQ(obj.o->refs, 83u);
    copy.erase(copy.begin());
    copy.pop_back();
    EXPECT_EQ(obj.o->refs, 81u);
    copy = ValueVector();
    // Dropping the copy releases its remaining 39 counts.
    EXPECT_EQ(obj.o->refs, 42u);
    v.insert(v.begin() + 3, v[5]);
    EXPECT_EQ(obj.o->refs, 43u);
  }
  // Leaving the scope releases every count v held, leaving only obj's own.
  EXPECT_EQ(obj.o->refs, 1u);
}

}  // namespace
}  // namespace sq
