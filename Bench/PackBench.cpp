// Reading every file of a data folder from its pack through the file manager, against plain reads of the
// same files loose on disk. Both run with warm caches in one process; the pack should reach at least 0.9 of
// the loose throughput.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/PackBuilder.h"

namespace {

namespace fs = std::filesystem;

// The generated files, listed twice in the same order: as narrow relative paths for open() and as
// wide strings for the file manager. totalBytes is what every full pass must return.
struct Fixture {
    fs::path root;
    std::vector<std::string> loosePaths;  // "vard/..." for plain reads
    std::vector<base::WString> paths;     // the same for the file manager
    uint64_t totalBytes = 0;
};
Fixture gFixture;

// Sums over every timed pass of one kind, across both registrations of its benchmark; main turns
// them into throughputs once all runs are over.
struct Measure {
    double wallSeconds = 0;
    double cpuSeconds = 0;  // this thread's user and system time: steadier on a shared machine
    uint64_t bytes = 0;
};
Measure gPack;
Measure gLoose;

// About 100 MB: many small files (sheets, strings, layouts), some medium ones (images, sounds) and a few
// large ones (music, atlases), spread over nested folders.
void CreateData() {
    // mkdtemp replaces the XXXXXX in place with a unique name and creates that folder; without it
    // nothing can be written, so the run aborts.
    char pattern[] = "/tmp/tw-packbench-XXXXXX";
    if (!::mkdtemp(pattern))
        std::abort();
    gFixture.root = pattern;
    // A fixed seed gives the same file sizes and contents on every run.
    std::mt19937 random(12345);
    struct Band {
        int count;
        uint32_t minSize;
        uint32_t maxSize;
    };
    // Three bands of file count and size range in bytes: 2000 files of 200 B to 16 KiB, 300 of 64
    // to 512 KiB, and 8 of 3 to 6 MiB (3 << 20 is 3 MiB).
    const Band bands[] = {{2000, 200, 16 * 1024}, {300, 64 * 1024, 512 * 1024}, {8, 3 << 20, 6 << 20}};
    std::vector<char> bytes;
    int n = 0;
    for (const Band& band : bands) {
        std::uniform_int_distribution<uint32_t> size(band.minSize, band.maxSize);
        for (int i = 0; i < band.count; ++i, ++n) {
            // n counts across all bands, so names never repeat; file 23 lands in
            // folder6/sub3/file23.bin.
            std::string name = "folder" + std::to_string(n % 17) + "/sub" + std::to_string(n % 5) + "/file" +
                               std::to_string(n) + ".bin";
            bytes.resize(size(random));
            for (char& c : bytes)
                c = static_cast<char>(random());
            fs::path path = gFixture.root / "vard" / name;
            fs::create_directories(path.parent_path());
            // The stream is a temporary, so it is flushed and closed at the end of the statement,
            // before the pack is built from these files.
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            gFixture.loosePaths.push_back("vard/" + name);
            gFixture.paths.push_back(base::FromUtf8("vard/" + name));
            gFixture.totalBytes += bytes.size();
        }
    }
    auto& manager = file::FileManager::Instance();
    if (manager.SetDataRoot(base::FromUtf8(gFixture.root.string())) != TW_OK)
        std::abort();
    base::WString error;
    // The pack is built from the vard/ folder under the data root just set, then registered for
    // that folder.
    if (file::BuildPack(u"vard/", u"data.dat", &error) != TW_OK) {
        std::fprintf(stderr, "cannot build the pack: %s\n", base::ToUtf8(error).c_str());
        std::abort();
    }
    manager.RegisterPack(u"vard/", u"data.dat");
}

uint64_t ReadAllFromPack() {
    auto& manager = file::FileManager::Instance();
    uint64_t total = 0;
    for (const base::WString& path : gFixture.paths) {
        // A path the manager cannot open aborts the run rather than counting as zero bytes.
        auto stream = manager.OpenStream(path);
        if (!stream)
            std::abort();
        std::vector<uint8_t> bytes = base::ReadAll(*stream);
        benchmark::DoNotOptimize(bytes.data());
        total += bytes.size();
    }
    return total;
}

uint64_t ReadAllLoose() {
    uint64_t total = 0;
    for (const std::string& path : gFixture.loosePaths) {
        // These paths are relative, so they resolve against the process's current directory.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            std::abort();
        struct stat st;
        ::fstat(fd, &st);
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
        size_t done = 0;
        // read may return fewer bytes than asked, so it loops until the file's size is reached. A
        // return of 0 at end of file or -1 on error stops the loop, and total then falls short,
        // which Run reports.
        while (done < bytes.size()) {
            ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
        total += done;
    }
    return total;
}

double ThreadCpuSeconds() {
    timespec t;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds plus nanoseconds: 2 s and 500,000,000 ns give 2.5.
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void Run(benchmark::State& state, uint64_t (*read)(), Measure& measure) {
    // This pass is untimed and is not added to measure.
    read();  // warm the page cache and the pack's directory
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = ThreadCpuSeconds();
        uint64_t bytes = read();
        measure.cpuSeconds += ThreadCpuSeconds() - cpuStart;
        measure.wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measure.bytes += bytes;
        // Any pass whose byte count differs from the fixture's total marks the benchmark as
        // failed.
        if (bytes != gFixture.totalBytes)
            state.SkipWithError("short read");
    }
    // Lets the library print throughput from the iteration count times the fixture size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gFixture.totalBytes));
    state.counters["files"] = static_cast<double>(gFixture.paths.size());
}

void BM_ReadFromPack(benchmark::State& state) {
    Run(state, ReadAllFromPack, gPack);
}
void BM_ReadLoose(benchmark::State& state) {
    Run(state, ReadAllLoose, gLoose);
}

// Interleaved so that both see the same machine conditions.
BENCHMARK(BM_ReadLoose)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadFromPack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadLoose)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadFromPack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CreateData();
    std::printf("data: %zu files, %.1f MB\n", gFixture.paths.size(), gFixture.totalBytes / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both kinds must have run, or there is no ratio to print.
    if (gPack.bytes > 0 && gLoose.bytes > 0) {
        double packWall = gPack.bytes / gPack.wallSeconds, looseWall = gLoose.bytes / gLoose.wallSeconds;
        double packCpu = gPack.bytes / gPack.cpuSeconds, looseCpu = gLoose.bytes / gLoose.cpuSeconds;
        std::printf("wall time: pack %.0f MB/s, loose %.0f MB/s, pack/loose = %.3f\n", packWall / 1e6,
                    looseWall / 1e6, packWall / looseWall);
        std::printf("cpu time:  pack %.0f MB/s, loose %.0f MB/s, pack/loose = %.3f\n", packCpu / 1e6,
                    looseCpu / 1e6, packCpu / looseCpu);
        // The lower of the wall-time and CPU-time ratios decides, so both must reach 0.9. For
        // example, pack at 900 MB/s against loose at 1000 MB/s gives 0.9 on wall time, which
        // passes only if the CPU ratio is also at least 0.9.
        double ratio = std::min(packWall / looseWall, packCpu / looseCpu);
        std::printf("pack/loose %.3f (target >= 0.9): %s\n", ratio, ratio >= 0.9 ? "OK" : "BELOW");
    }
    std::error_code ignored;
    // Leaves the generated tree before deleting it, in case the current directory lies inside it;
    // errors are ignored here.
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(gFixture.root, ignored);
    return 0;
}
