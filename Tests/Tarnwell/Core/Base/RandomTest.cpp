#include "Tarnwell/Core/Base/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The generator written out step by step, independently of the engine's code.
double Reference(uint64_t x) {
    const uint64_t mask = 0xFFFFFFFFull;
    uint64_t h = ((x ^ 0xBC602Full) * 0x9E3779B9ull) & mask;
    uint64_t rotated = ((h << 6) | (h >> 26)) & mask;
    h ^= rotated;
    h = (h * 0x9E3779B9ull) & mask;
    uint64_t r = (h + (((h >> 12) ^ (h << 5)) & mask)) & mask;
    return std::ldexp(static_cast<double>(r), -32);
}

TEST(RandomTest, SequenceMatchesTheFormulaBitForBit) {
    base::RandomFloat(41u);  // the counter is now 41
    for (uint64_t x = 42; x < 242; ++x) {
        EXPECT_EQ(base::RandomFloat(), static_cast<float>(Reference(x))) << x;
    }
    // A seed is taken as the value and moves the counter.
    EXPECT_EQ(base::RandomFloat(7u), static_cast<float>(Reference(7)));
    EXPECT_EQ(base::RandomFloat(), static_cast<float>(Reference(8)));
    EXPECT_EQ(base::RandomFloat(0xFFFFFFFFu), static_cast<float>(Reference(0xFFFFFFFFu)));
    EXPECT_EQ(base::RandomFloat(), static_cast<float>(Reference(0)));  // the counter wraps to 0
}

TEST(RandomTest, KnownValues) {
    // r for x = 1 and x = 2, worked out separately from the formula.
    EXPECT_EQ(base::RandomHash(1), 0x20B1B623u);
    EXPECT_EQ(base::RandomHash(2), 0x71CABD6Fu);
}

TEST(RandomTest, RangeFormScalesTheSameValue) {
    base::RandomFloat(99u);
    double r = Reference(100);
    EXPECT_EQ(base::RandomFloat(10.f, 20.f), static_cast<float>(10.0 + r * 10.0));
    EXPECT_EQ(base::RandomFloat(-1.f, 1.f, 5u), static_cast<float>(-1.0 + Reference(5) * 2.0));
}

TEST(RandomTest, StaysBelowOneWhenTheHashIsCloseToTheTop) {
    // r = 0xFFFFFFA2 for this value: r * 2^-32 rounds to 1.0 as a float.
    ASSERT_EQ(base::RandomHash(26244664u), 0xFFFFFFA2u);
    float f = base::RandomFloat(26244664u);
    EXPECT_LT(f, 1.f);
    EXPECT_GT(f, 0.9999999f);
}

}  // namespace
