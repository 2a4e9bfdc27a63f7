#pragma once
#include "value.h"

namespace sq {
// Frees unreachable reference cycles; returns how many objects it finalised.
int32_t CollectGarbage();
}  // namespace sq
