// A script's limits: recursion, memory and (when a host sets one) steps end
// as script errors, and the VM stays usable after each.
#include <squirrel/squirrel.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// 256 MiB; TearDown restores it through a null VM after tests lower the limit.
constexpr SQUnsignedInteger kDefaultLimit = 256u << 20;

class LimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { v = sq_open(1024); }
  void TearDown() override {
    sq_close(v);
    // Runs after sq_close, so it does not depend on the closed VM.
    sq_setmemorylimit(nullptr, kDefaultLimit);
  }

  // Runs `src`; the error message, or "" when it ran through.
  std::u16string Run(const std::u16string& src) {
    // The saved top lets sq_settop drop the closure, root table and any error value, whatever the
    // outcome.
    const SQInteger top = sq_gettop(v);
    EXPECT_EQ(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"t.nut", SQFalse), SQ_OK);
    sq_pushroottable(v);
    std::u16string error;
    // SQFalse suppresses raising the error, so no handler runs; the message is read from the last
    // error.
    if (SQ_FAILED(sq_call(v, 1, SQFalse, SQFalse))) {
      sq_getlasterror(v);
      const SQChar* text = nullptr;
      if (SQ_SUCCEEDED(sq_getstring(v, -1, &text))) error = text;
      else error = u"(not a string)";
    }
    sq_settop(v, top);
    return error;
  }

  HSQUIRRELVM v = nullptr;
};

TEST_F(LimitsTest, EndlessRecursionIsAStackOverflow) {
  // Plain recursion, recursion holding an array, recursion through a method call, and recursion
  // that catches and rethrows: each must end as "stack overflow".
  for (const char16_t* src : {u"function f(n) { return 1 + f(n + 1); } f(0);",
                              u"function f(n) { local a = [n]; f(n + 1); return a; } f(0);",
                              u"function f(n) { n.tostring(); return 1 + f(n + 1); } f(0);",
                              u"local t = { f = function() { try { this.f(); } catch (e) { throw e; } } }; t.f();"}) {
    EXPECT_EQ(Run(src), u"stack overflow") << std::string(src, src + std::char_traits<char16_t>::length(src));
  }
  // 3,000,000 arguments passed at once also overflow the stack.
  EXPECT_EQ(Run(u"function f(...) { return vargc; } f.acall(array(3000000, 0));"), u"stack overflow");
  // A 1000-deep recursion still completes after the overflows.
  EXPECT_EQ(Run(u"function g(n) { return n == 0 ? 0 : 1 + g(n - 1); } if (g(1000) != 1000) throw \"bad\";"), u"");
}

TEST_F(LimitsTest, EndlessAllocationIsOutOfMemory) {
  // 8 MiB.
  sq_setmemorylimit(v, 8u << 20);
  // Gradual growth of arrays, strings, tables, linked lists, pushes and recursion, a string
  // doubled 19 times to 8 MiB, and single requests for 2^28 elements.
  const char16_t* cases[] = {
      u"local a = []; while (true) a.append(a.len());",
      u"local s = \"x\"; while (true) s += s;",
      u"local t = {}; local i = 0; while (true) t[i] <- i++;",
      u"local l = null; while (true) l = { next = l };",
      u"local a = [1]; while (true) a.extend(a);",
      u"local a = []; do { a.push([]); } while (true);",
      u"function f(n) { return [n, f(n + 1)]; } f(0);",
      u"local s = \"0123456789abcdef\"; s += s; s += s; s += s; s += s; s += s; s += s; s += s; s += s; s += s;"
      u"s += s; s += s; s += s; s += s; s += s; s += s; s += s; s += s; s += s; s += s;",
      u"array(1 << 28);",
      u"[].resize(1 << 28, 0);",
  };
  for (const char16_t* src : cases) {
    EXPECT_EQ(Run(src), u"out of memory") << std::string(src, src + std::char_traits<char16_t>::length(src));
    // After each failure the script's memory is returned, bringing usage back under the limit.
    EXPECT_LT(sq_getmemoryused(v), SQUnsignedInteger(8u << 20));
  }
  // A normal allocation still works after the failures.
  EXPECT_EQ(Run(u"local a = array(1000, 0); a.resize(2000); if (a.len() != 2000) throw \"bad\";"), u"");
}

TEST_F(LimitsTest, MemoryHeldByGlobalsKeepsFailingUntilReleased) {
  // 4 MiB.
  sq_setmemorylimit(v, 4u << 20);
  EXPECT_EQ(Run(u"::keep <- []; while (true) ::keep.append(0);"), u"out of memory");
  // ::keep still holds its memory, so even a trivial loop fails.
  EXPECT_EQ(Run(u"for (local i = 0; i < 2; i++) {}"), u"out of memory");
  // Deleting the global frees the memory and lets scripts run again.
  EXPECT_EQ(Run(u"delete ::keep;"), u"");
  EXPECT_EQ(Run(u"for (local i = 0; i < 2; i++) {}"), u"");
}

TEST_F(LimitsTest, AtTheCeilingCyclesAreStillCollectedAndCaughtErrorsLetTheScriptGoOn) {
  sq_setmemorylimit(v, 4u << 20);
  // Each turn leaves a cycle that only a collection frees: 40 MB of them in all.
  EXPECT_EQ(Run(u"for (local i = 0; i < 20000; i++) { local t = { pad = array(100, 0) }; t.me <- t; }"), u"");
  // At least 2000 of 3000 appends must fail and be caught while the loop goes on.
  EXPECT_EQ(Run(u"::keep <- []; local caught = 0;"
                u"for (local i = 0; i < 3000; i++) { try { ::keep.append(array(1000, 0)); } catch (e) { caught++; } }"
                u"delete ::keep; if (caught < 2000) throw \"caught only \" + caught;"),
            u"");
  EXPECT_EQ(Run(u"for (local i = 0; i < 20000; i++) { local t = { pad = array(100, 0) }; t.me <- t; }"), u"");
}

TEST_F(LimitsTest, EverythingCountedIsGivenBackWhenTheVmCloses) {
  sq_close(v);
  // Measured with the VM closed; a null VM reads the total count.
  const SQUnsignedInteger before = sq_getmemoryused(nullptr);
  v = sq_open(1024);
  EXPECT_EQ(Run(u"local a = []; for (local i = 0; i < 1000; i++) a.append({ n = i, s = \"v\" + i, l = [i] });"
                u"class C { x = null; constructor() { x = this; } } ::c <- C(); ::cycle <- {}; ::cycle.me <- ::cycle;"
                u"local s = \"v\" + 1;"),
            u"");
  EXPECT_GT(sq_getmemoryused(v), before);
  sq_close(v);
  // Closing must return everything, including the self-referencing instance and table.
  EXPECT_EQ(sq_getmemoryused(nullptr), before);
  // Reopened so TearDown has a VM to close.
  v = sq_open(1024);
}

TEST_F(LimitsTest, StepBudgetEndsEndlessLoopsAndCallTrees) {
  const char16_t* cases[] = {
      u"while (true) {}",
      u"do {} while (true);",
      u"for (;;) { try { throw 1; } catch (e) {} }",
      u"function f(n) { if (n > 12) return; f(n + 1); f(n + 1); } while (true) f(0);",
  };
  for (const char16_t* src : cases) {
    // The budget is set again before each case, since the previous case used it up.
    sq_setstepbudget(v, 10000);
    EXPECT_EQ(Run(src), u"step budget exhausted") << std::string(src, src + std::char_traits<char16_t>::length(src));
  }
  // -1 turns the budget off, so a 20000-turn loop completes.
  sq_setstepbudget(v, -1);
  EXPECT_EQ(Run(u"for (local i = 0; i < 20000; i++) {}"), u"");
}

}  // namespace
