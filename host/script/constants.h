#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "squirrel/squirrel.h"

namespace brelt {

struct ScriptConstant {
    const SQChar* name;
    SQInteger value;
};

// Named integer constants live outside the root table's slots and are found
// through its delegate, so a bare NAME, `::NAME` and getroottable().NAME read
// them from any function. Assigning one, bare or through the root table,
// throws SquirrelError "setVar(): Cannot write to constant: NAME".
void InstallConstantTable(HSQUIRRELVM v);
void RegisterConstants(HSQUIRRELVM v, std::span<const ScriptConstant> constants);
// Scripts cannot enumerate the constants; listings (the reference guide's
// check) go through this.
void ForEachConstant(HSQUIRRELVM v, const std::function<void(std::u16string_view name, SQInteger value)>& visit);
// Drops the host's hold on the table before the machine closes.
void ReleaseConstantTable(HSQUIRRELVM v);

}  // namespace brelt
