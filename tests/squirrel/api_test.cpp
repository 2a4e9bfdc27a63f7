// The embedding API used the way the host uses it.
#include <squirrel/squirrel.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <random>
#include <string>

namespace {

// Collects everything scripts print; SetUp clears it before each test.
std::u16string g_printed;

// Ignores the format and appends the first variadic argument as the text.
void Capture(HSQUIRRELVM, const SQChar* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  g_printed += va_arg(ap, const SQChar*);
  va_end(ap);
}

class Vm : public ::testing::Test {
 protected:
  void SetUp() override {
    g_printed.clear();
    // 1024 is the initial stack size.
    v = sq_open(1024);
    sq_setprintfunc(v, Capture);
  }
  void TearDown() override { sq_close(v); }

  // Compiles and pushes a script's main function.
  void Compile(const std::u16string& src) {
    // Passing SQFalse as the raise-error flag keeps compile errors from being reported to the
    // compiler error handler.
    ASSERT_EQ(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"test.nut", SQFalse), SQ_OK);
  }
  std::u16string LastError() {
    // sq_getlasterror pushes the error, which is popped again below; a non-string error leaves s
    // empty.
    sq_getlasterror(v);
    const SQChar* s = u"";
    sq_getstring(v, -1, &s);
    std::u16string r = s;
    sq_pop(v, 1);
    return r;
  }
  HSQUIRRELVM v = nullptr;
};

TEST_F(Vm, CoroutineMainScriptIsSteppedWithWakeup) {
  // Each suspend(i) yields i, and the value pushed before each wakeup becomes suspend's result: 10
  // + 20 + 30 = 60.
  Compile(u"local total = 0; for (local i = 1; i <= 3; i++) total += suspend(i); return total;");
  sq_pushroottable(v);
  // One parameter, the root table as this; SQTrue asks for the return value.
  ASSERT_EQ(sq_call(v, 1, SQTrue, SQTrue), SQ_OK);
  for (SQInteger step = 1; step <= 3; ++step) {
    ASSERT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    SQInteger yielded = 0;
    ASSERT_EQ(sq_getinteger(v, -1, &yielded), SQ_OK);
    EXPECT_EQ(yielded, step);
    sq_pop(v, 1);
    sq_pushinteger(v, step * 10);
    // The pushed step * 10 is handed to suspend because the first flag is set.
    ASSERT_EQ(sq_wakeupvm(v, SQTrue, SQTrue, SQTrue), SQ_OK);
  }
  EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
  SQInteger result = 0;
  ASSERT_EQ(sq_getinteger(v, -1, &result), SQ_OK);
  EXPECT_EQ(result, 60);
  // the result, then the closure and `this` the suspended run kept
  sq_pop(v, 3);
  EXPECT_EQ(sq_gettop(v), 0);
  // Waking an idle VM fails and sets the last error.
  EXPECT_EQ(sq_wakeupvm(v, SQFalse, SQFalse, SQFalse), SQ_ERROR);
  EXPECT_EQ(LastError(), u"cannot resume a vm that is not running any code");
}

// Counts release hook runs; the address of g_tag serves as the class's type tag.
int g_released = 0;
int g_tag = 0;

// Frees the int that Constructor attached to the instance.
SQInteger ReleaseHook(SQUserPointer p, SQInteger) {
  ++g_released;
  delete static_cast<int*>(p);
  return 0;
}

// Stack slot 1 is the new instance and slot 2 the integer argument.
SQInteger Constructor(HSQUIRRELVM v) {
  SQInteger n = 0;
  sq_getinteger(v, 2, &n);
  sq_setinstanceup(v, 1, new int(n));
  sq_setreleasehook(v, 1, ReleaseHook);
  return 0;
}

SQInteger GetValue(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  // Passing the tag makes the call fail for an instance of any other class, which the script sees
  // as "invalid type tag".
  if (SQ_FAILED(sq_getinstanceup(v, 1, &p, &g_tag))) return SQ_ERROR;
  sq_pushinteger(v, *static_cast<int*>(p));
  return 1;
}

// Expects the class on top of the stack; after name and closure are pushed, the class sits at -3.
// nparams counts this, and in the mask 'x' is an instance and 'i' an integer.
void AddMethod(HSQUIRRELVM v, const SQChar* name, SQFUNCTION f, SQInteger nparams, const SQChar* mask) {
  sq_pushstring(v, name, -1);
  sq_newclosure(v, f, 0);
  sq_setparamscheck(v, nparams, mask);
  sq_setnativeclosurename(v, -1, name);
  sq_newslot(v, -3, SQFalse);
}

TEST_F(Vm, NativeClassInstancesRunReleaseHookWhenLastReferenceGoes) {
  g_released = 0;
  sq_pushroottable(v);
  sq_pushstring(v, u"Box", -1);
  ASSERT_EQ(sq_newclass(v, SQFalse), SQ_OK);
  ASSERT_EQ(sq_settypetag(v, -1, &g_tag), SQ_OK);
  AddMethod(v, u"constructor", Constructor, 2, u"xi");
  AddMethod(v, u"get", GetValue, 1, u"x");
  // Stores the class in the root table as Box, then pops the root table.
  ASSERT_EQ(sq_newslot(v, -3, SQFalse), SQ_OK);
  sq_pop(v, 1);
  // Box(7) yields 7 and is released when b is nulled; Box("x") fails the parameter check; get
  // called on an Other instance fails the tag check.
  Compile(u"local b = Box(7); local r = b.get(); b = null; print(r);"
          u" try { Box(\"x\") } catch (e) { print(\" \" + e) }"
          u" class Other {} try { Box.get.call(Other()) } catch (e) { print(\" \" + e) }");
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_OK) << std::string(LastError().begin(), LastError().end());
  sq_pop(v, 1);
  EXPECT_EQ(g_printed, u"7 parameter 1 has an invalid type 'string' ; expected: 'integer' invalid type tag");
  // Exactly one release: Box("x") fails before its constructor attaches anything.
  EXPECT_EQ(g_released, 1);
}

std::u16string g_handled;

SQInteger ErrorHandler(HSQUIRRELVM v) {
  const SQChar* msg = u"?";
  sq_getstring(v, 2, &msg);
  SQStackInfos si;
  g_handled = msg;
  for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); ++level) {
    g_handled += u" ";
    g_handled += si.funcname;
    g_handled += u":" + std::u16string(1, SQChar('0' + si.line));
  }
  return 0;
}

TEST_F(Vm, ErrorHandlerSeesTheErrorAndTheCallStackBeforeUnwinding) {
  sq_newclosure(v, ErrorHandler, 0);
  // Installs the closure on top of the stack as the runtime error handler.
  sq_seterrorhandler(v);
  Compile(u"function fail() {\n  throw \"boom\";\n}\nfail();\n");
  sq_pushroottable(v);
  // SQTrue raises the error so the handler runs.
  EXPECT_EQ(sq_call(v, 1, SQFalse, SQTrue), SQ_ERROR);
  EXPECT_EQ(g_handled, u"boom fail:2 main:4");
  EXPECT_EQ(LastError(), u"boom");
  sq_pop(v, 1);
  EXPECT_EQ(sq_gettop(v), 0);
}

TEST_F(Vm, PrintFunctionReceivesConvertedValues) {
  // Integers, floats and booleans reach the print function as text, and a non-ASCII character
  // passes through unchanged.
  Compile(u"print(1); print(\" \"); print(2.5); print(\" \"); print(true); print(\" \"); print(\"\u00e9\");");
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_OK);
  sq_pop(v, 1);
  EXPECT_EQ(g_printed, u"1 2.5 true \u00e9");
}

TEST_F(Vm, RecursionTooDeepIsAScriptError) {
  Compile(u"function f(n) { return 1 + f(n + 1); } f(0);");
  sq_pushroottable(v);
  EXPECT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_ERROR);
  EXPECT_EQ(LastError(), u"stack overflow");
  sq_pop(v, 1);
}

TEST_F(Vm, HandlesKeepObjectsAliveUntilReleased) {
  Compile(u"return { name = \"kept\" };");
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
  HSQOBJECT h;
  sq_getstackobj(v, -1, &h);
  // Two references taken; then the result and the closure are popped, leaving the table alive only
  // through h.
  sq_addref(v, &h);
  sq_addref(v, &h);
  sq_pop(v, 2);
  // Returns false while one reference remains.
  EXPECT_FALSE(sq_release(v, &h));
  sq_pushobject(v, h);
  sq_pushstring(v, u"name", -1);
  ASSERT_EQ(sq_get(v, -2), SQ_OK);
  const SQChar* s = nullptr;
  sq_getstring(v, -1, &s);
  EXPECT_EQ(std::u16string(s), u"kept");
  sq_pop(v, 2);
  // True once the last reference is released.
  EXPECT_TRUE(sq_release(v, &h));
}

TEST_F(Vm, CollectorFreesUnreachableCycles) {
  // a and b refer to each other, so reference counting alone cannot free them once the locals are
  // nulled.
  Compile(u"local a = {}, b = { a = a }; a.b <- b; a = null; b = null;");
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_OK);
  sq_pop(v, 1);
  // The first collection reports 1 and the second 0, since nothing unreachable is left.
  EXPECT_EQ(sq_collectgarbage(v), 1);
  EXPECT_EQ(sq_collectgarbage(v), 0);
}

TEST_F(Vm, CompilerRejectsArbitraryBytesWithoutCrashing) {
  const std::u16string seeds[] = {u"local a = [1, {b = function(x) : (y) { return x; }}];",
                                  u"class A extends B </ x = 1 /> { constructor() {} static s = 1 }",
                                  u"foreach (k, v in t) { try { switch (k) { case 1: break; default: } } catch (e) {} }",
                                  u"enum E { A = 1, B } const C = -2; local s = @\"x\"\"y\" + '\\x41';"};
  // A fixed seed makes every run mutate the sources the same way.
  std::mt19937 rng(1234);
  // No compiler error handler is set, so failed compiles report nothing.
  sq_setcompilererrorhandler(v, nullptr);
  int compiled = 0;
  for (int round = 0; round < 3000; ++round) {
    std::u16string src = seeds[size_t(round) % 4];
    // 1 to 6 edits: delete 1 to 4 units, insert an ASCII unit, or overwrite with any UTF-16 unit,
    // lone surrogates included.
    int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits && !src.empty(); ++e) {
      size_t at = rng() % src.size();
      switch (rng() % 3) {
        case 0: src.erase(at, 1 + rng() % 4); break;
        case 1: src.insert(at, 1, SQChar(rng() % 128)); break;
        default: src[at] = SQChar(rng() % 0x10000); break;
      }
    }
    if (sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"fuzz", SQFalse) == SQ_OK) {
      ++compiled;
      sq_pop(v, 1);
    }
  }
  // 5000 nested open parentheses must end as a compile error.
  std::u16string deep(5000, u'(');
  EXPECT_EQ(sq_compilebuffer(v, deep.c_str(), SQInteger(deep.size()), u"deep", SQFalse), SQ_ERROR);
  // Failed compiles leave nothing on the stack.
  EXPECT_EQ(sq_gettop(v), 0);
  // At least one mutated source still compiles.
  EXPECT_GT(compiled, 0);
}

}  // namespace

namespace {

TEST_F(Vm, DebugHookSeesCallsReturnsAndLinesOfDebugCompiledCode) {
  sq_enabledebuginfo(v, SQTrue);
  Compile(u"function f() {\n  local a = 1;\n  return a;\n}\n"
          u"setdebughook(function(t, src, line, name) { print(t.tochar() + line + name + \" \"); });\n"
          u"f();\nsetdebughook(null);");
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_OK);
  sq_pop(v, 1);
  // l marks a line, c a call and r a return, each followed by its line and function name; only f
  // and the main body are reported, and the hook's own lines are not.
  EXPECT_EQ(g_printed, u"l6main c1f l2f l3f r3f l7main ");
}

}  // namespace
