#pragma once

#include <cstdint>

namespace base {

// The engine's random numbers: a fixed sequence, the same in every run. With seed 0 the value x is the
// global counter + 1; any other seed is x itself; the counter becomes x. The result lies in [0, 1).
float RandomFloat(uint32_t seed = 0);
// a + r * (b - a) for the same r.
float RandomFloat(float a, float b, uint32_t seed = 0);

// The 32-bit hash behind RandomFloat (r in r * 2^-32).
uint32_t RandomHash(uint32_t x);

}  // namespace base
