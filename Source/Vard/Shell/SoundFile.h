#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace base {
class Stream;
}

// A sound file decoded whole.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved by channel, full scale at -1 and 1

    double Seconds() const {
        return channels && rate ? static_cast<double>(samples.size()) / channels / rate : 0.0;
    }
};

// Sample rates a sound file may have; others are refused (resampling from them could need unbounded memory).
constexpr int kMinSoundRate = 4000;
constexpr int kMaxSoundRate = 192000;
// Decoding stops after this many samples (about six minutes of stereo at 44100 Hz).
constexpr size_t kMaxDecodedSamples = size_t{32} << 20;

// The bytes begin like an Ogg file or a WAV file (RIFF, or its "WAVE" form alone). Nothing else is handed
// to a decoder: the mixer would also try formats that the game does not use.
bool IsSoundFile(const uint8_t* data, size_t size);

// True unless the bytes are a RIFF file (.wav) with a chunk that claims more bytes than the file has: SDL's
// WAV reader allocates what a chunk claims, gigabytes for a few damaged bytes, so such files are refused
// before they reach it.
bool RiffSizesFit(const uint8_t* data, size_t size);

// Decodes a whole .ogg (Ogg Vorbis, libvorbisfile) or .wav (SDL's reader) file from memory. False when the
// bytes are neither, cannot be read, give no samples, or have a rate or channel count out of range. A
// stream that breaks off after some good data keeps what came before the break.
bool DecodeSound(const uint8_t* data, size_t size, DecodedSound& out);

// True when the stream, read from its start, holds one logical Ogg stream page after page: nothing between
// pages, one serial number, a beginning page first and only there, page numbers counting up from 0, every
// checksum right and nothing after the end page. Only the last page may be cut short. Streamed music is
// checked so before the mixer sees it: libogg's reader overruns its buffer on spliced streams. `why` tells
// the first fault. The stream is left where the reading stopped.
bool CheckOggPages(base::Stream& stream, std::string& why);

// The sound as a 16-bit PCM WAV file: the form the mixer loads without a decoder of its own.
std::vector<uint8_t> EncodeWav16(const DecodedSound& sound);

// How many 16-bit values ToPcm16 writes for an output of `channels` channels: 0 for a layout it does not
// map, which needs a real mix.
size_t Pcm16Size(const DecodedSound& sound, int channels);
// Writes the sound's frames as native-endian 16-bit PCM (quantized as in EncodeWav16) for an output of
// `channels` channels to `out`, Pcm16Size values: copied when the counts match, a mono sound on every
// output channel.
void ToPcm16(const DecodedSound& sound, int channels, int16_t* out);

// The length and levels of a decoded sound, all channels together. Levels are fractions of full scale.
struct SoundLevels {
    double seconds = 0.0;
    int rate = 0;
    int channels = 0;
    float peak = 0.0f;     // the largest absolute sample
    float rms = 0.0f;      // root mean square over the whole file
    float loudest = 0.0f;  // root mean square of the loudest 100 ms (the whole file when shorter)
    // The largest absolute sample of the first and of the last 2 ms: a file that loops must start and end
    // near silence, or the jump back to its start clicks.
    float startPeak = 0.0f;
    float endPeak = 0.0f;
};

SoundLevels MeasureSound(const DecodedSound& sound);
// DecodeSound, then MeasureSound; false when the bytes cannot be decoded.
bool MeasureSound(const uint8_t* data, size_t size, SoundLevels& out);

// Level in decibels of full scale; -200 for silence.
double ToDecibels(float level);
