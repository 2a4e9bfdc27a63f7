// Compiled-closure format. Layout (little-endian):
//   FA FA 'S' 'Q' 'C' 'C' version(u8) sizeof(SQChar) sizeof(SQInteger) sizeof(SQFloat)
//   prototype, then an FNV-1a checksum (u32) of every byte before it.
// A prototype is its name, source, header fields and counted lists; nested
// function prototypes are constants of their parent.
#include "serialize.h"

#include "opcodes.h"
#include "verify.h"

#include <cstring>
#include <string>

namespace sq {
namespace {

// These ten bytes are compared whole on reading. A stream from a build with another format
// version, or another size of SQChar, SQInteger or SQFloat, is refused before any prototype is
// read.
constexpr uint8_t kHeader[] = {0xFA, 0xFA, 'S', 'Q', 'C', 'C', 1, sizeof(SQChar), sizeof(SQInteger), sizeof(SQFloat)};
// Bounds that no compiled script comes near; they keep a damaged count from
// driving recursion or allocation before the data runs out.
constexpr uint32_t kMaxCount = 1u << 24;
// This is the upper bound for a loaded prototype's stacksize. It is checked with the other header
// fields before any list is read.
constexpr int32_t kMaxStackSize = 1 << 16;
// This is the deepest chain of nested prototypes accepted; each nesting level is one recursive
// call of Reader::Proto.
constexpr int kMaxNesting = 200;

// One byte before each constant names its kind. Writer::Proto and Reader::Proto must agree on
// these values and on the payload that follows each one.
enum ConstTag : uint8_t { CT_NULL, CT_BOOL, CT_INTEGER, CT_FLOAT, CT_STRING, CT_FUNCPROTO };

// One 32-bit FNV-1a step: xor each byte in, then multiply by the FNV prime modulo 2^32. Calls are
// chained by passing the previous result as h.
uint32_t Fnv(uint32_t h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}
constexpr uint32_t kFnvSeed = 2166136261u;

// Streams bytes to the callback while hashing them. After the first short write ok_ stays false
// and later writes are skipped, so callers check ok() once at the end.
class Writer {
 public:
  Writer(SQWRITEFUNC f, SQUserPointer up) : f_(f), up_(up) {}
  bool ok() const { return ok_; }
  uint32_t hash() const { return hash_; }
  void Bytes(const void* p, size_t n) {
    if (!ok_ || n == 0) return;
    hash_ = Fnv(hash_, static_cast<const uint8_t*>(p), n);
    ok_ = f_(up_, const_cast<void*>(p), SQInteger(n)) == SQInteger(n);
  }
  void U8(uint8_t v) { Bytes(&v, 1); }
  void I32(int32_t v) { Bytes(&v, 4); }
  // Writes the length in SQChar units, then the raw units. A non-string, such as a null name, is
  // written as length -1, which Reader::Str turns back into null.
  void Str(const Value& s) {
    if (s.type != OT_STRING) {
      I32(-1);
      return;
    }
    std::u16string_view t = s.As<String>()->View();
    I32(int32_t(t.size()));
    Bytes(t.data(), t.size() * sizeof(SQChar));
  }
  void Proto(const FuncProto* p);

 private:
  SQWRITEFUNC f_;
  SQUserPointer up_;
  uint32_t hash_ = kFnvSeed;
  bool ok_ = true;
};

// The field order here is the file format: Reader::Proto reads the same fields in the same order.
// Nested prototypes are written inline, depth-first, where their constant appears.
void Writer::Proto(const FuncProto* p) {
  Str(p->name);
  Str(p->source);
  I32(p->nparams);
  I32(p->ndefaults);
  I32(p->stacksize);
  U8(p->varargs);
  U8(p->generator);
  I32(int32_t(p->consts.size()));
  for (const Value& c : p->consts) {
    switch (c.type) {
      case OT_NULL: U8(CT_NULL); break;
      case OT_BOOL: U8(CT_BOOL); I32(c.i); break;
      case OT_INTEGER: U8(CT_INTEGER); I32(c.i); break;
      case OT_FLOAT: U8(CT_FLOAT); Bytes(&c.f, 4); break;
      case OT_STRING: U8(CT_STRING); Str(c); break;
      case OT_FUNCPROTO: U8(CT_FUNCPROTO); Proto(c.As<FuncProto>()); break;
      // A constant of any other type cannot be written. The rest of this prototype is skipped, and
      // enclosing calls' later Bytes write nothing.
      default: ok_ = false; return;
    }
  }
  I32(int32_t(p->code.size()));
  for (const Instr& in : p->code) {
    Bytes(&in.op, 2);
    Bytes(&in.a, 2);
    I32(in.arg);
  }
  I32(int32_t(p->locals.size()));
  for (const LocalVarInfo& l : p->locals) {
    Str(l.name);
    I32(l.reg);
    I32(l.startpc);
    I32(l.endpc);
  }
  I32(int32_t(p->lines.size()));
  for (const LineInfo& l : p->lines) {
    I32(l.pc);
    I32(l.line);
  }
  I32(int32_t(p->outernames.size()));
  for (const Value& n : p->outernames) Str(n);
  I32(int32_t(p->paramnames.size()));
  for (const Value& n : p->paramnames) Str(n);
}

// Pulls bytes from the callback and hashes only bytes actually read. After a short read ok_ stays
// false, and I32 and Count yield 0, so loops stop and checks fail.
class Reader {
 public:
  Reader(VM* vm, SQREADFUNC f, SQUserPointer up) : vm_(vm), f_(f), up_(up) {}
  bool ok() const { return ok_; }
  uint32_t hash() const { return hash_; }
  void Bytes(void* p, size_t n) {
    if (!ok_ || n == 0) return;
    ok_ = f_(up_, p, SQInteger(n)) == SQInteger(n);
    if (ok_) hash_ = Fnv(hash_, static_cast<const uint8_t*>(p), n);
  }
  uint8_t U8() {
    uint8_t v = 0;
    Bytes(&v, 1);
    return v;
  }
  int32_t I32() {
    int32_t v = 0;
    Bytes(&v, 4);
    return ok_ ? v : 0;
  }
  // A list length; anything negative or absurd marks the data as corrupt.
  uint32_t Count() {
    int32_t n = I32();
    if (n < 0 || uint32_t(n) > kMaxCount) ok_ = false;
    return ok_ ? uint32_t(n) : 0;
  }
  // A string, or null when its length is -1.
  Value Str() {
    int32_t n = I32();
    if (!ok_ || n == -1) return Value();
    // Only -1 stands for null; any other negative length, or one above kMaxCount, is corrupt.
    if (n < 0 || uint32_t(n) > kMaxCount) return Fail();
    std::u16string s;
    // Grow in chunks so a false length cannot allocate before the data is there.
    constexpr size_t kChunk = 4096;
    // A claimed length of 10000 reads chunks of 4096, 4096 and 1808 units, each resized just
    // before it is filled.
    for (size_t done = 0; ok_ && done < size_t(n);) {
      size_t k = std::min(kChunk, size_t(n) - done);
      s.resize(done + k);
      Bytes(s.data() + done, k * sizeof(SQChar));
      done += k;
    }
    if (!ok_) return Value();
    return Value(vm_->ss->strings.Intern(s));
  }
  Value Fail() {
    ok_ = false;
    return Value();
  }
  Value Proto(int depth);

 private:
  VM* vm_;
  SQREADFUNC f_;
  SQUserPointer up_;
  uint32_t hash_ = kFnvSeed;
  bool ok_ = true;
};

Value Reader::Proto(int depth) {
  if (depth > kMaxNesting) return Fail();
  FuncProto* p = new FuncProto();
  Value pv(p);
  p->checkstack = true;
  p->name = Str();
  p->source = Str();
  p->nparams = I32();
  p->ndefaults = I32();
  p->stacksize = I32();
  p->varargs = U8() != 0;
  p->generator = U8() != 0;
  // The frame must hold the parameters, `this` included, and at least one parameter must lack a
  // default. For example, stacksize 4, nparams 2, ndefaults 1 passes, while ndefaults 2 or nparams
  // 5 fails.
  if (!ok_ || p->stacksize < 0 || p->stacksize > kMaxStackSize || p->nparams < 1 ||
      p->nparams > p->stacksize || p->ndefaults < 0 || p->ndefaults >= p->nparams)
    return Fail();
  for (uint32_t i = 0, n = Count(); ok_ && i < n; ++i) {
    switch (U8()) {
      case CT_NULL: p->consts.emplace_back(); break;
      case CT_BOOL: p->consts.push_back(Value::Bool(I32() != 0)); break;
      case CT_INTEGER: p->consts.push_back(Value::Int(I32())); break;
      case CT_FLOAT: {
        float f = 0;
        Bytes(&f, 4);
        p->consts.push_back(Value::Float(f));
        break;
      }
      case CT_STRING: {
        Value s = Str();
        if (s.type != OT_STRING) return Fail();
        p->consts.push_back(std::move(s));
        break;
      }
      case CT_FUNCPROTO: {
        Value child = Proto(depth + 1);
        if (!ok_) return Value();
        p->consts.push_back(std::move(child));
        break;
      }
      default: return Fail();
    }
  }
  for (uint32_t i = 0, n = Count(); ok_ && i < n; ++i) {
    Instr in{};
    Bytes(&in.op, 2);
    Bytes(&in.a, 2);
    in.arg = I32();
    // Instruction fields are kept as stored; opcodes and operands go through VerifyCode once every
    // list is read.
    p->code.push_back(in);
  }
  for (uint32_t i = 0, n = Count(); ok_ && i < n; ++i) {
    LocalVarInfo l;
    l.name = Str();
    l.reg = I32();
    l.startpc = I32();
    l.endpc = I32();
    // Each local needs a string name and a register inside the frame; its pc range is not checked
    // here.
    if (l.name.type != OT_STRING || l.reg < 0 || l.reg >= p->stacksize) return Fail();
    p->locals.push_back(std::move(l));
  }
  for (uint32_t i = 0, n = Count(); ok_ && i < n; ++i) {
    LineInfo l;
    l.pc = I32();
    l.line = I32();
    p->lines.push_back(l);
  }
  for (uint32_t i = 0, n = Count(); ok_ && i < n; ++i) {
    Value s = Str();
    if (s.type != OT_STRING) return Fail();
    p->outernames.push_back(std::move(s));
  }
  for (uint32_t i = 0, n = Count(); ok_ && i < n; ++i) {
    Value s = Str();
    if (s.type != OT_STRING) return Fail();
    p->paramnames.push_back(std::move(s));
  }
  if (!ok_ || !VerifyCode(p)) return Fail();
  return pv;
}

}  // namespace

bool WriteClosure(VM* vm, const Closure* c, SQWRITEFUNC writef, SQUserPointer up) {
  Writer w(writef, up);
  w.Bytes(kHeader, sizeof kHeader);
  w.Proto(c->Proto());
  // The checksum covers the header and the whole prototype tree. It is taken before the sum is
  // written, since Bytes would fold the sum into the hash.
  const uint32_t sum = w.hash();
  w.Bytes(&sum, 4);
  if (!w.ok()) return vm->Throw(u"io error, cannot write the closure");
  return true;
}

bool ReadClosure(VM* vm, SQREADFUNC readf, SQUserPointer up, Value& out) {
  Reader r(vm, readf, up);
  uint8_t header[sizeof kHeader];
  r.Bytes(header, sizeof header);
  if (!r.ok() || std::memcmp(header, kHeader, sizeof header) != 0)
    return vm->Throw(u"invalid stream or unsupported closure format");
  Value pv = r.Proto(0);
  // Taken before the stored sum is read, for the same reason: Bytes would hash the sum too.
  const uint32_t expected = r.hash();
  uint32_t sum = 0;
  r.Bytes(&sum, 4);
  if (!r.ok() || sum != expected) return vm->Throw(u"the compiled closure is corrupt");
  FuncProto* p = pv.As<FuncProto>();
  out = vm->MakeClosure(p);
  // Captured values are not saved; the loaded function sees them as null.
  Closure* c = out.As<Closure>();
  // Defaults are not saved either; both lists get one null slot per entry the prototype declares.
  c->outers.resize(p->outernames.size());
  c->defaults.resize(size_t(p->ndefaults));
  return true;
}

}  // namespace sq
