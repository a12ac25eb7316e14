/*
 * Draws small scenes through the GL renderer in a real SDL window and checks the pixels read back.
 * It covers exact sprite copies, colour and tint rules, blend modes, scissoring, render targets
 * and their kept copies, merged draw calls, and DXT textures. The GLTest fixture creates a 128 ×
 * 96 window with a 3.3 core context and skips the test when no display or GL window is available.
 * Frame runs a whole frame: BeginFrame, drawing through a Graphics, EndFrame, then Replay to carry
 * out the recorded drawing. It then reads the back buffer, saves it as a BMP and returns its words
 * for At to index.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageLoader.h"

using namespace render;

namespace {

// Largest absolute difference over the four bytes of two words; 0xFF646432 against 0xFF656432
// gives 1. Tests pair it with a tolerance of 2 for rounding in blending and shading.
int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 32; s += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
    return d;
}

// A shown window with the GL renderer; scenes are drawn, read back and kept as BMP files.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once per suite, so the debug log output is added only once.
        base::MainLog::Instance().AddPlainOutput(std::make_unique<base::LogDebugOutput>());
    }
    void SetUp() override {
        // GTEST_SKIP in SetUp ends it and skips the test, but TearDown still runs, which is why it
        // checks window.
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no display: " << SDL_GetError();
        // Context attributes apply to windows created afterwards, so they are set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window)
            GTEST_SKIP() << "no GL window: " << SDL_GetError();
        render = std::make_unique<RenderGL>();
        RenderInitParam p;
        p.width = width;
        p.height = height;
        ASSERT_EQ(render->InitRender(window, p), TW_OK);
    }
    void TearDown() override {
        // The renderer goes before the window it was initialised on is destroyed, and SDL shuts
        // down last.
        render.reset();
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // Fills a dynamic texture through Lock. pitch may exceed w × 4, so each row is copied to bits
    // + y × pitch, not packed.
    std::unique_ptr<Texture> MakeTexture(int w, int h, const std::vector<uint32_t>& argb) {
        std::unique_ptr<Texture> t;
        render->CreateTexture(t);
        EXPECT_EQ(t->CreateDynamic(w, h), TW_OK);
        int words = 0, pitch = 0;
        uint8_t* bits = nullptr;
        EXPECT_EQ(t->Lock(words, pitch, bits), TW_OK);
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + y * pitch, &argb[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
        EXPECT_EQ(t->Unlock(), TW_OK);
        return t;
    }
    template <class F>
    std::vector<uint32_t> Frame(const std::string& name, F draw, math::Point4 clear = {0, 0, 0, 1}) {
        // Graphics is scoped to end before EndFrame. Replay then carries out the frame, and only
        // after that are GL errors and pixels checked.
        EXPECT_EQ(render->BeginFrame(), TW_OK);
        {
            Graphics g(*render);
            g.Clear(kClearTarget | kClearDepth, clear);
            draw(g);
        }
        EXPECT_EQ(render->EndFrame(), TW_OK);
        EXPECT_EQ(render->Replay(), TW_OK);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        int w = 0, h = 0;
        // nullptr asks for the screen; w and h return the size read.
        auto pixels = render->ReadPixels(nullptr, w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        Keep(name, pixels, w, h);
        return pixels;
    }
    void Keep(const std::string& name, std::vector<uint32_t> pixels, int w, int h) {
        // Wraps the words in an SDL surface without copying and saves it under test-output/render.
        // pixels is taken by value and outlives the surface. If the surface cannot be made,
        // nothing is saved.
        std::filesystem::path dir = std::filesystem::path(TW_BIN_DIR) / ".." / "test-output" / "render";
        std::filesystem::create_directories(dir);
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            SDL_SaveBMP(s, (dir / (name + ".bmp")).string().c_str());
            SDL_FreeSurface(s);
        }
    }
    uint32_t At(const std::vector<uint32_t>& p, int x, int y) const {
        // Alpha is forced to 0xFF so comparisons ignore whatever alpha the back buffer holds.
        return p[static_cast<size_t>(y) * width + x] | 0xFF000000u;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<RenderGL> render;
    int width = 128, height = 96;
};

TEST_F(GLTest, OneToOneSpriteIsPixelExact) {
    // Texel i has red i × 37 and green i × 91 (low bytes) and blue 255 - 5i, so neighbouring
    // texels differ and any shift or flip shows.
    std::vector<uint32_t> texels(8 * 6);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | static_cast<uint32_t>((i * 37) & 0xFF) << 16 |
                    static_cast<uint32_t>((i * 91) & 0xFF) << 8 | static_cast<uint32_t>(255 - i * 5);
    auto tex = MakeTexture(8, 6, texels);
    Image img(nullptr, tex.get(), 8, 6);
    // Drawn at (10, 5) without scaling, each texel must land unchanged on one pixel.
    auto p = Frame("sprite-1to1", [&](Graphics& g) { g.DrawImage(&img).Translate(10, 5); });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(p, 10 + x, 5 + y), texels[y * 8 + x]) << x << "," << y;
    // The pixels just left of, right of and below the sprite keep the black clear colour.
    EXPECT_EQ(At(p, 9, 5), 0xFF000000u);
    EXPECT_EQ(At(p, 18, 5), 0xFF000000u);
    EXPECT_EQ(At(p, 10, 11), 0xFF000000u);
}

TEST_F(GLTest, MultiplyAndTintColourRules) {
    // Texel colour 200, 100, 50. Mode 1 multiplies by the colour, so half red gives 100, 100, 50.
    // Mode 2 moves toward the colour by the tint: 0 keeps the texel, 1 gives pure blue, and 0.5
    // gives 100, 50 and about 153, within the tolerance of 2.
    auto tex = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFC86432u));  // 200, 100, 50
    Image img(nullptr, tex.get(), 4, 4);
    struct Case {
        const char* name;
        math::Point4 color;
        int mode;
        float tint;
        uint32_t expect;
    };
    const Case cases[] = {
        {"multiply-white", {1, 1, 1, 1}, 1, 0, 0xFFC86432u},
        {"multiply-half-red", {0.5f, 1, 1, 1}, 1, 0, 0xFF646432u},
        {"tint-0", {0, 0, 1, 1}, 2, 0, 0xFFC86432u},
        {"tint-1", {0, 0, 1, 1}, 2, 1, 0xFF0000FFu},
        {"tint-half", {0, 0, 1, 1}, 2, 0.5f, 0xFF64329Au},
    };
    for (const Case& c : cases) {
        auto p = Frame(std::string("colour-") + c.name, [&](Graphics& g) {
            g.SetShaderMode(c.mode);
            g.SetColor(c.color.x, c.color.y, c.color.z, c.color.w);
            g.SetTint(c.tint);
            g.DrawImage(&img).Translate(20, 20);
        });
        // Pixel (21, 21) lies inside the 4 × 4 sprite drawn at (20, 20).
        EXPECT_LE(Distance(At(p, 21, 21), c.expect), 2) << c.name << std::hex << " got " << At(p, 21, 21);
    }
}

TEST_F(GLTest, BlendModes) {
    // The background is cleared to 0.2, 51 per channel, from which the blended values in the case
    // comments follow.
    auto tex = MakeTexture(4, 4, std::vector<uint32_t>(16, 0x80FF0000u));  // red at alpha 128
    Image img(nullptr, tex.get(), 4, 4);
    const std::pair<int, uint32_t> cases[] = {
        {kBlendOpaque, 0xFFFF0000u},
        {kBlendAlpha, 0xFF991A1Au},     // 255 × 0.5 + 51 × 0.5, 51 × 0.5
        {kBlendAdditive, 0xFFB33333u},  // 51 + 128, 51
    };
    for (const auto& c : cases) {
        const int mode = c.first;
        const uint32_t expect = c.second;
        auto p = Frame("blend-" + std::to_string(mode),
                       [&](Graphics& g) {
                           g.SetBlendMode(mode);
                           g.DrawImage(&img).Translate(30, 30);
                       },
                       {0.2f, 0.2f, 0.2f, 1});
        EXPECT_LE(Distance(At(p, 31, 31), expect), 2) << mode << std::hex << " got " << At(p, 31, 31);
    }
}

TEST_F(GLTest, ScissorClipsInTopDownCoordinates) {
    auto p = Frame("scissor", [&](Graphics& g) {
        // The rect is x, y, width, height from the top-left, so only columns 4 to 13 and rows 8 to
        // 13 show the white rect, and the rest of the 20 × 20 area stays black.
        g.SetScissor({4, 8, 10, 6});
        g.DrawRect(0, 0, 64, 64);
    });
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 4 && x < 14 && y >= 8 && y < 14;
            EXPECT_EQ(At(p, x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}

TEST_F(GLTest, RenderTargetIsDrawnUpright) {
    std::vector<uint32_t> texels(16 * 16);
    // Top eight rows red, bottom eight blue, so an upside-down copy would show blue at the top.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = y < 8 ? 0xFFFF0000u : 0xFF0000FFu;
    auto tex = MakeTexture(16, 16, texels);
    Image img(nullptr, tex.get(), 16, 16);
    std::unique_ptr<RenderTargetImage> target;
    ASSERT_EQ(render->CreateRenderTargetImage(32, 32, target, true), TW_OK);
    auto p = Frame("render-target", [&](Graphics& g) {
        {
            // This Graphics draws into the target, and its scope closes before the screen draws
            // the target.
            Graphics t(*render, *target);
            t.Clear(kClearTarget, {0, 1, 0, 1});
            t.DrawImage(&img).Translate(4, 2);
        }
        g.DrawImage(target.get()).Translate(50, 40);
    });
    EXPECT_EQ(At(p, 50, 40), 0xFF00FF00u);            // target's top-left: green background
    EXPECT_EQ(At(p, 54, 42), 0xFFFF0000u);            // image's top half: red
    EXPECT_EQ(At(p, 54 + 15, 42 + 15), 0xFF0000FFu);  // bottom half: blue
    // One pixel right of the 16-wide image, the target's green shows again.
    EXPECT_EQ(At(p, 54 + 16, 42), 0xFF00FF00u);
    int w = 0, h = 0;
    auto rt = render->ReadPixels(target->GetTexture(), w, h);
    Keep("render-target-texture", rt, w, h);
    // Read directly, texel (4, 2) of the target's texture is red, so the texture itself stores the
    // top row first.
    EXPECT_EQ(rt[2 * 32 + 4] | 0xFF000000u, 0xFFFF0000u);
}

TEST_F(GLTest, ATargetMadeAfterAnotherWasFreedDrawsLikeTheFirst) {
    // The shader last drew into a target that is then freed; the next target change must not read it.
    std::vector<uint32_t> red(4, 0xFFFF0000u);
    auto tex = MakeTexture(2, 2, red);
    Image img(nullptr, tex.get(), 2, 2);
    std::unique_ptr<RenderTargetImage> target;
    // Two rounds: in the second the new target is created after reset frees the first, and it must
    // draw the same red square on blue.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        target.reset();
        ASSERT_EQ(render->CreateRenderTargetImage(16, 16, target, true), TW_OK);
        {
            Graphics t(*render, *target);
            t.Clear(kClearTarget, {0, 0, 1, 1});
            t.DrawImage(&img).Translate(4, 4);
        }
        int w = 0, h = 0;
        auto texels = render->ReadPixels(target->GetTexture(), w, h);
        ASSERT_EQ(texels.size(), 16u * 16u);
        // Texel (4, 4) is the top-left of the red 2 × 2 image; texel 0 is the blue clear colour.
        EXPECT_EQ(texels[4 * 16 + 4] | 0xFF000000u, 0xFFFF0000u);
        EXPECT_EQ(texels[0] | 0xFF000000u, 0xFF0000FFu);
    }
}

TEST_F(GLTest, AKeptTargetPictureOutlivesAScreenModeSwitchThatEmptiesTheTarget) {
    // Drawn once into a target, kept as a copy; the switch between window and full screen releases the
    // target and makes it again, empty: the copy still shows the picture, upright, the target nothing.
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = y < 8 ? 0xFFFF0000u : 0xFF0000FFu;
    auto tex = MakeTexture(16, 16, texels);
    Image img(nullptr, tex.get(), 16, 16);
    std::unique_ptr<RenderTargetImage> target;
    ASSERT_EQ(render->CreateRenderTargetImage(32, 32, target, true), TW_OK);
    {
        Graphics t(*render, *target);
        t.Clear(kClearTarget, {0, 1, 0, 1});
        t.DrawImage(&img).Translate(4, 2);
    }
    std::unique_ptr<Image> kept;
    // The copy is taken outside any frame, after the target's drawing has been done.
    ASSERT_EQ(render->CopyTargetImage(*target, kept), TW_OK);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Width(), 32u);
    EXPECT_EQ(kept->Height(), 32u);
    EXPECT_FALSE(kept->GetTexture()->IsRenderTarget());
    RenderInitParam p;
    p.width = width;
    p.height = height;
    // Preparing and then switching the screen mode is the sequence that empties the target, as the
    // checks below show.
    ASSERT_EQ(render->PrepareSwitchScreenMode(), TW_OK);
    ASSERT_EQ(render->SwitchScreenMode(p), TW_OK);
    auto shown = Frame("kept-target", [&](Graphics& g) {
        g.DrawImage(kept.get()).Translate(10, 10);
        g.DrawImage(target.get()).Translate(60, 10);
    });
    EXPECT_EQ(At(shown, 10, 10), 0xFF00FF00u);            // the kept picture: green background,
    EXPECT_EQ(At(shown, 14, 12), 0xFFFF0000u);            // red top half,
    EXPECT_EQ(At(shown, 14 + 15, 12 + 15), 0xFF0000FFu);  // blue bottom half
    EXPECT_EQ(At(shown, 60, 10), 0xFF000000u);            // the target after the switch: empty
    EXPECT_EQ(At(shown, 64, 12), 0xFF000000u);
    // Only a target's finished picture is kept: inside a frame its drawing has not been carried out yet.
    ASSERT_EQ(render->BeginFrame(), TW_OK);
    std::unique_ptr<Image> early;
    EXPECT_NE(render->CopyTargetImage(*target, early), TW_OK);
    EXPECT_EQ(early, nullptr);
    EXPECT_EQ(render->EndFrame(), TW_OK);
    EXPECT_EQ(render->Replay(), TW_OK);
    // Only render targets are copied.
    RenderTargetImage notATarget(std::move(tex), math::Matrix4());
    EXPECT_NE(render->CopyTargetImage(notATarget, early), TW_OK);
}

TEST_F(GLTest, LinesAndMergedDrawsCountDeviceCalls) {
    std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    auto tex = MakeTexture(2, 2, white);
    Image img(nullptr, tex.get(), 2, 2);
    auto p = Frame("many-sprites", [&](Graphics& g) {
        for (int i = 0; i < 50; ++i)
            g.DrawImage(&img).Translate(static_cast<float>(i * 2 % 100), static_cast<float>(i));
        g.SetColor(0, 1, 0, 1);
        g.DrawLine(0, 90, 100, 90);
    });
    EXPECT_EQ(render->DrawCallsThisFrame(), 2);  // one merged draw of all sprites, one of the line
    // The green line at y = 90 crosses x = 50.
    EXPECT_EQ(At(p, 50, 90), 0xFF00FF00u);
}

TEST_F(GLTest, DxtTexturesDraw) {
    // dxt[0] stands for the device's S3TC support; without it the test is skipped.
    if (!render->Caps().dxt[0])
        GTEST_SKIP() << "no S3TC on this device";
    struct Case {
        const char* code;
        std::vector<uint8_t> block;
        uint32_t expect;
    };
    // 0xF800 in RGB565 sets only the red bits, and every 2-bit index selects colour 0, so all 16
    // texels are red.
    const std::vector<uint8_t> red = {0x00, 0xF8, 0x00, 0x00,
                                      0,    0,    0,    0};  // colour 0 = pure red, all index 0
    // DXT3 prepends eight 0xFF bytes, a 4-bit alpha of 15 for each texel. DXT5 prepends alpha
    // endpoints 255 and 255 with all indices 0. Both give opaque red.
    std::vector<uint8_t> dxt3(8, 0xFF), dxt5 = {255, 255, 0, 0, 0, 0, 0, 0};
    dxt3.insert(dxt3.end(), red.begin(), red.end());
    dxt5.insert(dxt5.end(), red.begin(), red.end());
    const Case cases[] = {
        {"DXT1", red, 0xFFFF0000u}, {"DXT3", dxt3, 0xFFFF0000u}, {"DXT5", dxt5, 0xFFFF0000u}};
    for (const Case& c : cases) {
        // A bare DDS header: size 124, height and width 4, flags 4 for a four-character code, then
        // the code and one 8- or 16-byte block.
        std::vector<uint8_t> file(128, 0);
        std::memcpy(file.data(), "DDS ", 4);
        file[4] = 124;
        file[4 + 8] = 4;
        file[4 + 12] = 4;
        file[4 + 76] = 4;
        std::memcpy(file.data() + 4 + 80, c.code, 4);
        file.insert(file.end(), c.block.begin(), c.block.end());
        base::MemoryStream stream(file);
        auto data = ImageLoader::Instance().CreateImageData(stream, u".dds", nullptr);
        ASSERT_NE(data, nullptr);
        std::unique_ptr<Texture> tex;
        render->CreateTexture(tex);
        ASSERT_EQ(tex->CreateFromImageData(*data), TW_OK) << c.code;
        Image img(nullptr, tex.get(), 4, 4);
        auto p = Frame(std::string("dds-") + c.code, [&](Graphics& g) { g.DrawImage(&img).Translate(8, 8); });
        EXPECT_EQ(At(p, 9, 9), c.expect) << c.code;
        // The texels are opaque, so texel (1, 1) is in the mask.
        EXPECT_TRUE(tex->HitTest(1, 1));
    }
}

}  // namespace
