#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace synth {

// Pictures to listen with the eyes: a music track as its waveform over a spectrogram (logarithmic
// frequency, 40 Hz to 16 kHz) with its sections marked; sound effects as a sheet of small spectrograms.
bool WriteTrackPicture(const std::string& png, const Stereo& audio, const std::string& title,
                       const std::vector<double>& sections);

struct NamedSound {
    std::string name;
    const Mono* sound;
};
bool WriteEffectSheet(const std::string& png, const std::vector<NamedSound>& sounds);

}  // namespace synth
