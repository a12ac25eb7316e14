#include "Tarnwell/Core/Base/Random.h"

#include <cmath>

namespace base {

namespace {

uint32_t gCounter = 0;

uint32_t NextValue(uint32_t seed) {
    uint32_t x = seed == 0 ? gCounter + 1 : seed;
    gCounter = x;
    return x;
}

constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;

}  // namespace

uint32_t RandomHash(uint32_t x) {
    uint32_t h = (x ^ 0xBC602Fu) * 0x9E3779B9u;
    h ^= (h << 6) | (h >> 26);
    h *= 0x9E3779B9u;
    return h + ((h >> 12) ^ (h << 5));
}

float RandomFloat(uint32_t seed) {
    // r * 2^-32 is exact in double; rounding to float could reach 1.0 for r close to 2^32, which callers
    // that index with the result must never see, so that case takes the largest float below 1.
    float f = static_cast<float>(RandomHash(NextValue(seed)) * kTwoToMinus32);
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

float RandomFloat(float a, float b, uint32_t seed) {
    double r = RandomHash(NextValue(seed)) * kTwoToMinus32;
    return static_cast<float>(a + r * (static_cast<double>(b) - a));
}

}  // namespace base
