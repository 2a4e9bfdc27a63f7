#pragma once
// Checks a function read from a compiled file before it may run.

#include "object.h"

namespace sq {

// True if the operands the interpreter trusts are sound: registers,
// constants, free variables, jump targets and the operator of fused
// instructions. Loops may only jump back with JMP and JNZ, where the
// interpreter checks the script's limits, and the code cannot run off its end.
bool VerifyCode(const FuncProto* p);

}  // namespace sq
