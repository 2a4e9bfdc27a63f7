// `return f(...)`: a script function takes over the caller's frame; anything
// else is an ordinary call whose result the return hands back, so a native
// that suspends the thread still suspends it.
#include "run_script.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char16_t* script;
  const char16_t* expected;
};

class TailCalls : public ::testing::TestWithParam<Case> {};

TEST_P(TailCalls, AnswerAsOrdinaryCalls) {
  EXPECT_EQ(sqtest::RunScript(GetParam().script), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TailCalls,
    ::testing::Values(
        // suspend() returned from the thread's own function and from a helper it calls
        Case{u"function co() { return ::suspend(\"first\"); }"
             u"local t = ::newthread(co); print(t.call() + \" \" + t.getstatus());"
             u"print(\" \" + t.wakeup(\"back\") + \" \" + t.getstatus());",
             u"first suspended back idle"},
        Case{u"function wait() { return ::suspend(\"w\"); }"
             u"function co() { local r = wait(); return \"got \" + r; }"
             u"local t = ::newthread(co); print(t.call() + \" \" + t.getstatus());"
             u"print(\" \" + t.wakeup(\"z\") + \" \" + t.getstatus());",
             u"w suspended got z idle"},
        Case{u"function g() { yield 1; yield 2; } function mk() { return g(); }"
             u"foreach (v in mk()) print(v);",
             u"12"},
        Case{u"class C { x = 3; } function make() { return C(); } print(make().x);", u"3"},
        Case{u"function len(s) { return s.len(); } print(len(\"abcd\"));", u"4"},
        // a million tail calls need no more stack than one
        Case{u"function down(n) { if (n == 0) return \"done\"; return down(n - 1); } print(down(1000000));",
             u"done"},
        Case{u"function f() { try { return g(); } catch (e) { return \"caught \" + e; } }"
             u"function g() { throw \"x\"; } print(f());",
             u"caught x"}));

}  // namespace
