/*
 * Each call steps a linear congruential state and returns its bits 16 to 30.
 */
#include "random.h"

namespace sqstd {

namespace {
uint32_t state = 1;
}

int32_t Rand() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

void Srand(uint32_t seed) { state = seed; }

}  // namespace sqstd
