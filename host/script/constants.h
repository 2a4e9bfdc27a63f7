#pragma once

#include <span>

#include "squirrel/squirrel.h"

namespace brelt {

struct ScriptConstant {
    const SQChar* name;
    SQInteger value;
};

// Named integer constants live outside the root table's slots. They are
// found through its delegate (`::NAME`, getroottable()), and they also stand
// in the compiler's constant table, so a bare NAME reads them from any
// function, methods included. Assigning through the root table throws
// SquirrelError "setVar(): Cannot write to constant: NAME"; a bare
// `NAME = value` is refused by the compiler.
void InstallConstantTable(HSQUIRRELVM v);
void RegisterConstants(HSQUIRRELVM v, std::span<const ScriptConstant> constants);
// Drops the host's hold on the table before the machine closes.
void ReleaseConstantTable(HSQUIRRELVM v);

}  // namespace brelt
