#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

namespace synth {

// One sound effect file: its path below "vard/data/sound/" without ".ogg", the loudness it is brought to
// (RMS of its loudest 100 ms, dBFS), the longest it may last (a longer sound fades out by then) and the
// recipe that makes it.
struct Effect {
    std::string name;
    double loudnessDb;
    double maxSeconds;
    std::function<Mono(Rng&)> make;
};

// Every effect of the game.
const std::vector<Effect>& Effects();

// Brings a sound to a loudness and keeps its peaks below `ceiling` with a soft limiter.
void Normalize(Mono& m, double loudnessDb, float ceiling);

}  // namespace synth
