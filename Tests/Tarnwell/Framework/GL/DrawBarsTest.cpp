#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageData.h"
#include "Tarnwell/Core/Render/Texture.h"
#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Framework/GameApplication.h"

namespace fs = std::filesystem;

namespace {

// A root frame that paints everything white, far beyond the virtual screen, so that only the bars (drawn
// after the frames) stay black.
class WhiteBoard : public widget::BaseBoard {
public:
    TWResultEnum OnPreDraw(widget::Widget*, render::Graphics& graphics, layer::Layer&) override {
        graphics.SetColor(1, 1, 1, 1);
        return graphics.DrawRect(-5000, -5000, 10000, 10000);
    }
};

// The GL renderer keeping a copy of every frame it presents.
class CapturingRender : public render::RenderGL {
public:
    TWResultEnum DoPresent() override {
        int w = 0, h = 0;
        presented = ReadPixels(nullptr, w, h);
        return RenderGL::DoPresent();
    }
    std::vector<uint32_t> presented;
};

// The application on a real GL window that stands for a monitor of the given size, with the root rectangle
// the game uses.
class FitGame : public framework::GameApplication {
public:
    FitGame() {
        minWidth = 1024;
        designHeight = 768;
        maxWidth = 1366;
        mRootRect = {-171, 0, 1366, 768};
    }
    TWResultEnum OnStart() override { return TW_OK; }
    TWResultEnum OnFrameUpdate(float) override { return TW_OK; }
    // Fits for a monitor of the window's size (windowed: a larger monitor whose work area holds the window,
    // so the client area is the whole SDL window) and shows `root` on the GL renderer.
    TWResultEnum StartOn(SDL_Window* window, int width, int height, bool windowedFit,
                         std::unique_ptr<widget::Frame> root) {
        framework::FitRequest request;
        if (windowedFit)
            request.monitors = {framework::MonitorInfo{0, 0, width + 200, height + 200, 0, 0, width + 200,
                                                       height + 200, true}};
        else
            request.monitors = {framework::MonitorInfo{0, 0, width, height, 0, 0, width, height, true}};
        request.windowed = windowedFit;
        request.minWidth = minWidth;
        request.designHeight = designHeight;
        request.maxWidth = maxWidth;
        framework::ScreenFit fit;
        TWResultEnum r = framework::FitScreen(request, fit);
        if (r != TW_OK)
            return r;
        if (fit.clientWidth != width || fit.clientHeight != height)
            return TW_FAIL;
        ApplyFit(fit);
        auto renderer = std::make_unique<CapturingRender>();
        r = renderer->InitRender(window, RenderParamsFor(fit));
        if (r != TW_OK)
            return r;
        r = AdoptRender(std::move(renderer));
        if (r != TW_OK)
            return r;
        r = CreateFrameManager();
        if (r != TW_OK)
            return r;
        r = SetRootFrame(std::move(root));
        return r != TW_OK ? r : GetFrameManager()->Update(0);
    }
    const std::vector<uint32_t>& Presented() { return static_cast<CapturingRender&>(*GetRender()).presented; }
};

// An SDL video subsystem and a GL window of a given size for one case.
class GLWindow {
public:
    GLWindow(const char* title, int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        video = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window)
            error = SDL_GetError();
    }
    ~GLWindow() {
        if (window)
            SDL_DestroyWindow(window);
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;
    SDL_Window* window = nullptr;
    bool video = false;
    std::string error;
};

// Keeps a presented frame in test-output/<folder>/<name>.bmp for a person to look at.
void SaveShot(const std::vector<uint32_t>& pixels, int width, int height, const char* folder,
              const std::string& name) {
    const fs::path out = fs::path(TW_BIN_DIR) / ".." / "test-output" / folder;
    fs::create_directories(out);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width,
                                                           height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!shot)
        return;
    SDL_SaveBMP(shot, (out / (name + ".bmp")).string().c_str());
    SDL_FreeSurface(shot);
}

TEST(DrawBarsTest, BarsAreBlackAndThePictureFillsTheRestAtSeveralMonitorSizes) {
    struct Case {
        const char* name;
        int width, height;
        bool bars, vertical;
        int bar;  // bar thickness in pixels
    };
    const Case cases[] = {
        {"letterbox-640x512", 640, 512, true, false, 16},      // 5:4: picture 640 x 480
        {"letterbox-600x600", 600, 600, true, false, 75},      // square: picture 600 x 450
        {"pillarbox-1280x540", 1280, 540, true, true, 160},    // 64:27: picture 960 x 540
        {"pillarbox-1000x300", 1000, 300, true, true, 233},    // picture 533 x 300, from 233 to 766
        {"no-bars-800x450", 800, 450, false, false, 0},        // 16:9 lies between 4:3 and 683:384
        {"no-bars-1600x1200", 1600, 1200, false, false, 0},    // 4:3, enlarged through the offscreen target
        {"letterbox-1280x1024", 1280, 1024, true, false, 32},  // 5:4 enlarged: offscreen target and bars
    };
    base::MainLog::Instance().AddPlainOutput(std::make_unique<base::LogDebugOutput>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels;
        {
            GLWindow gl(c.name, c.width, c.height);
            if (!gl.video)
                GTEST_SKIP() << "no display: " << gl.error;
            ASSERT_NE(gl.window, nullptr) << gl.error;
            FitGame game;
            ASSERT_EQ(game.StartOn(gl.window, c.width, c.height, false, std::make_unique<WhiteBoard>()),
                      TW_OK);
            EXPECT_EQ(game.GetFit().bars, c.bars);
            ASSERT_EQ(game.DoFrame(0.016f), TW_OK);
            pixels = game.Presented();
            ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height);
        }
        SaveShot(pixels, c.width, c.height, "bars", c.name);

        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * c.width + x] & 0xFFFFFFu; };
        // Across the bar and picture edges: every pixel of a bar is black, every pixel of the picture white.
        const int along = c.vertical ? c.height : c.width;
        for (int i = 0; i < along; i += 7) {
            for (int d = 0; d < (c.vertical ? c.width : c.height); ++d) {
                const int x = c.vertical ? d : i, y = c.vertical ? i : d;
                const int across = c.vertical ? c.width : c.height;
                const bool inBar = c.bars && (d < c.bar || d >= across - c.bar);
                const uint32_t expected = inBar ? 0x000000u : 0xFFFFFFu;
                if (at(x, y) != expected) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << at(x, y);
                    return;
                }
            }
        }
    }
}

// ---- Where the picture lands at every fitting
// ----------------------------------------------------------------

// Counts the mouse presses that reach a layer.
class PressCounter : public layer::HitTestListener {
public:
    TWResultEnum OnMouseDown(float, float, float, int) override {
        ++presses;
        state = layer::kHitHandled;
        return TW_OK;
    }
    int presses = 0;
};

// A solid-colour image layer standing at a rectangle of the virtual screen.
struct Marker {
    uint32_t argb = 0;
    math::Rect rect;
    std::unique_ptr<render::Texture> texture;
    std::unique_ptr<render::Image> image;
    std::unique_ptr<layer::ImageLayer> layer;
    std::shared_ptr<PressCounter> counter = std::make_shared<PressCounter>();

    TWResultEnum Make(render::Render& render, layer::Layer& parent, uint32_t colour,
                      const math::Rect& where) {
        argb = colour;
        rect = where;
        const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
        std::vector<uint32_t> words(static_cast<size_t>(w) * h, argb);
        base::MemoryStream stream(words.data(), words.size() * 4);
        render::ImageDataRaw data(w, h);
        TWResultEnum r = data.Open(stream, u"");
        if (r == TW_OK)
            r = render.CreateTexture(texture);
        if (r == TW_OK)
            r = texture->CreateFromImageData(data);
        if (r != TW_OK)
            return r;
        // An image without an owner is not hit-testable; the texture lives in this marker.
        image = std::make_unique<render::Image>(std::make_shared<int>(0), texture.get(), w, h);
        layer = std::make_unique<layer::ImageLayer>(image.get());
        layer->SetPosition(rect.x, rect.y, 0);
        layer->SetHitTestListener(counter);
        parent.AddChild(layer.get());
        return TW_OK;
    }
};

// A root frame with two image markers in its layer tree and a rectangle it draws straight through the
// Graphics before its layers.
class MarkerBoard : public widget::BaseBoard {
public:
    ~MarkerBoard() override {
        for (Marker& m : markers)
            if (m.layer)
                GetRootLayer()->RemoveChild(m.layer.get());
    }
    TWResultEnum OnPreDraw(widget::Widget*, render::Graphics& graphics, layer::Layer&) override {
        graphics.SetColor(0, 1, 0, 1);
        return graphics.DrawRect(direct.x, direct.y, direct.width, direct.height);
    }
    math::Rect direct{300, 300, 40, 20};
    Marker markers[2];
};

// The window pixels of one colour: their bounding box (inclusive), empty when none.
struct PixelBox {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
};
PixelBox FindColour(const std::vector<uint32_t>& pixels, int width, int height, uint32_t rgb) {
    PixelBox box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            bool close = true;
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((p >> shift) & 0xFF),
                          b = static_cast<int>((rgb >> shift) & 0xFF);
                close = close && std::abs(a - b) < 64;
            }
            if (!close)
                continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    return box;
}

TEST(ScreenFitDrawTest, LayersAndDirectDrawsLandWherePointerConversionFindsThem) {
    struct Case {
        const char* name;
        int width, height;
        bool windowed;
        bool offscreen;
    };
    const Case cases[] = {
        {"full-1024x768", 1024, 768, false, false},   // identity
        {"window-1366x768", 1366, 768, true, false},  // widest virtual screen, drawn directly
        {"full-1920x1080", 1920, 1080, false, true},  // 16:9 enlarged through the offscreen target
        {"full-1280x1024", 1280, 1024, false, true},  // letterbox, enlarged
        {"full-800x600", 800, 600, false, false},     // smaller than the virtual screen
    };
    base::MainLog::Instance().AddPlainOutput(std::make_unique<base::LogDebugOutput>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLWindow gl(c.name, c.width, c.height);
        if (!gl.video)
            GTEST_SKIP() << "no display: " << gl.error;
        ASSERT_NE(gl.window, nullptr) << gl.error;
        FitGame game;
        auto owned = std::make_unique<MarkerBoard>();
        MarkerBoard* board = owned.get();
        ASSERT_EQ(game.StartOn(gl.window, c.width, c.height, c.windowed, std::move(owned)), TW_OK);
        const framework::ScreenFit& fit = game.GetFit();
        EXPECT_EQ(fit.useOffscreenTarget, c.offscreen);
        // One marker in the design area, one at the left edge of what this fitting shows.
        layer::Layer& root = *board->GetRootLayer();
        ASSERT_EQ(board->markers[0].Make(*game.GetRender(), root, 0xFFFF0000u, {700, 500, 64, 32}), TW_OK);
        ASSERT_EQ(board->markers[1].Make(*game.GetRender(), root, 0xFF0000FFu, {fit.left + 8, 8, 48, 24}),
                  TW_OK);
        ASSERT_EQ(game.DoFrame(0.016f), TW_OK);
        const std::vector<uint32_t> pixels = game.Presented();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height);
        SaveShot(pixels, c.width, c.height, "fit", c.name);

        struct Target {
            const char* what;
            uint32_t rgb;
            math::Rect rect;
            PressCounter* counter;
        };
        const Target targets[] = {
            {"image layer", 0xFF0000u, board->markers[0].rect, board->markers[0].counter.get()},
            {"image layer at the left edge", 0x0000FFu, board->markers[1].rect,
             board->markers[1].counter.get()},
            {"direct draw", 0x00FF00u, board->direct, nullptr},
        };
        for (const Target& t : targets) {
            SCOPED_TRACE(t.what);
            const PixelBox box = FindColour(pixels, c.width, c.height, t.rgb);
            ASSERT_FALSE(box.Empty()) << "not drawn";
            // The drawn edges, converted back, are the rectangle's edges (within a pixel and a half).
            const input::Point topLeft =
                game.Convert({static_cast<float>(box.x0), static_cast<float>(box.y0)});
            const input::Point bottomRight =
                game.Convert({static_cast<float>(box.x1 + 1), static_cast<float>(box.y1 + 1)});
            const float tx = 1.5f * fit.scaleX, ty = 1.5f * fit.scaleY;
            EXPECT_NEAR(topLeft.x, t.rect.x, tx);
            EXPECT_NEAR(topLeft.y, t.rect.y, ty);
            EXPECT_NEAR(bottomRight.x, t.rect.x + t.rect.width, tx);
            EXPECT_NEAR(bottomRight.y, t.rect.y + t.rect.height, ty);
            if (!t.counter)
                continue;
            // A press in the middle of the drawn pixels reaches the layer drawn there.
            const int before = t.counter->presses;
            // (The input object converts window pixels before the application hears of them.)
            const input::Point middle =
                game.Convert({(box.x0 + box.x1 + 1) / 2.0f, (box.y0 + box.y1 + 1) / 2.0f});
            game.MouseDown(middle, 1);
            game.MouseUp(middle, 1);
            EXPECT_EQ(t.counter->presses, before + 1);
        }
    }
}

}  // namespace
