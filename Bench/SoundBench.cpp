// Loading every sample of the built sounds sheet the way the game does at start, through the mixer (dummy
// driver), against decoding the same files alone, measured in the same run. The whole sheet should load in
// at most 150 ms of processor time. The data root is the build's bin folder beside this program's folder,
// or the first argument after the benchmark's own options.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Shell/Sdl/AudioDeviceSdl.h"
#include "Vard/Shell/Sound.h"
#include "Vard/Shell/SoundFile.h"
#include "Vard/Shell/SoundSystem.h"
#include "Vard/Shell/SoundTags.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTargetMilliseconds = 150.0;

struct Measure {
    double processorSeconds = 0;
    long runs = 0;
    double Milliseconds() const { return runs ? 1000.0 * processorSeconds / runs : 0.0; }
};
Measure gSheet;
Measure gDecode;
std::vector<std::vector<uint8_t>> gFiles;  // the sheet's sample files, read once

double ProcessorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void BM_LoadSheetThroughMixer(benchmark::State& state) {
    SoundTags& tags = SoundTags::Instance();
    for (auto _ : state) {
        const double start = ProcessorSeconds();
        tags.LoadSoundTags(SoundTags::kSheetPath);
        gSheet.processorSeconds += ProcessorSeconds() - start;
        ++gSheet.runs;
    }
    state.counters["entries"] = static_cast<double>(tags.Entries().size());
}

void BM_DecodeSheetFilesOnly(benchmark::State& state) {
    for (auto _ : state) {
        const double start = ProcessorSeconds();
        for (const std::vector<uint8_t>& bytes : gFiles) {
            DecodedSound sound;
            if (!DecodeSound(bytes.data(), bytes.size(), sound))
                state.SkipWithError("a sample does not decode");
            benchmark::DoNotOptimize(sound);
        }
        gDecode.processorSeconds += ProcessorSeconds() - start;
        ++gDecode.runs;
    }
}

// Interleaved so that both see the same machine conditions.
BENCHMARK(BM_DecodeSheetFilesOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadSheetThroughMixer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeSheetFilesOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadSheetThroughMixer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The files the sheet names, read through the file manager as the game reads them.
bool ReadSheetFiles() {
    std::set<base::WString> names;
    for (const SoundSheetRow& row : ParseSoundSheet(file::ReadTextFile(SoundTags::kSheetPath)))
        if (!row.file.empty())
            names.insert(row.file);
    for (const base::WString& name : names) {
        base::WString path;
        std::vector<uint8_t> bytes;
        if (!ResourceSound::ReadSoundFile(base::WString(SoundTags::kSoundFolder) + name, path, bytes)) {
            std::fprintf(stderr, "%s: no such sound file\n", base::ToUtf8(name).c_str());
            return false;
        }
        gFiles.push_back(std::move(bytes));
    }
    return !gFiles.empty();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path root =
        argc > 1 ? fs::path(argv[1]) : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(root.string())) != TW_OK ||
        !ReadSheetFiles()) {
        std::fprintf(stderr, "no built sounds under %s (build the release preset first)\n", root.c_str());
        return 1;
    }
    base::SetSingletoneInstance(new SoundSystem(OpenSdlAudioDevice()));
    std::printf("sounds sheet: %zu sample files\n", gFiles.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSheet.runs > 0 && gDecode.runs > 0) {
        const double sheet = gSheet.Milliseconds(), decode = gDecode.Milliseconds();
        std::printf(
            "processor time per load: whole sheet %.1f ms, decoding alone %.1f ms, sheet/decode = %.2f\n",
            sheet, decode, sheet / decode);
        std::printf("whole sheet %.1f ms (target <= %.0f ms): %s\n", sheet, kTargetMilliseconds,
                    sheet <= kTargetMilliseconds ? "OK" : "ABOVE");
    }
    base::singletones::DestroyAll();
    return 0;
}
