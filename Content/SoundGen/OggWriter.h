#pragma once

#include <string>

#include "Synth.h"

namespace synth {

// Encodes mono or stereo samples at kRate as Ogg Vorbis (variable bit rate of `quality`, -0.1 .. 1) into
// `path`, written beside it first and then moved in place. The stream's serial number comes from the path,
// so the same samples always give the same bytes.
bool WriteOgg(const std::string& path, const Mono& mono, float quality);
bool WriteOgg(const std::string& path, const Stereo& stereo, float quality);

}  // namespace synth
