// Compiled closures written with sq_writeclosure and read back with sq_readclosure.
#include <squirrel/squirrel.h>

#include "squirrel/opcodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Read cursor over a byte vector for ReadBytes.
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

// Appends every byte and returns size, which counts as success.
SQInteger WriteBytes(SQUserPointer up, SQUserPointer data, SQInteger size) {
  auto* out = static_cast<std::vector<uint8_t>*>(up);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
  return size;
}

// Returns -1 when fewer than size bytes remain; comparing against the remaining count avoids
// overflowing pos + size.
SQInteger ReadBytes(SQUserPointer up, SQUserPointer data, SQInteger size) {
  auto* in = static_cast<Source*>(up);
  if (size < 0 || in->bytes->size() - in->pos < size_t(size)) return -1;
  std::memcpy(data, in->bytes->data() + in->pos, size_t(size));
  in->pos += size_t(size);
  return size;
}

class SerializeTest : public ::testing::Test {
 protected:
  void SetUp() override { v = sq_open(1024); }
  void TearDown() override { sq_close(v); }

  // Compiles src, writes the closure on top of the stack, then pops it.
  std::vector<uint8_t> Written(const std::u16string& src) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"t.nut", SQFalse), SQ_OK);
    EXPECT_EQ(sq_writeclosure(v, WriteBytes, &bytes), SQ_OK);
    sq_pop(v, 1);
    return bytes;
  }
  // On success exactly one closure is pushed; on failure the stack is unchanged.
  SQRESULT Read(const std::vector<uint8_t>& bytes) {
    Source in{&bytes};
    const SQInteger top = sq_gettop(v);
    const SQRESULT r = sq_readclosure(v, ReadBytes, &in);
    EXPECT_EQ(sq_gettop(v), top + (SQ_SUCCEEDED(r) ? 1 : 0));
    return r;
  }
  HSQUIRRELVM v = nullptr;
};

// Returns "x" + twice(21) + 2.5, i.e. "x" + 42 + 2.5 = "x422.5".
const char16_t kScript[] =
    u"local t = { a = 1, b = [2.5, \"x\", null] };\n"
    u"function twice(k, extra = 0) { local s = 0; foreach (x in [k, k]) s += x; return s + extra; }\n"
    u"return t.b[1] + twice(21) + t.b[0];";

TEST_F(SerializeTest, RoundTripRunsTheSameCode) {
  const std::vector<uint8_t> bytes = Written(kScript);
  ASSERT_GE(bytes.size(), 2u);
  // Every file starts with two 0xFA bytes.
  EXPECT_EQ(bytes[0], 0xFA);
  EXPECT_EQ(bytes[1], 0xFA);
  ASSERT_EQ(Read(bytes), SQ_OK);
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
  const SQChar* result = nullptr;
  ASSERT_EQ(sq_getstring(v, -1, &result), SQ_OK);
  EXPECT_EQ(std::u16string(result), u"x422.5");
}

TEST_F(SerializeTest, NativeClosureIsNotWritten) {
  std::vector<uint8_t> bytes;
  sq_pushroottable(v);
  sq_pushstring(v, u"x", -1);
  // The top of the stack is a string, not a script closure, so writing fails before any byte is
  // produced.
  EXPECT_EQ(sq_writeclosure(v, WriteBytes, &bytes), SQ_ERROR);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(SerializeTest, EveryTruncationIsRefused) {
  const std::vector<uint8_t> bytes = Written(kScript);
  // Every proper prefix, including the empty one, must be refused.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    EXPECT_EQ(Read(cut), SQ_ERROR) << "length " << n;
  }
}

TEST_F(SerializeTest, EveryDamagedByteIsRefused) {
  const std::vector<uint8_t> bytes = Written(kScript);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Flips the low bit, the high bit, and all bits of each byte in turn.
    for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
      std::vector<uint8_t> bad = bytes;
      bad[i] ^= flip;
      EXPECT_EQ(Read(bad), SQ_ERROR) << "byte " << i;
    }
  }
}

// Serialised as a u16 opcode, a u16 a and an i32 arg, in that order.
struct Op {
  sq::OpCode op;
  int32_t arg = 0;
  uint16_t a = 0;
};

// A one-function closure file with no constants, locals or debug data, and
// a correct checksum, so only its code can be wrong.
std::vector<uint8_t> Crafted(int32_t stacksize, std::initializer_list<Op> code) {
  // Two 0xFA bytes and 'SQCC', then the byte sizes of SQChar, SQInteger and SQFloat.
  std::vector<uint8_t> b = {0xFA, 0xFA, 'S', 'Q', 'C', 'C', 1, sizeof(SQChar), sizeof(SQInteger), sizeof(SQFloat)};
  // Writes in host byte order.
  auto i32 = [&b](int32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
  };
  auto u16 = [&b](uint16_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 2);
  };
  i32(-1);  // name
  i32(-1);  // source
  i32(1);   // parameters: this
  i32(0);   // defaults
  i32(stacksize);
  b.push_back(0);  // varargs
  b.push_back(0);  // generator
  i32(0);          // constants
  i32(int32_t(code.size()));
  for (const Op& o : code) {
    u16(uint16_t(o.op));
    u16(o.a);
    i32(o.arg);
  }
  for (int lists = 0; lists < 4; ++lists) i32(0);  // locals, lines, free variables, parameter names
  // FNV-1a over every byte so far (offset basis 2166136261, prime 16777619), appended as the
  // trailer.
  uint32_t h = 2166136261u;
  for (uint8_t c : b) h = (h ^ c) * 16777619u;
  i32(int32_t(h));
  return b;
}

TEST_F(SerializeTest, CraftedCodeWithinItsFrameRuns) {
  // A stack size of 3 leaves room for the loaded 7, which is then returned.
  ASSERT_EQ(Read(Crafted(3, {{sq::OP_LOADINT, 7}, {sq::OP_RETURN}})), SQ_OK);
  sq_pushroottable(v);
  ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
  SQInteger r = 0;
  ASSERT_EQ(sq_getinteger(v, -1, &r), SQ_OK);
  EXPECT_EQ(r, 7);
}

// Each function passes every check made while reading, but reaches outside
// its frame or trusts a slot it did not fill; running it must fail cleanly.
TEST_F(SerializeTest, CraftedCodeLeavingItsFrameFailsAsAScriptError) {
  using namespace sq;
  const std::vector<std::vector<uint8_t>> cases = {
      Crafted(2, {{OP_STORELOCALPOP, 0}, {OP_STORELOCALPOP, 0}, {OP_STORELOCALPOP, 0}, {OP_STORELOCALPOP, 0},
                  {OP_RETURNNULL}}),
      Crafted(2, {{OP_POP}, {OP_POP}, {OP_POP}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_ADD}, {OP_RETURN}}),
      Crafted(2, {{OP_LOADNULL}, {OP_LOADNULL}, {OP_LOADNULL}, {OP_LOADNULL}, {OP_RETURNNULL}}),
      Crafted(3, {{OP_LOADLOCAL2, 0, 0}, {OP_LOADLOCAL2, 0, 0}, {OP_RETURNNULL}}),
      Crafted(4, {{OP_CALL, 3}, {OP_RETURNNULL}}),
      Crafted(4, {{OP_POPN, 3}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_POPTRAP}, {OP_RETURNNULL}}),
      Crafted(4, {{OP_LOADNULL}, {OP_STORELOCAL, 3}, {OP_RETURNNULL}}),
      Crafted(6, {{OP_NEWARRAY, 0}, {OP_FOREACH, 1}, {OP_RETURNNULL}, {OP_RETURNNULL}}),
      Crafted(1, {{OP_PUSHTRAP, 0}, {OP_RETURNNULL}}),
      Crafted(8, {{OP_NEWARRAY, 0}, {OP_LOADINT, -5}, {OP_LOADNULL}, {OP_LOADNULL}, {OP_FOREACH, 1},
                  {OP_RETURNNULL}, {OP_RETURNNULL}}),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const SQInteger top = sq_gettop(v);
    // A case may also be refused on read; only one that loads is run, and that run must fail.
    if (Read(cases[i]) == SQ_OK) {
      sq_pushroottable(v);
      EXPECT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_ERROR) << "case " << i;
    }
    // Drops whatever the case left on the stack.
    sq_settop(v, top);
  }
}

// Operands that would index outside the function are refused when it is
// read, as are loops closed by anything but JMP, JNZ and a compare-and-jump.
TEST_F(SerializeTest, CraftedCodeWithBadOperandsIsRefusedOnLoad) {
  using namespace sq;
  // Locals past the stack size or negative, a constant, name or outer variable that does not
  // exist, jumps outside the code, backward conditional jumps, a negative trap, a compare-and-jump
  // with an arithmetic operator, a call or array larger than the frame, a bad arithmetic operator,
  // an unknown opcode, and code without a final return.
  const std::vector<std::vector<uint8_t>> cases = {
      Crafted(2, {{OP_LOADLOCAL, 2}, {OP_RETURN}}),
      Crafted(2, {{OP_LOADLOCAL, -1}, {OP_RETURN}}),
      Crafted(2, {{OP_LOADLOCAL2, 0, 2}, {OP_RETURN}}),
      Crafted(2, {{OP_LOADCONST, 0}, {OP_RETURN}}),
      Crafted(2, {{OP_GETNAME, 0}, {OP_RETURN}}),
      Crafted(2, {{OP_LOADOUTER, 0}, {OP_RETURN}}),
      Crafted(2, {{OP_JMP, 5}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_JMP, -3}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_LOADTRUE}, {OP_JZ, -2}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_LOADTRUE}, {OP_ANDJ, -2}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_PUSHTRAP, -1}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_LOADINT, 1}, {OP_LOADINT, 1}, {OP_JCMP, 0, OP_ADD}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_CALL, 2}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_NEWARRAY, 1000}, {OP_RETURN}}),
      Crafted(2, {{OP_ARITHI, 0, OP_NOT}, {OP_RETURN}}),
      Crafted(2, {{OpCode(OP_COUNT)}, {OP_RETURNNULL}}),
      Crafted(2, {{OP_LOADNULL}}),
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Read(cases[i]), SQ_ERROR) << "case " << i;
}

// Pops the error it pushes; a non-string error gives an empty string.
std::u16string LastError(HSQUIRRELVM v) {
  sq_getlasterror(v);
  const SQChar* text = nullptr;
  std::u16string error = SQ_SUCCEEDED(sq_getstring(v, -1, &text)) ? text : u"";
  sq_pop(v, 1);
  return error;
}

// A trap pushed on every turn of a loop is never popped: the trap stack
// overflows as a script error instead of growing without end. Each handler
// throws the error on, so it leaves the function.
TEST_F(SerializeTest, TrapsPushedInALoopAreAStackOverflow) {
  // JMP -2 goes back to PUSHTRAP, so each turn pushes another trap and none is popped.
  ASSERT_EQ(Read(Crafted(2, {{sq::OP_PUSHTRAP, 1}, {sq::OP_JMP, -2}, {sq::OP_THROW}})), SQ_OK);
  sq_pushroottable(v);
  EXPECT_EQ(sq_call(v, 1, SQFalse, SQFalse), SQ_ERROR);
  EXPECT_EQ(LastError(v), u"stack overflow");
}

}  // namespace
