// A frame of 5,000 live particles and 2,000 glyphs of text: the CPU cost of updating the effect and of
// recording both into the command buffer (null device), per frame. Peer: copying the same number of
// quads' vertices with no logic, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Render/Texture.h"
#include "Tarnwell/Core/Render/VertexType.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Tarnwell/Particles/ParticlesLayer.h"

namespace {

constexpr int kParticles = 5000;
constexpr int kGlyphs = 2000;

// Built once through TheScene and shared by all benchmarks below, so particle updates in one carry
// into the frames recorded by the next. render is declared first, so it is built before and
// destroyed after the textures, emitter and font made with it. The layer keeps a raw pointer to
// the emitter, which is declared before it and so outlives it.
struct Scene {
    Scene() {
        render::RenderInitParam p;
        p.width = 1024;
        p.height = 768;
        // A null device, so recording costs CPU only and no window is needed.
        render.InitRender(nullptr, p);
        auto& system = render::ParticleSystem::Instance();
        // One looping emitter whose burst and maximum both equal kParticles.
        const std::string file =
            "ptc 1\natlas a.png\nemitter bench\n loop 1\n duration 1\n shape rect 800 600\n particle\n"
            "  burst 5000\n max 5000\n  life 1000 1000\n  speed 5 20\n  spin -90 90\n  size 4 12\n "
            "end\nend\n";
        std::vector<std::string> atlases;
        system.LoadParticleData(file.data(), file.size(), "bench", atlases);
        // Atlas slot 0 gets a blank 256 x 256 image made on the null device.
        system.SetAtlas(0, MakeImage());
        emitter = system.CreateEmitter("bench");
        emitter->SetLoopMode(1);
        emitter->SetPlayState(1);
        emitter->Update(0.016);
        layer.SetEmitter(emitter.get());

        std::string xml =
            "<font><info face=\"b\" size=\"20\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
            "stretchH=\"100\" "
            "smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/><common "
            "lineHeight=\"20\" "
            "base=\"16\" scaleW=\"256\" scaleH=\"256\" pages=\"1\" packed=\"0\" alphaChnl=\"0\" "
            "redChnl=\"4\" "
            "greenChnl=\"4\" blueChnl=\"4\"/><pages><page id=\"0\" file=\"p.png\"/></pages><chars>";
        // Printable characters 32 to 126 on a 16-column grid of 16-pixel cells: 'A' (65) sits at x
        // = 16, y = 64. Every glyph is 12 x 16 and advances 11.
        for (int c = 32; c < 127; ++c)
            xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string(c % 16 * 16) + "\" y=\"" +
                   std::to_string(c / 16 * 16) +
                   "\" width=\"12\" height=\"16\" xoffset=\"0\" yoffset=\"0\" xadvance=\"11\" page=\"0\" "
                   "chnl=\"15\"/>";
        // The one kerning pair is 'A' then 'V', which the sample text contains in "AVow", so
        // kerning is exercised.
        xml += "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/></kernings></font>";
        // Every page file the font names is given a new image from MakeImage.
        font = std::make_unique<render::BMFont>([this](const base::WString&) { return MakeImage(); });
        // The font is the bench's own text: if it does not load, there is nothing to measure.
        if (font->LoadFromMemory(xml.data(), xml.size(), u"", u"bench") != TW_OK)
            throw std::runtime_error("the bench font does not load");
        const std::u16string words = u"Towers AVow the path, waves gather in the fog. ";
        // Characters up to the 2,000th that draws a glyph (spaces draw none).
        for (size_t i = 0; Glyphs() < kGlyphs; ++i)
            text += words[i % words.size()];
    }
    int Glyphs() const {
        return static_cast<int>(
            std::count_if(text.begin(), text.end(), [](char16_t c) { return c != u' '; }));
    }
    std::unique_ptr<render::Image> MakeImage() {
        std::unique_ptr<render::Texture> t;
        render.CreateTexture(t);
        t->CreateDynamic(256, 256);
        // The Image shares ownership of its texture through owner, so the texture lives as long as
        // the image.
        std::shared_ptr<render::Texture> owner(std::move(t));
        return std::make_unique<render::Image>(owner, owner.get(), 256, 256);
    }
    void Record() {
        render.BeginFrame();
        {
            render::Graphics g(render);
            layer.DrawTree(g);
            g.SetFont(font.get());
            // The wrap width and alignment are set on the returned handle while Graphics is still
            // alive, before its scope closes.
            auto r = g.DrawText(text);
            r->settings.wrapWidth = 900;
            r->settings.alignment = 3;
        }
        render.EndFrame();
        // Rewinding after each frame makes the next Record write from the start of the same
        // buffer.
        render.Commands().Rewind();
    }

    render::RenderNull render;
    std::unique_ptr<render::Emitter> emitter;
    layer::ParticlesLayer layer;
    std::unique_ptr<render::BMFont> font;
    std::u16string text;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_UpdateParticles(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.emitter->Update(1.0 / 60);
    // Reports how many particles were live after the last update.
    state.counters["particles"] = static_cast<double>(s.emitter->Handle().ParticleCount());
}
BENCHMARK(BM_UpdateParticles)->Unit(benchmark::kMicrosecond);

void BM_RecordFrame(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.Record();
    state.counters["particles"] = static_cast<double>(s.emitter->Handle().ParticleCount());
    state.counters["glyphs"] = s.Glyphs();
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndRecordFrame(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.emitter->Update(1.0 / 60);
        s.Record();
    }
    state.counters["particles"] = static_cast<double>(s.emitter->Handle().ParticleCount());
    state.counters["glyphs"] = s.Glyphs();
}
BENCHMARK(BM_UpdateAndRecordFrame)->Unit(benchmark::kMicrosecond);

// Peer: writing the vertices of the same 7,000 quads with no layout, simulation or state logic.
void BM_PeerCopyQuads(benchmark::State& state) {
    // Four vertices per quad for 5000 + 2000 quads gives 28,000 vertices copied per iteration;
    // DoNotOptimize keeps the copy from being dropped.
    std::vector<render::SVertex2D> src(4 * (kParticles + kGlyphs)), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(render::SVertex2D));
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_PeerCopyQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
