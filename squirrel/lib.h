#pragma once
// Helpers shared by the base library and the default delegates.
#include "vm.h"

#include <vector>

namespace sq {

bool ParseTypeMask(const SQChar* mask, std::vector<int32_t>& out);
NativeClosure* RegisterFunction(VM* vm, Table* t, const char* name, SQFUNCTION fn, int32_t nparams, const char16_t* mask);
bool FrameLocal(VM* vm, int32_t level, int32_t n, Value& name, Value& val);

}  // namespace sq
