// Fuzz target: the dialog animation reader, and every track it accepts sampled across and beyond its time
// range (all pre and post behaviours and key shapes run on whatever keys the input holds).
#include <cstddef>
#include <cstdint>

#include "Tarnwell/Core/Animation/AnimData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animation::AnimFile anim;
    std::string error;
    if (!animation::ParseAnimFile(data, size, anim, error))
        return 0;
    const float start = anim.startTime, end = anim.endTime;
    for (const animation::Track& track : anim.tracks) {
        for (int i = -4; i <= 12; ++i) {
            const float t = start + (end - start) * static_cast<float>(i) / 8.0f;
            track.Sample(t);
        }
        for (const animation::Envelope& e : track.transform)
            for (const animation::Key& k : e.keys) {
                e.Evaluate(k.time);
                e.Evaluate(k.time + 0.0001f);
                e.Evaluate(k.time - 0.0001f);
            }
    }
    return 0;
}
