#pragma once

// The building blocks of the sound generator: oscillators, noise, envelopes, filters, a plucked string,
// a reverb, and buffers of samples. Everything is deterministic: noise comes from a seeded generator.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A buffer of mono samples at kRate.
using Mono = std::vector<float>;

// Left and right channels of equal length.
struct Stereo {
    Mono left, right;
    explicit Stereo(size_t frames = 0) : left(frames), right(frames) {}
    size_t Frames() const { return left.size(); }
};

inline size_t Frames(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5);
}

// Frequency of a MIDI note number (69 is A4 at 440 Hz).
inline double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

inline double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// A small, fast, seeded random generator (xorshift*).
class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (!mState)
            mState = 1;
    }
    explicit Rng(const std::string& seed);
    uint64_t Next() {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        return mState * 0x2545F4914F6CDD1Dull;
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }
    int Int(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint64_t>(n)) : 0; }
    bool Chance(double p) { return Uniform() < p; }

private:
    uint64_t mState;
};

uint64_t Hash(const std::string& text);

// ---- oscillators
// ----------------------------------------------------------------------------------------------

// A phase accumulator with band-limited saw and square (polyBLEP), sine and triangle.
class Osc {
public:
    explicit Osc(double phase = 0.0) : mPhase(phase) {}
    // Advances by one sample at `hz` and answers the waveform.
    float Sine(double hz) { return static_cast<float>(std::sin(kTwoPi * Step(hz))); }
    float Saw(double hz);
    float Square(double hz, double width = 0.5);
    float Triangle(double hz);
    double Phase() const { return mPhase; }

private:
    double Step(double hz) {
        const double p = mPhase;
        mDelta = hz / kRate;
        mPhase += mDelta;
        if (mPhase >= 1.0 || mPhase < 0.0)
            mPhase -= std::floor(mPhase);
        return p;
    }
    double mPhase;
    double mDelta = 0.0;
};

// A slow sine (vibrato, tremolo) made by rotating a vector: no sine call per sample.
class Lfo {
public:
    explicit Lfo(double hz) : mCos(std::cos(kTwoPi * hz / kRate)), mSin(std::sin(kTwoPi * hz / kRate)) {}
    // sin(2 pi hz t) at the next sample, starting from t = 0.
    double Next() {
        const double s = mY;
        const double x = mX * mCos - mY * mSin;
        mY = mX * mSin + mY * mCos;
        mX = x;
        return s;
    }

private:
    double mCos, mSin;
    double mX = 1.0, mY = 0.0;
};

// ---- noise
// ----------------------------------------------------------------------------------------------------

// Pink-ish noise (Paul Kellet's economical filter).
class PinkNoise {
public:
    float Next(Rng& rng);

private:
    float b0 = 0, b1 = 0, b2 = 0;
};

// ---- envelopes
// -------------------------------------------------------------------------------------------------

// Attack, decay to sustain, release after `hold` seconds; linear attack, exponential decay and release.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.2;
    // The level at time t of a note held for `hold` seconds.
    double At(double t, double hold) const;
    double Length(double hold) const { return hold + release * 6.0; }
};

// exp(-t / tau) with a short linear attack.
inline double Perc(double t, double attack, double tau) {
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// ---- filters
// ---------------------------------------------------------------------------------------------------

// A one-pole low-pass; High() gives the matching high-pass.
class OnePole {
public:
    float Low(float x, double hz) {
        if (hz != mHz) {
            mHz = hz;
            mA = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate));
        }
        mY += mA * (x - mY);
        return mY;
    }
    float High(float x, double hz) { return x - Low(x, hz); }

private:
    float mY = 0.0f;
    double mHz = -1.0;
    float mA = 0.0f;
};

// A state-variable filter (Chamberlin, oversampled twice for stability): low, band and high outputs.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Run(float x, double hz, double q);
    float Low(float x, double hz, double q = 0.707) { return Run(x, hz, q).low; }
    float Band(float x, double hz, double q = 2.0) { return Run(x, hz, q).band; }
    float High(float x, double hz, double q = 0.707) { return Run(x, hz, q).high; }

private:
    float mLow = 0.0f, mBand = 0.0f;
    double mHz = -1.0, mQ = -1.0;  // the coefficients below are for these
    float mF = 0.0f, mDamp = 1.0f;
};

// A plucked string (Karplus-Strong with a one-zero damping filter and a fractional delay).
class Pluck {
public:
    Pluck(double hz, Rng& rng, double brightness = 0.5, double decay = 0.996);
    float Next();

private:
    std::vector<float> mLine;
    size_t mIndex = 0;
    double mFrac;
    float mLast = 0.0f;
    float mDecay;
    float mBright;
};

// A stereo reverb after Freeverb: eight combs and four all-passes per channel, the right channel's delays
// spread by a few samples.
class Reverb {
public:
    explicit Reverb(double roomSize = 0.8, double damping = 0.3);
    // Adds the reverb of `in` (mono send) to `out` at `wet` level.
    void Process(const Mono& in, Stereo& out, float wet);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t index = 0;
    };
    float RunChannel(float x, std::vector<Comb>& combs, std::vector<AllPass>& allpasses);
    std::vector<Comb> mCombsL, mCombsR;
    std::vector<AllPass> mAllL, mAllR;
    float mFeedback, mDamp;
};

// ---- buffers
// ---------------------------------------------------------------------------------------------------

// Adds `src` into `dst` from frame `at` (growing `dst` when needed) with a gain.
void Mix(Mono& dst, const Mono& src, size_t at, float gain = 1.0f);
// Adds a mono source into both channels with an equal-power pan (-1 left .. 1 right).
void MixPanned(Stereo& dst, const Mono& src, size_t at, float gain, float pan);

float Peak(const Mono& m);
// Root mean square of the loudest window of `seconds` (the whole buffer when shorter).
double LoudestRms(const Mono& m, double seconds = 0.1);
double LoudestRms(const Stereo& s, double seconds = 0.1);

// Soft saturation that keeps |x| below `ceiling`.
inline float SoftClip(float x, float ceiling) {
    return ceiling * std::tanh(x / ceiling);
}

// Short linear fades at both ends so that a buffer starts and ends at silence.
void FadeEnds(Mono& m, double inSeconds, double outSeconds);
void FadeEnds(Stereo& s, double inSeconds, double outSeconds);

// Cuts trailing samples below `threshold` (keeping a little of the tail), never below `minSeconds`.
void TrimTail(Mono& m, float threshold, double minSeconds);

}  // namespace synth
