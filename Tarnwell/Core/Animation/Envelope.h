#pragma once

#include <cstdint>
#include <vector>

namespace animation {

// Key shapes: how the span that ends at a key is interpolated.
enum KeyShape : uint32_t {
    kShapeTcb = 0,      // Kochanek-Bartels: tension, continuity, bias in p0..p2
    kShapeHermite = 1,  // p0 incoming, p1 outgoing tangent
    kShapeBezier = 2,   // one-dimensional Bezier, tangents as Hermite
    kShapeLinear = 3,   //
    kShapeStepped = 4,  // holds the previous key's value
    kShapeBezier2 = 5,  // two-dimensional Bezier: p0, p1 incoming handle (time, value), p2, p3 outgoing
};

// What an envelope does before its first key and after its last one.
enum Behaviour : uint32_t {
    kBehaviourReset = 0,         // 0
    kBehaviourConstant = 1,      // the end key's value
    kBehaviourRepeat = 2,        // the key range again and again
    kBehaviourOscillate = 3,     // forwards and backwards in turn
    kBehaviourOffsetRepeat = 4,  // repeated, shifted by the range's value change per cycle
    kBehaviourLinear = 5,        // the end key's tangent extended
};

struct Key {
    float value = 0;
    float time = 0;
    uint32_t shape = kShapeTcb;
    float p[4] = {0, 0, 0, 0};
};

// One animated value: keys in time order with the behaviours outside them.
struct Envelope {
    uint32_t pre = kBehaviourConstant;
    uint32_t post = kBehaviourConstant;
    std::vector<Key> keys;

    // The value at a time (seconds): the keyframe interpolation of the animation package the files come
    // from. The span holding t is the first pair of keys (k, k + 1) with t <= time(k + 1) + 0.0002.
    float Evaluate(float t) const;
};

}  // namespace animation
