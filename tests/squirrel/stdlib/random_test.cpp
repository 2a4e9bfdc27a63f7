#include "squirrel/stdlib/random.h"

#include <gtest/gtest.h>

namespace sqstd {
namespace {

TEST(Random, FollowsTheCRuntimeGenerator) {
    // Seed 1 is the state before any srand: 41, 18467, 6334 as the C runtime gives.
    Srand(1);
    EXPECT_EQ(Rand(), 41);
    EXPECT_EQ(Rand(), 18467);
    EXPECT_EQ(Rand(), 6334);
}

TEST(Random, SameSeedSameSequenceAndValuesInRange) {
    Srand(12345);
    int32_t first[5];
    for (int32_t& v : first) v = Rand();
    Srand(12345);
    for (int32_t v : first) EXPECT_EQ(Rand(), v);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = Rand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandMax);
    }
}

}  // namespace
}  // namespace sqstd
