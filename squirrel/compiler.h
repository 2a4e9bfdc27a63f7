#pragma once
// Single-pass compiler from source text to a function prototype.

#include "value.h"

#include <string>
#include <string_view>

namespace sq {

struct SharedState;

struct CompileResult {
  Value proto;  // FuncProto of the main function on success
  std::u16string error;
  int32_t line = 0;
  int32_t column = 0;
};

CompileResult Compile(SharedState* ss, std::u16string_view source, std::u16string_view sourcename);

}  // namespace sq
