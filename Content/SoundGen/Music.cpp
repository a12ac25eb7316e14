// The game's music, composed by a small sequencer. Each track has its own key, mode, tempo, metre and
// instruments; its sections walk through chord progressions. Parts: a pad holding the chords (voiced
// close to the previous chord), a bass line, arpeggios, a melody made of a two-bar motif that is repeated,
// varied, fitted to the chords and brought home at the end of a section, a counter-line in the fullest
// sections, and percussion patterns per style with fills at the ends of sections.
#include "Music.h"

#include <algorithm>
#include <array>
#include <map>

namespace synth {

namespace {

// Each value selects one synthesis recipe in RenderNote. Plan fields pick which one plays each
// part.
enum class Instrument {
    Pad,
    Strings,
    Harp,
    Flute,
    Brass,
    Bell,
    Bass,
    PluckBass,
    Choir,
    Marimba,
    Fiddle,
    Reed
};
// Each value selects one recipe in RenderDrum. Tom, LowTom and FrameDrum share a recipe and differ
// only in pitch and in how loud the noise slap is.
enum class Drum { Kick, Snare, Hat, Shaker, Tom, LowTom, Timpani, FrameDrum, Cymbal };
// Chooses the drum patterns in DrumHits. Driving, and Epic at intensity 2 or more, also switch
// BassPart to a running eighth-note line.
enum class Style { Ambient, Folk, March, Driving, Waltz, Epic, Mystic };

using Mode = std::array<int, 7>;
// Semitone offsets from the tonic for the seven scale degrees. DegreeNote indexes these with a
// step of 0 to 6 after splitting off whole octaves.
constexpr Mode kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr Mode kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr Mode kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr Mode kLydian{0, 2, 4, 6, 7, 9, 11};
constexpr Mode kPhrygian{0, 1, 3, 5, 7, 8, 10};
// The natural minor with the seventh raised from 10 to 11 semitones.
constexpr Mode kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};

// MakeTimeline cycles through chords with b % chords.size(). The list must not be empty, and a
// section longer than its list repeats the progression.
struct Section {
    int bars;
    std::vector<int> chords;  // scale degrees (0 = tonic), one per bar, repeated
    int intensity;            // 0 intro/outro, 1 light, 2 full, 3 climax
    bool newMotif = false;    // the melody takes a motif of its own here
};

// The whole recipe of one track. Compose reads every field, and SongSections uses bars, beats and
// bpm to turn sections into start times.
struct Plan {
    std::string name, mood;
    int root;  // MIDI note of the tonic in the fourth octave
    Mode mode;
    double bpm;
    int beats;  // per bar
    std::vector<Section> sections;
    Instrument pad, arp, lead, softLead, bass, counter;
    Style style;
    // ArpPart cuts each beat into this many steps: 2 gives eighths, 4 gives sixteenths.
    int arpStep;  // arpeggio notes per beat
};

// Builds a fresh vector on each call. FindPlan keeps its own copy and Songs keeps only the names
// and moods, both in this order, so the first entry is also FindPlan's fallback.
std::vector<Plan> Plans() {
    using I = Instrument;
    // The fields of each entry follow Plan's order: name, mood, root, mode, bpm, beats, sections,
    // then pad, arp, lead, softLead, bass and counter instruments, then style and arpStep.
    return {
        {"main_menu",
         "D major, 84 bpm: a calm heroic theme on flute and strings over a harp, brass in the middle",
         62,
         kMajor,
         84,
         4,
         {{4, {0, 3, 0, 4}, 0},
          {8, {0, 4, 5, 3}, 1},
          {8, {5, 3, 0, 4}, 2, true},
          {8, {0, 4, 5, 3}, 3},
          {4, {3, 4, 0, 0}, 0}},
         I::Strings,
         I::Harp,
         I::Brass,
         I::Flute,
         I::PluckBass,
         I::Strings,
         Style::Ambient,
         2},
        {"ingame1",
         "G major, 112 bpm: an upbeat folk dance for the green lands, fiddle over plucked strings and frame "
         "drum",
         55,
         kMajor,
         112,
         4,
         {{4, {0, 4, 0, 4}, 0},
          {8, {0, 3, 4, 0}, 1},
          {8, {5, 3, 4, 4}, 2, true},
          {12, {0, 3, 4, 0}, 3},
          {4, {3, 4, 0, 0}, 0}},
         I::Pad,
         I::Harp,
         I::Fiddle,
         I::Flute,
         I::Bass,
         I::Marimba,
         Style::Folk,
         2},
        {"ingame2",
         "A dorian, 100 bpm: a march with snare rolls, brass and low strings",
         57,
         kDorian,
         100,
         4,
         {{4, {0, 0, 3, 0}, 0},
          {8, {0, 3, 0, 6}, 2},
          {8, {5, 6, 0, 0}, 1, true},
          {12, {0, 3, 0, 6}, 3},
          {4, {6, 6, 0, 0}, 0}},
         I::Strings,
         I::Marimba,
         I::Brass,
         I::Reed,
         I::Bass,
         I::Strings,
         Style::March,
         2},
        {"ingame3",
         "E minor, 126 bpm: driving toms and an eighth-note bass under strings and a brass call",
         52,
         kMinor,
         126,
         4,
         {{4, {0, 0, 5, 6}, 1},
          {12, {0, 5, 2, 6}, 2},
          {8, {3, 4, 0, 0}, 1, true},
          {16, {0, 5, 2, 6}, 3},
          {8, {5, 6, 0, 0}, 0}},
         I::Strings,
         I::PluckBass,
         I::Brass,
         I::Fiddle,
         I::Bass,
         I::Strings,
         Style::Driving,
         4},
        {"ingame4",
         "C harmonic minor, 3/4 at 92 bpm: a dark waltz with choir, bells and timpani",
         60,
         kHarmonicMinor,
         92,
         3,
         {{4, {0, 3, 0, 4}, 0},
          {12, {0, 3, 4, 0}, 1},
          {8, {5, 3, 4, 4}, 2, true},
          {12, {0, 3, 4, 0}, 3},
          {4, {3, 4, 0, 0}, 0}},
         I::Choir,
         I::Harp,
         I::Bell,
         I::Reed,
         I::PluckBass,
         I::Strings,
         Style::Waltz,
         2},
        {"ingame5",
         "F lydian, 104 bpm: a mystical glow of bells and flute over a soft pulse",
         53,
         kLydian,
         104,
         4,
         {{4, {0, 1, 0, 1}, 0},
          {8, {0, 1, 4, 0}, 1},
          {8, {2, 1, 5, 4}, 2, true},
          {12, {0, 1, 4, 0}, 3},
          {4, {1, 1, 0, 0}, 0}},
         I::Pad,
         I::Bell,
         I::Flute,
         I::Marimba,
         I::Bass,
         I::Choir,
         Style::Mystic,
         4},
        {"ingame6",
         "B phrygian, 116 bpm: a tense desert march of toms, reed and plucked bass",
         59,
         kPhrygian,
         116,
         4,
         {{4, {0, 1, 0, 1}, 1},
          {8, {0, 1, 0, 6}, 2},
          {8, {5, 6, 1, 0}, 1, true},
          {12, {0, 1, 0, 6}, 3},
          {8, {1, 1, 0, 0}, 0}},
         I::Strings,
         I::Marimba,
         I::Reed,
         I::Fiddle,
         I::PluckBass,
         I::Strings,
         Style::Driving,
         2},
        {"ingame7",
         "D harmonic minor, 108 bpm: the final battle, choir, brass and timpani at full strength",
         62,
         kHarmonicMinor,
         108,
         4,
         {{4, {0, 5, 3, 4}, 1},
          {8, {0, 5, 3, 4}, 2},
          {8, {5, 2, 3, 4}, 2, true},
          {12, {0, 5, 3, 4}, 3},
          {8, {5, 4, 0, 0}, 0}},
         I::Choir,
         I::Harp,
         I::Brass,
         I::Strings,
         I::Bass,
         I::Brass,
         Style::Epic,
         2},
    };
}

// Linear search by name. An unknown name does not fail; it quietly gets the first plan. The
// returned reference points into a function-local static, so it stays valid for the rest of the
// program.
const Plan& FindPlan(const std::string& name) {
    // A function-local static, so it is built on the first call only; C++ makes this first
    // initialisation thread-safe.
    static const std::vector<Plan> plans = Plans();
    for (const Plan& p : plans)
        if (p.name == name)
            return p;
    // Cannot be empty, because Plans returns a fixed list.
    return plans.front();
}

// ---- notes
// ------------------------------------------------------------------------------------------------------

struct Note {
    double beat;    // start, in beats from the beginning of the track
    double length;  // in beats
    double midi;
    double velocity;  // 0..1
};

// One instrument's line of notes. gain and pan go to MixPanned, and gain times reverb sets how
// much of each note Compose sends to the shared reverb.
struct Part {
    Instrument instrument;
    float gain, pan, reverb;
    std::vector<Note> notes;
};

// One drum strike. Its velocity scales the drum's gain from drumMix in Compose.
struct Hit {
    double beat;
    Drum drum;
    double velocity;
};

// The MIDI note of a scale degree (0 the tonic at the root's octave; 7 an octave up; may be negative).
double DegreeNote(const Plan& p, int degree) {
    // Floor division by 7, also for negative degrees. For example, degree -1 gives octave
    // -((1+6)/7) = -1 and step 6, so in D major (root 62) it is 62 - 12 + 11 = 61. Degree 9 gives
    // octave 1 and step 2, so 62 + 12 + 4 = 78.
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int step = degree - octave * 7;
    return p.root + 12 * octave + p.mode[step];
}

// The chord tones (degrees) of a chord on `degree`: root, third and fifth.
std::array<int, 3> ChordDegrees(int degree) {
    // Degrees may run past 6; DegreeNote folds them into higher octaves.
    return {degree, degree + 2, degree + 4};
}

bool IsChordTone(int degree, int chord) {
    // The double modulo keeps d in 0..6 even when degree is below chord, since C++ % can return a
    // negative. For example, degree 1 over chord 6 gives (-5 % 7 + 7) % 7 = 2, the chord's third.
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// The chord tone nearest to a degree (ties go down).
int NearestChordTone(int degree, int chord) {
    // At each distance the lower candidate is tried first, which is how ties go down. For example,
    // degree 3 over chord 0 fails at distance 0, and then 2 is found before 4.
    for (int distance = 0; distance < 4; ++distance) {
        if (IsChordTone(degree - distance, chord))
            return degree - distance;
        if (IsChordTone(degree + distance, chord))
            return degree + distance;
    }
    return degree;
}

// Parallel vectors with one entry per bar of the whole track, indexed by the bar number counted
// from its start.
struct Timeline {
    std::vector<int> chordOfBar;
    std::vector<int> intensityOfBar;
    std::vector<int> sectionOfBar;
    std::vector<bool> lastBarOfSection;
};

// Lays the sections end to end in plan order. The total bar count, t.chordOfBar.size(), sets the
// loop length in Compose.
Timeline MakeTimeline(const Plan& p) {
    Timeline t;
    for (size_t s = 0; s < p.sections.size(); ++s) {
        const Section& section = p.sections[s];
        for (int b = 0; b < section.bars; ++b) {
            // For example, an 8-bar section with four chords plays its progression twice.
            t.chordOfBar.push_back(section.chords[b % section.chords.size()]);
            t.intensityOfBar.push_back(section.intensity);
            t.sectionOfBar.push_back(static_cast<int>(s));
            // Marks the bars where drum fills go, where melody cadences fall, and the only bars of
            // intro and outro sections that get a bass note.
            t.lastBarOfSection.push_back(b == section.bars - 1);
        }
    }
    return t;
}

// Chords held by the pad, each voicing (three notes around the fourth octave) chosen to move least from
// the one before.
Part PadPart(const Plan& p, const Timeline& t, Instrument instrument) {
    // Centre pan with a heavy reverb send (0.45). The instrument comes from the caller, so Compose
    // passes p.pad.
    Part part{instrument, 0.16f, 0.0f, 0.45f, {}};
    // Empty on the first bar, so every inversion costs 0 there. The strict < below then keeps root
    // position.
    std::vector<double> previous;
    for (size_t bar = 0; bar < t.chordOfBar.size(); ++bar) {
        const auto degrees = ChordDegrees(t.chordOfBar[bar]);
        std::vector<double> best;
        double bestCost = 1e9;
        // Tries root position and two inversions. A tone that wraps past the third slot moves up
        // an octave (+7 degrees). For example, inversion 1 over degree 0 gives degrees 2, 4, 7.
        for (int inversion = 0; inversion < 3; ++inversion) {
            std::vector<double> v;
            for (int i = 0; i < 3; ++i) {
                const int d = degrees[(i + inversion) % 3] + (i + inversion >= 3 ? 7 : 0);
                v.push_back(DegreeNote(p, d));
            }
            // Moves the whole voicing by octaves until its lowest note lies in MIDI 55..66. An
            // octave step is 12, so this window always catches it.
            while (v[0] < 55)
                for (double& n : v)
                    n += 12;
            while (v[0] > 66)
                for (double& n : v)
                    n -= 12;
            // Total semitone movement, voice by voice, from the previous chord. A lower total
            // means smoother voice leading.
            double cost = 0;
            for (size_t i = 0; i < v.size() && i < previous.size(); ++i)
                cost += std::fabs(v[i] - previous[i]);
            // The strict < keeps the earlier inversion on a tie.
            if (cost < bestCost)
                bestCost = cost, best = v;
        }
        previous = best;
        // Ranges from 0.55 in intro and outro bars to 0.91 at climax (intensity 3).
        const double velocity = 0.55 + 0.12 * t.intensityOfBar[bar];
        // Each of the three notes lasts the whole bar.
        for (double n : best)
            part.notes.push_back(
                {static_cast<double>(bar * p.beats), static_cast<double>(p.beats), n, velocity});
    }
    return part;
}

Part BassPart(const Plan& p, const Timeline& t, Rng& rng) {
    Part part{p.bass, 0.24f, 0.0f, 0.12f, {}};
    for (size_t bar = 0; bar < t.chordOfBar.size(); ++bar) {
        const int intensity = t.intensityOfBar[bar];
        // Intro and outro bars stay silent except their last bar, which gets one held root.
        if (intensity == 0 && !t.lastBarOfSection[bar])
            continue;
        const double start = static_cast<double>(bar * p.beats);
        double root = DegreeNote(p, t.chordOfBar[bar]);
        // Drops the root below MIDI 48. For example, D major at 62 over chord 0 goes 62 → 50 → 38.
        while (root >= 48)
            root -= 12;
        // The chord's fifth, lowered by the same number of octaves as the root. In the same
        // example, 69 - (62 - 38) = 45.
        const double fifth = DegreeNote(p, t.chordOfBar[bar] + 4) - (DegreeNote(p, t.chordOfBar[bar]) - root);
        const double v = 0.7 + 0.08 * intensity;
        if (intensity == 0) {
            part.notes.push_back({start, static_cast<double>(p.beats), root, 0.6});
        } else if (p.style == Style::Driving || (p.style == Style::Epic && intensity >= 2)) {
            for (int e = 0; e < p.beats * 2; ++e)
                part.notes.push_back(
                    {start + e * 0.5, 0.45, (e % 8 == 6) ? fifth : root, v * (e % 2 ? 0.8 : 1.0)});
        } else if (p.beats == 3) {
            part.notes.push_back({start, 1.0, root, v});
            part.notes.push_back({start + 1.0, 0.9, fifth, v * 0.7});
            part.notes.push_back({start + 2.0, 0.9, fifth, v * 0.7});
        } else {
            // Four-beat bars follow a dotted figure. The third note is a random choice between the
            // fifth and the root an octave up.
            part.notes.push_back({start, 1.5, root, v});
            part.notes.push_back({start + 1.5, 0.5, root, v * 0.7});
            // This draw uses the generator shared with the later parts. Adding or removing draws
            // here changes every random choice made after it in Compose.
            part.notes.push_back({start + 2.0, 1.5, rng.Chance(0.5) ? fifth : root + 12, v * 0.85});
            part.notes.push_back({start + 3.5, 0.5, fifth, v * 0.7});
        }
    }
    return part;
}

Part ArpPart(const Plan& p, const Timeline& t) {
    // Panned right (0.35), while the counter-line sits left.
    Part part{p.arp, 0.15f, 0.35f, 0.4f, {}};
    // Indexes into notes[] below: root, third, fifth, root an octave up, then back down.
    const int pattern[] = {0, 1, 2, 3, 2, 1};  // up and down through the chord and its octave
    for (size_t bar = 0; bar < t.chordOfBar.size(); ++bar) {
        // The chord taken one octave (7 degrees) above the pad's.
        const auto degrees = ChordDegrees(t.chordOfBar[bar] + 7);
        const double notes[] = {DegreeNote(p, degrees[0]), DegreeNote(p, degrees[1]),
                                DegreeNote(p, degrees[2]), DegreeNote(p, degrees[0] + 7)};
        // For example, 4 beats with arpStep 4 give 16 steps of 0.25 beats. Each note lasts 1.5
        // steps, so neighbouring notes overlap.
        const int steps = p.beats * p.arpStep;
        const double step = 1.0 / p.arpStep;
        const int intensity = t.intensityOfBar[bar];
        for (int i = 0; i < steps; ++i) {
            if (intensity == 0 && i % 2 == 1)
                continue;  // sparser in the intro and outro
            // Steps that start a beat are accented (0.8 against 0.6). The whole bar is scaled by
            // 0.7 + 0.1 × intensity.
            const double v = (i % p.arpStep == 0 ? 0.8 : 0.6) * (0.7 + 0.1 * intensity);
            // The six-step figure starts over with each bar, so an 8-step bar plays it once and
            // then its first two steps.
            part.notes.push_back({bar * p.beats + i * step, step * 1.5, notes[pattern[i % 6]], v});
        }
    }
    return part;
}

// A two-bar motif: rhythm (in eighths) and melodic steps (in scale degrees).
struct Motif {
    // Note lengths in eighths. Every four-beat cell sums to 16 and every three-beat cell to 12,
    // which is exactly two bars.
    std::vector<int> rhythm;
    // One step per rhythm note, added to the previous degree. The first step is always 0.
    std::vector<int> steps;
};

Motif MakeMotif(const Plan& p, Rng& rng) {
    static const std::vector<std::vector<int>> four = {
        {2, 2, 2, 2, 4, 4},       {3, 1, 2, 2, 2, 2, 4}, {2, 1, 1, 2, 2, 6, 2}, {4, 2, 2, 4, 4},
        {1, 1, 2, 2, 2, 2, 2, 4}, {3, 3, 2, 4, 2, 2},    {2, 2, 4, 2, 2, 4}};
    static const std::vector<std::vector<int>> three = {
        {2, 2, 2, 4, 2}, {3, 1, 2, 6}, {2, 2, 2, 2, 2, 2}, {4, 2, 6}, {2, 1, 1, 2, 4, 2}};
    // Three-beat tracks draw from the 12-eighth cells, all others from the 16-eighth cells.
    const auto& cells = p.beats == 3 ? three : four;
    Motif m;
    m.rhythm = cells[rng.Int(static_cast<int>(cells.size()))];
    // -1 and 1 each appear twice in this list, which weights the melody toward stepwise motion.
    const int choices[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
    for (size_t i = 0; i < m.rhythm.size(); ++i)
        m.steps.push_back(i == 0 ? 0 : choices[rng.Int(9)]);
    return m;
}

// The melody: in each section a motif repeated in two-bar phrases; the second phrase varies its ending, the
// third is fitted to its chords, the fourth comes home to the tonic.
Part MelodyPart(const Plan& p, const Timeline& t, Rng& rng, bool counter, const Part* over) {
    // The lead sits slightly right and louder; the counter-line is quieter and panned left.
    Part part{counter ? p.counter : p.lead, counter ? 0.14f : 0.26f, counter ? -0.3f : 0.1f, 0.35f, {}};
    Motif motif = MakeMotif(p, rng);
    size_t bar = 0;
    // Set to 2 on entering a section that takes a new motif, and back to 0 on entering any other
    // section. It raises the start degree of every phrase in that section.
    int high = 0;  // the climb of a new section's motif
    while (bar < t.chordOfBar.size()) {
        const int section = t.sectionOfBar[bar];
        const Section& s = p.sections[section];
        // Only triggers on a section change, so the first section always uses the motif drawn
        // above.
        if (s.newMotif && bar > 0 && t.sectionOfBar[bar - 1] != section) {
            motif = MakeMotif(p, rng);
            high = 2;
        } else if (bar > 0 && t.sectionOfBar[bar - 1] != section) {
            high = 0;
        }
        // Walks back to the section's first bar and counts two-bar phrases from there. For
        // example, the sixth bar of a section (offset 5) is phrase 2.
        const int phraseInSection = [&] {
            int first = static_cast<int>(bar);
            while (first > 0 && t.sectionOfBar[first - 1] == section)
                --first;
            return (static_cast<int>(bar) - first) / 2;
        }();
        // A section or track with an odd number of bars left ends in a one-bar phrase.
        const size_t phraseBars = std::min<size_t>(2, t.chordOfBar.size() - bar);
        // The melody rests in intro and outro bars. The counter-line also rests everywhere below
        // climax (intensity 3).
        if (t.intensityOfBar[bar] == 0 || (counter && t.intensityOfBar[bar] < 3)) {
            bar += phraseBars;
            continue;
        }
        std::vector<int> steps = motif.steps;
        // Every second phrase of a four-phrase group turns the second half of the motif upside
        // down by negating those steps.
        if (phraseInSection % 4 == 1)
            for (size_t i = steps.size() / 2; i < steps.size(); ++i)
                steps[i] = -steps[i];
        // Resolves on the fourth phrase of a group, or on any phrase whose second bar ends the
        // section. bar + 1 is clamped so the last bar of the track can be read safely.
        const bool cadence =
            phraseInSection % 4 == 3 || t.lastBarOfSection[std::min(bar + 1, t.chordOfBar.size() - 1)];
        // Starts at degree 9, the third an octave above the tonic. The counter starts 4 degrees
        // lower, and a new-motif section adds 2.
        int degree = 9 + high + (counter ? -4 : 0);
        double beat = static_cast<double>(bar * p.beats);
        const double phraseEnd = beat + phraseBars * p.beats;
        for (size_t i = 0; i < motif.rhythm.size(); ++i) {
            const double length = motif.rhythm[i] * 0.5;
            // Notes that would start after a short (one-bar) phrase ends are dropped.
            if (beat >= phraseEnd)
                break;
            // The bar that contains this note, clamped to the last bar, so the note is fitted to
            // the chord actually under it.
            const size_t noteBar = std::min(static_cast<size_t>(beat / p.beats), t.chordOfBar.size() - 1);
            const int chord = t.chordOfBar[noteBar];
            degree += steps[i];
            // True only for notes that start on a whole beat. Off-beat notes keep their free motif
            // steps and may be passing tones.
            const bool strong = std::fmod(beat, 1.0) < 1e-6;
            if (strong || i == 0)
                degree = NearestChordTone(degree, chord);
            const bool last = i + 1 == motif.rhythm.size();
            if (last && cadence)
                degree = static_cast<int>(std::lround(degree / 7.0)) * 7;  // home: the tonic
            const int low = counter ? 3 : 6, top = counter ? 10 : 14;
            // Keeps the lead within degrees 6..14 and the counter within 3..10, moving by thirds
            // (2 degrees) rather than by octaves.
            while (degree < low)
                degree += 2;
            while (degree > top)
                degree -= 2;
            // Fits the note to the chord again, because shifting by thirds can land off it.
            if (strong)
                degree = NearestChordTone(degree, chord);
            // A rest now and then in the light sections, a breath before the next phrase.
            if (!(t.intensityOfBar[noteBar] == 1 && last && rng.Chance(0.3))) {
                // Strong beats are louder, and louder bars scale up by 0.08 per intensity level.
                const double v = (strong ? 0.85 : 0.7) * (0.8 + 0.08 * t.intensityOfBar[noteBar]);
                double midi = DegreeNote(p, degree);
                // The counter note drops an octave for each melody note sounding at its start that
                // it is not at least 3 semitones below. Overlapping melody notes can therefore
                // push it down more than once.
                if (counter && over) {
                    // Keep the counter-line below the melody.
                    for (const Note& n : over->notes)
                        if (n.beat <= beat && beat < n.beat + n.length && midi > n.midi - 3)
                            midi -= 12;
                }
                // Shortened to 95% so consecutive notes leave a small gap.
                part.notes.push_back({beat, length * 0.95, midi, v});
            }
            beat += length;
        }
        bar += phraseBars;
    }
    return part;
}

std::vector<Hit> DrumHits(const Plan& p, const Timeline& t, Rng& rng) {
    std::vector<Hit> hits;
    // 16 steps in a four-beat bar, 12 in a three-beat bar. A longer pattern string is cut at
    // steps, and a shorter one just ends early.
    const int steps = p.beats * 4;  // sixteenths
    // 'x' is a full hit and 'o' a ghost at 0.55 of the velocity; any other character is a rest.
    // Each hit also gets a random factor from rng.Range(0.9, 1.0).
    auto pattern = [&](const char* text, Drum drum, double beat0, double velocity) {
        for (int i = 0; text[i] && i < steps; ++i)
            if (text[i] == 'x' || text[i] == 'o')
                hits.push_back(
                    {beat0 + i * 0.25, drum, velocity * (text[i] == 'o' ? 0.55 : 1.0) * rng.Range(0.9, 1.0)});
    };
    for (size_t bar = 0; bar < t.chordOfBar.size(); ++bar) {
        const int in = t.intensityOfBar[bar];
        const double b0 = static_cast<double>(bar * p.beats);
        // A fill goes in the last bar of each section that is not silent (intensity above 0),
        // except the final bar of the track. It plays on top of that bar's normal pattern.
        const bool fill = t.lastBarOfSection[bar] && in > 0 && bar + 1 < t.chordOfBar.size();
        // Lets the climax cymbal crash land only on the first bar of a section.
        const bool sectionStart = bar == 0 || t.sectionOfBar[bar - 1] != t.sectionOfBar[bar];
        switch (p.style) {
            case Style::Ambient:
                // Ambient: a shaker on beats 1 and 3, timpani every second bar, low toms at climax
                // and a timpani roll-off as the fill.
                if (in >= 1)
                    pattern("o.......o.......", Drum::Shaker, b0, 0.5);
                if (in >= 2 && bar % 2 == 0)
                    pattern("x...............", Drum::Timpani, b0, 0.6);
                if (in >= 3)
                    pattern("x.......x.......", Drum::LowTom, b0, 0.5);
                if (fill)
                    pattern("............x.xx", Drum::Timpani, b0, 0.5);
                break;
            case Style::Folk:
                // Folk: a frame-drum groove with ghost hits, then shaker and a backbeat snare as
                // intensity rises.
                if (in >= 1)
                    pattern("x..o..x.x..o..x.", Drum::FrameDrum, b0, 0.8);
                if (in >= 2)
                    pattern("..x...x...x...x.", Drum::Shaker, b0, 0.6);
                if (in >= 3)
                    pattern("....x.......x...", Drum::Snare, b0, 0.45);
                if (fill)
                    pattern("............xxxx", Drum::Tom, b0, 0.6);
                // In quiet sections, one soft frame-drum hit on every second bar. The pattern
                // string has only 8 characters, so it covers the first half of the bar.
                if (in == 0 && bar % 2 == 1)
                    pattern("x.......", Drum::FrameDrum, b0, 0.4);
                break;
            case Style::March:
                // March: kick on beats 1 and 3 with a snare that has ghost pickups, plus hats at
                // intensity 2. The fill is a snare roll over the last two beats.
                if (in >= 1)
                    pattern("x.......x.......", Drum::Kick, b0, 0.8);
                if (in >= 1)
                    pattern("....x.o.....x.oo", Drum::Snare, b0, 0.6);
                if (in >= 2)
                    pattern("x.o.x.o.x.o.x.o.", Drum::Hat, b0, 0.3);
                if (in >= 3 && sectionStart)
                    pattern("x...............", Drum::Cymbal, b0, 0.5);
                if (fill)
                    pattern("........xoxoxxxx", Drum::Snare, b0, 0.7);
                if (in == 0)
                    pattern("x.......", Drum::Kick, b0, 0.5);
                break;
            case Style::Driving:
                // Driving: a syncopated kick over running toms, with snare and hats added at full
                // intensity. Quiet bars get low toms on every beat.
                if (in >= 1)
                    pattern("x.....x.x.....x.", Drum::Kick, b0, 0.9);
                if (in >= 1)
                    pattern("x.o.x.o.x.o.x.o.", Drum::Tom, b0, 0.45);
                if (in >= 2)
                    pattern("....x.......x...", Drum::Snare, b0, 0.7);
                if (in >= 2)
                    pattern("x.x.x.x.x.x.x.x.", Drum::Hat, b0, 0.28);
                if (in >= 3 && sectionStart)
                    pattern("x...............", Drum::Cymbal, b0, 0.5);
                if (fill)
                    pattern("........xxxxxxxx", Drum::LowTom, b0, 0.7);
                if (in == 0)
                    pattern("x...x...x...x...", Drum::LowTom, b0, 0.35);
                break;
            case Style::Waltz:
                // Waltz strings are 12 steps long, one per sixteenth of a three-beat bar: timpani
                // on the downbeat and ghost snares on beats 2 and 3.
                if (in >= 1)
                    pattern("x...........", Drum::Timpani, b0, 0.7);
                if (in >= 1)
                    pattern("....o...o...", Drum::Snare, b0, 0.35);
                if (in >= 2)
                    pattern("x...o...o...", Drum::Kick, b0, 0.5);
                if (in >= 3 && sectionStart)
                    pattern("x...........", Drum::Cymbal, b0, 0.45);
                if (fill)
                    pattern("........xxxx", Drum::Timpani, b0, 0.6);
                break;
            case Style::Epic:
                // Epic: timpani even in light sections, and the full kit from intensity 2. Its
                // cymbal crash comes in one level earlier than in the other styles.
                if (in >= 1)
                    pattern("x.......x.......", Drum::Timpani, b0, 0.85);
                if (in >= 2)
                    pattern("x..x..x.x..x..x.", Drum::Kick, b0, 0.8);
                if (in >= 2)
                    pattern("....x.......x...", Drum::Snare, b0, 0.8);
                if (in >= 3)
                    pattern("x.x.x.x.x.x.x.x.", Drum::Hat, b0, 0.3);
                if (in >= 2 && sectionStart)
                    pattern("x...............", Drum::Cymbal, b0, 0.6);
                if (fill)
                    pattern("........xxxxxxxx", Drum::Timpani, b0, 0.7);
                if (in == 0 && bar % 2 == 0)
                    pattern("x...............", Drum::Timpani, b0, 0.45);
                break;
            case Style::Mystic:
                // Mystic: sparse low toms and shaker, with a frame-drum backbeat only at climax.
                if (in >= 1)
                    pattern("x.......x.......", Drum::LowTom, b0, 0.5);
                if (in >= 2)
                    pattern("..o...o...o...o.", Drum::Shaker, b0, 0.45);
                if (in >= 3)
                    pattern("....x.......x...", Drum::FrameDrum, b0, 0.5);
                if (fill)
                    pattern("............x.x.", Drum::Tom, b0, 0.5);
                break;
        }
    }
    return hits;
}

// ---- instruments
// ------------------------------------------------------------------------------------------------

Mono RenderNote(Instrument instrument, double midi, double seconds, double velocity, Rng& rng) {
    const double hz = NoteHz(midi);
    const float v = static_cast<float>(velocity);
    // Each case returns its own buffer at kRate, starting at time 0. Plucked and struck voices set
    // their own length so the decay is not cut off at the note's end.
    switch (instrument) {
        case Instrument::Pad: {
            const Adsr env{0.5, 0.6, 0.8, 0.9};
            // Four saws, each with a random start phase, slightly detuned and averaged (×0.25).
            // Louder notes open the low-pass further (1100 + 500 × velocity Hz).
            Osc o[4] = {Osc(rng.Uniform()), Osc(rng.Uniform()), Osc(rng.Uniform()), Osc(rng.Uniform())};
            const double detune[4] = {0.996, 0.999, 1.002, 1.005};
            Svf f;
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += o[k].Saw(hz * detune[k]);
                m[i] = v * f.Low(static_cast<float>(s * 0.25), 1100 + 500 * v, 0.7) *
                       static_cast<float>(env.At(t, seconds));
            }
            return m;
        }
        case Instrument::Strings: {
            const Adsr env{0.18, 0.3, 0.85, 0.45};
            Osc a(rng.Uniform()), b(rng.Uniform()), c(rng.Uniform());
            Svf f;
            Lfo lfo(5.3);
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                // Vibrato of 0.35% depth at 5.3 Hz that fades in over the first 0.4 s.
                const double vib = 1.0 + 0.0035 * lfo.Next() * std::min(1.0, t * 2.5);
                const double s = (a.Saw(hz * vib) + b.Saw(hz * 1.005 * vib) + c.Saw(hz * 0.996 * vib)) / 3.0;
                m[i] = v * f.Low(static_cast<float>(s), 1500 + 1200 * v, 0.7) *
                       static_cast<float>(env.At(t, seconds));
            }
            return m;
        }
        case Instrument::Harp: {
            Pluck string(hz, rng, 0.45, 0.9985);
            // At least 1.2 s, plus a 0.3 s linear fade at the end, so the string's decay ends at
            // zero instead of being cut.
            const double length = std::max(seconds, 1.2) + 0.3;
            Mono m(Frames(length));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] =
                    v * string.Next() *
                    static_cast<float>(Perc(t, 0.001, 0.9) * (t > length - 0.3 ? (length - t) / 0.3 : 1.0));
            }
            return m;
        }
        case Instrument::Flute: {
            const Adsr env{0.07, 0.2, 0.8, 0.15};
            Osc o(rng.Uniform());
            Svf breath;
            Lfo lfo(5.0);
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                // Vibrato starts at 0.15 s and reaches full depth about a third of a second later.
                const double vib = 1.0 + 0.005 * lfo.Next() * std::clamp((t - 0.15) * 3.0, 0.0, 1.0);
                const double phase = o.Sine(hz * vib);
                // If phase is sin θ, then sin(2 asin(phase)) adds an overtone an octave up. The
                // clamp keeps asin inside its domain. Band-passed noise at twice the pitch adds
                // breath.
                const double s = phase + 0.12 * std::sin(2.0 * std::asin(std::clamp(phase, -1.0, 1.0))) +
                                 0.06 * breath.Band(rng.Noise(), hz * 2.0, 2.0);
                m[i] = v * static_cast<float>(s * env.At(t, seconds) * 0.7);
            }
            return m;
        }
        case Instrument::Brass: {
            const Adsr env{0.05, 0.25, 0.7, 0.18};
            Osc a(rng.Uniform()), b(rng.Uniform());
            Svf f;
            Lfo lfo(5.5);
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double e = env.At(t, seconds);
                const double vib = 1.0 + 0.003 * lfo.Next() * std::clamp((t - 0.2) * 3.0, 0.0, 1.0);
                const double s = 0.5 * (a.Saw(hz * vib) + b.Saw(hz * 1.003 * vib));
                // The cutoff follows the envelope and velocity (350 to 2950 Hz), so the tone
                // brightens on the attack as brass does.
                m[i] = v * f.Low(static_cast<float>(s), 350 + 2600 * e * v, 0.9) * static_cast<float>(e);
            }
            return m;
        }
        case Instrument::Bell: {
            Osc carrier, modulator;
            // Two-operator FM. The modulator runs at 3.5 times the pitch, and its depth decays
            // over about 0.3 s, so the clang softens into a purer tone. The last 0.1 s fades
            // linearly.
            const double length = std::max(seconds, 1.5);
            Mono m(Frames(length));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double env = Perc(t, 0.002, 0.7);
                const double mod = modulator.Sine(hz * 3.5) * 1.8 * std::exp(-t / 0.3);
                m[i] = v * static_cast<float>(carrier.Sine(hz + hz * 0.5 * mod) * env *
                                              (t > length - 0.1 ? (length - t) / 0.1 : 1.0));
            }
            return m;
        }
        case Instrument::Bass: {
            const Adsr env{0.008, 0.25, 0.6, 0.08};
            Osc saw(rng.Uniform()), sub;
            Svf f;
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double e = env.At(t, seconds);
                // A saw with a sine at the same pitch for body. The filter follows the envelope,
                // from 250 up to 950 Hz.
                const double s = 0.6 * saw.Saw(hz) + 0.45 * sub.Sine(hz);
                m[i] = v * f.Low(static_cast<float>(s), 250 + 700 * e, 0.9) * static_cast<float>(e);
            }
            return m;
        }
        case Instrument::PluckBass: {
            Pluck string(hz, rng, 0.25, 0.997);
            Osc sub;
            // Runs 0.25 s past the note, and after the note's end both the string and the sub
            // decay with a 0.05 s time constant.
            const double length = seconds + 0.25;
            Mono m(Frames(length));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double release = t > seconds ? std::exp(-(t - seconds) / 0.05) : 1.0;
                m[i] = v * static_cast<float>(
                               (string.Next() * 0.9 + 0.35 * sub.Sine(hz) * Perc(t, 0.005, 0.6)) * release);
            }
            return m;
        }
        case Instrument::Choir: {
            const Adsr env{0.35, 0.4, 0.85, 0.6};
            Osc a(rng.Uniform()), b(rng.Uniform());
            Svf f1, f2, f3;
            Lfo lfo(4.8);
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double vib = 1.0 + 0.004 * lfo.Next();
                // b divides by the vibrato while a multiplies by it, so the two voices sway in
                // opposite directions and thicken the pair.
                const float s = static_cast<float>(0.5 * (a.Saw(hz * vib) + b.Saw(hz * 1.006 / vib)));
                // "ah" moving a little toward "oh"
                const double u = std::min(1.0, t / std::max(0.1, seconds));
                // Three band-passes act as vowel formants. The lower two glide from 700/1100 Hz to
                // 580/900 Hz over the note.
                const double y = f1.Band(s, 700 - 120 * u, 5) * 0.25 + f2.Band(s, 1100 - 200 * u, 6) * 0.14 +
                                 f3.Band(s, 2500, 8) * 0.05;
                m[i] = v * static_cast<float>(y * env.At(t, seconds) * 1.6);
            }
            return m;
        }
        case Instrument::Marimba: {
            // Sine partials at 1, 4 and 9.9 times the pitch, each higher one decaying faster. The
            // buffer runs at least 0.7 s.
            const double length = std::max(seconds, 0.5) + 0.2;
            Mono m(Frames(length));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double s = std::sin(kTwoPi * hz * t) * Perc(t, 0.001, 0.35) +
                                 0.35 * std::sin(kTwoPi * hz * 4.0 * t) * Perc(t, 0.001, 0.05) +
                                 0.1 * std::sin(kTwoPi * hz * 9.9 * t) * Perc(t, 0.0005, 0.01);
                m[i] = v * static_cast<float>(s * 0.8);
            }
            return m;
        }
        case Instrument::Fiddle: {
            const Adsr env{0.04, 0.15, 0.85, 0.12};
            Osc o(rng.Uniform());
            Svf body1, body2;
            OnePole lp;
            Lfo lfo(5.8);
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double vib = 1.0 + 0.006 * lfo.Next() * std::clamp((t - 0.1) * 4.0, 0.0, 1.0);
                // A little noise on the saw gives bow scrape before the body resonances at 500 and
                // 2800 Hz.
                const float s = static_cast<float>(o.Saw(hz * vib) + 0.04 * rng.Noise());
                const float y = lp.Low(s, 3500) * 0.6f + body1.Band(s, 500, 2.0) * 0.25f +
                                body2.Band(s, 2800, 3.0) * 0.15f;
                m[i] = v * y * static_cast<float>(env.At(t, seconds));
            }
            return m;
        }
        case Instrument::Reed: {
            const Adsr env{0.05, 0.2, 0.8, 0.12};
            Osc o(rng.Uniform());
            Svf formant;
            OnePole lp;
            Lfo lfo(5.5);
            Mono m(Frames(env.Length(seconds)));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double vib = 1.0 + 0.005 * lfo.Next() * std::clamp((t - 0.15) * 3.0, 0.0, 1.0);
                const float s = o.Square(hz * vib, 0.3);
                // A low-passed pulse plus one formant band at 1300 Hz.
                const float y = lp.Low(s, 2500) * 0.5f + formant.Band(s, 1300, 3.0) * 0.3f;
                m[i] = v * y * static_cast<float>(env.At(t, seconds));
            }
            return m;
        }
    }
    return {};
}

// Drums take no pitch or length. Each call differs only through the noise drawn from rng, which is
// why Compose renders a few variants.
Mono RenderDrum(Drum drum, Rng& rng) {
    switch (drum) {
        case Drum::Kick: {
            Osc o;
            OnePole lp;
            Mono m(Frames(0.4));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] =
                    static_cast<float>(o.Sine(48 * (1 + 2.2 * std::exp(-t / 0.025))) * Perc(t, 0.001, 0.14) +
                                       lp.Low(rng.Noise(), 3000) * Perc(t, 0.0005, 0.005) * 0.5);
            }
            return m;
        }
        case Drum::Snare: {
            Osc o;
            Svf f;
            Mono m(Frames(0.3));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] = static_cast<float>(o.Sine(190 * (1 + 0.3 * std::exp(-t / 0.01))) *
                                              Perc(t, 0.001, 0.04) * 0.6 +
                                          f.Band(rng.Noise(), 2200, 0.8) * Perc(t, 0.001, 0.08) * 0.9);
            }
            return m;
        }
        case Drum::Hat: {
            Svf f;
            Mono m(Frames(0.08));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] = static_cast<float>(f.High(rng.Noise(), 8000) * Perc(t, 0.0005, 0.018));
            }
            return m;
        }
        case Drum::Shaker: {
            Svf f;
            Mono m(Frames(0.12));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] = static_cast<float>(f.Band(rng.Noise(), 6500, 1.0) * Perc(t, 0.012, 0.03));
            }
            return m;
        }
        case Drum::Tom:
        case Drum::LowTom:
        case Drum::FrameDrum: {
            // Tom 150 Hz, low tom 95 Hz and frame drum 110 Hz. The skin noise is band-passed eight
            // times higher, and louder on the frame drum.
            const double hz = drum == Drum::Tom ? 150 : drum == Drum::LowTom ? 95 : 110;
            const double slap = drum == Drum::FrameDrum ? 0.6 : 0.25;
            Osc o;
            Svf skin;
            Mono m(Frames(0.5));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] =
                    static_cast<float>(o.Sine(hz * (1 + 0.5 * std::exp(-t / 0.04))) * Perc(t, 0.001, 0.16) +
                                       skin.Band(rng.Noise(), hz * 8, 1.0) * Perc(t, 0.0005, 0.02) * slap);
            }
            return m;
        }
        case Drum::Timpani: {
            Osc a, b;
            Svf mallet;
            Mono m(Frames(1.6));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] =
                    static_cast<float>(a.Sine(73 * (1 + 0.05 * std::exp(-t / 0.05))) * Perc(t, 0.002, 0.5) +
                                       0.4 * b.Sine(73 * 1.5) * Perc(t, 0.002, 0.25) +
                                       mallet.Band(rng.Noise(), 400, 1.0) * Perc(t, 0.001, 0.02) * 0.5);
            }
            return m;
        }
        case Drum::Cymbal: {
            Svf f;
            Mono m(Frames(2.0));
            for (size_t i = 0; i < m.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                m[i] = static_cast<float>(f.High(rng.Noise(), 5000) * Perc(t, 0.002, 0.6) * 0.6);
            }
            return m;
        }
    }
    return {};
}

// audio is longer than the loop by the tail that RenderSong folds back. loopFrames marks where the
// music's loop ends.
struct Mixed {
    Stereo audio;
    double barSeconds;
    size_t loopFrames;
};

Mixed Compose(const Plan& p) {
    // Every random choice for the track draws from this one generator in the order of the calls
    // below. Reordering parts or adding draws changes everything that follows.
    Rng rng(p.name);
    const Timeline t = MakeTimeline(p);
    const double secondsPerBeat = 60.0 / p.bpm;
    // For example, main_menu has 32 bars of 4 beats at 84 bpm: 128 × 60 / 84 ≈ 91.4 s.
    const size_t loopFrames = Frames(t.chordOfBar.size() * p.beats * secondsPerBeat);

    std::vector<Part> parts;
    parts.push_back(PadPart(p, t, p.pad));
    parts.push_back(BassPart(p, t, rng));
    parts.push_back(ArpPart(p, t));
    // Made once and then split by intensity. The unsplit copy is what the counter-line avoids.
    Part melody = MelodyPart(p, t, rng, false, nullptr);
    // The light sections sing with the softer voice.
    Part soft{p.softLead, 0.24f, -0.1f, 0.4f, {}};
    // Copies the lead's instrument, gain, pan and reverb and then empties the notes, so only the
    // notes in bars of intensity 2 or more are added back.
    Part lead = melody;
    lead.notes.clear();
    for (const Note& n : melody.notes) {
        // Clamped like the note bars in MelodyPart. Bars of intensity 1 or lower go to the soft
        // voice, and since the melody is silent at 0, that means the light sections.
        const size_t bar = std::min(static_cast<size_t>(n.beat / p.beats), t.chordOfBar.size() - 1);
        (t.intensityOfBar[bar] <= 1 ? soft : lead).notes.push_back(n);
    }
    parts.push_back(MelodyPart(p, t, rng, true, &melody));
    parts.push_back(std::move(soft));
    parts.push_back(std::move(lead));

    // Four extra seconds hold release and reverb tails that RenderSong later wraps onto the start.
    Stereo out(loopFrames + Frames(4.0));
    Mono send(out.Frames());
    for (const Part& part : parts) {
        for (const Note& n : part.notes) {
            // Up to ±4 ms of timing and up to 8% of velocity randomness per note, to loosen the
            // rigid grid.
            const double jitter = rng.Range(-0.004, 0.004);
            const size_t at = Frames(std::max(0.0, n.beat * secondsPerBeat + jitter));
            Mono m = RenderNote(part.instrument, n.midi, n.length * secondsPerBeat,
                                n.velocity * rng.Range(0.92, 1.0), rng);
            MixPanned(out, m, at, part.gain, part.pan);
            // The same rendered note feeds the reverb send, scaled by the part's reverb amount.
            synth::Mix(send, m, at, part.gain * part.reverb);
        }
    }
    // Four variants of each drum are rendered the first time that drum is hit, and every hit picks
    // one of them at random.
    std::map<Drum, std::vector<Mono>> kit;
    const std::map<Drum, std::pair<float, float>> drumMix = {
        {Drum::Kick, {0.38f, 0.0f}},    {Drum::Snare, {0.3f, 0.1f}},      {Drum::Hat, {0.12f, 0.3f}},
        {Drum::Shaker, {0.1f, -0.3f}},  {Drum::Tom, {0.3f, -0.2f}},       {Drum::LowTom, {0.28f, 0.2f}},
        {Drum::Timpani, {0.34f, 0.0f}}, {Drum::FrameDrum, {0.4f, -0.1f}}, {Drum::Cymbal, {0.12f, 0.25f}}};
    for (const Hit& h : DrumHits(p, t, rng)) {
        std::vector<Mono>& variants = kit[h.drum];
        if (variants.empty())
            for (int i = 0; i < 4; ++i)
                variants.push_back(RenderDrum(h.drum, rng));
        const Mono& m = variants[rng.Int(4)];
        const size_t at = Frames(std::max(0.0, h.beat * secondsPerBeat + rng.Range(-0.003, 0.003)));
        // at() requires every Drum to be listed in drumMix; a missing one throws.
        const auto [gain, pan] = drumMix.at(h.drum);
        MixPanned(out, m, at, static_cast<float>(gain * h.velocity), pan);
        // The drums feed the reverb only lightly (0.15 of their gain).
        synth::Mix(send, m, at, static_cast<float>(gain * h.velocity * 0.15));
    }
    // Reverb::Process reads send and adds into out, so all three buffers are made the same length
    // first.
    send.resize(out.Frames(), 0.0f);
    out.left.resize(send.size(), 0.0f);
    out.right.resize(send.size(), 0.0f);
    Reverb reverb(0.82, 0.35);
    reverb.Process(send, out, 1.0f);
    // barSeconds is the length of one bar, beats × seconds per beat.
    return {std::move(out), p.beats * secondsPerBeat, loopFrames};
}

}  // namespace

// Built once on first use, with names and moods in the same order as Plans.
const std::vector<Song>& Songs() {
    static const std::vector<Song> songs = [] {
        std::vector<Song> s;
        for (const Plan& p : Plans())
            s.push_back({p.name, p.mood});
        return s;
    }();
    return songs;
}

Stereo RenderSong(const std::string& name) {
    Mixed mixed = Compose(FindPlan(name));
    Stereo& out = mixed.audio;
    // What sounds past the loop's end (release and reverb tails) continues at its start.
    const size_t loop = mixed.loopFrames;
    // Adds each frame past the loop's end onto the frame loop positions earlier, then cuts at the
    // loop. A tail that rings 2 s past the end lands in the first 2 s, so the track repeats
    // without a gap.
    for (size_t i = loop; i < out.Frames(); ++i) {
        out.left[i - loop] += out.left[i];
        out.right[i - loop] += out.right[i];
    }
    out.left.resize(loop);
    out.right.resize(loop);
    // Nothing below the lowest note: a high-pass at 30 Hz (two poles) also takes out any offset.
    for (Mono* channel : {&out.left, &out.right}) {
        OnePole a, b;
        for (float& v : *channel)
            v = b.High(a.High(v, 30.0), 30.0);
    }

    // Master: loudness to about -18 dBFS RMS, peaks held by a soft limiter below full scale.
    double sum = 0;
    float peak = 0;
    for (size_t i = 0; i < loop; ++i) {
        sum +=
            static_cast<double>(out.left[i]) * out.left[i] + static_cast<double>(out.right[i]) * out.right[i];
        peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    }
    // RMS over both channels. The max with 1 keeps an empty loop from dividing by zero.
    const double rms = std::sqrt(sum / (2.0 * std::max<size_t>(1, loop)));
    // Takes the smaller of the gain that reaches -18 dBFS RMS and the gain that puts the highest
    // peak at 1.4 × 0.85. For example, rms 0.05 needs about 2.5, and peak 0.5 allows 2.38, so 2.38
    // is used. Silence keeps gain 1, and rms > 0 also guarantees peak > 0.
    const double gain = rms > 0 ? std::min(DbToGain(-18.0) / rms, 1.4 * 0.85 / peak) : 1.0;
    for (size_t i = 0; i < loop; ++i) {
        out.left[i] = SoftClip(static_cast<float>(out.left[i] * gain), 0.85f);
        out.right[i] = SoftClip(static_cast<float>(out.right[i] * gain), 0.85f);
    }
    // Short 30 ms fades at both ends of the loop buffer.
    FadeEnds(out, 0.03, 0.03);
    return out;
}

// Start time in seconds of each section, using the same bar arithmetic as Compose. main_menu at 84
// bpm gives 0, 11.43, 34.29, 57.14 and 80 s. An unknown name gets the first plan, as in FindPlan.
std::vector<double> SongSections(const std::string& name) {
    const Plan& p = FindPlan(name);
    std::vector<double> starts;
    double bars = 0;
    for (const Section& s : p.sections) {
        starts.push_back(bars * p.beats * 60.0 / p.bpm);
        bars += s.bars;
    }
    return starts;
}

}  // namespace synth
