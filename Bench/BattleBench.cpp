// The battle's frame step under stress, and the speed of whole headless runs of the default campaign.
//
// BM_StressFrame: one frame step of a field with more than 400 live enemies, 40 towers, their bullets and
// the enemies' poison; the target is at most 1 ms per step. BM_Campaign: every normal level played by the
// bot; its counter "x_real_time" is game seconds per wall-clock second (the peer is real time; the target
// is 500 or more).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Tarnwell/Core/Base/Random.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Battle/VardSim.h"

namespace {

std::string StressLevel() {
    std::string xml = R"(<map><budget>100000</budget><li>./vard/data/levels/stress</li><points>
        <p id="0" x="-30" y="100"><spawn>1</spawn></p><p id="1" x="1000" y="250"/><p id="2" x="30" y="400"/>
        <p id="3" x="1000" y="550"/><p id="4" x="1054" y="700"><goal>1</goal></p></points><links>
        <l sid="0" eid="1" anchor_x="500" anchor_y="100"/><l sid="1" eid="2" anchor_x="500" anchor_y="330"/>
        <l sid="2" eid="3" anchor_x="500" anchor_y="480"/><l sid="3" eid="4" anchor_x="1000" anchor_y="700"/>
        </links><spots>)";
    for (int i = 0; i < 40; ++i) {
        xml += "<spot x=\"" + std::to_string(60 + (i % 10) * 100) + "\" y=\"" +
               std::to_string(170 + (i / 10) * 150) +
               "\"><p name=\"radius_mult\" value=\"1\"/><p name=\"damage_mult\" value=\"1\"/></spot>";
    }
    xml += R"(</spots><waves><wave timeout="0" spawn="0">)";
    const char* lanes[] = {"-65", "0", "-130", "32", "-162"};
    for (int i = 0; i < 480; ++i) {
        xml += "<u id=\"1\" upgrade=\"1\" x=\"" + std::to_string(i * 4) + "\" y=\"" + lanes[i % 5] + "\"/>";
    }
    return xml + "</wave></waves></map>";
}

void BM_StressFrame(benchmark::State& state) {
    VardMap map;
    VardUnitDef grunt;
    grunt.id = 1;
    grunt.health = 1e9f;
    grunt.speed = 12;
    grunt.cost = 1;
    grunt.strength = 1;
    map.AddDefinition(grunt);
    const int families[] = {10000, 20000, 30000, 40000};
    for (int f : families) {
        VardUnitDef t;
        t.id = f;
        t.type = 1;
        t.strength = 5;
        t.cooldown = 0.3f;
        t.r = 400;
        t.cost = 10;
        t.speed = 500;
        t.ammoid = f == 30000 ? 2003 : 2101;
        t.dot = f == 10000;
        t.splash = f == 20000;
        t.stun = f == 40000;
        t.air = true;
        map.AddDefinition(t);
    }
    VardUnitDef arrow;
    arrow.id = 2101;
    arrow.r = 40;
    arrow.aimed = true;
    map.AddDefinition(arrow);
    VardUnitDef pot;
    pot.id = 2003;
    pot.r = 100;
    map.AddDefinition(pot);
    map.LoadLevel(StressLevel());
    map.PrepareSamples(nullptr);
    for (int i = 0; i < 40; ++i)
        map.Build(families[i % 4], i);
    // Let every enemy walk onto the field.
    for (int i = 0; i < 60 * 45 && map.Enemies().size() < 480; ++i)
        map.FrameStep(1.0f / 60.0f);
    for (auto _ : state)
        map.FrameStep(1.0f / 60.0f);
    size_t modifiers = 0;
    for (const auto& e : map.Enemies())
        modifiers += e->modifiers.size();
    state.counters["enemies"] = static_cast<double>(map.Enemies().size());
    state.counters["towers"] = static_cast<double>(map.Towers().size());
    state.counters["bullets"] = static_cast<double>(map.Bullets().size());
    state.counters["modifiers"] = static_cast<double>(modifiers + map.MapModifiers().size());
}
BENCHMARK(BM_StressFrame)->Unit(benchmark::kMicrosecond);

std::string DataRoot() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / ".." / "bin").string();
}

void BM_Campaign(benchmark::State& state) {
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(DataRoot())) != TW_OK) {
        state.SkipWithError("no data root next to the benchmark");
        return;
    }
    const VardGameTables::TextReader read = VardGameTables::DataFileReader();
    EpisodeSetup setup;
    setup.Load(read(VardGameTables::kSetupSheet));
    VardResources sprites;
    sprites.Load();
    VardSim sim(read);
    sim.Map().SetResources(&sprites);
    // The battle's random numbers follow one global counter: start it at a fixed place, so that the
    // campaign plays the same whatever ran before it.
    base::RandomFloat(1u);
    double gameSeconds = 0.0;
    int levels = 0;
    for (auto _ : state) {
        for (int e = 0; e < setup.EpisodeCount(); ++e) {
            for (int l = 0; l < setup.LevelCount(e); ++l) {
                gameSeconds += sim.Run(e, l, 1, VardSim::kBot, {}, 1).gameTime;
                ++levels;
            }
        }
    }
    state.counters["levels"] = levels;
    state.counters["game_seconds"] = gameSeconds;
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Campaign)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
