#pragma once

#include <cstddef>
#include <cstdint>

// The length and levels of a decoded sound file, all channels together. Levels are fractions of full
// scale (1 is the loudest sample a file can hold).
struct SoundLevels {
    double seconds = 0.0;
    int rate = 0;
    int channels = 0;
    float peak = 0.0f;     // the largest absolute sample
    float rms = 0.0f;      // root mean square over the whole file
    float loudest = 0.0f;  // root mean square of the loudest 100 ms (the whole file when shorter)
};

// Decodes a whole .ogg (Ogg Vorbis, libvorbisfile) or .wav (SDL) file from memory and measures it; false
// when the bytes are neither.
bool MeasureSound(const uint8_t* data, size_t size, SoundLevels& out);

// Level in decibels of full scale; -200 for silence.
double ToDecibels(float level);
