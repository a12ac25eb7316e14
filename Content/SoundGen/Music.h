#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace synth {

// One music track: its file below "vard/data/music/" without ".ogg" and a one-line description.
struct Song {
    std::string name;
    std::string mood;
};

// The game's tracks: "main_menu" and "ingame1" to "ingame7".
const std::vector<Song>& Songs();

// Composes and renders a track: sections of chord progressions in the song's key and mode, with a pad,
// bass, arpeggios, a melody built from a repeated motif, and percussion, mixed in stereo with a reverb.
// The tails of the last bar wrap around to the start, so that the track loops without a seam.
Stereo RenderSong(const std::string& name);

// Section boundaries of a track in seconds (for the picture of it).
std::vector<double> SongSections(const std::string& name);

}  // namespace synth
