// Screenshots of the engine's text and particle drawing with the game's own fonts and effects, through a
// real GL window. Each picture is checked for properties that hold whatever the GL driver (where the text
// lines lie, where right-aligned and justified lines end, that kerning narrows the text, that particles
// stay inside the box of their vertices) and compared with a stored reference picture with a tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Render/Box.h"
#include "Tarnwell/Core/Render/Font.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"
#include "Tarnwell/Particles/ParticleSystem.h"

using namespace scene;

namespace {

constexpr uint32_t kBackground = 0xFF282C34u;
const char* const kFontNames[] = {"main_32_1", "main_32_2", "main_42_1", "main_42_2", "main_42_3", "main_80"};

bool Ink(uint32_t p) {
    return ChannelDistance(p, kBackground) > 24;
}

// The ink inside a rectangle (clipped to the picture): its bounding box, empty when there is none.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool Empty() const { return maxX < 0; }
};

InkBox FindInk(const Picture& p, int x0, int y0, int x1, int y1) {
    InkBox b;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, p.width);
    y1 = std::min(y1, p.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Ink(p.At(x, y))) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

// Ink pixels lying outside every one of the boxes grown by `margin`.
int InkOutside(const Picture& p, const std::vector<math::Box>& boxes, float margin) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (!Ink(p.At(x, y)))
                continue;
            bool inside = false;
            for (const math::Box& b : boxes)
                inside = inside || (x >= b.minX - margin && x <= b.maxX + margin && y >= b.minY - margin &&
                                    y <= b.maxY + margin);
            n += inside ? 0 : 1;
        }
    return n;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SceneShot : public ::testing::Test {
protected:
    void OpenWindow(int width, int height) {
        std::string skip;
        window = std::make_unique<SceneWindow>(width, height, skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
    }
    // The game's fonts, their pages made by the renderer from the built data.
    void LoadFonts() {
        for (const char* name : kFontNames) {
            auto font = std::make_unique<render::BMFont>(render::ImagesFrom(window->Render()));
            const std::string xml = ReadFile(std::string(TW_BIN_DIR) + "/vard/data/fonts/" + name + ".fnt");
            ASSERT_FALSE(xml.empty()) << name;
            ASSERT_EQ(font->LoadFromMemory(xml.data(), xml.size(), u"vard/data/fonts/", base::FromUtf8(name)),
                      TW_OK)
                << name;
            fonts[name] = std::move(font);
        }
    }
    void TearDown() override {
        fonts.clear();
        if (render::ParticleSystem::Exists())
            render::ParticleSystem::Instance().ReleaseAtlases();
        window.reset();
    }

    // Draws a text at (x, y) with the box alignment and answers its measured box.
    math::Box Text(render::Graphics& g, const char* font, const std::u16string& text, float x, float y,
                   const render::TextSettings& settings = {}, int alignH = 0) {
        math::Box box;
        g.SetFont(fonts.at(font).get());
        auto r = g.DrawText(text).Translate(x, y);
        r->settings = settings;
        r->alignH = alignH;
        r->outBox = &box;
        EXPECT_EQ(r.Finish(), TW_OK);
        return box;
    }

    std::unique_ptr<SceneWindow> window;
    std::map<std::string, std::unique_ptr<render::BMFont>> fonts;
};

TEST_F(SceneShot, TextInTheSixGameFonts) {
    OpenWindow(1024, 768);
    LoadFonts();
    const std::u16string samples[] = {
        u"main_32_1  AV To Wa Yo: Tower of Ash 0123",
        u"main_32_2  Quick brown fox, \u0401\u043B\u043A\u0430 \u2014 \u0416\u0443\u043A!",
        u"main_42_1  AVAWAY Lives 20/20",
        u"main_42_2  Serif: Tavern Wyvern",
        u"main_42_3  Condensed: WAVE 7 OF 12",
        u"AVAWTo \u0416 80",
    };
    const std::u16string justified =
        u"Waves of raiders march along the winding road toward the keep. Build towers on the stone pads, "
        u"upgrade them wisely and hold the line until the last wave.";
    const std::u16string rightText =
        u"Right-aligned text ends at the right edge of its block, line after line, whatever the words.";
    const std::u16string kerned = u"AVAVAVAV";
    const float paraY = 318, kernY = 530, plainY = 630, rightEdge = 1012, leftX = 12;

    render::TextSettings just;
    just.wrapWidth = 480;
    just.alignment = 3;
    render::TextSettings right;
    right.wrapWidth = 440;
    right.alignment = 1;

    // A text layer in a tree: plain text through its font resource, centred in a fixed-width block, at the
    // half opacity of its parent.
    const std::string serif = ReadFile(std::string(TW_BIN_DIR) + "/vard/data/fonts/main_42_2.fnt");
    auto layerFont = resource::ResourceManager::Instance().GetResource<render::BMFont>(
        u"scene/text_layer_font", render::ImagesFrom(window->Render()));
    ASSERT_TRUE(layerFont);
    ASSERT_EQ(layerFont->LoadFromMemory(serif.data(), serif.size(), u"vard/data/fonts/", u"main_42_2"),
              TW_OK);
    const float layerX = 560, layerY = 540, layerBlock = 440;
    layer::Layer parent;
    parent.SetPosition(layerX, layerY);
    parent.SetOpacity(0.5f);
    layer::TextLayer textLayer;
    textLayer.SetFont(resource::ResourceHandle<render::Font>(layerFont));
    textLayer.SetText(u"A text layer: centred lines of plain text, half seen.");
    render::TextSettings centred;
    centred.wrapWidth = layerBlock;
    centred.alignment = 2;
    textLayer.SetSettings(centred);
    parent.AddChild(&textLayer);

    std::vector<math::Box> boxes;
    std::vector<float> sampleY;
    math::Box justBox, rightBox, kernBox;
    Picture shot = window->Frame(kBackground, [&](render::Graphics& g) {
        float y = 6;
        for (int i = 0; i < 6; ++i) {
            sampleY.push_back(y);
            boxes.push_back(Text(g, kFontNames[i], samples[i], leftX, y));
            y += fonts.at(kFontNames[i])->GetLineAdvance() + 6;
        }
        justBox = Text(g, "main_32_2", justified, leftX, paraY, just);
        rightBox = Text(g, "main_32_1", rightText, rightEdge, paraY, right, 1);
        kernBox = Text(g, "main_80", kerned, leftX, kernY);
        // The same letters one by one at their advances: no kerning between them.
        const render::BMFont& big = *fonts.at("main_80");
        float x = leftX;
        for (char16_t c : kerned) {
            boxes.push_back(Text(g, "main_80", std::u16string(1, c), x, plainY));
            x += big.FindGlyph(c, {})->xadvance;
        }
        EXPECT_EQ(parent.DrawTree(g), TW_OK);
    });
    parent.UpdateBounds();
    math::Box layerBox = textLayer.OwnBounds();
    layerBox.minX += layerX;
    layerBox.maxX += layerX;
    layerBox.minY += layerY;
    layerBox.maxY += layerY;
    EXPECT_FLOAT_EQ(layerBox.maxX - layerBox.minX, layerBlock);  // the block is the wrap width
    boxes.push_back(layerBox);
    boxes.push_back(justBox);
    boxes.push_back(rightBox);
    boxes.push_back(kernBox);

    // Every line fits the window and nothing is drawn away from the measured text boxes (the margin
    // covers the baked outline and shadow).
    for (const math::Box& b : boxes) {
        EXPECT_GE(b.minX, 0);
        EXPECT_LE(b.maxX, 1024);
        EXPECT_LE(b.maxY, 768);
    }
    EXPECT_EQ(InkOutside(shot, boxes, 8), 0);

    // The sample lines lie in their own rows: ink from about the top of the capitals to the baseline.
    for (int i = 0; i < 6; ++i) {
        const render::BMFont& f = *fonts.at(kFontNames[i]);
        const int y = static_cast<int>(sampleY[i]);
        const InkBox ink = FindInk(shot, 0, y - 3, 1024, y + static_cast<int>(f.GetLineAdvance()) + 3);
        ASSERT_FALSE(ink.Empty()) << kFontNames[i];
        EXPECT_NEAR(ink.minX, leftX, 8) << kFontNames[i];
        EXPECT_LT(ink.minY, y + f.GetBase() * 0.5f) << kFontNames[i];  // capitals reach up
        EXPECT_GT(ink.maxY, y + f.GetBase() - 4) << kFontNames[i];     // and down to the baseline
    }

    // Paragraphs: every laid-out line has ink in its row; justified wrapped lines reach the block's right
    // edge and the last line keeps its natural width; right-aligned lines all end at the right edge.
    struct Para {
        const char* font;
        const std::u16string* text;
        render::TextSettings settings;
        float x;  // left edge of the block
    };
    const float rightBlock = rightBox.maxX - rightBox.minX;
    for (const Para& para : {Para{"main_32_2", &justified, just, leftX},
                             Para{"main_32_1", &rightText, right, rightEdge - rightBlock}}) {
        const render::BMFont& f = *fonts.at(para.font);
        std::vector<render::TextLine> lines;
        f.Layout(*para.text, para.settings, lines);
        ASSERT_GE(lines.size(), 3u) << para.font;
        const render::TextExtent extent = f.Measure(lines, para.settings);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int top = static_cast<int>(paraY + static_cast<float>(i) * f.GetLineAdvance());
            const InkBox ink =
                FindInk(shot, static_cast<int>(para.x) - 8, top + static_cast<int>(f.GetSize() * 0.25f),
                        static_cast<int>(para.x + extent.width) + 8, top + static_cast<int>(f.GetBase()));
            ASSERT_FALSE(ink.Empty()) << para.font << " line " << i;
            float end = para.x + lines[i].width;  // left and unstretched
            if (para.settings.alignment == 1 || (para.settings.alignment == 3 && lines[i].wrapped))
                end = para.x + extent.width;
            EXPECT_NEAR(ink.maxX, end, 8) << para.font << " line " << i;
            if (para.settings.alignment == 3) {
                EXPECT_NEAR(ink.minX, para.x, 8) << para.font << " line " << i;
            }
        }
    }
    EXPECT_NEAR(rightBox.maxX, rightEdge, 0.01);

    // Kerning: the kerned line is narrower than the same letters at plain advances by the font's amounts.
    const render::BMFont& big = *fonts.at("main_80");
    float kerning = 0;
    for (size_t i = 1; i < kerned.size(); ++i)
        kerning += big.FindGlyph(kerned[i], {})->Kerning(kerned[i - 1]);
    ASSERT_LT(kerning, -4) << "the kerning pairs of main_80 are too small to see";
    const InkBox withKerning = FindInk(shot, 0, static_cast<int>(kernY), static_cast<int>(layerX) - 16,
                                       static_cast<int>(plainY) - 4);
    const InkBox withoutKerning =
        FindInk(shot, 0, static_cast<int>(plainY), static_cast<int>(layerX) - 16, 768);
    ASSERT_FALSE(withKerning.Empty());
    ASSERT_FALSE(withoutKerning.Empty());
    EXPECT_NEAR((withKerning.maxX - withKerning.minX) - (withoutKerning.maxX - withoutKerning.minX), kerning,
                3);

    // The text layer: every line centred in the block, and no pixel brighter than half-way to white.
    {
        std::vector<render::TextLine> lines;
        render::TextSettings s = centred;
        s.widthFromLines = false;
        layerFont->Layout(textLayer.GetText(), s, lines);
        ASSERT_GE(lines.size(), 2u);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int top = static_cast<int>(layerY + static_cast<float>(i) * layerFont->GetLineAdvance());
            const InkBox ink = FindInk(
                shot, static_cast<int>(layerX) - 8, top + static_cast<int>(layerFont->GetSize() * 0.3f),
                static_cast<int>(layerX + layerBlock) + 8, top + static_cast<int>(layerFont->GetBase()));
            ASSERT_FALSE(ink.Empty()) << "text layer line " << i;
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0f, layerX + layerBlock / 2, 6)
                << "text layer line " << i << ": ink " << ink.minX << ".." << ink.maxX << " rows " << ink.minY
                << ".." << ink.maxY;
        }
        int brightest = 0;
        for (int y = static_cast<int>(layerBox.minY); y < static_cast<int>(layerBox.maxY); ++y)
            for (int x = static_cast<int>(layerBox.minX); x < static_cast<int>(layerBox.maxX); ++x)
                brightest = std::max(brightest, static_cast<int>(shot.At(x, y) >> 8 & 0xFF));
        EXPECT_GT(brightest, 120);
        EXPECT_LT(brightest, 165);
    }
    parent.RemoveChild(&textLayer);

    const std::string why = CompareWithReference(shot, "text");
    EXPECT_TRUE(why.empty()) << why;
}

// Every effect of the game's effect file at 0.1 s, 0.5 s and 1.5 s of fixed 1/60 s steps, each alone in
// a cell, centred and scaled down to fit when it is larger; the cells go into one sheet per moment.
TEST_F(SceneShot, EveryEffectOfTheGameAtThreeMoments) {
    constexpr int kCellW = 320, kCellH = 260, kLabelH = 24, kColumns = 8;
    OpenWindow(kCellW, kCellH);
    LoadFonts();
    auto& system = render::ParticleSystem::Instance();
    system.SetFolder("vard/fx/");
    system.LoadParticleFile("fx2.ptc", window->Render());
    ASSERT_GE(system.TemplateCount(), 30u);
    ASSERT_NE(system.GetAtlas(0), nullptr);

    const int moments[] = {6, 30, 90};  // steps of 1/60 s
    const char* momentNames[] = {"0.1s", "0.5s", "1.5s"};
    const int count = static_cast<int>(system.TemplateCount());
    const int rows = (count + kColumns - 1) / kColumns;
    std::vector<Picture> sheets(3, Picture(kCellW * kColumns, kCellH * rows, kBackground));

    int index = 0;
    for (const auto& entry : system.Templates()) {
        const std::string& name = entry.first;
        std::unique_ptr<render::Emitter> emitter = system.CreateEmitter(name);
        ASSERT_NE(emitter, nullptr) << name;
        emitter->SetLoopMode(emitter->Handle().Def().loop);
        emitter->SetPosition(0, 0, 0);
        emitter->SetPlayState(1);
        int steps = 0;
        bool seenEarly = false;  // something to see by 0.5 s: no effect keeps the player waiting
        for (int m = 0; m < 3; ++m) {
            for (; steps < moments[m]; ++steps)
                emitter->Update(1.0 / 60);
            // Where the particles are now, to centre and fit them in the cell.
            math::Box extent;
            render::PtcRenderedList list;
            for (size_t kind = 0; kind < emitter->Handle().KindCount(); ++kind)
                if (emitter->Handle().BuildRenderedList(kind, list))
                    for (const render::PtcQuad& q : list.quads)
                        for (const render::PtcCorner& c : q.corners)
                            extent.Add(c.x, c.y, 0);
            float scale = 1, cx = 0, cy = 0;
            if (!extent.IsEmpty()) {
                scale = std::min({1.0f, (kCellW - 16) / (extent.maxX - extent.minX + 1),
                                  (kCellH - kLabelH - 16) / (extent.maxY - extent.minY + 1)});
                cx = (extent.minX + extent.maxX) / 2;
                cy = (extent.minY + extent.maxY) / 2;
            }
            int drawn = -1;
            math::Box box;
            Picture cell = window->Frame(kBackground, [&](render::Graphics& g) {
                auto r = g.DrawParticles(emitter.get())
                             .Translate(-cx, -cy)
                             .Scale(scale, scale)
                             .Translate(kCellW / 2.0f, (kCellH + kLabelH) / 2.0f);
                r->outCount = &drawn;
                r->boxAfter = &box;
                EXPECT_EQ(r.Finish(), TW_OK);
                g.SetColor(1, 1, 1, 1);
                g.SetBlendMode(1);
                g.SetFont(fonts.at("main_32_2").get());
                g.DrawText(base::FromUtf8(name + "  " + momentNames[m])).Scale(0.5f, 0.5f).Translate(4, 2);
            });
            const std::string what = name + " at " + momentNames[m];
            // The effect area below the label: ink only inside the box of the particles' vertices, and some
            // ink there whenever particles were drawn (fully faded particles aside: a few may be invisible).
            Picture area(kCellW, kCellH - kLabelH, kBackground);
            for (int y = kLabelH; y < kCellH; ++y)
                for (int x = 0; x < kCellW; ++x)
                    area.At(x, y - kLabelH) = cell.At(x, y);
            if (drawn > 0) {
                math::Box local = box;
                local.minY -= kLabelH;
                local.maxY -= kLabelH;
                EXPECT_GE(box.minY, kLabelH - 1) << what;
                EXPECT_EQ(InkOutside(area, {local}, 2), 0) << what;
            } else {
                EXPECT_EQ(drawn, 0) << what;
                EXPECT_TRUE(FindInk(area, 0, 0, area.width, area.height).Empty()) << what;
            }
            if (m < 2 && !FindInk(area, 0, 0, area.width, area.height).Empty())
                seenEarly = true;
            sheets[m].Paste(cell, (index % kColumns) * kCellW, (index / kColumns) * kCellH);
        }
        EXPECT_TRUE(seenEarly) << name << " shows nothing in its first half second";
        ++index;
    }
    for (int m = 0; m < 3; ++m) {
        SavePng(sheets[m], OutputFolder() / (std::string("effects-") + momentNames[m] + "-full.png"));
        // References are kept at half size: small files, and less sensitive to the driver's rounding.
        const std::string why =
            CompareWithReference(sheets[m].Half(), std::string("effects-") + momentNames[m]);
        EXPECT_TRUE(why.empty()) << why;
    }
}

}  // namespace
