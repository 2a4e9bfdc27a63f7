#pragma once

#include <cstdint>

namespace sqstd {

// The one generator that `rand`/`srand` and the host's Random class share:
// the C runtime's linear congruential generator, starting from seed 1.
constexpr int32_t kRandMax = 32767;

int32_t Rand();
void Srand(uint32_t seed);

}  // namespace sqstd
