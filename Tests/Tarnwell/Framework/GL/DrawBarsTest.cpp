#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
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

// The application on a real GL window that stands for a full-screen monitor of the given size.
class BarsGame : public framework::GameApplication {
public:
    BarsGame() {
        minWidth = 1024;
        designHeight = 768;
        maxWidth = 1366;
    }
    TWResultEnum OnStart() override { return TW_OK; }
    TWResultEnum OnFrameUpdate(float) override { return TW_OK; }
    TWResultEnum Start(SDL_Window* window, int width, int height) {
        framework::FitRequest request;
        request.monitors = {framework::MonitorInfo{0, 0, width, height, 0, 0, width, height, true}};
        request.windowed = false;
        request.minWidth = minWidth;
        request.designHeight = designHeight;
        request.maxWidth = maxWidth;
        framework::ScreenFit fit;
        TWResultEnum r = framework::FitScreen(request, fit);
        if (r != TW_OK)
            return r;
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
        r = SetRootFrame(new WhiteBoard(), true);
        return r != TW_OK ? r : GetFrameManager()->Update(0);
    }
};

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
    const fs::path out = fs::path(TW_BIN_DIR) / ".." / "test-output" / "bars";
    fs::create_directories(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no display: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window =
            SDL_CreateWindow(c.name, 0, 0, c.width, c.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::vector<uint32_t> pixels;
        {
            BarsGame game;
            ASSERT_EQ(game.Start(window, c.width, c.height), TW_OK);
            EXPECT_EQ(game.GetFit().bars, c.bars);
            ASSERT_EQ(game.DoFrame(0.016f), TW_OK);
            pixels = static_cast<CapturingRender&>(*game.GetRender()).presented;
            ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height);
        }
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), c.width, c.height, 32,
                                                               c.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (shot) {
            SDL_SaveBMP(shot, (out / (std::string(c.name) + ".bmp")).string().c_str());
            SDL_FreeSurface(shot);
        }
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);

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

}  // namespace
