// Bare names: `this`, then the root table, then the root table's delegate.
#include "run_script.h"

#include <gtest/gtest.h>

namespace {

using sqtest::RunScript;

// A script and its expected output, or "error: " followed by the message.
struct Case {
  const char16_t* script;
  const char16_t* expected;
};

// A root delegate that serves `K_*` names and logs writes of names the root lacks.
constexpr char16_t kDelegate[] =
    u"writes <- \"\";\n"
    u"delegate { _get = function(k) { if (k.find(\"K_\") == 0) return k.len(); throw \"no\"; }\n"
    u"           _set = function(k, v) { ::writes += k + \"=\" + v + \" \"; } } : getroottable();\n";

class BareNames : public ::testing::TestWithParam<Case> {};

// Each case runs after kDelegate. Its _get answers names starting with K_ with their length, e.g.
// K_AB gives 4, and throws for anything else. Its _set logs "name=value " for writes.
TEST_P(BareNames, ResolveThroughTheRootTableAndItsDelegate) {
  std::u16string src = kDelegate;
  src += GetParam().script;
  EXPECT_EQ(RunScript(src), GetParam().expected);
}

// Writes to names the root lacks go to _set; a global made with <- (g) is assigned directly; class
// members and table slots (x, a, v) are found through this first. The last case logs K_A=1 without
// throwing, so nothing is caught.
INSTANTIATE_TEST_SUITE_P(
    Cases, BareNames,
    ::testing::Values(
        Case{u"print(K_AB);", u"4"},
        Case{u"function f() { return K_ABC; } print(f());", u"5"},
        Case{u"class C { function m() { return K_A + K_AB; } } print(C().m());", u"7"},
        Case{u"local t = { f = function() { return function() { return K_X; }(); } }; print(t.f());", u"3"},
        Case{u"print(MISSING);", u"error: the index 'MISSING' does not exist"},
        Case{u"class C { function m() { return MISSING; } } C().m();", u"error: the index 'MISSING' does not exist"},
        Case{u"NEW_A = 1; function f() { NEW_B = 2; } f(); print(writes);", u"NEW_A=1 NEW_B=2 "},
        Case{u"class C { x = 0; function m() { x = 5; NEW_C = x; } } C().m(); print(writes);", u"NEW_C=5 "},
        Case{u"g <- 1; function f() { g = 2; } f(); print(g + writes);", u"2"},
        Case{u"class C { x = 1; function a() { return 5; } function m() { x = x + a(); return x; } } print(C().m());",
             u"6"},
        Case{u"local t = { v = 1, f = function() { v = v + 1; return v; } }; print(t.f() + writes);", u"2"},
        Case{u"function f() { try { K_A = 1; } catch (e) { print(\"caught\"); } } f(); print(writes);",
             u"K_A=1 "}));

// Without a delegate, both reading and writing a missing name fail with an index error.
TEST(BareNamesWithoutDelegate, MissingNamesAreIndexErrorsBothWays) {
  EXPECT_EQ(RunScript(u"function f() { nothing = 1; } f();"), u"error: the index 'nothing' does not exist");
  EXPECT_EQ(RunScript(u"class C { function m() { return nothing; } } C().m();"),
            u"error: the index 'nothing' does not exist");
}

}  // namespace
