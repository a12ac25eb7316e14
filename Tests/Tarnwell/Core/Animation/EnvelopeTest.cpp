#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Tarnwell/Core/Animation/Envelope.h"

using namespace animation;

namespace {

Key K(float time, float value, uint32_t shape, float p0 = 0, float p1 = 0, float p2 = 0, float p3 = 0) {
    Key k;
    k.time = time;
    k.value = value;
    k.shape = shape;
    k.p[0] = p0;
    k.p[1] = p1;
    k.p[2] = p2;
    k.p[3] = p3;
    return k;
}

Envelope E(std::vector<Key> keys, uint32_t pre = kBehaviourConstant, uint32_t post = kBehaviourConstant) {
    Envelope e;
    e.keys = std::move(keys);
    e.pre = pre;
    e.post = post;
    return e;
}

// 0 at time 0 to 10 at time 1, straight.
Envelope Ramp(uint32_t pre, uint32_t post) {
    return E({K(0, 0, kShapeLinear), K(1, 10, kShapeLinear)}, pre, post);
}

// The parameter that halving the time curve x(s) = s of a straight time handle finds for t = 0.3 with the
// tolerance 0.0001: 0.5, 0.25, 0.375, 0.3125, 0.28125, 0.296875, 0.3046875, 0.30078125, 0.298828125,
// 0.2998046875, 0.30029296875, 0.300048828125 (within 0.0001 of 0.3).
constexpr double kHalvedAt03 = 0.300048828125;

// Every value below was worked out by hand from the keyframe rules: the Hermite basis
// h1 = 2s^3 - 3s^2 + 1, h2 = -2s^3 + 3s^2, h3 = s^3 - 2s^2 + s, h4 = s^3 - s^2 (at s = 0.5: 0.5, 0.5, 0.125,
// -0.125) with the outgoing tangent of the span's first key and the incoming one of its second.
TEST(EnvelopeTest, ValuesOfShapesBehavioursAndTheSpanRule) {
    struct Case {
        const char* name;
        Envelope envelope;
        float time;
        double expected;
    };
    const double halved = 10 * kHalvedAt03 * kHalvedAt03 * (3 - 2 * kHalvedAt03);
    const Case cases[] = {
        {"no keys", E({}), 3, 0},
        {"one key before", E({K(2, 5, kShapeTcb)}), -10, 5},
        {"one key after", E({K(2, 5, kShapeTcb)}, kBehaviourReset, kBehaviourLinear), 100, 5},
        {"linear inside", Ramp(kBehaviourConstant, kBehaviourConstant), 0.25f, 2.5},
        {"at the last key", Ramp(kBehaviourConstant, kBehaviourConstant), 1, 10},
        {"stepped holds", E({K(0, 0, kShapeLinear), K(1, 10, kShapeStepped)}), 0.99f, 0},
        {"stepped at its key", E({K(0, 0, kShapeLinear), K(1, 10, kShapeStepped)}), 1, 10},
        // Before and after the keys.
        {"reset before", Ramp(kBehaviourReset, kBehaviourReset), -0.5f, 0},
        {"reset after", Ramp(kBehaviourReset, kBehaviourReset), 1.5f, 0},
        {"constant before", Ramp(kBehaviourConstant, kBehaviourConstant), -0.5f, 0},
        {"constant after", Ramp(kBehaviourConstant, kBehaviourConstant), 1.5f, 10},
        {"repeat after", Ramp(kBehaviourRepeat, kBehaviourRepeat), 1.25f, 2.5},
        {"repeat before", Ramp(kBehaviourRepeat, kBehaviourRepeat), -0.25f, 7.5},
        {"oscillate, odd cycle backwards", Ramp(kBehaviourOscillate, kBehaviourOscillate), 1.25f, 7.5},
        {"oscillate, even cycle forwards", Ramp(kBehaviourOscillate, kBehaviourOscillate), 2.25f, 2.5},
        {"oscillate before", Ramp(kBehaviourOscillate, kBehaviourOscillate), -0.25f, 2.5},
        // Keys from time 1 to 3: the odd cycle mirrors about the middle of the key range (3.5 -> 2.5).
        {"oscillate, range not at 0",
         E({K(1, 0, kShapeLinear), K(3, 10, kShapeLinear)}, kBehaviourOscillate, kBehaviourOscillate), 3.5f,
         7.5},
        {"repeat, range not at 0",
         E({K(1, 0, kShapeLinear), K(3, 10, kShapeLinear)}, kBehaviourRepeat, kBehaviourRepeat), 4, 5},
        {"offset repeat after", Ramp(kBehaviourOffsetRepeat, kBehaviourOffsetRepeat), 1.25f, 12.5},
        {"offset repeat two cycles on", Ramp(kBehaviourOffsetRepeat, kBehaviourOffsetRepeat), 2.5f, 25},
        {"offset repeat before", Ramp(kBehaviourOffsetRepeat, kBehaviourOffsetRepeat), -0.25f, -2.5},
        {"linear before", Ramp(kBehaviourLinear, kBehaviourLinear), -0.5f, -5},
        {"linear after", Ramp(kBehaviourLinear, kBehaviourLinear), 1.5f, 15},
        // Linear after a Hermite end key: its incoming tangent 4 over a span of 2 is a slope of 2.
        {"linear after a Hermite key",
         E({K(0, 0, kShapeLinear), K(2, 10, kShapeHermite, 4, 0)}, kBehaviourConstant, kBehaviourLinear), 3,
         12},
        // Hermite and one-dimensional Bezier: out 4 (key 0's p1), in 2 (key 1's p0):
        // 0.5 * 0 + 0.5 * 10 + 0.125 * 4 - 0.125 * 2.
        {"Hermite", E({K(0, 0, kShapeHermite, 0, 4), K(1, 10, kShapeHermite, 2, 0)}), 0.5f, 5.25},
        {"Bezier", E({K(0, 0, kShapeBezier, 0, 4), K(1, 10, kShapeBezier, 2, 0)}), 0.5f, 5.25},
        // Neighbouring spans scale a Hermite tangent by the span's share: in = 2 * 1 / 2.
        {"Hermite tangent shared with the next span",
         E({K(0, 0, kShapeHermite, 0, 4), K(1, 10, kShapeHermite, 2, 0), K(2, 10, kShapeLinear)}), 0.5f,
         5.375},
        // TCB, keys 0, 10, 0: out = 10 (no key before), in = 1/2 * (-10 + 10) = 0: 5 + 0.125 * 10.
        {"TCB", E({K(0, 0, kShapeTcb), K(1, 10, kShapeTcb), K(2, 0, kShapeTcb)}), 0.5f, 6.25},
        // Bias 0.5 on the middle key: in = 1/2 * (0.5 * -10 + 1.5 * 10) = 5: 6.25 - 0.125 * 5.
        {"TCB bias", E({K(0, 0, kShapeTcb), K(1, 10, kShapeTcb, 0, 0, 0.5f), K(2, 0, kShapeTcb)}), 0.5f,
         5.625},
        // Continuity 0.5 on the first key: out = (1 - 0.5) * 10 = 5: 5 + 0.125 * 5.
        {"TCB continuity", E({K(0, 0, kShapeTcb, 0, 0.5f), K(1, 10, kShapeTcb), K(2, 0, kShapeTcb)}), 0.5f,
         5.625},
        // Tension 1 flattens both tangents: 5.
        {"TCB tension", E({K(0, 0, kShapeTcb, 1), K(1, 10, kShapeTcb, 1)}), 0.5f, 5},
        // The second span: out of key 1 = 1/2 * (10 + -10) = 0, in = -10 (no key after): 5 + 0.125 * 10.
        {"TCB second span", E({K(0, 0, kShapeTcb), K(1, 10, kShapeTcb), K(2, 0, kShapeTcb)}), 1.5f, 6.25},
        // A time just past a key still belongs to the span that ends there (stepped: key 0's value);
        // past the slack it is the next span.
        {"span rule at a key", E({K(0, 0, kShapeLinear), K(1, 10, kShapeStepped), K(2, 20, kShapeStepped)}),
         1, 10},
        {"span rule within the slack",
         E({K(0, 0, kShapeLinear), K(1, 10, kShapeStepped), K(2, 20, kShapeStepped)}), 1.0001f, 0},
        {"span rule past the slack",
         E({K(0, 0, kShapeLinear), K(1, 10, kShapeStepped), K(2, 20, kShapeStepped)}), 1.0003f, 10},
        // Two-dimensional Bezier: time handles at 1/3 and 2/3 make the time curve x(s) = s; the value handles
        // 0 and 10 make y(s) = 10 s^2 (3 - 2 s). At 0.5 the first halving hits the time exactly.
        {"2D Bezier at the first halving", E({K(0, 0, kShapeLinear), K(1, 10, kShapeBezier2, -1.0f / 3, 0)}),
         0.5f, 5},
        {"2D Bezier halved", E({K(0, 0, kShapeLinear), K(1, 10, kShapeBezier2, -1.0f / 3, 0)}), 0.3f, halved},
        // Key 0's own outgoing handle (time 1/3, value 5) and key 1's flat incoming one (2/3, 10):
        // y(0.5) = 0.125 * 0 + 0.375 * 5 + 0.375 * 10 + 0.125 * 10.
        {"2D Bezier with both handles",
         E({K(0, 0, kShapeBezier2, 0, 0, 1.0f / 3, 5), K(1, 10, kShapeBezier2, -1.0f / 3, 0)}), 0.5f, 6.875},
        // A 2D Bezier key's tangent for a Hermite span: p3 * span / p2 = 5 / 0.5 = 10: 5 + 0.125 * 10.
        {"2D Bezier handle as a tangent", E({K(0, 0, kShapeBezier2, 0, 0, 0.5f, 5), K(1, 10, kShapeHermite)}),
         0.5f, 6.25},
        // A flat handle (|p2| <= 0.00001) multiplies by 100000 instead: 1e-4 * 1e5 = 10.
        {"2D Bezier flat handle", E({K(0, 0, kShapeBezier2, 0, 0, 0, 0.0001f), K(1, 10, kShapeHermite)}),
         0.5f, 6.25},
        // Keys sharing a time: no division by zero, the later key's value.
        {"keys at one time", E({K(1, 0, kShapeLinear), K(1, 10, kShapeLinear), K(2, 20, kShapeLinear)}),
         1.00005f, 10},
        // Handles so steep that the value overflows give 0 instead of infinity.
        {"overflow", E({K(0, 0, kShapeBezier2, 0, 0, 0, 3e38f), K(1, 10, kShapeHermite)}), 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.envelope.Evaluate(c.time), c.expected, 1e-4) << c.name;
}

// Handles a million seconds long make the time curve so steep near the time asked for that no float
// parameter comes within 0.0001 of it: the halving stops after a bounded number of steps (unbounded, it
// would never end) and answers the value at the last parameter, here next to the end key's value.
TEST(EnvelopeTest, ASteepTimeCurveEndsTheHalving) {
    const Envelope e = E({K(0, 0, kShapeBezier2, 0, 0, 1e6f, 0), K(1, 10, kShapeBezier2, -2e6f, 0)});
    const float v = e.Evaluate(0.5f);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(v, 10, 0.01);
}

}  // namespace
