// The game's sound effects, synthesised. Each family of towers and enemies shares a character: bows twang
// and whoosh, cannons boom, mortars thump and burn; enemies have voices shaped by formant filters (small
// creatures high and thin, heavy ones low and rough, flyers screech, spirits moan), stone and wood
// creatures knock and crumble.
#include "Effects.h"

#include <algorithm>

namespace synth {

namespace {

// ---- helpers
// -----------------------------------------------------------------------------------------------

// Fills `seconds` of samples from f(t) (t in seconds).
template <class F>
Mono Render(double seconds, F&& f) {
    // Frames(seconds) sets the length, and f is called once per sample at t = i / kRate in
    // increasing order. Callers capture oscillators and filters by reference, and each of those
    // advances its state on every call.
    Mono m(Frames(seconds));
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
    return m;
}

// A glide from a to b over u in 0..1, exponential (pitches), with a curve exponent.
double Glide(double a, double b, double u, double curve = 1.0) {
    // Interpolates by ratio, not linearly: a * (b/a)^(u^curve). For a = 110, b = 440 and u = 0.5
    // this gives 110 * 4^0.5 = 220, the geometric midpoint. A curve below 1 moves faster early,
    // and a curve above 1 moves faster late. u is clamped, so t past the end holds b.
    return a * std::pow(b / a, std::pow(std::clamp(u, 0.0, 1.0), curve));
}

// Linear blend with u clamped to 0..1, so Lerp(2, 4, 1.5) returns 4.
double Lerp(double a, double b, double u) {
    return a + (b - a) * std::clamp(u, 0.0, 1.0);
}

// Three formant centre frequencies, used in Voice as band-pass centres after division by
// VoiceSpec::size.
struct Formants {
    double f1, f2, f3;
};
// Vowel presets. Voice blends from one of them to another across the length of the sound.
constexpr Formants kA{730, 1090, 2440};
constexpr Formants kO{570, 840, 2410};
constexpr Formants kU{300, 870, 2240};
constexpr Formants kE{530, 1840, 2480};
constexpr Formants kI{300, 2200, 3000};
constexpr Formants kUh{640, 1190, 2390};

// Each formant is blended on its own. At u = 0.5 between kA and kU, f1 is (730 + 300) / 2 = 515.
Formants Mix(const Formants& a, const Formants& b, double u) {
    return {Lerp(a.f1, b.f1, u), Lerp(a.f2, b.f2, u), Lerp(a.f3, b.f3, u)};
}

// A creature's voice: a glottal saw gliding in pitch, roughened by a subharmonic and breath, through three
// formant filters moving from one vowel to another.
struct VoiceSpec {
    // The defaults give a short, low, neutral voice. Each enemy spec below sets its own fields on
    // top of these or on top of another spec it copies.
    double seconds = 0.3;
    // pitch0 and pitch1 are the start and end frequencies of a Glide over the whole length, and
    // curve is that Glide's exponent.
    double pitch0 = 150, pitch1 = 110, curve = 1.0;
    Formants from = kUh, to = kUh;
    double size = 1.0;     // larger bodies have lower formants
    double growl = 0.0;    // 0..1: subharmonic roughness
    double breath = 0.1;   // noise in the source
    double vibrato = 0.0;  // depth in semitones
    // Length in seconds of the linear rise from silence at the start.
    double attack = 0.012;
    double releaseShare = 0.4;  // the share of the length spent dying away
};

// All oscillators and filters are local to the call, so every voice starts from fresh state. The
// rng is the caller's and is advanced on every sample, so the draws also move on the generator for
// whatever the caller renders next.
Mono Voice(const VoiceSpec& s, Rng& rng) {
    Osc glottis, sub;
    Svf f1, f2, f3;
    OnePole smooth;
    // The release begins at seconds * (1 - releaseShare). With the defaults, 0.3 s and 0.4, that
    // is 0.18 s.
    const double releaseStart = s.seconds * (1.0 - s.releaseShare);
    return Render(s.seconds, [&](double t) {
        const double u = t / s.seconds;
        // A 5.5 Hz vibrato whose depth ramps in linearly over the first 0.25 s, because t * 4
        // reaches 1 there.
        const double vib = s.vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 4.0);
        const double pitch =
            Glide(s.pitch0, s.pitch1, u, s.curve) * std::pow(2.0, vib / 12.0) * (1.0 + 0.01 * rng.Noise());
        double src = glottis.Saw(pitch);
        if (s.growl > 0)
            src *= 1.0 - s.growl * 0.5 * (1.0 + sub.Sine(pitch * 0.5));
        src += s.breath * rng.Noise();
        const Formants f = Mix(s.from, s.to, u);
        // Three parallel band-passes at formant / size, with rising Q and falling gain. Size 0.75
        // lifts kE's first formant from 530 to about 707, and size 1.6 lowers kA's from 730 to
        // about 456.
        const double y = f1.Band(static_cast<float>(src), f.f1 / s.size, 5.0) * 0.2 +
                         f2.Band(static_cast<float>(src), f.f2 / s.size, 7.0) * 0.11 +
                         f3.Band(static_cast<float>(src), f.f3 / s.size, 9.0) * 0.05;
        // A linear attack, and after releaseStart an exponential fall. Its time constant is 0.3 of
        // the release span: 0.3 * 0.4 * 0.3 = 0.036 s with the defaults.
        double env = t < s.attack ? t / s.attack : 1.0;
        if (t > releaseStart)
            env *= std::exp(-(t - releaseStart) / (s.seconds * s.releaseShare * 0.3));
        // A fixed 7000 Hz one-pole low-pass on the enveloped output.
        return smooth.Low(static_cast<float>(y * env), 7000.0);
    });
}

// A body blow: a sine falling in pitch with a noise click.
Mono Thud(double hz, double seconds, Rng& rng, double click = 0.3) {
    Osc o;
    OnePole lp;
    return Render(seconds, [&](double t) {
        // The pitch starts at 2.5 times hz and settles toward hz with a 12 ms time constant, so
        // Thud(90, ...) starts near 225 Hz. The body's decay scales with seconds, but the click's
        // does not.
        const double pitch = hz * (1.0 + 1.5 * std::exp(-t / 0.012));
        const double body = o.Sine(pitch) * Perc(t, 0.002, seconds * 0.3);
        // The click is low-passed noise scaled by the click argument. Its envelope is fixed and
        // short, whatever the length.
        const double noise = lp.Low(rng.Noise(), 2500.0) * click * Perc(t, 0.0005, 0.012);
        return body + noise;
    });
}

// A burst of filtered noise: band-pass at `hz` (sliding to `hz1`), exponential decay.
Mono NoiseBurst(double seconds, double hz, double hz1, double q, double tau, Rng& rng,
                double attack = 0.002) {
    // A single filter whose centre glides from hz to hz1 over the rendered length. tau goes to
    // Perc on its own, so the decay and the buffer length are set independently.
    Svf f;
    return Render(seconds, [&](double t) {
        return f.Band(rng.Noise(), Glide(hz, hz1, t / seconds), q) * Perc(t, attack, tau);
    });
}

// An explosion: a deep falling boom, a roar of low noise closing down, and a crack at the start.
Mono Explosion(double seconds, double size, Rng& rng) {
    Osc boom;
    Svf roar;
    OnePole crackLp;
    PinkNoise pink;
    return Render(seconds, [&](double t) {
        // A larger size lowers the boom. For size 0.8 the pitch settles at 68.75 Hz from a start
        // of three times that, 206.25 Hz, and the boom's decay argument grows with size.
        const double pitch = (55.0 / size) * (1.0 + 2.0 * std::exp(-t / 0.05));
        const double low = boom.Sine(pitch) * Perc(t, 0.003, 0.18 * size) * 0.9;
        // The roar's cutoff closes from 3700 Hz toward 200 Hz with a time constant of 0.12 * size
        // seconds.
        const double cutoff = 200.0 + 3500.0 * std::exp(-t / (0.12 * size));
        const double noise = roar.Low(pink.Next(rng) * 3.0f, cutoff, 0.9) * Perc(t, 0.004, 0.35 * size);
        // The crack is a brief burst of 6000 Hz low-passed noise, the same for every size.
        const double crack = crackLp.Low(rng.Noise(), 6000.0) * Perc(t, 0.0005, 0.015) * 0.8;
        return low + noise + crack;
    });
}

// Sparse clicks, as of sparks or fire, `density` per second.
Mono Crackle(double seconds, double density, double hz, Rng& rng, double tau = 0.4) {
    // Written as a sample loop rather than Render because the click level is state carried across
    // samples.
    Mono m(Frames(seconds));
    Svf f;
    double level = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Each sample fires with probability density / kRate, which gives density clicks per
        // second on average. A click resets level to a random value from 0.4 to 1.0.
        if (rng.Chance(density / kRate))
            level = rng.Range(0.4, 1.0);
        // The per-sample decay of 0.993 halves a click's level in about 100 samples (0.993^100 ≈
        // 0.495).
        level *= 0.993;
        m[i] = static_cast<float>(f.High(rng.Noise(), hz) * level * Perc(t, 0.005, tau));
    }
    return m;
}

// A rush of air: band-passed noise gliding between two frequencies, swelling and fading.
Mono Whoosh(double seconds, double hz0, double hz1, double q, Rng& rng, double peakAt = 0.5) {
    Svf f;
    return Render(seconds, [&](double t) {
        const double u = t / seconds;
        // A swell to 1 at peakAt, then a fall to 0 at the end. With peakAt 0.5, u = 0.25 gives
        // 0.5^1.5 ≈ 0.354 and u = 0.75 gives 0.5^2 = 0.25.
        const double env = u < peakAt ? std::pow(u / peakAt, 1.5) : std::pow((1.0 - u) / (1.0 - peakAt), 2.0);
        return f.Band(rng.Noise(), Glide(hz0, hz1, u), q) * env;
    });
}

// A two-operator FM bell: carrier at hz, modulator at hz * ratio, bright at the strike.
Mono Bell(double hz, double seconds, double ratio = 3.5, double index = 2.5, double tau = 0.35) {
    Osc carrier, modulator;
    return Render(seconds, [&](double t) {
        const double env = Perc(t, 0.002, tau);
        // The modulation depth decays twice as fast as the amplitude, because its time constant is
        // tau * 0.5. The strike is therefore bright, and the tail tends toward plain sines.
        const double mod = modulator.Sine(hz * ratio) * index * std::exp(-t / (tau * 0.5));
        // Two parts are summed. One is the carrier oscillator with a small frequency wobble of 2%
        // of mod. The other is a sine computed straight from t with mod added to its phase.
        return carrier.Sine(hz * (1.0 + 0.02 * mod)) * 0.6 * env +
               std::sin(kTwoPi * hz * t + mod) * 0.4 * env;
    });
}

// A coin: two inharmonic metallic partials, quickly damped.
Mono Coin(double hz, Rng& rng) {
    // A single detune factor is drawn before rendering and shared by all three partials, so their
    // ratios stay 1, 2.76 and 5.4 while the whole coin shifts by up to ±2%. The higher partials
    // get shorter decay arguments.
    const double detune = rng.Range(0.98, 1.02);
    return Render(0.25, [&](double t) {
        const double a = std::sin(kTwoPi * hz * detune * t) * Perc(t, 0.001, 0.07);
        const double b = std::sin(kTwoPi * hz * 2.76 * detune * t) * Perc(t, 0.001, 0.04) * 0.6;
        const double c = std::sin(kTwoPi * hz * 5.4 * detune * t) * Perc(t, 0.001, 0.02) * 0.3;
        return (a + b + c) * 0.6;
    });
}

// A plucked bow string: a short Karplus-Strong tone with a slap at the start.
Mono Twang(double hz, double seconds, Rng& rng, double brightness = 0.6) {
    // The string comes from Pluck, built with the pitch, the shared rng, brightness and 0.994, and
    // it is read one sample per call.
    Pluck string(hz, rng, brightness, 0.994);
    Osc slap;
    return Render(seconds, [&](double t) {
        const double s = string.Next() * Perc(t, 0.001, seconds * 0.35);
        // The slap is a sine that starts at 2 * hz (hz * 0.5 * 4) and drops toward hz / 2 within a
        // few milliseconds.
        const double knock = slap.Sine(hz * 0.5 * (1.0 + 3.0 * std::exp(-t / 0.004))) * Perc(t, 0.0005, 0.01);
        return s * 0.8 + knock * 0.5;
    });
}

// A drum: a membrane (a sine falling a little in pitch) with skin noise.
Mono Drum(double hz, double seconds, Rng& rng, double noise = 0.3) {
    Osc o;
    Svf skin;
    return Render(seconds, [&](double t) {
        // The membrane starts at 1.6 times hz and falls toward hz with a 30 ms time constant. Its
        // decay scales with the length.
        const double body = o.Sine(hz * (1.0 + 0.6 * std::exp(-t / 0.03))) * Perc(t, 0.001, seconds * 0.3);
        // The skin noise is band-passed at six times the drum pitch and decays on its own short,
        // fixed envelope.
        const double hit = skin.Band(rng.Noise(), hz * 6.0, 1.2) * Perc(t, 0.001, 0.03) * noise;
        return body + hit;
    });
}

// A knock on wood: two resonances of noise.
Mono Knock(double hz, Rng& rng, double seconds = 0.12) {
    Svf a, b;
    return Render(seconds, [&](double t) {
        // Noise is let through only by a very short Perc. The two band-passes at hz and 2.3 * hz,
        // with Q 14 and 10, are left to ring after the excitation ends.
        const float n = rng.Noise() * static_cast<float>(Perc(t, 0.0005, 0.004));
        return (a.Band(n, hz, 14.0) + b.Band(n, hz * 2.3, 10.0) * 0.6) * 4.0;
    });
}

// Grains of a hard material (stone, shards): many short band-passed clicks over time.
Mono Grains(double seconds, int count, double hz, Rng& rng, double spread = 0.6) {
    Mono m(Frames(seconds));
    for (int i = 0; i < count; ++i) {
        // Raising a uniform draw to the power 1.8 crowds grains toward the start. A draw of 0.5
        // lands at 0.287 of the first 80% of the span, which is 0.23 s in a 1 s sound.
        const double at = std::pow(rng.Uniform(), 1.8) * seconds * 0.8;
        // Each grain is a 0.05 s noise burst whose centre starts at a random hz * (1 ± spread) and
        // slides to hz, with a random short decay.
        const Mono g = NoiseBurst(0.05, hz * rng.Range(1.0 - spread, 1.0 + spread), hz, 6.0,
                                  rng.Range(0.004, 0.012), rng);
        // The random gain is scaled by 1 - at/seconds, so grains near the end come out quieter.
        synth::Mix(m, g, Frames(at), static_cast<float>(rng.Range(0.3, 1.0) * (1.0 - at / seconds)));
    }
    // Sets the length to exactly Frames(seconds), whatever the mixing left it at.
    m.resize(Frames(seconds));
    return m;
}

// Bubbles: sine blips rising in pitch.
Mono Bubbles(double seconds, int count, double hz, Rng& rng) {
    Mono m(Frames(seconds));
    for (int i = 0; i < count; ++i) {
        // Bubbles start within the first 85% of the span, at pitches from 0.7 to 1.5 times hz and
        // lengths from 30 to 70 ms.
        const double at = rng.Uniform() * seconds * 0.85;
        const double f = hz * rng.Range(0.7, 1.5);
        const double len = rng.Range(0.03, 0.07);
        Osc o;
        const Mono b = Render(
            len, [&](double t) { return o.Sine(f * (1.0 + 2.5 * t / len)) * Perc(t, 0.002, len * 0.4); });
        synth::Mix(m, b, Frames(at), static_cast<float>(rng.Range(0.4, 1.0)));
    }
    m.resize(Frames(seconds));
    return m;
}

// A short tone that sweeps (zaps, warps): a saw through a resonant filter.
Mono Zap(double seconds, double hz0, double hz1, double filter0, double filter1, double q) {
    Osc o;
    Svf f;
    return Render(seconds, [&](double t) {
        const double u = t / seconds;
        // The saw pitch and the low-pass cutoff both glide exponentially over the length, and the
        // decay argument scales with it.
        return f.Low(o.Saw(Glide(hz0, hz1, u)), Glide(filter0, filter1, u), q) *
               Perc(t, 0.003, seconds * 0.4);
    });
}

// Several layers with their gains and start times.
struct Layer {
    // A sound, its gain and its start time in seconds. Brace lists give them in that order, so
    // {snap, 0.9} starts at 0.
    Mono sound;
    double gain = 1.0;
    double at = 0.0;
};

// Mixes every layer, in order, into a buffer that starts empty. Each lands at Frames(at) with its
// gain, and the result's length comes from what synth::Mix writes.
Mono Layers(std::vector<Layer> layers) {
    Mono m;
    for (const Layer& l : layers)
        synth::Mix(m, l.sound, Frames(l.at), static_cast<float>(l.gain));
    return m;
}

// A small room or a hall around a mono sound: the left channel of a stereo reverb, added back.
Mono WithRoom(Mono m, double tail, float wet, double room = 0.5) {
    // Pads tail seconds of silence onto the end, so the reverb has samples to decay into.
    m.resize(m.size() + Frames(tail), 0.0f);
    Stereo out(m.size());
    Reverb reverb(room, 0.4);
    reverb.Process(m, out, wet);
    // Adds the mean of both reverb channels onto the dry signal in place. With Process given wet,
    // the reverb's level follows that argument.
    for (size_t i = 0; i < m.size(); ++i)
        m[i] += 0.5f * (out.left[i] + out.right[i]);
    return m;
}

// A note of a soft brass-like tone (for the result stings).
Mono Brass(double hz, double seconds, double release = 0.25) {
    Osc a, b;
    Svf f;
    // Rendered for seconds plus four release times, so the Adsr has room to fade after the held
    // length passed to At.
    return Render(seconds + release * 4, [&](double t) {
        const double env = Adsr{0.03, 0.2, 0.75, release}.At(t, seconds);
        // The cutoff follows the envelope, from 400 Hz at silence to 3000 Hz at full level, so the
        // tone is brighter when louder. The two saws are 0.4% apart.
        const double cutoff = 400.0 + 2600.0 * env;
        const double v = 0.5 * (a.Saw(hz) + b.Saw(hz * 1.004));
        return f.Low(static_cast<float>(v), cutoff, 0.8) * env;
    });
}

// A note of a soft string-like tone with vibrato.
Mono Strings(double hz, double seconds, double release = 0.5) {
    Osc a, b, c;
    Svf f;
    return Render(seconds + release * 4, [&](double t) {
        const double env = Adsr{0.12, 0.3, 0.85, release}.At(t, seconds);
        // A 5.2 Hz vibrato of ±0.3% that ramps in over 0.5 s and is shared by three saws, detuned
        // by +0.6% and -0.5% around hz.
        const double vib = 1.0 + 0.003 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, t * 2.0);
        const double v = (a.Saw(hz * vib) + b.Saw(hz * 1.006 * vib) + c.Saw(hz * 0.995 * vib)) / 3.0;
        return f.Low(static_cast<float>(v), 1800.0, 0.7) * env;
    });
}

// ---- the families
// ----------------------------------------------------------------------------------------------

Mono EnemyHit(const VoiceSpec& voice, double thudHz, Rng& rng, double thud = 0.5) {
    // The voice and a 0.15 s Thud both start at 0. The thud argument is the Thud's gain.
    return Layers({{Voice(voice, rng), 1.0, 0.0}, {Thud(thudHz, 0.15, rng, 0.5), thud, 0.0}});
}

Mono EnemyDie(const VoiceSpec& voice, double fallHz, double fallAt, Rng& rng, double fall = 0.6) {
    // The fall (a Thud and a 900→300 Hz noise burst) enters at fallAt seconds, with the noise at
    // 0.4 of the fall gain. Callers pick fallAt near the voice's end, such as 0.42 of grunt_die's
    // 0.55 s.
    return Layers({{Voice(voice, rng), 1.0, 0.0},
                   {Thud(fallHz, 0.3, rng, 0.8), fall, fallAt},
                   {NoiseBurst(0.25, 900, 300, 1.0, 0.06, rng), fall * 0.4, fallAt}});
}

// Only registers generators: each add stores a name, a level in dB, a length limit and a function
// that is not called here. Specs are captured by value, so each generator keeps the fields as they
// were at its add.
std::vector<Effect> MakeEffects() {
    std::vector<Effect> e;
    // The game loads every effect at start: lengths are held short, by kind, so that loading stays quick.
    auto add = [&](const std::string& name, double db, std::function<Mono(Rng&)> make) {
        // The first match wins. "spells/meteor" is tested before "spells/" and gets 1.8, not 1.1.
        // "enemies/special_heal" gets 0.7 before the "_hit" test. "enemies/grunt_hit" gets 0.3,
        // and "towers/" and "hits/" names keep 0.5.
        double longest = 0.5;
        if (name.starts_with("results/"))
            longest = 2.8;
        else if (name == "spells/meteor")
            longest = 1.8;
        else if (name.starts_with("spells/"))
            longest = 1.1;
        else if (name.starts_with("enemies/special") || name.starts_with("ui/") || name.ends_with("_die"))
            longest = 0.7;
        else if (name.ends_with("_hit"))
            longest = 0.3;
        e.push_back({name, db, longest, std::move(make)});
    };

    // ---- interface ----
    add("ui/click", -20, [](Rng& rng) {
        // A snap and a small hollow body: a button that is pressed.
        Mono snap = NoiseBurst(0.03, 3200, 2600, 3.0, 0.0025, rng, 0.0003);
        Osc body;
        // A short sine that starts 30% above 1250 Hz and drops within a few milliseconds, layered
        // with a noise snap and a quiet knock, all starting at 0.
        Mono tone = Render(0.07, [&](double t) {
            return body.Sine(1250.0 * (1.0 + 0.3 * std::exp(-t / 0.004))) * Perc(t, 0.001, 0.012);
        });
        return Layers({{snap, 0.9}, {tone, 0.7}, {Knock(600, rng, 0.06), 0.3}});
    });
    add("ui/menu_open", -21, [](Rng& rng) {
        // Two bells, the higher note 60 ms after the lower, over a rising whoosh that peaks late.
        // ui/menu_close swaps the note order, reverses the whoosh and peaks it early.
        return Layers({{Bell(NoteHz(84), 0.3, 2.0, 1.2, 0.08), 0.6},
                       {Bell(NoteHz(91), 0.35, 2.0, 1.2, 0.1), 0.6, 0.06},
                       {Whoosh(0.18, 800, 3000, 1.5, rng, 0.7), 0.5}});
    });
    add("ui/menu_close", -22, [](Rng& rng) {
        return Layers({{Bell(NoteHz(91), 0.3, 2.0, 1.2, 0.08), 0.6},
                       {Bell(NoteHz(84), 0.35, 2.0, 1.2, 0.1), 0.6, 0.06},
                       {Whoosh(0.18, 3000, 800, 1.5, rng, 0.3), 0.5}});
    });
    // Knocks land at 0, 0.13 and 0.26 s, the thud and settling noise at 0.4 s and the chime at 0.5
    // s, all inside a 0.3 s room tail.
    add("ui/build", -19, [](Rng& rng) {
        // Three hammer blows on timber, the tower settling, a small bright chime.
        return WithRoom(Layers({{Knock(420, rng, 0.15), 1.0, 0.0},
                                {Knock(470, rng, 0.15), 0.9, 0.13},
                                {Knock(400, rng, 0.15), 1.0, 0.26},
                                {Thud(70, 0.35, rng, 0.6), 0.8, 0.4},
                                {NoiseBurst(0.3, 700, 300, 0.8, 0.08, rng), 0.3, 0.4},
                                {Bell(NoteHz(88), 0.5, 3.0, 1.5, 0.15), 0.35, 0.5}}),
                        0.3, 0.4f);
    });
    add("ui/upgrade", -19, [](Rng&) {
        Mono m;
        const int notes[] = {72, 76, 79, 84};
        // Four bells 80 ms apart, at 0, 80, 160 and 240 ms. A fifth, higher bell with a different
        // ratio follows at 0.32 s.
        for (int i = 0; i < 4; ++i)
            synth::Mix(m, Bell(NoteHz(notes[i]), 0.7, 3.0, 1.6, 0.25), Frames(0.08 * i), 0.5f);
        synth::Mix(m, Bell(NoteHz(96), 0.8, 1.41, 2.0, 0.3), Frames(0.32), 0.25f);
        return WithRoom(m, 0.4, 0.5f);
    });
    add("ui/sell", -20, [](Rng& rng) {
        Mono m;
        // Coin i sits 120 Hz lower than the one before, give or take 60 Hz, so the seventh is near
        // 1680 Hz. Coins are 50 ms apart with up to 20 ms jitter, and their gains fall from 0.9 to
        // 0.42.
        for (int i = 0; i < 7; ++i)
            synth::Mix(m, Coin(2400.0 - 120.0 * i + rng.Range(-60, 60), rng),
                       Frames(0.05 * i + rng.Range(0, 0.02)), static_cast<float>(0.9 - 0.08 * i));
        return WithRoom(m, 0.2, 0.3f);
    });
    add("ui/buy_spot", -20, [](Rng& rng) {
        // Two coins 60 ms apart, then two bells at 0.12 and 0.22 s.
        return WithRoom(Layers({{Coin(2200, rng), 0.8},
                                {Coin(2600, rng), 0.6, 0.06},
                                {Bell(NoteHz(79), 0.6, 2.0, 1.3, 0.2), 0.45, 0.12},
                                {Bell(NoteHz(86), 0.7, 2.0, 1.3, 0.25), 0.45, 0.22}}),
                        0.3, 0.4f);
    });

    // ---- results ----
    add("results/victory", -17, [](Rng& rng) {
        // A rising call on brass, then a held major chord over a timpani stroke and a cymbal swell.
        Mono m;
        // The call's notes fall at 0, 0.16 and 0.32 s, each held 0.85 of a beat. The chord, drum
        // and cymbal swell all enter together on the fourth beat, at 0.48 s.
        const double beat = 0.16;
        const int call[] = {67, 72, 76};
        for (int i = 0; i < 3; ++i)
            synth::Mix(m, Brass(NoteHz(call[i]), beat * 0.85, 0.08), Frames(beat * i), 0.5f);
        for (int n : {60, 64, 67, 72, 79})
            synth::Mix(m, Brass(NoteHz(n), 1.5, 0.5), Frames(beat * 3), 0.28f);
        synth::Mix(m, Drum(NoteHz(36), 1.2, rng, 0.4), Frames(beat * 3), 0.9f);
        synth::Mix(m, Whoosh(1.6, 5000, 9000, 0.7, rng, 0.15), Frames(beat * 3), 0.12f);
        return WithRoom(m, 0.8, 0.7f, 0.7);
    });
    add("results/defeat", -18, [](Rng& rng) {
        // Falling minor steps on low strings over a muffled drum; the last note fades.
        Mono m;
        // Steps start at 0, 0.45, 0.9 and 1.35 s. The first three are held 0.4 s and the last 1.1
        // s. The chord and the drum enter at 1.35 s with the last step.
        const int fall[] = {67, 63, 62, 55};
        for (int i = 0; i < 4; ++i)
            synth::Mix(m, Strings(NoteHz(fall[i] - 12), i < 3 ? 0.4 : 1.1, 0.3), Frames(0.45 * i), 0.5f);
        for (int n : {43, 48, 51})
            synth::Mix(m, Strings(NoteHz(n), 1.1, 0.3), Frames(1.35), 0.25f);
        synth::Mix(m, Drum(NoteHz(31), 1.0, rng, 0.2), Frames(1.35), 0.8f);
        return WithRoom(m, 0.5, 0.6f, 0.6);
    });

    // ---- towers: bows ----
    add("towers/bow_shot", -19, [](Rng& rng) {
        // The whoosh starts 10 ms after the twang and falls from 1800 to 700 Hz.
        return Layers(
            {{Twang(196, 0.3, rng, 0.7), 0.9}, {Whoosh(0.16, 1800, 700, 2.0, rng, 0.25), 0.6, 0.01}});
    });
    add("towers/bow_venom", -19, [](Rng& rng) {
        Svf hiss;
        // High-passed noise with an amplitude ripple at 31 Hz that runs between 0.4 and 1.0.
        Mono venom = Render(0.35, [&](double t) {
            return hiss.High(rng.Noise(), 5000) * Perc(t, 0.03, 0.12) *
                   (0.7 + 0.3 * std::sin(kTwoPi * 31 * t));
        });
        return Layers({{Twang(175, 0.3, rng, 0.6), 0.9},
                       {Whoosh(0.16, 1500, 600, 2.0, rng, 0.25), 0.5},
                       {venom, 0.5, 0.02}});
    });
    add("towers/bow_snare", -19, [](Rng& rng) {
        // The longest and lowest of the three twangs, with a whoosh that peaks early and a low Zap
        // entering at 0.05 s.
        return Layers({{Twang(147, 0.35, rng, 0.5), 0.9},
                       {Whoosh(0.2, 3500, 500, 3.0, rng, 0.15), 0.7},
                       {Zap(0.18, 90, 70, 900, 300, 3.0), 0.25, 0.05}});
    });

    // ---- towers: cannons ----
    add("towers/cannon_shot", -17, [](Rng& rng) { return WithRoom(Explosion(0.7, 0.8, rng), 0.2, 0.3f); });
    add("towers/cannon_thunder", -17, [](Rng& rng) {
        // The crackle and the falling Zap enter 30 ms and 20 ms after the blast.
        return WithRoom(Layers({{Explosion(0.7, 0.8, rng), 0.9},
                                {Crackle(0.5, 90, 3000, rng, 0.2), 0.7, 0.03},
                                {Zap(0.3, 1200, 300, 5000, 1500, 2.0), 0.25, 0.02}}),
                        0.2, 0.3f);
    });
    // rng is unused. The saw glides 110→440 Hz with an 8% wobble at 14 Hz, while the band-pass
    // opens 300→2400 Hz. Its curve of 0.7 makes the filter move ahead of the pitch.
    add("towers/cannon_rift", -19, [](Rng&) {
        Osc o, lfo;
        Svf f;
        return Render(0.6, [&](double t) {
            const double u = t / 0.6;
            const double wobble = 1.0 + 0.08 * lfo.Sine(14.0);
            return f.Band(o.Saw(Glide(110, 440, u) * wobble), Glide(300, 2400, u, 0.7), 6.0) *
                   Perc(t, 0.02, 0.2);
        });
    });

    // ---- towers: mortars ----
    add("towers/mortar_shot", -18, [](Rng& rng) {
        // The hollow "thoomp" of a tube.
        Svf tube;
        // Noise through a 260 Hz band-pass with a short decay.
        Mono puff = Render(
            0.4, [&](double t) { return tube.Band(rng.Noise(), 260, 4.0) * Perc(t, 0.003, 0.06) * 2.0; });
        return Layers({{Thud(85, 0.45, rng, 0.2), 1.0},
                       {puff, 0.7},
                       {NoiseBurst(0.5, 500, 200, 0.8, 0.12, rng), 0.4, 0.02}});
    });
    add("towers/mortar_inferno", -18, [](Rng& rng) {
        PinkNoise pink;
        Svf f;
        Mono roar = Render(0.7, [&](double t) {
            // The cutoff swings between 300 and 1500 Hz at 3 Hz, over pink noise.
            return f.Low(pink.Next(rng) * 3.0f, 900 + 600 * std::sin(kTwoPi * 3 * t), 1.2) *
                   Perc(t, 0.05, 0.25);
        });
        return Layers({{Thud(80, 0.45, rng, 0.2), 0.9},
                       {roar, 0.6, 0.02},
                       {Crackle(0.6, 40, 2500, rng, 0.3), 0.4, 0.05}});
    });
    add("towers/mortar_sunfire", -19, [](Rng& rng) {
        Osc o;
        Mono tone = Render(
            0.25, [&](double t) { return o.Triangle(Glide(2200, 700, t / 0.25)) * Perc(t, 0.002, 0.06); });
        return Layers({{tone, 0.6},
                       {NoiseBurst(0.25, 6000, 2500, 1.0, 0.05, rng), 0.8},
                       {Crackle(0.25, 60, 4000, rng, 0.1), 0.3}});
    });

    // ---- towers: support ----
    add("towers/watch", -22, [](Rng&) { return Bell(NoteHz(81), 0.8, 2.0, 1.0, 0.3); });
    add("towers/income", -20, [](Rng& rng) {
        Mono m;
        // Four coins at random pitches from 2100 to 2900 Hz, about 60 ms apart, with up to 20 ms
        // jitter.
        for (int i = 0; i < 4; ++i)
            synth::Mix(m, Coin(rng.Range(2100, 2900), rng), Frames(0.06 * i + rng.Range(0, 0.02)), 0.8f);
        return m;
    });
    add("towers/wardrum", -18, [](Rng& rng) {
        // Two drums, 98 Hz and then 110 Hz at 0.18 s.
        return WithRoom(Layers({{Drum(98, 0.45, rng, 0.5), 1.0}, {Drum(110, 0.4, rng, 0.5), 0.8, 0.18}}), 0.2,
                        0.3f);
    });

    // ---- ammunition hits ----
    add("hits/arrow", -20, [](Rng& rng) {
        // A knock with a brief low thud under it.
        return Layers({{Knock(350, rng, 0.1), 1.0}, {Thud(180, 0.08, rng, 0.8), 0.4}});
    });
    add("hits/venom", -20, [](Rng& rng) {
        Svf hiss;
        // A high-pass tail entering 30 ms after the burst, with a few bubbles alongside it.
        Mono tail = Render(0.35, [&](double t) { return hiss.High(rng.Noise(), 4500) * Perc(t, 0.02, 0.1); });
        return Layers({{NoiseBurst(0.1, 700, 250, 1.5, 0.02, rng), 1.0},
                       {tail, 0.5, 0.03},
                       {Bubbles(0.3, 4, 500, rng), 0.3, 0.02}});
    });
    add("hits/snare", -20, [](Rng& rng) {
        // The Zap glides up, 60→75 Hz, while its filter opens from 700 to 900 Hz.
        return Layers({{Knock(300, rng, 0.1), 0.8},
                       {Zap(0.3, 60, 75, 700, 900, 4.0), 0.35, 0.02},
                       {NoiseBurst(0.2, 1500, 900, 2.0, 0.05, rng), 0.4}});
    });
    add("hits/cannonball", -17, [](Rng& rng) { return WithRoom(Explosion(0.8, 1.0, rng), 0.2, 0.3f); });
    add("hits/thunderball", -17, [](Rng& rng) {
        // An explosion with dense crackle starting 20 ms in.
        return Layers({{Explosion(0.8, 1.0, rng), 0.9}, {Crackle(0.7, 120, 2500, rng, 0.3), 0.8, 0.02}});
    });
    add("hits/rift", -20, [](Rng& rng) {
        Osc o;
        Mono pop = Render(
            0.15, [&](double t) { return o.Sine(Glide(250, 1100, t / 0.15, 0.6)) * Perc(t, 0.002, 0.05); });
        return Layers({{pop, 0.8},
                       {Bell(NoteHz(96), 0.4, 1.5, 2.0, 0.1), 0.25, 0.05},
                       {Bubbles(0.25, 5, 900, rng), 0.3, 0.03}});
    });
    add("hits/firebolt", -20, [](Rng& rng) {
        // A falling burst of bright noise with crackle.
        return Layers(
            {{NoiseBurst(0.3, 3500, 1500, 1.0, 0.06, rng), 0.8}, {Crackle(0.35, 80, 3500, rng, 0.15), 0.6}});
    });
    add("hits/fireball", -17, [](Rng& rng) {
        // The three layers share a length of about 0.8 to 0.9 s. The crackle enters 50 ms late.
        return Layers({{Explosion(0.9, 0.9, rng), 0.8},
                       {Crackle(0.9, 60, 2500, rng, 0.4), 0.6, 0.05},
                       {NoiseBurst(0.8, 1200, 500, 0.7, 0.25, rng), 0.5}});
    });
    add("hits/firepot", -17, [](Rng& rng) {
        // Grains enter at 10 ms, and crackle at 60 ms.
        return Layers({{Explosion(0.8, 0.9, rng), 0.8},
                       {Grains(0.4, 10, 3500, rng), 0.6, 0.01},
                       {Crackle(0.8, 50, 2500, rng, 0.35), 0.5, 0.06}});
    });

    // ---- enemies ----
    VoiceSpec grunt;
    // The comma operator chains these assignments into one statement. grunt is the base that
    // gruntDie and knight copy.
    grunt.seconds = 0.22, grunt.pitch0 = 170, grunt.pitch1 = 120, grunt.growl = 0.25, grunt.from = kUh,
    grunt.to = kUh;
    add("enemies/grunt_hit", -20, [grunt](Rng& rng) { return EnemyHit(grunt, 90, rng); });
    // Copies every grunt field, growl and size included, before the overrides.
    VoiceSpec gruntDie = grunt;
    gruntDie.seconds = 0.55, gruntDie.pitch0 = 190, gruntDie.pitch1 = 85, gruntDie.from = kA,
    gruntDie.to = kU;
    gruntDie.growl = 0.4, gruntDie.releaseShare = 0.5;
    add("enemies/grunt_die", -20, [gruntDie](Rng& rng) { return EnemyDie(gruntDie, 70, 0.42, rng); });

    VoiceSpec small;
    // A high pitch and size 0.75 raise the formants, giving a thin voice.
    small.seconds = 0.16, small.pitch0 = 420, small.pitch1 = 330, small.size = 0.75, small.from = kE,
    small.to = kE;
    small.breath = 0.15;
    add("enemies/small_hit", -21, [small](Rng& rng) { return EnemyHit(small, 160, rng, 0.3); });
    VoiceSpec smallDie = small;
    // 0.45 s, falling 520→220 Hz while moving from kI to kU.
    smallDie.seconds = 0.45, smallDie.pitch0 = 520, smallDie.pitch1 = 220, smallDie.from = kI,
    smallDie.to = kU;
    add("enemies/small_die", -21, [smallDie](Rng& rng) { return EnemyDie(smallDie, 130, 0.38, rng, 0.3); });

    VoiceSpec beast;
    // A high pitch with more breath and a little growl.
    beast.seconds = 0.2, beast.pitch0 = 620, beast.pitch1 = 430, beast.size = 0.85, beast.from = kO,
    beast.to = kU;
    beast.breath = 0.3, beast.growl = 0.2;
    add("enemies/beast_hit", -20, [beast](Rng& rng) { return EnemyHit(beast, 120, rng, 0.3); });
    VoiceSpec beastDie = beast;
    // With curve 2.0 the pitch holds high and then drops late. At mid-length, u² = 0.25 gives 480
    // * (260/480)^0.25 ≈ 412 Hz rather than the geometric midpoint.
    beastDie.seconds = 0.55, beastDie.pitch0 = 480, beastDie.pitch1 = 260, beastDie.curve = 2.0,
    beastDie.vibrato = 0.6;
    beastDie.from = kU, beastDie.to = kO, beastDie.releaseShare = 0.5;
    add("enemies/beast_die", -20, [beastDie](Rng& rng) { return EnemyDie(beastDie, 90, 0.45, rng, 0.4); });

    VoiceSpec flyer;
    // Size 0.55 multiplies every formant by about 1.82, and growl 0.5 dips the amplitude to half.
    flyer.seconds = 0.25, flyer.pitch0 = 950, flyer.pitch1 = 700, flyer.size = 0.55, flyer.from = kE,
    flyer.to = kA;
    flyer.growl = 0.5, flyer.breath = 0.25;
    add("enemies/flyer_hit", -20, [flyer](Rng& rng) {
        // The voice with two identical noise bursts 0.1 s apart.
        return Layers({{Voice(flyer, rng), 1.0},
                       {NoiseBurst(0.12, 500, 300, 1.0, 0.03, rng), 0.5},
                       {NoiseBurst(0.12, 500, 300, 1.0, 0.03, rng), 0.4, 0.1}});
    });
    VoiceSpec flyerDie = flyer;
    // A wide fall, 1050→280 Hz over 0.55 s, with curve 1.5.
    flyerDie.seconds = 0.55, flyerDie.pitch0 = 1050, flyerDie.pitch1 = 280, flyerDie.curve = 1.5,
    flyerDie.releaseShare = 0.3;
    add("enemies/flyer_die", -20, [flyerDie](Rng& rng) { return EnemyDie(flyerDie, 65, 0.45, rng, 0.7); });

    VoiceSpec dragon;
    // Size 1.6 lowers the formants. Growl 0.8 dips the amplitude down to 0.2 on the subharmonic.
    dragon.seconds = 0.4, dragon.pitch0 = 115, dragon.pitch1 = 90, dragon.size = 1.6, dragon.from = kA,
    dragon.to = kO;
    dragon.growl = 0.8, dragon.breath = 0.5;
    add("enemies/dragon_hit", -19, [dragon](Rng& rng) { return EnemyHit(dragon, 60, rng, 0.4); });
    VoiceSpec dragonDie = dragon;
    dragonDie.seconds = 0.6, dragonDie.pitch0 = 130, dragonDie.pitch1 = 45, dragonDie.releaseShare = 0.45;
    add("enemies/dragon_die", -19,
        [dragonDie](Rng& rng) { return WithRoom(EnemyDie(dragonDie, 45, 0.45, rng, 0.9), 0.2, 0.3f); });

    VoiceSpec heavy;
    // A low pitch with large formants.
    heavy.seconds = 0.26, heavy.pitch0 = 95, heavy.pitch1 = 80, heavy.size = 1.4, heavy.from = kO,
    heavy.to = kU;
    heavy.growl = 0.5;
    add("enemies/heavy_hit", -19, [heavy](Rng& rng) { return EnemyHit(heavy, 55, rng, 0.7); });
    VoiceSpec heavyDie = heavy;
    heavyDie.seconds = 0.6, heavyDie.pitch0 = 105, heavyDie.pitch1 = 50, heavyDie.from = kO, heavyDie.to = kU;
    heavyDie.releaseShare = 0.5;
    add("enemies/heavy_die", -19, [heavyDie](Rng& rng) {
        // The death with stone grains entering at 0.47 s, just after its 0.45 s fall.
        return Layers(
            {{EnemyDie(heavyDie, 45, 0.45, rng, 1.0), 1.0}, {Grains(0.25, 8, 700, rng), 0.3, 0.47}});
    });

    add("enemies/stone_hit", -20, [](Rng& rng) {
        // Narrow-spread grains with a soft thud, both at 0.
        return Layers({{Grains(0.2, 4, 2200, rng, 0.3), 1.0}, {Thud(75, 0.15, rng, 0.3), 0.5}});
    });
    add("enemies/stone_die", -19, [](Rng& rng) {
        PinkNoise pink;
        Svf f;
        Mono rumble = Render(
            1.0, [&](double t) { return f.Low(pink.Next(rng) * 3.0f, 300, 0.8) * Perc(t, 0.05, 0.35); });
        return Layers(
            {{Grains(1.0, 40, 1600, rng, 0.6), 0.9}, {rumble, 0.8}, {Thud(50, 0.4, rng, 0.5), 0.8, 0.05}});
    });

    add("enemies/wood_hit", -20, [](Rng& rng) {
        // Two knocks 30 ms apart, the second higher and quieter.
        return Layers({{Knock(260, rng, 0.15), 1.0}, {Knock(380, rng, 0.1), 0.5, 0.03}});
    });
    add("enemies/wood_die", -19, [](Rng& rng) {
        Mono m = Layers({{Zap(0.5, 70, 55, 700, 400, 5.0), 0.4}});  // a creak
        // Six knocks begin at 0.3 s, 70 ms apart plus up to 40 ms jitter, at random pitches and
        // gains. A thud lands at 0.35 s.
        for (int i = 0; i < 6; ++i)
            synth::Mix(m, Knock(rng.Range(200, 450), rng, 0.15), Frames(0.3 + 0.07 * i + rng.Range(0, 0.04)),
                       static_cast<float>(rng.Range(0.5, 1.0)));
        synth::Mix(m, Thud(60, 0.4, rng, 0.6), Frames(0.35), 0.8f);
        return m;
    });

    VoiceSpec caster;
    // A mid pitch, one vowel throughout.
    caster.seconds = 0.2, caster.pitch0 = 230, caster.pitch1 = 185, caster.from = kA, caster.to = kA,
    caster.breath = 0.15;
    add("enemies/caster_hit", -20, [caster](Rng& rng) {
        // The hit with a faint high bell 20 ms in.
        return Layers(
            {{EnemyHit(caster, 120, rng, 0.3), 1.0}, {Bell(NoteHz(93), 0.3, 1.5, 1.5, 0.08), 0.2, 0.02}});
    });
    VoiceSpec casterDie = caster;
    casterDie.seconds = 0.5, casterDie.pitch0 = 250, casterDie.pitch1 = 120, casterDie.from = kA,
    casterDie.to = kO;
    casterDie.releaseShare = 0.5;
    add("enemies/caster_die", -20, [casterDie](Rng& rng) {
        // The whoosh enters at 0.25 s. Three descending bells follow from 0.3 s, 60 ms apart.
        Mono poof = Whoosh(0.4, 500, 5000, 1.2, rng, 0.3);
        Mono m = Layers({{Voice(casterDie, rng), 1.0}, {poof, 0.6, 0.25}});
        const int fall[] = {88, 84, 79};
        for (int i = 0; i < 3; ++i)
            synth::Mix(m, Bell(NoteHz(fall[i]), 0.3, 2.0, 1.0, 0.1), Frames(0.3 + 0.06 * i), 0.2f);
        return m;
    });

    VoiceSpec ghost;
    // Heavy breath and a 0.8-semitone vibrato.
    ghost.seconds = 0.3, ghost.pitch0 = 330, ghost.pitch1 = 260, ghost.from = kU, ghost.to = kO,
    ghost.breath = 0.7;
    ghost.vibrato = 0.8;
    add("enemies/ghost_hit", -21, [ghost](Rng& rng) {
        return Layers({{Voice(ghost, rng), 0.8}, {Whoosh(0.25, 400, 900, 4.0, rng, 0.3), 0.6}});
    });
    VoiceSpec ghostDie = ghost;
    // 1.1 s with releaseShare 0.6, so the release starts at 0.44 s with a time constant of 1.1 *
    // 0.6 * 0.3 = 0.198 s.
    ghostDie.seconds = 1.1, ghostDie.pitch0 = 360, ghostDie.pitch1 = 140, ghostDie.vibrato = 1.2,
    ghostDie.releaseShare = 0.6;
    add("enemies/ghost_die", -21, [ghostDie](Rng& rng) {
        return WithRoom(Layers({{Voice(ghostDie, rng), 1.0}, {Whoosh(1.0, 1500, 300, 3.0, rng, 0.6), 0.4}}),
                        0.4, 0.6f, 0.7);
    });

    add("enemies/bloater_hit", -20, [](Rng& rng) {
        Svf f;
        Mono squelch = Render(0.2, [&](double t) {
            // A resonant low-pass sweeps down from 2500 to 300 Hz over the 0.2 s.
            return f.Low(rng.Noise(), Glide(2500, 300, t / 0.2), 3.0) * Perc(t, 0.005, 0.05);
        });
        return Layers({{squelch, 1.0}, {Bubbles(0.2, 3, 200, rng), 0.5}});
    });
    add("enemies/bloater_die", -18, [](Rng& rng) {
        // An explosion with 14 bubbles and a falling noise burst.
        return Layers({{Explosion(0.6, 0.7, rng), 0.7},
                       {Bubbles(0.6, 14, 300, rng), 0.6, 0.05},
                       {NoiseBurst(0.4, 900, 300, 1.0, 0.08, rng), 0.6}});
    });

    add("enemies/bug_hit", -21, [](Rng& rng) {
        Mono m;
        // Five 20 ms high noise bursts, one every 25 ms.
        for (int i = 0; i < 5; ++i)
            synth::Mix(m, NoiseBurst(0.02, 4200, 3800, 8.0, 0.003, rng), Frames(0.025 * i), 0.9f);
        return m;
    });
    add("enemies/bug_die", -20, [](Rng& rng) {
        Svf hiss;
        Mono tail = Render(0.5, [&](double t) { return hiss.High(rng.Noise(), 3500) * Perc(t, 0.02, 0.15); });
        // Grains with a high-passed hiss entering at 0.1 s.
        return Layers({{Grains(0.25, 10, 2800, rng, 0.4), 1.0}, {tail, 0.4, 0.1}});
    });

    // Copies grunt, not gruntDie, then lowers the pitch and enlarges the body. knightDie below
    // copies gruntDie instead.
    VoiceSpec knight = grunt;
    knight.pitch0 = 140, knight.pitch1 = 105, knight.size = 1.15;
    add("enemies/armor_hit", -19, [knight](Rng& rng) {
        // A bell with ratio 2.76, index 3 and a short decay sits over the voice and the thud.
        return Layers({{Voice(knight, rng), 0.8},
                       {Bell(NoteHz(86), 0.35, 2.76, 3.0, 0.06), 0.5},
                       {Thud(110, 0.12, rng, 0.6), 0.4}});
    });
    VoiceSpec knightDie = gruntDie;
    knightDie.pitch0 = 160, knightDie.pitch1 = 70, knightDie.size = 1.15;
    add("enemies/armor_die", -19, [knightDie](Rng& rng) {
        Mono m = EnemyDie(knightDie, 60, 0.42, rng, 0.8);
        // Four bells at random notes from 80 to 92 start at 0.43 s, 50 ms apart, just after the
        // fall at 0.42 s.
        for (int i = 0; i < 4; ++i)
            synth::Mix(m, Bell(NoteHz(rng.Range(80, 92)), 0.3, 2.76, 3.0, 0.05), Frames(0.43 + 0.05 * i),
                       0.3f);
        return m;
    });

    // ---- enemy abilities ----
    add("enemies/special_heal", -21, [](Rng&) {
        Mono m;
        const int up[] = {76, 81, 85, 88};
        // Four bells 90 ms apart, moving up, inside a room.
        for (int i = 0; i < 4; ++i)
            synth::Mix(m, Bell(NoteHz(up[i]), 0.6, 2.0, 0.8, 0.25), Frames(0.09 * i), 0.4f);
        return WithRoom(m, 0.4, 0.6f);
    });
    add("enemies/special_summon", -20, [](Rng& rng) {
        Osc hum;
        Mono drone =
            Render(1.0, [&](double t) { return hum.Saw(55 * (1 + 0.5 * t)) * 0.3 * std::sin(kPi * t); });
        OnePole lp;
        // The one-pole low-pass runs in place over the drone after rendering, because Render's
        // lambda here does not filter.
        for (float& v : drone)
            v = lp.Low(v, 600);
        return WithRoom(Layers({{Whoosh(1.0, 200, 2500, 5.0, rng, 0.7), 1.0}, {drone, 0.7}}), 0.4, 0.5f);
    });
    add("enemies/special_raise", -20, [](Rng& rng) {
        VoiceSpec choir;
        choir.seconds = 1.1, choir.pitch0 = 98, choir.pitch1 = 92, choir.from = kU, choir.to = kO,
        choir.size = 1.2;
        // A 0.4 s attack makes the choir fade in. The second voice sits 1.5 times above it
        // (147/98) at 0.6 gain.
        choir.breath = 0.3, choir.vibrato = 0.2, choir.attack = 0.4, choir.releaseShare = 0.35;
        VoiceSpec fifth = choir;
        fifth.pitch0 = 147, fifth.pitch1 = 139;
        PinkNoise pink;
        Svf f;
        Mono rumble = Render(
            1.1, [&](double t) { return f.Low(pink.Next(rng) * 3.0f, 150, 0.8) * std::sin(kPi * t / 1.1); });
        return WithRoom(Layers({{Voice(choir, rng), 1.0}, {Voice(fifth, rng), 0.6}, {rumble, 0.6}}), 0.5,
                        0.6f, 0.8);
    });
    add("enemies/special_rise", -20, [](Rng& rng) {
        VoiceSpec groan;
        groan.seconds = 0.8, groan.pitch0 = 80, groan.pitch1 = 110, groan.from = kU, groan.to = kA,
        groan.growl = 0.6;
        groan.attack = 0.2, groan.size = 1.1;
        // The groan rises 80→110 Hz, from kU to kA, and enters at 0.15 s over crumbling grains.
        return Layers({{Grains(0.8, 25, 900, rng, 0.5), 0.6}, {Voice(groan, rng), 1.0, 0.15}});
    });

    // ---- spells ----
    add("spells/meteor", -16, [](Rng& rng) {
        // The whoosh peaks at 0.85 of its 1 s fall. The explosion lands at 0.95 s and the grains
        // at 1.0 s.
        Mono fall = Whoosh(1.0, 3000, 250, 2.0, rng, 0.85);
        return WithRoom(
            Layers(
                {{fall, 0.8}, {Explosion(1.4, 1.5, rng), 1.0, 0.95}, {Grains(0.8, 20, 1500, rng), 0.3, 1.0}}),
            0.5, 0.4f, 0.7);
    });
    add("spells/firestorm", -16, [](Rng& rng) {
        PinkNoise pink;
        Svf f;
        Mono roar = Render(1.6, [&](double t) {
            // sin(π * min(1, t/1.6)) rises to 1 at 0.8 s and back to 0 at 1.6 s. It scales both
            // the level and the cutoff, 500 + 1500 * swell, with a ±300 Hz wobble at 4 Hz.
            const double swell = std::sin(kPi * std::min(1.0, t / 1.6));
            return f.Low(pink.Next(rng) * 3.0f, 500 + 1500 * swell + 300 * std::sin(kTwoPi * 4 * t), 1.0) *
                   swell;
        });
        return Layers(
            {{roar, 1.0}, {Crackle(1.6, 100, 2500, rng, 1.0), 0.5}, {Thud(60, 0.5, rng, 0.3), 0.6}});
    });
    add("spells/roots", -17, [](Rng& rng) {
        Osc creak;
        Svf f1, f2;
        Mono wood = Render(1.2, [&](double t) {
            const double u = t / 1.2;
            // The saw falls 45→28 Hz with a random 10% jitter per sample, feeding band-passes at
            // 700 and 1500 Hz under a half-sine window.
            const double pulse = creak.Saw(Glide(45, 28, u) * (1.0 + 0.1 * rng.Noise()));
            return (f1.Band(static_cast<float>(pulse), 700, 8.0) +
                    f2.Band(static_cast<float>(pulse), 1500, 8.0) * 0.5) *
                   std::sin(kPi * u);
        });
        Svf rustle;
        Mono leaves = Render(1.2, [&](double t) {
            // Noise band-passed at 4000 Hz, pulsed at 7 Hz and windowed over the 1.2 s.
            return rustle.Band(rng.Noise(), 4000, 0.8) * (0.5 + 0.5 * std::sin(kTwoPi * 7 * t)) *
                   std::sin(kPi * t / 1.2);
        });
        return Layers({{wood, 1.0}, {leaves, 0.3}, {Thud(55, 0.5, rng, 0.4), 0.6}});
    });
    add("spells/plague", -17, [](Rng& rng) {
        Osc buzz, lfo;
        Svf f;
        Mono flies = Render(1.3, [&](double t) {
            // The saw is swept 160–200 Hz by a 6 Hz LFO, band-passed at 900 Hz, windowed and
            // randomly scaled per sample.
            return f.Band(buzz.Saw(180 + 20 * lfo.Sine(6.0)), 900, 3.0) * std::sin(kPi * t / 1.3) *
                   (0.7 + 0.3 * rng.Noise());
        });
        return Layers({{Bubbles(1.3, 30, 350, rng), 0.9}, {flies, 0.5}});
    });
    add("spells/hammer", -16, [](Rng& rng) {
        // An anvil struck: inharmonic partials, a blow underneath, a shimmer that lingers.
        Mono clang = Render(1.5, [&](double t) {
            double v = 0;
            // Each row holds a frequency, an amplitude and a Perc decay. The partials are computed
            // directly from t, so no oscillator state is involved.
            const double partials[][3] = {
                {440, 1.0, 0.6}, {440 * 2.76, 0.6, 0.35}, {440 * 5.4, 0.4, 0.2}, {440 * 8.93, 0.25, 0.1}};
            for (const auto& p : partials)
                v += std::sin(kTwoPi * p[0] * t) * p[1] * Perc(t, 0.001, p[2]);
            return v * 0.4;
        });
        return WithRoom(Layers({{clang, 1.0},
                                {Thud(70, 0.3, rng, 0.8), 0.7},
                                {Bell(NoteHz(100), 1.0, 1.41, 1.5, 0.4), 0.2, 0.1}}),
                        0.5, 0.5f, 0.6);
    });

    add("towers/teleport", -20, [](Rng& rng) {
        // The sine rises 300→1400 Hz with curve 0.5 and a 5% wobble at 25 Hz, under a half-sine
        // window.
        Osc o, lfo;
        Mono warp = Render(0.7, [&](double t) {
            const double u = t / 0.7;
            return o.Sine(Glide(300, 1400, u, 0.5) * (1.0 + 0.05 * lfo.Sine(25))) * std::sin(kPi * u);
        });
        return WithRoom(Layers({{warp, 0.6}, {Whoosh(0.7, 600, 4000, 3.0, rng, 0.6), 0.6}}), 0.3, 0.5f);
    });
    return e;
}

}  // namespace

const std::vector<Effect>& Effects() {
    // A function-local static, so MakeEffects runs only on the first call. Its initialisation is
    // thread-safe under C++11, and every later call returns the same vector.
    static const std::vector<Effect> effects = MakeEffects();
    return effects;
}

void Normalize(Mono& m, double loudnessDb, float ceiling) {
    const double loudest = LoudestRms(m);
    const float peak = Peak(m);
    // A silent or empty signal is returned unchanged, which also keeps both divisions below away
    // from zero.
    if (loudest <= 0.0 || peak <= 0.0f)
        return;
    // Toward the loudness, but never pushing the peaks more than a little into the limiter.
    const double gain = std::min(DbToGain(loudnessDb) / loudest, 1.5 * ceiling / peak);
    // Every sample is scaled and then passed through SoftClip against the ceiling.
    for (float& v : m)
        v = SoftClip(static_cast<float>(v * gain), ceiling);
}

}  // namespace synth
