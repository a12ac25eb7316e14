#include "Tarnwell/Core/Animation/Envelope.h"

#include <cmath>

namespace animation {

namespace {

// A time a little past a key still belongs to the span that ends there.
constexpr float kSpanSlack = 0.0002f;
// The two-dimensional Bezier's time curve is solved to this distance.
constexpr float kTimeTolerance = 0.0001f;
// Halvings of the parameter interval; far more than float precision needs, so a time that the curve never
// reaches (a handle that bends it backwards) ends the search instead of running on.
constexpr int kMaxHalvings = 64;
// Handles whose time part is below this count as flat.
constexpr float kFlatHandle = 0.00001f;

// a / b, or 0 where keys share a time and the span has no length.
float Ratio(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

// The tangent that leaves key i towards key i + 1, by the shape of key i.
float Outgoing(const std::vector<Key>& keys, size_t i) {
    const Key& k0 = keys[i];
    const Key& k1 = keys[i + 1];
    const Key* prev = i > 0 ? &keys[i - 1] : nullptr;
    // The previous span's share of the two spans around key i.
    const float share = prev ? Ratio(k1.time - k0.time, k1.time - prev->time) : 1.0f;
    const float change = k1.value - k0.value;
    switch (k0.shape) {
        case kShapeTcb: {
            const float tension = k0.p[0], continuity = k0.p[1], bias = k0.p[2];
            const float before = (1 - tension) * (1 + continuity) * (1 + bias);
            const float after = (1 - tension) * (1 - continuity) * (1 - bias);
            return prev ? share * (before * (k0.value - prev->value) + after * change) : after * change;
        }
        case kShapeLinear:
            return prev ? share * (k0.value - prev->value + change) : change;
        case kShapeHermite:
        case kShapeBezier:
            return k0.p[1] * share;
        case kShapeBezier2: {
            const float slope = k0.p[3] * (k1.time - k0.time);
            return std::fabs(k0.p[2]) > kFlatHandle ? slope / k0.p[2] : slope * 100000.0f;
        }
        default:
            return 0.0f;
    }
}

// The tangent that arrives at key i + 1 from key i, by the shape of key i + 1.
float Incoming(const std::vector<Key>& keys, size_t i) {
    const Key& k0 = keys[i];
    const Key& k1 = keys[i + 1];
    const Key* next = i + 2 < keys.size() ? &keys[i + 2] : nullptr;
    const float share = next ? Ratio(k1.time - k0.time, next->time - k0.time) : 1.0f;
    const float change = k1.value - k0.value;
    switch (k1.shape) {
        case kShapeTcb: {
            const float tension = k1.p[0], continuity = k1.p[1], bias = k1.p[2];
            const float before = (1 - tension) * (1 - continuity) * (1 + bias);
            const float after = (1 - tension) * (1 + continuity) * (1 - bias);
            return next ? share * (after * (next->value - k1.value) + before * change) : before * change;
        }
        case kShapeLinear:
            return next ? share * (next->value - k1.value + change) : change;
        case kShapeHermite:
        case kShapeBezier:
            return k1.p[0] * share;
        case kShapeBezier2: {
            const float slope = k1.p[1] * (k1.time - k0.time);
            return std::fabs(k1.p[0]) > kFlatHandle ? slope / k1.p[0] : slope * 100000.0f;
        }
        default:
            return 0.0f;
    }
}

float CubicBezier(float a, float b, float c, float d, float s) {
    const float r = 1 - s;
    return r * r * r * a + 3 * r * r * s * b + 3 * r * s * s * c + s * s * s * d;
}

// A span whose end key is a two-dimensional Bezier: its time curve is solved for t by halving the
// parameter interval, then its value curve is read at that parameter.
float Bezier2(const Key& k0, const Key& k1, float t) {
    const bool handles = k0.shape == kShapeBezier2;
    const float x1 = handles ? k0.time + k0.p[2] : k0.time + (k1.time - k0.time) / 3.0f;
    const float x2 = k1.time + k1.p[0];
    float lo = 0, hi = 1, s = 0.5f;
    for (int i = 0; i < kMaxHalvings; ++i) {
        s = lo + (hi - lo) * 0.5f;
        const float x = CubicBezier(k0.time, x1, x2, k1.time, s);
        if (std::fabs(t - x) <= kTimeTolerance)
            break;
        if (x > t)
            hi = s;
        else
            lo = s;
    }
    const float y1 = handles ? k0.value + k0.p[3] : k0.value + k0.p[1] / 3.0f;
    return CubicBezier(k0.value, y1, k1.value + k1.p[1], k1.value, s);
}

// Maps t into [lo, hi]; `cycles` counts the whole key ranges between lo and t (negative before lo).
float Wrap(float t, float lo, float hi, double& cycles) {
    const double range = static_cast<double>(hi) - lo;
    if (range <= 0) {
        cycles = 0;
        return lo;
    }
    cycles = std::floor((static_cast<double>(t) - lo) / range);
    return static_cast<float>(t - cycles * range);
}

bool IsOdd(double cycles) {
    return std::fmod(std::fabs(cycles), 2.0) == 1.0;
}

// Extreme handles can overflow; the layer gets a number it can use.
float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

float Envelope::Evaluate(float t) const {
    if (keys.empty())
        return 0.0f;
    if (keys.size() == 1)
        return keys[0].value;
    const Key& first = keys.front();
    const Key& last = keys.back();
    const size_t n = keys.size();

    float offset = 0;
    double cycles = 0;
    if (t < first.time || t > last.time) {
        const bool before = t < first.time;
        switch (before ? pre : post) {
            case kBehaviourReset:
                return 0.0f;
            case kBehaviourRepeat:
                t = Wrap(t, first.time, last.time, cycles);
                break;
            case kBehaviourOscillate:
                t = Wrap(t, first.time, last.time, cycles);
                if (IsOdd(cycles))
                    t = first.time + last.time - t;
                break;
            case kBehaviourOffsetRepeat:
                t = Wrap(t, first.time, last.time, cycles);
                offset = static_cast<float>(cycles * (static_cast<double>(last.value) - first.value));
                break;
            case kBehaviourLinear:
                if (before) {
                    const float slope = Ratio(Outgoing(keys, 0), keys[1].time - first.time);
                    return Finite(slope * (t - first.time) + first.value);
                } else {
                    const float slope = Ratio(Incoming(keys, n - 2), last.time - keys[n - 2].time);
                    return Finite(slope * (t - last.time) + last.value);
                }
            case kBehaviourConstant:
            default:
                return before ? first.value : last.value;
        }
    }

    size_t i = 0;
    while (i + 2 < n && t > keys[i + 1].time + kSpanSlack)
        ++i;
    const Key& k0 = keys[i];
    const Key& k1 = keys[i + 1];
    if (t == k0.time)
        return k0.value + offset;
    if (t == k1.time || k1.time == k0.time)
        return k1.value + offset;

    const float s = (t - k0.time) / (k1.time - k0.time);
    float value;
    switch (k1.shape) {
        case kShapeTcb:
        case kShapeHermite:
        case kShapeBezier: {
            const float s2 = s * s, s3 = s2 * s;
            const float h2 = 3 * s2 - 2 * s3;
            const float h1 = 1 - h2;
            const float h4 = s3 - s2;
            const float h3 = h4 - s2 + s;
            value = h1 * k0.value + h2 * k1.value + h3 * Outgoing(keys, i) + h4 * Incoming(keys, i);
            break;
        }
        case kShapeBezier2:
            value = Bezier2(k0, k1, t);
            break;
        case kShapeLinear:
            value = k0.value + s * (k1.value - k0.value);
            break;
        case kShapeStepped:
        default:
            value = k0.value;
            break;
    }
    return Finite(value + offset);
}

}  // namespace animation
