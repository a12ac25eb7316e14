// The stress battle of BattleBench (480 enemies, 40 towers of the four families, their shots, trails and
// impacts) drawn at 1366 x 768 through the GL device with the game's own pictures: CPU time per frame for the
// battle's update, recording the battlefield and replaying it on the device, and the device's draw calls per
// frame. Targets: at most 4 ms per frame and at most 60 draws. Peer: the battle's frame step alone, measured
// in the same run (counter "x_step" is the whole frame's time over the step's).
// Needs a display: run it under xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Tarnwell/Core/Base/Random.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Vard/Battle/BattleSetup.h"
#include "Vard/Screens/Field/BattleView.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Shell/TMobShader.h"

namespace {

// The window, the GL device and the host's view rectangle all use this size.
constexpr int kWidth = 1366, kHeight = 768;

// The data folder is bin beside the folder of the running binary, found through the Linux link
// /proc/self/exe, so the lookup does not depend on the current directory.
std::string DataRoot() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / ".." / "bin").string();
}

// BattleBench's field: a long road over the whole screen, 40 spots in four rows, 480 enemies of one row.
std::string StressLevel() {
    std::string xml = R"(<map><budget>100000</budget><li>./vard/data/levels/level_01_01</li><points>
        <p id="0" x="-30" y="100"><spawn>1</spawn></p><p id="1" x="1000" y="250"/><p id="2" x="30" y="400"/>
        <p id="3" x="1000" y="550"/><p id="4" x="1054" y="700"><goal>1</goal></p></points><links>
        <l sid="0" eid="1" anchor_x="500" anchor_y="100"/><l sid="1" eid="2" anchor_x="500" anchor_y="330"/>
        <l sid="2" eid="3" anchor_x="500" anchor_y="480"/><l sid="3" eid="4" anchor_x="1000" anchor_y="700"/>
        </links><spots>)";
    // Four rows of ten spots: spot i sits at x = 60 + (i % 10) * 100 and y = 170 + (i / 10) * 150,
    // so spot 23 is at (360, 470). The spot index is what Build takes later.
    for (int i = 0; i < 40; ++i) {
        xml += "<spot x=\"" + std::to_string(60 + (i % 10) * 100) + "\" y=\"" +
               std::to_string(170 + (i / 10) * 150) +
               "\"><p name=\"radius_mult\" value=\"1\"/><p name=\"damage_mult\" value=\"1\"/>"
               "<p name=\"income_mult\" value=\"1\"/></spot>";
    }
    xml += R"(</spots><waves><wave timeout="0" spawn="0">)";
    const char* lanes[] = {"-65", "0", "-130", "32", "-162"};
    // Enemy i starts at x = i * 4, with its y taken in turn from the five lanes, so the 480
    // enemies fill x from 0 to 1916 in staggered rows.
    for (int i = 0; i < 480; ++i)
        xml += "<u id=\"1\" upgrade=\"1\" x=\"" + std::to_string(i * 4) + "\" y=\"" + lanes[i % 5] + "\"/>";
    return xml + "</wave></waves></map>";
}

// The GL device counting its draws.
class CountingRender : public render::RenderGL {
public:
    // Every draw the device issues, indexed or not, adds one to draws before the GL call runs;
    // only the caller ever resets it.
    TWResultEnum DrawPrimitive(int type, int start, int count) override {
        ++draws;
        return RenderGL::DrawPrimitive(type, start, count);
    }
    TWResultEnum DrawIndexedPrimitive(int type, int base, int startIndex, int count, int minIndex,
                                      int vertexCount) override {
        ++draws;
        return RenderGL::DrawIndexedPrimitive(type, base, startIndex, count, minIndex, vertexCount);
    }
    int draws = 0;
};

// Gives the battle view the device, the virtual screen and the enemy shader; Scene fills render
// and shader once the device and the shader exist.
class Host : public GameHost {
public:
    render::Render* Renderer() const override { return render; }
    framework::VirtualRect ViewRect() const override { return {-171, 0, kWidth, kHeight}; }
    TMobShader* MobShader() const override { return shader.Get(); }
    render::Render* render = nullptr;
    resource::ResourceHandle<TMobShader> shader;
};

// What the battle asks the world to show goes to the view.
class ToView : public BattleEvents {
public:
    // Forwards each battle event to the view unchanged. It keeps a reference, so the view has to
    // outlive any use of this object by the map.
    explicit ToView(BattleView& view) : mView(view) {}
    int PlayEffect(const base::WString& name, float x, float y, const EffectParams& params) override {
        return mView.PlayEffect(name, x, y, params);
    }
    void MoveEffect(int handle, float x, float y) override { mView.MoveEffect(handle, x, y); }
    void StretchEffect(int handle, float x0, float y0, float x1, float y1) override {
        mView.StretchEffect(handle, x0, y0, x1, y1);
    }
    void StopEffect(int handle) override { mView.StopEffect(handle); }
    void ShowPicture(const base::WString& name, float x, float y, EnemyHandle follow) override {
        mView.ShowPicture(name, x, y, follow);
    }
    void FloatingText(int kind, const base::WString& text, float x, float y) override {
        mView.FloatingText(kind, text, x, y);
    }

private:
    BattleView& mView;
};

struct Scene {
    SDL_Window* window = nullptr;
    std::unique_ptr<CountingRender> render;
    Host host;
    std::unique_ptr<BattleSetup> setup;
    VardResources sets;
    std::unique_ptr<BattleView> view;
    std::unique_ptr<ToView> events;
    std::string error;

    // Each failing stage stores a message in error and returns, leaving the remaining members
    // empty; both benchmarks check error before touching them.
    Scene() {
        if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(DataRoot())) != TW_OK) {
            error = "no data root next to the benchmark";
            return;
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return;
        }
        // A 3.3 core-profile context is asked for before the window and the device are made, since
        // SDL reads these attributes when a GL context is created.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("battle draw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        render = std::make_unique<CountingRender>();
        render::RenderInitParam p;
        p.width = kWidth;
        p.height = kHeight;
        // The virtual screen's x from -171 to 1195, as the game fits 1366 x 768.
        p.screenTranslateX = 171.0f;
        if (!window || render->InitRender(window, p) != TW_OK) {
            error = "no GL renderer";
            return;
        }
        host.render = render.get();
        if (render::LoadShader(*render, TMobShader::kFolder, host.shader) != TW_OK) {
            error = "no enemy shader";
            return;
        }
        render::ParticleSystem::Instance().SetFolder("vard/fx/");
        render::ParticleSystem::Instance().LoadParticleFile("fx2.ptc", *render);
        setup = std::make_unique<BattleSetup>(VardGameTables::DataFileReader());
        VardMap& map = setup->Map();
        map.ChooseLevel(1, 5);  // every tower row is open
        sets.Load();
        map.SetResources(&sets);
        map.Rules().reloadTables(map);
        // The grunts stand every hit: the field stays full.
        for (auto& row : map.EditDefinitions().Rows())
            if (row.id == 1)
                row.health = 1e9f;
        sets.Attach(map.EditDefinitions());
        view = std::make_unique<BattleView>(&host);
        view->Load(sets);
        events = std::make_unique<ToView>(*view);
        map.SetEvents(events.get());
        // Puts the global random counter at a fixed start before the level loads, so the stress
        // field develops the same way on every run.
        base::RandomFloat(1u);
        map.LoadLevel(StressLevel());
        map.PrepareSamples(nullptr);
        const int families[] = {10000, 20000, 30000, 40000};
        // Tower i goes on spot i and the family cycles with i % 4, so each of the four families
        // gets ten towers; spot 6 gets families[2].
        for (int i = 0; i < 40; ++i)
            map.Build(families[i % 4], i);
        view->LevelLoaded(map);
        // Runs up to 2700 frames (45 game seconds at 60 per second) and stops as soon as all 480
        // enemies are live. It goes through Frame, so the drawing path is also warmed up before
        // any timing.
        for (int i = 0; i < 60 * 45 && map.Enemies().size() < 480; ++i)
            Frame();
    }
    // Teardown runs in reverse of creation: the view, the battle, the shader and the particle
    // atlases go while the GL device still exists, then the device, then the window it was made
    // on.
    ~Scene() {
        view.reset();
        setup.reset();
        host.shader.Reset();
        render::ParticleSystem::Instance().ReleaseAtlases();
        render.reset();
        if (window)
            SDL_DestroyWindow(window);
    }
    // One fixed 1/60 s tick of the battle and then of its view; BM_StressStep times this part
    // alone.
    void Step() {
        VardMap& map = setup->Map();
        map.FrameStep(1.0f / 60.0f);
        view->Update(map, 1.0f / 60.0f, 1.0f / 60.0f);
    }
    // Graphics lives in an inner scope, so it is gone before EndFrame closes the recording. draws
    // is zeroed after EndFrame and before Replay, so after each Frame it holds only the draw calls
    // of that frame's replay.
    void Frame() {
        Step();
        render->BeginFrame();
        {
            render::Graphics g(*render);
            g.Clear(render::kClearTarget, math::Point4{0, 0, 0, 1});
            view->DrawUnderHud(g, setup->Map());
            view->DrawOverHud(g, setup->Map());
        }
        render->EndFrame();
        render->draws = 0;
        render->Replay();
    }
};

// A function-local static, built on first use and shared by both benchmarks: the steps of
// BM_StressStep advance the same battle that BM_StressFrameDrawn then draws.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Microseconds per step, written by BM_StressStep and read by BM_StressFrameDrawn, which is
// registered after it. It stays 0 if the step benchmark was skipped or filtered out, and then
// x_step is not reported.
double gStepMicros = 0;

void BM_StressStep(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    // The loop is also timed by hand so that its per-step time can be handed on; std::max(1L, n)
    // keeps the division defined when the loop runs zero times.
    const auto start = std::chrono::steady_clock::now();
    long n = 0;
    for (auto _ : state) {
        s.Step();
        ++n;
    }
    gStepMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        std::max(1L, n);
    state.counters["enemies"] = static_cast<double>(s.setup->Map().Enemies().size());
}
BENCHMARK(BM_StressStep)->Unit(benchmark::kMicrosecond);

void BM_StressFrameDrawn(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    long n = 0;
    for (auto _ : state) {
        s.Frame();
        ++n;
    }
    const double frameMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        std::max(1L, n);
    const VardMap& map = s.setup->Map();
    // This is the last frame's replay only, since Frame resets the count each time; it is not a
    // sum over the iterations.
    state.counters["draws"] = s.render->draws;
    state.counters["enemies"] = static_cast<double>(map.Enemies().size());
    state.counters["towers"] = static_cast<double>(map.Towers().size());
    state.counters["bullets"] = static_cast<double>(map.Bullets().size());
    state.counters["effects"] = static_cast<double>(s.view->EffectCount());
    state.counters["pictures"] = static_cast<double>(s.view->SortedList().size());
    state.counters["textures"] = s.view->Sprites().TextureCount();
    // The whole frame over the step alone: 3000 µs per frame against 600 µs per step gives x_step
    // = 5.
    if (gStepMicros > 0)
        state.counters["x_step"] = frameMicros / gStepMicros;
}
BENCHMARK(BM_StressFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
