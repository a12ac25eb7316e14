/*
 * Implements the out-of-line synth pieces: name hashing for seeds, band-limited oscillator shapes,
 * pink noise, envelope levels, the state-variable filter, the plucked string, the reverb, and
 * buffer helpers for mixing, loudness, fades and trimming. The sample-by-sample objects keep their
 * running state in members, so each instance must serve one stream in order.
 */
#include "Synth.h"

#include <algorithm>

namespace synth {

// Each byte is xored in before the multiply, so the same bytes in another order hash differently;
// Rng's string constructor uses this to give every named sound its own repeatable noise.
uint64_t Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

Rng::Rng(const std::string& seed) : Rng(Hash(seed)) {}

namespace {
// The polyBLEP correction around a discontinuity at phase 0 (t in [0, 1), dt the phase step).
double PolyBlep(double t, double dt) {
    if (dt <= 0.0)
        return 0.0;
    // Within one step after the wrap the correction rises from -1 to 0, e.g. t/dt = 0.5 gives
    // -0.25; the branch below mirrors it, rising from 0 to 1 in the step before the wrap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float Osc::Saw(double hz) {
    const double t = Step(hz);
    return static_cast<float>(2.0 * t - 1.0 - PolyBlep(t, mDelta));
}

float Osc::Square(double hz, double width) {
    const double t = Step(hz);
    double v = t < width ? 1.0 : -1.0;
    v += PolyBlep(t, mDelta);
    // The falling edge sits at t = width; shifting the phase by 1 - width moves it to 0 so the
    // same correction applies, e.g. width 0.25 at t = 0.25 gives t2 = 0.
    double t2 = t + 1.0 - width;
    t2 -= std::floor(t2);
    v -= PolyBlep(t2, mDelta);
    return static_cast<float>(v);
}

float Osc::Triangle(double hz) {
    const double t = Step(hz);
    return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

float PinkNoise::Next(Rng& rng) {
    const float white = rng.Noise();
    b0 = 0.99765f * b0 + white * 0.0990460f;
    b1 = 0.96300f * b1 + white * 0.2965164f;
    b2 = 0.57000f * b2 + white * 1.0526913f;
    return (b0 + b1 + b2 + white * 0.1848f) * 0.22f;
}

double Adsr::At(double t, double hold) const {
    if (t < 0)
        return 0;
    auto held = [&](double u) {
        if (u < attack)
            return attack > 0 ? u / attack : 1.0;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / std::max(1e-4, decay));
    };
    if (t < hold)
        return held(t);
    // Release starts from the level reached at `hold`, so a note released mid-attack fades from
    // that partial level: attack 0.005 and hold 0.002 release from 0.4.
    return held(hold) * std::exp(-(t - hold) / std::max(1e-4, release));
}

Svf::Out Svf::Run(float x, double hz, double q) {
    // Two passes at half the step keep high cut-offs stable.
    if (hz != mHz || q != mQ) {
        mHz = hz, mQ = q;
        // Recomputed only when hz or q changes. The cut-off is capped at 0.24 of the rate and the
        // sine uses 2 * kRate because each sample runs two passes; 1000 Hz gives about 0.0712.
        mF = static_cast<float>(2.0 * std::sin(kPi * std::min(hz, kRate * 0.24) / (2.0 * kRate)));
        mDamp = static_cast<float>(1.0 / std::max(0.5, q));
    }
    const float ff = mF, damp = mDamp;
    Out out{};
    for (int i = 0; i < 2; ++i) {
        mLow += ff * mBand;
        const float high = x - mLow - damp * mBand;
        mBand += ff * high;
        out = {mLow, mBand, high};
    }
    return out;
}

Pluck::Pluck(double hz, Rng& rng, double brightness, double decay)
    : mDecay(static_cast<float>(decay)), mBright(static_cast<float>(brightness)) {
    // Delay length in samples, with hz floored at 20; 440 Hz gives 100.23, so 100 slots and mFrac
    // 0.23.
    const double length = kRate / std::max(20.0, hz);
    const size_t n = std::max<size_t>(2, static_cast<size_t>(length));
    mFrac = length - static_cast<double>(n);
    mLine.resize(n);
    // A softened noise burst: brighter strings keep more of the highs.
    float prev = 0.0f;
    for (float& v : mLine) {
        const float white = rng.Noise();
        // A one-pole smoother whose coefficient runs from 0.2 at brightness 0 to 1 at brightness
        // 1, where the burst stays white.
        prev = prev + (0.2f + 0.8f * mBright) * (white - prev);
        v = prev;
    }
}

float Pluck::Next() {
    const size_t next = (mIndex + 1) % mLine.size();
    const float current = mLine[mIndex];
    const float following = mLine[next];
    // Fractional delay by linear interpolation, then the damping average.
    const float out = current + static_cast<float>(mFrac) * (following - current);
    // Brightness 1 keeps the sample as is; brightness 0 averages it with the previous output,
    // dulling the highs on each trip round the line.
    const float damped = mDecay * (mBright * out + (1.0f - mBright) * 0.5f * (out + mLast));
    mLast = out;
    mLine[mIndex] = damped;
    mIndex = next;
    return out;
}

Reverb::Reverb(double roomSize, double damping)
    : mFeedback(static_cast<float>(0.7 + 0.28 * roomSize)), mDamp(static_cast<float>(damping)) {
    const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int alls[] = {556, 441, 341, 225};
    constexpr int kSpread = 23;
    for (int c : combs) {
        mCombsL.push_back({std::vector<float>(c), 0, 0.0f});
        mCombsR.push_back({std::vector<float>(c + kSpread), 0, 0.0f});
    }
    for (int a : alls) {
        mAllL.push_back({std::vector<float>(a), 0});
        mAllR.push_back({std::vector<float>(a + kSpread), 0});
    }
}

float Reverb::RunChannel(float x, std::vector<Comb>& combs, std::vector<AllPass>& allpasses) {
    float sum = 0.0f;
    for (Comb& c : combs) {
        float& slot = c.buffer[c.index];
        const float y = slot;
        c.store = y * (1.0f - mDamp) + c.store * mDamp;
        slot = x + c.store * mFeedback;
        if (++c.index == c.buffer.size())
            c.index = 0;
        sum += y;
    }
    for (AllPass& a : allpasses) {
        float& slot = a.buffer[a.index];
        const float y = slot;
        slot = sum + y * 0.5f;
        sum = y - sum;
        if (++a.index == a.buffer.size())
            a.index = 0;
    }
    return sum;
}

void Reverb::Process(const Mono& in, Stereo& out, float wet) {
    // Only frames both buffers have are processed; out is never grown, and the reverb is added on
    // top of what out already holds.
    const size_t n = std::min(in.size(), out.Frames());
    const float g = wet * 0.015f;  // the comb bank's gain
    for (size_t i = 0; i < n; ++i) {
        const float x = in[i];
        out.left[i] += g * RunChannel(x, mCombsL, mAllL);
        out.right[i] += g * RunChannel(x, mCombsR, mAllR);
    }
}

void Mix(Mono& dst, const Mono& src, size_t at, float gain) {
    if (dst.size() < at + src.size())
        dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[at + i] += gain * src[i];
}

void MixPanned(Stereo& dst, const Mono& src, size_t at, float gain, float pan) {
    if (dst.Frames() < at + src.size()) {
        dst.left.resize(at + src.size(), 0.0f);
        dst.right.resize(at + src.size(), 0.0f);
    }
    // Pan -1..1 maps to an angle of 0..pi/2; cos and sin keep the summed power constant, so pan 0
    // gives both channels 0.707 of gain.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
    const float l = gain * static_cast<float>(std::cos(angle)),
                r = gain * static_cast<float>(std::sin(angle));
    for (size_t i = 0; i < src.size(); ++i) {
        dst.left[at + i] += l * src[i];
        dst.right[at + i] += r * src[i];
    }
}

float Peak(const Mono& m) {
    float p = 0.0f;
    for (float v : m)
        p = std::max(p, std::fabs(v));
    return p;
}

namespace {
double LoudestRmsOf(const std::vector<const Mono*>& channels, double seconds) {
    const size_t frames = channels.front()->size();
    if (frames == 0)
        return 0.0;
    // The window is clamped to 1..frames: 0.1 s is 4410 frames, but a 1000-frame buffer uses all
    // 1000.
    const size_t window = std::min(frames, std::max<size_t>(1, Frames(seconds)));
    auto square = [&](size_t i) {
        double s = 0;
        for (const Mono* c : channels)
            s += static_cast<double>((*c)[i]) * (*c)[i];
        return s;
    };
    double sum = 0;
    for (size_t i = 0; i < window; ++i)
        sum += square(i);
    double best = sum;
    for (size_t i = window; i < frames; ++i) {
        sum += square(i) - square(i - window);
        best = std::max(best, sum);
    }
    // The max with 0 guards against rounding left by the running subtraction; dividing by window
    // and channel count gives the mean square.
    return std::sqrt(std::max(0.0, best) / (window * channels.size()));
}
}  // namespace

double LoudestRms(const Mono& m, double seconds) {
    return LoudestRmsOf({&m}, seconds);
}

double LoudestRms(const Stereo& s, double seconds) {
    return LoudestRmsOf({&s.left, &s.right}, seconds);
}

void FadeEnds(Mono& m, double inSeconds, double outSeconds) {
    const size_t in = std::min(m.size(), Frames(inSeconds));
    const size_t out = std::min(m.size(), Frames(outSeconds));
    // Gains run i/in from 0, e.g. 0, 0.25, 0.5, 0.75 for in = 4; a zero length skips the loop,
    // avoiding a division by zero.
    for (size_t i = 0; i < in; ++i)
        m[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i)
        m[m.size() - 1 - i] *= static_cast<float>(i) / out;
}

void FadeEnds(Stereo& s, double inSeconds, double outSeconds) {
    FadeEnds(s.left, inSeconds, outSeconds);
    FadeEnds(s.right, inSeconds, outSeconds);
}

void TrimTail(Mono& m, float threshold, double minSeconds) {
    size_t end = m.size();
    while (end > 0 && std::fabs(m[end - 1]) < threshold)
        --end;
    // Keeps 20 ms (882 frames) after the last loud sample, at least minSeconds, but never more
    // than the buffer holds, so it only shortens.
    end = std::min(m.size(), std::max(end + Frames(0.02), Frames(minSeconds)));
    m.resize(end);
}

}  // namespace synth
