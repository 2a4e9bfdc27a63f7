// sq: runs a Squirrel script file (source or compiled), compiles one with
// -c -o OUT FILE, or reads statements interactively.
#include <squirrel/squirrel.h>
#include <squirrel/sqstdaux.h>
#include <squirrel/sqstdblob.h>
#include <squirrel/sqstdio.h>
#include <squirrel/sqstdmath.h>
#include <squirrel/sqstdstring.h>
#include <squirrel/sqstdsystem.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "squirrel/sqstring.h"

namespace {

using sq::FromUtf8;
using sq::ToUtf8;

// Source text: UTF-16LE with BOM, UTF-8 with or without BOM.
std::u16string Decode(const std::string& bytes) {
  // A UTF-16LE byte-order mark is detected here; the following bytes are paired low byte first,
  // and an odd trailing byte is dropped.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string r;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      r.push_back(char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return r;
  }
  // A UTF-8 byte-order mark is stripped before conversion.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return FromUtf8(bytes.substr(3));
  return FromUtf8(bytes);
}

void PrintFunc(HSQUIRRELVM, const SQChar* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // The engine always prints through "%s" with one string argument.
  const SQChar* s = va_arg(ap, const SQChar*);
  va_end(ap);
  (void)fmt;
  // The string is converted to UTF-8 and written to stdout unchanged.
  std::string out = ToUtf8(s);
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void RegisterLibraries(HSQUIRRELVM v) {
  // The standard libraries are registered into the root table, which is popped again afterwards.
  sq_pushroottable(v);
  sqstd_register_bloblib(v);
  sqstd_register_iolib(v);
  sqstd_register_systemlib(v);
  sqstd_register_mathlib(v);
  sqstd_register_stringlib(v);
  sqstd_seterrorhandlers(v);
  sq_pop(v, 1);
}

void PrintLastError(HSQUIRRELVM v) {
  const SQChar* err;
  sq_getlasterror(v);
  // sq_getlasterror pushes one value, and that value is always popped, whether or not it was a
  // string.
  if (SQ_SUCCEEDED(sq_getstring(v, -1, &err))) std::printf("Error [%s]\n", ToUtf8(err).c_str());
  else std::printf("Error [unknown]\n");
  sq_pop(v, 1);
}

struct ByteSource {
  const std::string* bytes;
  size_t pos = 0;
};

SQInteger ReadBytes(SQUserPointer up, SQUserPointer data, SQInteger size) {
  auto* in = static_cast<ByteSource*>(up);
  // The remaining byte count is compared in unsigned arithmetic, so no addition can overflow. A
  // negative size, or a read running past the end, returns -1.
  if (size < 0 || in->bytes->size() - in->pos < size_t(size)) return -1;
  std::memcpy(data, in->bytes->data() + in->pos, size_t(size));
  in->pos += size_t(size);
  return size;
}

SQInteger WriteBytes(SQUserPointer up, SQUserPointer data, SQInteger size) {
  // Returns the number of bytes actually written, so a short write shows up as a smaller count.
  return SQInteger(std::fwrite(data, 1, size_t(size), static_cast<std::FILE*>(up)));
}

bool ReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::printf("Error [cannot open the file]\n");
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Compiled closures start with FA FA; anything else is source text.
bool IsCompiled(const std::string& bytes) {
  return bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFA && uint8_t(bytes[1]) == 0xFA;
}

// Leaves the file's main function on the stack.
bool LoadFile(HSQUIRRELVM v, const char* path) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  SQRESULT r;
  if (IsCompiled(bytes)) {
    ByteSource in{&bytes};
    r = sq_readclosure(v, ReadBytes, &in);
  } else {
    std::u16string src = Decode(bytes);
    std::u16string name = FromUtf8(path);
    // SQTrue makes compile errors go through the registered error handlers.
    r = sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), name.c_str(), SQTrue);
  }
  if (SQ_FAILED(r)) {
    // stdout is flushed first so the error appears after any earlier output.
    std::fflush(stdout);
    PrintLastError(v);
    return false;
  }
  return true;
}

// sq -c -o OUT FILE: writes FILE's compiled closure to OUT.
int CompileFile(HSQUIRRELVM v, const char* out, const char* path) {
  // On success, LoadFile leaves the closure on the stack top, which sq_writeclosure then
  // serialises.
  if (!LoadFile(v, path)) return -1;
  std::FILE* f = std::fopen(out, "wb");
  if (!f) {
    std::printf("Error [cannot open the file]\n");
    return -1;
  }
  const bool ok = SQ_SUCCEEDED(sq_writeclosure(v, WriteBytes, f));
  // fclose is checked as well, because buffered write errors may surface only on close.
  if (std::fclose(f) != 0 || !ok) {
    std::printf("Error [cannot write the file]\n");
    return -1;
  }
  return 0;
}

int RunFile(HSQUIRRELVM v, const char* path, int argc, char** argv) {
  // This sets the root-table slot ARGS to an array of the script path and its arguments: "sq
  // game.nut a b" gives ["game.nut", "a", "b"].
  sq_pushroottable(v);
  sq_pushstring(v, u"ARGS", -1);
  sq_newarray(v, 0);
  for (int i = 0; i < argc; ++i) {
    std::u16string a = FromUtf8(argv[i]);
    sq_pushstring(v, a.c_str(), SQInteger(a.size()));
    sq_arrayappend(v, -2);
  }
  // sq_createslot at -3 adds the key and array to the root table and pops both; the root table
  // itself is popped next.
  sq_createslot(v, -3);
  sq_pop(v, 1);
  if (!LoadFile(v, path)) return -1;
  sq_pushroottable(v);
  // The root table is the one argument, serving as `this` for the script's main function.
  SQRESULT r = sq_call(v, 1, SQFalse, SQTrue);
  std::fflush(stdout);
  if (SQ_FAILED(r)) {
    PrintLastError(v);
    return -1;
  }
  return 0;
}

void Interactive(HSQUIRRELVM v) {
  std::printf("%s\n", ToUtf8(SQUIRREL_VERSION).c_str());
  std::string line;
  for (;;) {
    std::printf("\nsq>");
    std::fflush(stdout);
    if (!std::getline(std::cin, line)) break;
    // Only the exact line "quit()" or end of input ends the session.
    if (line == "quit()") break;
    std::u16string src = FromUtf8(line);
    if (SQ_SUCCEEDED(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"interactive console", SQTrue))) {
      sq_pushroottable(v);
      if (SQ_FAILED(sq_call(v, 1, SQFalse, SQTrue))) PrintLastError(v);
      // Pops the compiled closure of this line.
      sq_pop(v, 1);
    }
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  HSQUIRRELVM v = sq_open(1024);
  sq_setprintfunc(v, PrintFunc);
  RegisterLibraries(v);
  int rc = 0;
  // The compile form needs exactly five arguments; any other call with arguments runs argv[1] as a
  // script.
  if (argc == 5 && std::strcmp(argv[1], "-c") == 0 && std::strcmp(argv[2], "-o") == 0)
    rc = CompileFile(v, argv[3], argv[4]);
  else if (argc > 1) rc = RunFile(v, argv[1], argc - 1, argv + 1);
  else Interactive(v);
  sq_close(v);
  std::fflush(stdout);
  // Any failure exits with 255.
  return rc == 0 ? 0 : 255;
}
