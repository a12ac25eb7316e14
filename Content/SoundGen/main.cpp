// ostvarren-soundgen: synthesises the game's sound effects ("vard/data/sound/") and composes its music
// ("vard/data/music/"), writing Ogg Vorbis files into the data root. Every file is a job; a cache of the
// program's hash per job skips files that exist and that this same program made. Jobs run on all cores.
// With --pictures, the music tracks and a sheet of all effects are also drawn as spectrograms.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "Effects.h"
#include "Music.h"
#include "OggWriter.h"
#include "Picture.h"

namespace fs = std::filesystem;
using namespace synth;

namespace {

// Encoding quality passed to WriteOgg: effects use a lower setting than music.
constexpr float kEffectQuality = 0.2f;
constexpr float kMusicQuality = 0.4f;

// One output file; name is both the cache key and what --only matches, and run reports success.
struct Job {
    std::string name;
    std::string output;  // the file that must exist for the job to count as done
    std::function<bool()> run;
};

// Hashes the bytes of the running executable (through Linux's /proc/self/exe) into 16 hex digits,
// so any rebuild that changes the binary invalidates every cache entry.
std::string ProgramHash() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(s.str())));
    return hash;
}

// Reads whitespace-separated name and hash pairs; a missing file gives an empty map, and a
// repeated name keeps its last hash.
std::map<std::string, std::string> ReadCache(const fs::path& file) {
    std::map<std::string, std::string> cache;
    std::ifstream in(file);
    std::string name, hash;
    while (in >> name >> hash)
        cache[name] = hash;
    return cache;
}

// An effect as it is written: the recipe's sound, its silent tail cut, brought to its loudness, with
// clean ends.
Mono FinishedEffect(const Effect& effect) {
    // Seeding by name makes each effect render identically on every run and in any job order,
    // which lets the picture sheet re-render them.
    Rng rng(effect.name);
    Mono m = effect.make(rng);
    // The threshold is 0.2% of the peak; the 1e-6 floor keeps it positive, so an all-silent render
    // trims down to the 0.05 s minimum.
    TrimTail(m, 0.002f * std::max(1e-6f, Peak(m)), 0.05);
    if (m.size() > Frames(effect.maxSeconds)) {
        m.resize(Frames(effect.maxSeconds));
        // Cut sounds fade out over 30% of the limit, at most 0.25 s: a 0.5 s limit fades over 0.15
        // s.
        FadeEnds(m, 0.0, std::min(0.25, effect.maxSeconds * 0.3));
    }
    Normalize(m, effect.loudnessDb, 0.85f);
    // The final fades run last so the written sound starts and ends at zero.
    FadeEnds(m, 0.001, 0.01);
    return m;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: ostvarren-soundgen --out <data root> [--pictures <folder>] [--force] [--only <text>] "
        "[--jobs <n>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, pictures, only;
    bool force = false;
    // hardware_concurrency may answer 0, and --jobs with a non-number or a value below 1 becomes
    // 1.
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--pictures" && i + 1 < argc)
            pictures = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--jobs" && i + 1 < argc)
            workers = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--force")
            force = true;
        else
            return Usage();
    }
    if (out.empty())
        return Usage();
    const auto start = std::chrono::steady_clock::now();
    const fs::path soundFolder = fs::path(out) / "vard/data/sound";
    const fs::path musicFolder = fs::path(out) / "vard/data/music";

    std::vector<Job> jobs;
    // The long ones first, so that the cores stay busy to the end.
    for (const Song& song : Songs()) {
        const std::string file = (musicFolder / (song.name + ".ogg")).string();
        // Captures by value so the lambda owns copies of song, file and pictures; a failed picture
        // also fails the job, so it is retried next run.
        jobs.push_back({"music/" + song.name, file, [=] {
                            const Stereo audio = RenderSong(song.name);
                            bool ok = WriteOgg(file, audio, kMusicQuality);
                            if (!pictures.empty())
                                ok &= WriteTrackPicture(pictures + "/music_" + song.name + ".png", audio,
                                                        song.name + ".ogg - " + song.mood,
                                                        SongSections(song.name));
                            return ok;
                        }});
    }
    for (const Effect& effect : Effects()) {
        const std::string file = (soundFolder / (effect.name + ".ogg")).string();
        jobs.push_back({"sound/" + effect.name, file, [&effect, file] {
                            fs::create_directories(fs::path(file).parent_path());
                            return WriteOgg(file, FinishedEffect(effect), kEffectQuality);
                        }});
    }
    if (!pictures.empty()) {
        const std::string file = pictures + "/sound_effects.png";
        jobs.push_back({"picture/effects", file, [file] {
                            // All sounds are built before taking pointers, so growing `sounds`
                            // cannot invalidate the pointers stored in `named`.
                            std::vector<Mono> sounds;
                            for (const Effect& e : Effects())
                                sounds.push_back(FinishedEffect(e));
                            std::vector<NamedSound> named;
                            for (size_t i = 0; i < sounds.size(); ++i)
                                named.push_back({Effects()[i].name, &sounds[i]});
                            return WriteEffectSheet(file, named);
                        }});
    }

    std::error_code ec;
    fs::create_directories(soundFolder, ec);
    fs::create_directories(musicFolder, ec);
    if (!pictures.empty())
        fs::create_directories(pictures, ec);
    const fs::path cacheFile = fs::path(out) / ".sound-cache";
    std::map<std::string, std::string> cache =
        force ? std::map<std::string, std::string>{} : ReadCache(cacheFile);
    const std::string program = ProgramHash();

    std::vector<const Job*> todo;
    int skipped = 0;
    for (const Job& job : jobs) {
        if (!only.empty() && job.name.find(only) == std::string::npos)
            continue;
        // A job is skipped only if its cached hash matches this executable and its output exists.
        // Looking up an unknown name inserts an empty hash, which the write below drops.
        if (cache[job.name] == program && fs::exists(job.output)) {
            ++skipped;
            continue;
        }
        todo.push_back(&job);
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    int made = 0, failed = 0;
    auto work = [&] {
        // Each worker claims the next index atomically, so every job runs exactly once; the job
        // itself runs outside the lock, which guards only the cache and counters.
        for (size_t i = next++; i < todo.size(); i = next++) {
            const bool ok = todo[i]->run();
            std::lock_guard<std::mutex> guard(lock);
            if (ok) {
                cache[todo[i]->name] = program;
                ++made;
            } else {
                std::fprintf(stderr, "ostvarren-soundgen: %s failed\n", todo[i]->name.c_str());
                // Erasing the entry makes a failed job run again next time.
                cache.erase(todo[i]->name);
                ++failed;
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts min(workers, jobs) - 1 extra threads because the calling thread works too: 8 workers
    // and 3 jobs give 2 extra threads.
    for (unsigned i = 1; i < std::min<size_t>(workers, todo.size()); ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();

    // The whole cache is rewritten, keeping entries read earlier for jobs that --only left out,
    // unless --force emptied it.
    std::ofstream c(cacheFile, std::ios::trunc);
    for (const auto& [name, hash] : cache)
        if (!hash.empty())
            c << name << " " << hash << "\n";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ostvarren-soundgen: %d made, %d unchanged, %d failed in %.1f s\n", made, skipped, failed,
                seconds);
    return failed ? 1 : 0;
}
