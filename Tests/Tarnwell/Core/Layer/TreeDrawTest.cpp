#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/Layer.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageData.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Render/Texture.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Tarnwell/Particles/ParticlesLayer.h"

using namespace layer;
using render::Graphics;

namespace {

// Pixels of a test image: opaque where `opaque` says so.
class PatternData : public render::ImageData {
public:
    PatternData(int w, int h, bool (*opaque)(int, int)) : mOpaque(opaque) {
        mWidth = w;
        mHeight = h;
    }
    TWResultEnum Open(base::Stream&, const base::WString&) override { return TW_OK; }
    TWResultEnum Read(int pitch, uint8_t* destination, render::HitMask* mask) override {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                const bool on = mOpaque(x, y);
                const uint32_t argb = on ? 0xFFFFFFFFu : 0x00FFFFFFu;
                std::memcpy(destination + y * pitch + x * 4, &argb, 4);
                if (mask && on)
                    mask->Set(static_cast<size_t>(x + y * mWidth));
            }
        return TW_OK;
    }

private:
    bool (*mOpaque)(int, int);
};

class TreeDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        render::RenderInitParam p;
        p.width = 256;
        p.height = 256;
        ASSERT_EQ(render.InitRender(nullptr, p), TW_OK);
    }
    std::unique_ptr<render::Image> MakeImage(int w, int h, bool (*opaque)(int, int)) {
        std::unique_ptr<render::Texture> t;
        render.CreateTexture(t);
        PatternData data(w, h, opaque);
        EXPECT_EQ(t->CreateFromImageData(data), TW_OK);
        std::shared_ptr<render::Texture> owner(std::move(t));
        return std::make_unique<render::Image>(owner, owner.get(), w, h);
    }
    template <class F>
    std::vector<std::string> Frame(F draw) {
        render.journal.clear();
        EXPECT_EQ(render.BeginFrame(), TW_OK);
        {
            Graphics g(render);
            draw(g);
        }
        EXPECT_EQ(render.EndFrame(), TW_OK);
        EXPECT_EQ(render.Present(), TW_OK);
        EXPECT_EQ(render.Replay(), TW_OK);
        return render.journal;
    }
    static int Count(const std::vector<std::string>& j, const std::string& prefix) {
        return static_cast<int>(
            std::count_if(j.begin(), j.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

    render::RenderNull render;
};

class Hits : public HitTestListener {
public:
    TWResultEnum OnMouseDown(float, float, float, int) override {
        last = hitLayer;
        state = kHitHandled;
        return TW_OK;
    }
    Layer* last = nullptr;
};

// Records the Graphics colour a drawing kind sets up for its content.
class ProbeLayer : public Layer {
public:
    TWResultEnum DrawSelf(Graphics& g) override {
        GraphicsLook look(g, *this, GetDrawOpacity());
        alpha = g.Color().w;
        blend = g.BlendMode();
        return TW_OK;
    }
    float alpha = -1;
    int blend = -1;
};

}  // namespace

TEST_F(TreeDrawTest, OverlappingImagesLetClicksThroughTransparentPixels) {
    // The lower image is opaque everywhere; the upper one only in its left half.
    auto full = MakeImage(20, 20, [](int, int) { return true; });
    auto half = MakeImage(20, 20, [](int x, int) { return x < 10; });
    Layer root;
    ImageLayer lower(full.get()), upper(half.get());
    root.AddChild(&lower);
    root.AddChild(&upper);
    auto hits = std::make_shared<Hits>();
    root.SetHitTestListener(hits);
    bool handled = false;
    root.OnMouseDown(3, 5, 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(hits->last, &upper);
    root.OnMouseDown(15, 5, 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(hits->last, &lower);
    root.OnMouseDown(20, 5, 1, handled);  // the right edge is outside
    EXPECT_FALSE(handled);
}

TEST_F(TreeDrawTest, ImageAlignmentMovesBoundsAndMask) {
    auto img = MakeImage(10, 6, [](int x, int) { return x >= 5; });
    struct Case {
        int h, v;
        math::Box box;
        float opaqueX, clearX;  // local points on an opaque and a transparent pixel
    };
    const Case cases[] = {{0, 0, math::Box::Of(0, 0, 0, 10, 6, 0), 7, 2},
                          {1, 1, math::Box::Of(-10, -6, 0, 0, 0, 0), -2, -8},
                          {2, 2, math::Box::Of(-5, -3, 0, 5, 3, 0), 2, -3}};
    for (const Case& c : cases) {
        ImageLayer l(img.get(), c.h, c.v);
        l.UpdateBounds();
        EXPECT_EQ(l.OwnBounds(), c.box) << c.h;
        EXPECT_TRUE(l.HitTestLocal(c.opaqueX, c.box.minY + 1, 0)) << c.h;
        EXPECT_FALSE(l.HitTestLocal(c.clearX, c.box.minY + 1, 0)) << c.h;
    }
}

TEST_F(TreeDrawTest, DrawOpacityMultipliesDownTheTree) {
    Layer parent;
    ProbeLayer child;
    parent.AddChild(&child);
    parent.SetOpacity(0.5f);
    child.SetOpacity(0.5f);
    child.SetAdditive(1);
    Frame([&](Graphics& g) { EXPECT_EQ(parent.DrawTree(g), TW_OK); });
    EXPECT_FLOAT_EQ(child.GetDrawOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(child.alpha, 0.25f);
    EXPECT_EQ(child.blend, 2);

    parent.SetVisible(false);  // an invisible parent draws nothing, not even its children
    child.alpha = -1;
    Frame([&](Graphics& g) { EXPECT_EQ(parent.DrawTree(g), TW_OK); });
    EXPECT_FLOAT_EQ(child.alpha, -1);
}

TEST_F(TreeDrawTest, DelegatesFrameTheSubtreeAndTheirFailureEndsThePass) {
    struct Note : LayerDrawDelegate {
        Note(std::vector<std::string>& j, std::string n, TWResultEnum r)
            : journal(j), name(std::move(n)), result(r) {}
        TWResultEnum Invoke(Graphics&, Layer&) override {
            journal.push_back(name);
            return result;
        }
        std::vector<std::string>& journal;
        std::string name;
        TWResultEnum result;
    };
    std::vector<std::string> j;
    Layer root, child;
    root.AddChild(&child);
    root.SetPreDrawDelegate(std::make_shared<Note>(j, "pre", TW_OK));
    root.SetPostDrawDelegate(std::make_shared<Note>(j, "post", TW_OK));
    child.SetPreDrawDelegate(std::make_shared<Note>(j, "child", TW_OK));
    Frame([&](Graphics& g) { EXPECT_EQ(root.DrawTree(g), TW_OK); });
    EXPECT_EQ(j, (std::vector<std::string>{"pre", "child", "post"}));
    j.clear();
    child.SetPreDrawDelegate(std::make_shared<Note>(j, "child", TW_FAIL));
    Frame([&](Graphics& g) { EXPECT_EQ(root.DrawTree(g), TW_FAIL); });
    EXPECT_EQ(j, (std::vector<std::string>{"pre", "child"}));
}

TEST_F(TreeDrawTest, WorldTransformCombinesWithTheParentAndFollowsMoves) {
    Layer root, child;
    root.AddChild(&child);
    root.SetPosition(100, 50);
    root.SetScale(2, 2);
    child.SetPosition(10, 5);
    Frame([&](Graphics& g) { root.DrawTree(g); });
    float x = 1, y = 1, z = 0;
    child.WorldTransform().Apply(x, y, z);
    EXPECT_FLOAT_EQ(x, 100 + (10 + 1) * 2);
    EXPECT_FLOAT_EQ(y, 50 + (5 + 1) * 2);
    root.SetPosition(0, 0);  // only the parent moves: the child follows at the next draw
    Frame([&](Graphics& g) { root.DrawTree(g); });
    x = 1, y = 1, z = 0;
    child.WorldTransform().Apply(x, y, z);
    EXPECT_FLOAT_EQ(x, 22);
    Layer late;  // attached after the parent's transform was built
    root.AddChild(&late);
    Frame([&](Graphics& g) { root.DrawTree(g); });
    x = 0, y = 0, z = 0;
    late.WorldTransform().Apply(x, y, z);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(late.WorldTransform().scale[0], 2);
}

TEST_F(TreeDrawTest, ImageLayerDrawsOneQuadAndNothingWithoutImage) {
    auto img = MakeImage(8, 8, [](int, int) { return true; });
    ImageLayer with(img.get()), without;
    auto j = Frame([&](Graphics& g) {
        EXPECT_EQ(with.DrawTree(g), TW_OK);
        EXPECT_EQ(without.DrawTree(g), TW_OK);
    });
    EXPECT_EQ(Count(j, "drawindexed 3 0 2"), 1);
}

namespace {

std::string SmallFontXml() {
    std::string xml =
        "<font><info face=\"t\" size=\"10\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
        "stretchH=\"100\" "
        "smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>"
        "<common lineHeight=\"10\" base=\"8\" scaleW=\"64\" scaleH=\"64\" pages=\"2\" packed=\"0\" "
        "alphaChnl=\"0\" "
        "redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/><pages><page id=\"0\" file=\"a.png\"/>"
        "<page id=\"1\" file=\"b.png\"/></pages><chars>";
    // "a" and "b" on page 0, "c" on page 1; every glyph 6 wide with advance 6.
    for (char c : std::string("abc"))
        xml +=
            "<char id=\"" + std::to_string(int(c)) +
            "\" x=\"0\" y=\"0\" width=\"6\" height=\"8\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\" page=\"" +
            (c == 'c' ? "1" : "0") + "\" chnl=\"15\"/>";
    return xml + "</chars></font>";
}

}  // namespace

TEST_F(TreeDrawTest, TextDrawsInPageRunsAndLayersMeasureAndSnap) {
    const std::string xml = SmallFontXml();
    auto font = std::make_unique<render::BMFont>(
        [this](const base::WString&) { return MakeImage(64, 64, [](int, int) { return true; }); });
    ASSERT_EQ(font->LoadFromMemory(xml.data(), xml.size(), u"", u"test"), TW_OK);
    auto j = Frame([&](Graphics& g) {
        g.SetFont(font.get());
        math::Box box;
        auto r = g.DrawText(u"abcab");  // runs: "ab" page 0, "c" page 1, "ab" page 0
        r->outBox = &box;
        EXPECT_EQ(r.Finish(), TW_OK);
        EXPECT_EQ(box, math::Box::Of(0, 0, 0, 30, 10, 0));
    });
    EXPECT_EQ(Count(j, "drawindexed"), 3);

    float w = 0, h = 0;
    render::TextSettings s;
    s.wrapWidth = 12;
    EXPECT_EQ(render::MeasureText(*font, u"abc", s, 0, 0, w, h), TW_OK);
    EXPECT_FLOAT_EQ(w, 12);
    EXPECT_FLOAT_EQ(h, 20);
}

TEST_F(TreeDrawTest, ParticlesDrawPerListWithBoxesAndRestoreTheBlendMode) {
    auto& system = render::ParticleSystem::Instance();
    const std::string file =
        "ptc 1\natlas a.png\natlas b.png\n"
        "emitter draw_test\n duration 0.05\n particle\n  burst 3\n  size 10 10\n  atlas 0\n end\n"
        " particle\n  burst 2\n  size 4 4\n  atlas 1\n  intense 1\n end\nend\n";
    std::vector<std::string> atlases;
    ASSERT_TRUE(system.LoadParticleData(file.data(), file.size(), "draw_test", atlases));
    system.SetAtlas(0, MakeImage(8, 8, [](int, int) { return true; }));
    system.SetAtlas(1, MakeImage(8, 8, [](int, int) { return true; }));
    auto emitter = system.CreateEmitter("draw_test");
    ASSERT_TRUE(emitter);
    emitter->SetPosition(50, 60, 0);

    int count = -1;
    auto j = Frame([&](Graphics& g) {  // stopped: nothing drawn
        auto r = g.DrawParticles(emitter.get());
        r->outCount = &count;
    });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Count(j, "drawindexed"), 0);

    emitter->SetPlayState(1);
    emitter->Update(0.01);
    math::Box before, after;
    int blendAfter = -1;
    j = Frame([&](Graphics& g) {
        g.SetBlendMode(1);
        {
            auto r = g.DrawParticles(emitter.get()).Translate(100, 0);
            r->outCount = &count;
            r->boxBefore = &before;
            r->boxAfter = &after;
        }
        blendAfter = g.BlendMode();
    });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(Count(j, "drawindexed 3"), 2);  // one draw per rendered list
    EXPECT_EQ(Count(j, "blend 2"), 1);        // the intense list
    EXPECT_EQ(blendAfter, 1);
    EXPECT_NEAR(before.minX, 45, 0.5);
    EXPECT_NEAR(before.maxX, 55, 0.5);
    EXPECT_NEAR(after.minX, 145, 0.5);

    ParticlesLayer layer;
    layer.SetEmitter(emitter.get());
    j = Frame([&](Graphics& g) { EXPECT_EQ(layer.DrawTree(g), TW_OK); });
    EXPECT_EQ(Count(j, "blend 2"), 1);  // intense lists stay additive inside a layer

    system.SetAtlas(1, nullptr);  // a list whose atlas has no image is skipped
    j = Frame([&](Graphics& g) {
        auto r = g.DrawParticles(emitter.get());
        r->outCount = &count;
    });
    EXPECT_EQ(count, 3);
    system.ReleaseAtlases();
}

TEST_F(TreeDrawTest, TextLayerBoundsSnapAndDrawWithItsFont) {
    const std::string xml = SmallFontXml();
    auto handle = resource::ResourceManager::Instance().GetResource<render::BMFont>(
        u"tree_draw_font",
        [this](const base::WString&) { return MakeImage(64, 64, [](int, int) { return true; }); });
    ASSERT_TRUE(handle);
    ASSERT_EQ(handle->LoadFromMemory(xml.data(), xml.size(), u"", u"test"), TW_OK);
    TextLayer text;
    text.UpdateBounds();
    EXPECT_TRUE(text.OwnBounds().IsEmpty());  // no font, no text
    text.SetFont(resource::ResourceHandle<render::Font>(handle));
    text.SetText(u"ab");
    text.SetBoxAlignment(2, 0);
    text.UpdateBounds();
    EXPECT_EQ(text.OwnBounds(), math::Box::Of(-6, 0, 0, 6, 10, 0));

    text.SetBoxAlignment(0, 0);
    text.SetPosition(10.3f, 5.7f);
    text.SnapToPixels();
    EXPECT_FLOAT_EQ(text.PositionX(), 10);
    EXPECT_FLOAT_EQ(text.PositionY(), 5);
    EXPECT_TRUE(text.IsTransformDirty());

    render::Font* previous = nullptr;
    auto j = Frame([&](Graphics& g) {
        g.SetFont(previous);
        EXPECT_EQ(text.DrawTree(g), TW_OK);
        EXPECT_EQ(g.GetFont(), previous);  // the layer puts the previous font back
    });
    EXPECT_EQ(Count(j, "drawindexed 3 0 4"), 1);  // two glyphs of one page: one draw
}
