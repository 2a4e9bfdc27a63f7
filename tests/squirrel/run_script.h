#pragma once
// Runs a script in a fresh machine for tests that compare printed text.
#include <squirrel/squirrel.h>

#include <cstdarg>
#include <string>

namespace sqtest {

inline std::u16string& Printed() {
  static std::u16string printed;
  return printed;
}

inline void Capture(HSQUIRRELVM, const SQChar* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Printed() += va_arg(ap, const SQChar*);
  va_end(ap);
}

// What the script printed, or "error: " and the error it ended with.
inline std::u16string RunScript(const std::u16string& src) {
  Printed().clear();
  HSQUIRRELVM v = sq_open(1024);
  sq_setprintfunc(v, Capture);
  std::u16string result;
  if (SQ_FAILED(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"test.nut", SQFalse))) {
    result = u"compile error";
  } else {
    sq_pushroottable(v);
    if (SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQFalse))) {
      result = Printed();
    } else {
      sq_getlasterror(v);
      const SQChar* s = u"?";
      sq_getstring(v, -1, &s);
      result = u"error: " + std::u16string(s);
    }
  }
  sq_close(v);
  return result;
}

}  // namespace sqtest
