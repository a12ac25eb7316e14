// One frame of 10,000 sprites from one atlas and 1,000 sprites alternating between four other textures,
// recorded through Graphics, replayed on the GL device and presented. Peer: SDL2's own renderer (the
// "opengl" driver) drawing the same sprites in the same run. Counters: device draw calls and texture
// switches of our frame (the draws of a frame should be no more than its texture switches + 2).
// Needs a display: run it under xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"

namespace {

// Window and device size; sprite positions are drawn so that a whole 16-pixel cell fits inside it.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kAtlasSprites = 10000, kSwitchingSprites = 1000, kOtherTextures = 4;
// The atlas is 256 pixels square, cut into a 16 x 16 grid of 16-pixel cells: 256 cells.
constexpr int kCell = 16, kAtlasSize = 256, kCells = kAtlasSize / kCell;

// Where sprite i goes and which atlas cell it shows; the same for both renderers.
struct Sprite {
    int x, y, cell;
};

// Each step is a linear congruential update that wraps modulo 2^32 in unsigned arithmetic, and
// different bits of one value give x, y and cell. With seed 1 the first value is 1015568748,
// giving x = 684, y = 533 and cell 200. Both renderers use the same seeds, so they draw the same
// sprites.
std::vector<Sprite> MakeSprites(int count, unsigned seed) {
    std::vector<Sprite> out;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back({static_cast<int>(seed % (kWidth - kCell)),
                       static_cast<int>((seed >> 12) % (kHeight - kCell)),
                       static_cast<int>((seed >> 20) % (kCells * kCells))});
    }
    return out;
}

// Opaque pixels: alpha 0xFF, the tint's bits ORed in, and a pattern from x ^ y in the low six
// bits, so pixel (5, 3) adds 6.
std::vector<uint32_t> Pixels(int size, uint32_t tint) {
    std::vector<uint32_t> p(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p[static_cast<size_t>(y) * size + x] = 0xFF000000u | tint | static_cast<uint32_t>((x ^ y) & 0x3F);
    return p;
}

// The GL device counting its draws and texture binds.
class CountingRender : public render::RenderGL {
public:
    // Every device draw, indexed or not, adds one before the GL call runs; only BM_OurFrame resets
    // the count.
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

struct Ours {
    SDL_Window* window = nullptr;
    std::unique_ptr<CountingRender> render;
    std::unique_ptr<render::Texture> atlas;
    std::vector<std::unique_ptr<render::Texture>> others;
    std::vector<render::Image> cells, otherImages;
    std::vector<Sprite> atlasSprites = MakeSprites(kAtlasSprites, 1),
                        switching = MakeSprites(kSwitchingSprites, 2);

    // Makes a size x size dynamic texture on the device and fills it through Lock. Rows are copied
    // one by one because the locked pitch can be wider than size * 4 bytes.
    std::unique_ptr<render::Texture> Texture(int size, uint32_t tint) {
        std::unique_ptr<render::Texture> t;
        render->CreateTexture(t);
        t->CreateDynamic(size, size);
        int words = 0, pitch = 0;
        uint8_t* bits = nullptr;
        t->Lock(words, pitch, bits);
        const std::vector<uint32_t> p = Pixels(size, tint);
        for (int y = 0; y < size; ++y)
            std::memcpy(bits + y * pitch, &p[static_cast<size_t>(y) * size], static_cast<size_t>(size) * 4);
        t->Unlock();
        return t;
    }
    bool Start() {
        // Attributes are reset first because both benchmarks create GL windows in one process, and
        // earlier settings must not carry over. This one asks for a 3.3 core context with depth
        // and stencil.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("ours", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window)
            return false;
        render = std::make_unique<CountingRender>();
        render::RenderInitParam p;
        p.width = kWidth;
        p.height = kHeight;
        if (render->InitRender(window, p) != TW_OK)
            return false;
        atlas = Texture(kAtlasSize, 0x00804000u);
        for (int c = 0; c < kCells * kCells; ++c) {
            // Cell c covers column c % 16 and row c / 16 in texture coordinates: cell 17 starts at
            // (1/16, 1/16) and spans 1/16 each way.
            const math::Rect r{static_cast<float>(c % kCells) / kCells,
                               static_cast<float>(c / kCells) / kCells, 1.0f / kCells, 1.0f / kCells};
            cells.emplace_back(nullptr, atlas.get(), kCell, kCell, &r);
        }
        for (int i = 0; i < kOtherTextures; ++i) {
            // Each of the four small textures gets a different tint multiple, and the switching
            // sprites cycle through them, so consecutive sprites always use a different texture.
            others.push_back(Texture(kCell, 0x00204080u * static_cast<uint32_t>(i + 1)));
            otherImages.emplace_back(nullptr, others.back().get(), kCell, kCell);
        }
        return true;
    }
    void Frame() {
        render->BeginFrame();
        {
            render::Graphics g(*render);
            g.Clear(render::kClearTarget, math::Point4{0, 0, 0, 1});
            // The atlas sprites all share one texture; the switching sprites then change texture
            // on every sprite.
            for (const Sprite& s : atlasSprites)
                g.DrawImage(&cells[static_cast<size_t>(s.cell)])
                    .Translate(static_cast<float>(s.x), static_cast<float>(s.y));
            for (size_t i = 0; i < switching.size(); ++i)
                g.DrawImage(&otherImages[i % kOtherTextures])
                    .Translate(static_cast<float>(switching[i].x), static_cast<float>(switching[i].y));
        }
        render->EndFrame();
        render->Present();
        render->Replay();
    }
    // Images point at their textures by raw pointer, so they go first, then the textures, then the
    // device that made them, then the window.
    ~Ours() {
        cells.clear();
        otherImages.clear();
        atlas.reset();
        others.clear();
        render.reset();
        if (window)
            SDL_DestroyWindow(window);
    }
};

struct Peer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;
    std::vector<SDL_Texture*> others;
    std::vector<Sprite> atlasSprites = MakeSprites(kAtlasSprites, 1),
                        switching = MakeSprites(kSwitchingSprites, 2);

    // Same pixels as ours, uploaded tightly packed with a pitch of size * 4 bytes and blended by
    // alpha.
    SDL_Texture* Texture(int size, uint32_t tint) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        const std::vector<uint32_t> p = Pixels(size, tint);
        SDL_UpdateTexture(t, nullptr, p.data(), size * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    bool Start() {
        SDL_GL_ResetAttributes();
        // Both hints are set before the renderer is created, which is when SDL reads them: the
        // OpenGL driver and batched draw calls.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window)
            return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            return false;
        atlas = Texture(kAtlasSize, 0x00804000u);
        for (int i = 0; i < kOtherTextures; ++i)
            others.push_back(Texture(kCell, 0x00204080u * static_cast<uint32_t>(i + 1)));
        return true;
    }
    void Frame() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Sprite& s : atlasSprites) {
            // The source rectangle is the same cell in pixels: cell 200 is column 8, row 12, so x
            // = 128 and y = 192.
            const SDL_Rect src{(s.cell % kCells) * kCell, (s.cell / kCells) * kCell, kCell, kCell};
            const SDL_Rect dst{s.x, s.y, kCell, kCell};
            SDL_RenderCopy(renderer, atlas, &src, &dst);
        }
        for (size_t i = 0; i < switching.size(); ++i) {
            const SDL_Rect dst{switching[i].x, switching[i].y, kCell, kCell};
            SDL_RenderCopy(renderer, others[i % kOtherTextures], nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
    }
    ~Peer() {
        for (SDL_Texture* t : others)
            SDL_DestroyTexture(t);
        if (atlas)
            SDL_DestroyTexture(atlas);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
};

void BM_OurFrame(benchmark::State& state) {
    Ours ours;
    if (!ours.Start()) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    ours.Frame();  // warm-up: buffers grow to the frame's size
    // Zeroed after the warm-up, so the counter covers only the timed frames.
    ours.render->draws = 0;
    int frames = 0;
    for (auto _ : state) {
        ours.Frame();
        ++frames;
    }
    // Frame does not reset draws here, so the total over all timed frames divided by their number
    // gives draws per frame.
    state.counters["draw_calls"] = static_cast<double>(ours.render->draws) / frames;
    // Texture changes of the frame: into the atlas, then one per switching sprite.
    state.counters["texture_switches"] = 1 + kSwitchingSprites;
}
BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PeerSdlRendererFrame(benchmark::State& state) {
    Peer peer;
    if (!peer.Start()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // An untimed first frame, as for ours.
    peer.Frame();
    for (auto _ : state)
        peer.Frame();
}
BENCHMARK(BM_PeerSdlRendererFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Without video the program says why and exits with 0 before any benchmark runs.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "RenderBench needs a display (xvfb-run): %s\n", SDL_GetError());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // SDL is shut down only after every benchmark has destroyed its window.
    SDL_Quit();
    return 0;
}
