// Built-in methods answer the same whether the interpreter runs them directly
// or through a native frame.
#include "run_script.h"

#include <gtest/gtest.h>

namespace {

// A script and its expected output: the printed text, or "error: " followed by the message.
struct Case {
  const char16_t* script;
  const char16_t* expected;
};

class BuiltinMethods : public ::testing::TestWithParam<Case> {};

// sqtest::RunScript runs each script in a fresh VM.
TEST_P(BuiltinMethods, GiveTheCheckedResults) {
  EXPECT_EQ(sqtest::RunScript(GetParam().script), GetParam().expected);
}

// A method read off a value and called bare gets the root table as its first argument, hence the
// 'table' type errors. Out-of-range floats convert to -2147483648, and 2147483520.0, which is
// exactly representable, converts to itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltinMethods,
    ::testing::Values(
        Case{u"local a = []; for (local i = 0; i < 100; i++) a.append(i); a.push(\"x\");"
             u"print(a.len() + \" \" + a.top() + \" \" + a.pop() + \" \" + a.top() + \" \" + a.len());",
             u"101 x x 99 100"},
        Case{u"print(\"abc\".len() + \" \" + {a = 1, b = 2}.len() + \" \" + typeof [].append(1));", u"3 2 null"},
        Case{u"local a = [1]; local x = a.pop(); print(x + \" \" + a.len());", u"1 0"},
        Case{u"[].pop();", u"error: empty array"},
        Case{u"[].top();", u"error: top() on a empty array"},
        Case{u"[].append();", u"error: wrong number of parameters"},
        Case{u"[].len(1);", u"error: wrong number of parameters"},
        Case{u"local f = [].len; f();", u"error: parameter 0 has an invalid type 'table' ; expected: 'array'"},
        Case{u"local f = \"\".len; f();", u"error: parameter 0 has an invalid type 'table' ; expected: 'string'"},
        Case{u"local f = [].push; f(1);", u"error: parameter 0 has an invalid type 'table' ; expected: 'array'"},
        // floats with no integer value convert as x86 does, never undefined
        Case{u"print((1.0e35).tointeger() + \" \" + (-1.0e30 * 1.0e30).tointeger() + \" \" + (2147483520.0).tointeger());",
             u"-2147483648 -2147483648 2147483520"},
        Case{u"[1, 2][1.0e35];", u"error: the index '1e+35' does not exist"}));

}  // namespace
