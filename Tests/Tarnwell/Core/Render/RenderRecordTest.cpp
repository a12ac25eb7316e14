/*
 * Exercises a recording renderer on the null device: drawing through `Graphics` records commands,
 * and `Replay` plays them back into `render.journal` as text lines that the tests compare. `Frame`
 * clears the journal, then runs `BeginFrame`, a scoped `Graphics`, `EndFrame`, `Present` and
 * `Replay` in that order, and returns the lines. Tests that check vertex data skip `Frame`
 * instead. They read the vertex buffer in `RequestedState()` before `EndFrame`, then close and
 * replay the frame by hand. Later tests drive `IsDeviceReady` through minimised, lost and reset
 * states using public fields of `RenderNull`, and check replay failure, screen mapping and
 * projections.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Render/Texture.h"

using namespace render;

namespace {

// A renderer on the null device with two 8×8 textures and a few images over them.
class RecordTest : public ::testing::Test {
protected:
    // The backbuffer is 64×32. `InitRender` must succeed before textures can be created, so the
    // assertion ends the test early otherwise.
    void SetUp() override {
        RenderInitParam p;
        p.width = 64;
        p.height = 32;
        ASSERT_EQ(render.InitRender(nullptr, p), TW_OK);
        texA = MakeTexture();
        texB = MakeTexture();
        // Each image covers its whole 8×8 texture, so its texture coordinates run from 0 to 1. The
        // two images use different textures, so drawing one after the other changes the bound
        // texture.
        imageA = Image(nullptr, texA.get(), 8, 8);
        imageB = Image(nullptr, texB.get(), 8, 8);
    }
    // The texture is given 8×8 dynamic storage. Dynamic textures are the ones the minimised-window
    // test sees released on loss and rebuilt on reset.
    std::unique_ptr<Texture> MakeTexture() {
        std::unique_ptr<Texture> t;
        render.CreateTexture(t);
        t->CreateDynamic(8, 8);
        return t;
    }
    // Records one frame through `draw`, replays it and returns the journal lines of that replay.
    template <class F>
    std::vector<std::string> Frame(F draw) {
        // Clearing first means the returned lines hold only what this one frame produced.
        render.journal.clear();
        EXPECT_EQ(render.BeginFrame(), TW_OK);
        {
            // The scope destroys the `Graphics` before `EndFrame` is called, so the frame is
            // closed only after the drawing object is gone.
            Graphics g(render);
            draw(g);
        }
        EXPECT_EQ(render.EndFrame(), TW_OK);
        EXPECT_EQ(render.Present(), TW_OK);
        EXPECT_EQ(render.Replay(), TW_OK);
        return render.journal;
    }
    // `rfind(prefix, 0) == 0` matches only at position 0, so this counts the lines that start with
    // `prefix`.
    static int Count(const std::vector<std::string>& j, const std::string& prefix) {
        return static_cast<int>(
            std::count_if(j.begin(), j.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
    // Uses the same starts-with test but keeps the matching lines in journal order, so a test can
    // compare whole sequences.
    static std::vector<std::string> Starting(const std::vector<std::string>& j, const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& s : j)
            if (s.rfind(prefix, 0) == 0)
                out.push_back(s);
        return out;
    }

    // Members are destroyed in reverse order, so the images and textures go before the renderer
    // that made them.
    RenderNull render;
    std::unique_ptr<Texture> texA, texB;
    Image imageA, imageB;
};

TEST_F(RecordTest, FrameIsBracketedAndPresented) {
    auto j = Frame([](Graphics& g) { g.Clear(kClearTarget | kClearDepth, {0, 0, 0, 1}); });
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j.front(), "begin");
    EXPECT_EQ(j[j.size() - 2], "end");
    EXPECT_EQ(j.back(), "present");
    EXPECT_EQ(Count(j, "clear 3 0 0 0 1"), 1);
    // After a full frame the command buffer is back at position 0, ready to record the next frame.
    EXPECT_EQ(render.Commands().Position(), 0u);  // rewound for the next frame
}

// Each case draws `imageA` twice with one change in between. Colour and tint changes go into the
// vertices, so the two quads still merge into one indexed draw. Blend, shader mode and scissor are
// device state, so each of them splits the work into two draws.
TEST_F(RecordTest, MergingOfImageDraws) {
    struct Case {
        const char* name;
        void (*between)(Graphics&);
        int draws;
    };
    const Case cases[] = {
        {"same state", [](Graphics&) {}, 1},
        {"colour only", [](Graphics& g) { g.SetColor(1, 0, 0, 0.5f); }, 1},
        {"tint only", [](Graphics& g) { g.SetTint(0.5f); }, 1},
        {"blend mode", [](Graphics& g) { g.SetBlendMode(kBlendAdditive); }, 2},
        {"shader mode", [](Graphics& g) { g.SetShaderMode(2); }, 2},
        {"scissor",
         [](Graphics& g) {
             g.SetScissor({1, 1, 4, 4});
         },
         2},
    };
    for (const Case& c : cases) {
        auto j = Frame([&](Graphics& g) {
            g.DrawImage(&imageA);
            c.between(g);
            // The second quad is moved 8 to the right, so it differs from the first only in
            // position.
            g.DrawImage(&imageA).Translate(8, 0);
        });
        auto draws = Starting(j, "drawindexed");
        ASSERT_EQ(static_cast<int>(draws.size()), c.draws) << c.name;
        if (c.draws == 1) {
            // A single merged draw must cover both quads with one line.
            EXPECT_EQ(draws[0], "drawindexed 3 0 4 0 8") << c.name;
        }
    }
}

// The third draw switches from `texA` to `texB`, which starts a second indexed draw. The shader
// never changes, so the projection is sent once.
TEST_F(RecordTest, TextureChangeRecordsTheSamplerAndBreaksTheMerge) {
    auto j = Frame([&](Graphics& g) {
        g.DrawImage(&imageA);
        g.DrawImage(&imageA);
        g.DrawImage(&imageB);
    });
    EXPECT_EQ(Count(j, "drawindexed"), 2);
    // Texture set for the first draw and again for the third, never for the second.
    EXPECT_EQ(Count(j, "settexture"), 2);
    EXPECT_EQ(Count(j, "setmatrix Proj"), 1);
}

// Both strip calls stay separate draws, while the two line-list calls merge. The middle field
// advances 0, 4, 8 as each call's vertices follow the last. The last field gives two primitives
// for each four-vertex strip and four for the eight merged line-list vertices.
TEST_F(RecordTest, StripsNeverMerge) {
    SVertexGeom v[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
    auto j = Frame([&](Graphics& g) {
        DrawCustomParam p;
        p.primitive = kTriangleStrip;
        p.vertices = v;
        p.vertexType = &SVertexGeom::Type();
        p.vertexCount = 4;
        g.DrawCustom(p);
        g.DrawCustom(p);
        p.primitive = kLineList;
        g.DrawCustom(p);
        g.DrawCustom(p);
    });
    EXPECT_EQ(Starting(j, "draw "), (std::vector<std::string>{"draw 4 0 2", "draw 4 4 2", "draw 1 8 4"}));
}

// Before the first draw, the full state is flushed in a fixed order, and the journal must begin
// with exactly these lines.
TEST_F(RecordTest, StateCommandsComeInTheFlushOrder) {
    auto j = Frame([&](Graphics& g) { g.DrawImage(&imageA); });
    std::vector<std::string> expect = {"begin",    "target backbuffer", "shader",
                                       "format 0", "vertexbuffer",      "indexbuffer",
                                       "blend 1",  "scissor 0",         "depth 0 1"};
    ASSERT_GE(j.size(), expect.size());
    EXPECT_EQ(std::vector<std::string>(j.begin(), j.begin() + expect.size()), expect);
}

// The scissor rectangle is the same on both targets. Even so, it is written again after each of
// the two target switches, giving three scissor pairs in total.
TEST_F(RecordTest, TargetSwitchWritesTheScissorAgain) {
    std::unique_ptr<RenderTargetImage> target;
    ASSERT_EQ(render.CreateRenderTargetImage(16, 16, target, true), TW_OK);
    auto j = Frame([&](Graphics& g) {
        g.SetScissor({0, 0, 4, 4});
        g.DrawImage(&imageA);
        {
            Graphics t(render, *target);
            t.SetScissor({0, 0, 4, 4});
            t.DrawImage(&imageA);
        }
        g.DrawImage(&imageA);
    });
    EXPECT_EQ(Count(j, "target texture"), 1);
    EXPECT_EQ(Count(j, "target backbuffer"), 2);
    EXPECT_EQ(Count(j, "scissor 1"), 3);
    EXPECT_EQ(Count(j, "scissorrect 0 0 4 4"), 3);
}

// The default state records `depth 0 1`. `SetDepth(true, false)` then records two commands: one
// turning the test on and one turning writing off.
TEST_F(RecordTest, DepthTestRecordsBothDepthCommands) {
    auto j = Frame([&](Graphics& g) {
        g.DrawImage(&imageA);
        g.SetDepth(true, false);
        g.DrawImage(&imageA);
    });
    EXPECT_EQ(Starting(j, "depth"), (std::vector<std::string>{"depth 0 1", "depth 1 1", "depth 1 0"}));
}

// Switching to shader mode 2 and back to 1 re-sends the projection and texture each time, one per
// draw, instead of relying on what mode 1 had before.
TEST_F(RecordTest, ShaderSwitchRecordsAllVariablesOnReturn) {
    auto j = Frame([&](Graphics& g) {
        g.DrawImage(&imageA);
        g.SetShaderMode(2);
        g.DrawImage(&imageA);
        g.SetShaderMode(1);
        g.DrawImage(&imageA);
    });
    EXPECT_EQ(Count(j, "setmatrix Proj"), 3);
    EXPECT_EQ(Count(j, "settexture"), 3);
}

// Change detection compares the projection pointer, not the matrix it points to. Editing a matrix
// in place after `SetProjection` therefore marks nothing, and the edit is not re-sent.
TEST_F(RecordTest, ProjectionPointerIsComparedNotItsContents) {
    math::Matrix4 m;
    Shader* s = render.TexturedShader();
    // One frame creates the shader state before its flags are handled directly.
    Frame([&](Graphics& g) { g.DrawImage(&imageA); });
    render.TexturedShader()->Impl()->MarkAllChanged();
    s->SetProjection(&m);
    s->ProjectionVariable()->ClearChanged();
    render.TexturedShader()->Impl()->RecordVariables(render.Commands());  // clears the implementation flag
    // Rewinding discards the commands recorded by the direct `RecordVariables` call.
    render.Commands().Rewind();
    m.m[0][0] = 5;
    s->SetProjection(&m);
    EXPECT_FALSE(s->ProjectionVariable()->IsChanged());
    EXPECT_FALSE(s->Impl()->IsChanged());
}

// After `LostDevice` and `ResetDevice`, the unchanged projection and texture are still recorded
// once in the next frame.
TEST_F(RecordTest, VariablesAreRecordedAgainAfterAReset) {
    Frame([&](Graphics& g) { g.DrawImage(&imageA); });
    render.LostDevice();
    ASSERT_EQ(render.ResetDevice(), TW_OK);
    auto j = Frame([&](Graphics& g) { g.DrawImage(&imageA); });
    EXPECT_EQ(Count(j, "setmatrix Proj"), 1);
    EXPECT_EQ(Count(j, "settexture"), 1);
}

// The part is 4×8 starting at source x 2. Centre alignment puts x at −2 to 2, and far alignment
// puts y at −8 to 0. The half-pixel shift of −0.5 then gives −2.5, −8.5, 1.5 and −0.5. The source
// spans 2/8 to 6/8 in u, and the flip swaps its ends. Green 0.5 packs to 0x7F because 127.5 is
// truncated.
TEST_F(RecordTest, ImageVerticesFollowAlignmentFlipAndHalfPixel) {
    render.BeginFrame();
    {
        Graphics g(render);
        g.SetColor(1, 0.5f, 0, 1);
        g.SetTint(1);
        // The alignment and flip are set on the returned record after the call, yet the vertices
        // read later show them.
        auto r = g.DrawImagePart(&imageA, 2, 0, 4, 8);
        r->hAlign = kAlignCenter;
        r->vAlign = kAlignFar;
        r->flipH = true;
    }
    const Buffer* vb = render.RequestedState().vertexBuffer;
    ASSERT_NE(vb, nullptr);
    const auto* v = reinterpret_cast<const SVertex2D*>(vb->Memory());
    EXPECT_FLOAT_EQ(v[0].x, -2.5f);
    EXPECT_FLOAT_EQ(v[0].y, -8.5f);
    EXPECT_FLOAT_EQ(v[2].x, 1.5f);
    EXPECT_FLOAT_EQ(v[2].y, -0.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.75f);  // flipped: left edge shows the right source edge
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].w, 1.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFF7F00u);
    EXPECT_EQ(v[0].specular, 0xFF00u);
    // These tests opened the frame by hand, so they close and replay it themselves.
    render.EndFrame();
    render.Replay();
}

TEST_F(RecordTest, AtlasImagesRemapTextureCoordinates) {
    math::Rect atlas{0.5f, 0.25f, 0.5f, 0.5f};
    Image sub(nullptr, texA.get(), 4, 4, &atlas);
    render.BeginFrame();
    {
        Graphics g(render);
        g.DrawImage(&sub);
    }
    const auto* v = reinterpret_cast<const SVertex2D*>(render.RequestedState().vertexBuffer->Memory());
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
    render.EndFrame();
    render.Replay();
}

// The rectangle spans x 10 to 26 and y 20 to 24. Shifting by −0.5 gives 9.5, 19.5, 25.5 and 23.5,
// with `v[2]` at the opposite corner.
TEST_F(RecordTest, DrawImageRectScalesToTheRectangle) {
    render.BeginFrame();
    {
        Graphics g(render);
        g.DrawImageRect(&imageA, {10, 20, 16, 4});
    }
    const auto* v = reinterpret_cast<const SVertex2D*>(render.RequestedState().vertexBuffer->Memory());
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[2].x, 25.5f);
    EXPECT_FLOAT_EQ(v[2].y, 23.5f);
    render.EndFrame();
    render.Replay();
}

// The expected values fit the three argument groups being applied as (point + first) × second +
// third.
TEST_F(RecordTest, WorldTransformAppliesBeforeTheHalfPixel) {
    Transform3D world;
    world.SetTranslateScale(1, 0, 0, 2, 2, 1, 0, 10, 0);
    render.BeginFrame();
    {
        Graphics g(render);
        g.SetTransform(&world);
        g.DrawRect(0, 0, 3, 3);
    }
    const auto* v = reinterpret_cast<const SVertexGeom*>(render.RequestedState().vertexBuffer->Memory());
    EXPECT_FLOAT_EQ(v[0].x, 1.5f);   // (0 + 1) × 2 − 0.5
    EXPECT_FLOAT_EQ(v[2].y, 15.5f);  // 3 × 2 + 10 − 0.5
    render.EndFrame();
    render.Replay();
}

// The device is neither drawable nor windowed. The readiness check discards the command put
// beforehand and releases nothing.
TEST_F(RecordTest, DeviceNotReadyRecordsNothing) {
    render.drawable = false;
    render.windowed = false;
    render.Commands().PutOp(Op::BeginScene);
    EXPECT_FALSE(render.IsDeviceReady());
    EXPECT_EQ(render.Commands().Position(), 0u);
    EXPECT_EQ(render.losses, 0);  // full screen: nothing released
}

// The first three checks release the device once and sleep on the next two. Once the window is
// drawable again, the first check resets and still answers false; only the next check answers
// true.
TEST_F(RecordTest, MinimisedWindowReleasesOnceAndResetsWhenRestored) {
    render.drawable = false;
    EXPECT_FALSE(render.IsDeviceReady());
    EXPECT_FALSE(render.IsDeviceReady());
    EXPECT_FALSE(render.IsDeviceReady());
    EXPECT_EQ(render.losses, 1);
    EXPECT_EQ(render.sleeps, 2);
    EXPECT_FALSE(texA->HasDeviceTexture());  // dynamic textures go with the device
    render.drawable = true;
    EXPECT_FALSE(render.IsDeviceReady());  // this pass resets
    EXPECT_EQ(render.resets, 1);
    EXPECT_TRUE(texA->HasDeviceTexture());
    EXPECT_EQ(texA->Width(), 8);
    EXPECT_TRUE(render.IsDeviceReady());
}

// A `Lost` device waits even when a reset would succeed. `NeedsReset` stays lost only when the
// reset answers with an error. Each case builds a fresh renderer, so each sees exactly one loss.
TEST_F(RecordTest, LostDeviceWaitsAndFailedResetKeepsTrying) {
    struct Case {
        DeviceStatus status;
        DeviceStatus reset;
        bool lostAfter;
    };
    const Case cases[] = {
        {DeviceStatus::Lost, DeviceStatus::Ok, true},
        {DeviceStatus::NeedsReset, DeviceStatus::Ok, false},
        {DeviceStatus::NeedsReset, DeviceStatus::DriverError, true},
        {DeviceStatus::NeedsReset, DeviceStatus::OutOfMemory, true},
    };
    for (const Case& c : cases) {
        RenderNull r;
        RenderInitParam p;
        p.width = p.height = 16;
        ASSERT_EQ(r.InitRender(nullptr, p), TW_OK);
        r.status = c.status;
        r.resetAnswer = c.reset;
        EXPECT_FALSE(r.IsDeviceReady());
        EXPECT_EQ(r.IsLost(), c.lostAfter);
        EXPECT_EQ(r.losses, 1);
    }
}

// The first replay fails on the short read. An empty journal after the second replay shows that
// the `BeginScene` queued after the unknown op is never replayed.
TEST_F(RecordTest, ReplayStopsAtTheFirstFailure) {
    CommandBuffer& c = render.Commands();
    c.PutOp(Op::BeginScene);
    c.PutOp(Op::BlendMode);  // operand missing: a short read
    EXPECT_EQ(render.Replay(), TW_FAIL);
    c.PutOp(static_cast<Op>(99));
    c.PutOp(Op::BeginScene);
    render.journal.clear();
    EXPECT_EQ(render.Replay(), TW_FAIL);
    EXPECT_TRUE(render.journal.empty());
}

// With scale 2 and translation 10, the scissor's corner 1 maps to 1×2+10 = 12, and its size 5 maps
// to 5×2 = 10.
TEST_F(RecordTest, ScreenRectToDeviceUsesTheMapping) {
    RenderNull r;
    RenderInitParam p;
    p.width = p.height = 16;
    p.screenScaleX = p.screenScaleY = 2;
    p.screenTranslateX = p.screenTranslateY = 10;
    ASSERT_EQ(r.InitRender(nullptr, p), TW_OK);
    r.BeginFrame();
    {
        Graphics g(r);
        g.SetScissor({1, 1, 5, 5});
        g.DrawRect(0, 0, 1, 1);
    }
    r.EndFrame();
    r.journal.clear();
    r.Replay();
    EXPECT_EQ(Count(r.journal, "scissorrect 12 12 10 10"), 1);
}

// The corners of a 64×32 screen map to clip space with y flipped: the top-left (0,0) goes to (−1,
// 1).
TEST_F(RecordTest, OrthoProjectionMapsCorners) {
    math::Matrix4 m;
    render.MakeOrthoProjection(64, 32, false, m);
    float x = 0, y = 0, z = 0;
    m.TransformPoint(x, y, z);
    EXPECT_FLOAT_EQ(x, -1);
    EXPECT_FLOAT_EQ(y, 1);
    x = 64, y = 32;
    m.TransformPoint(x, y, z);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, -1);
}

// Outside a frame, a `Graphics` on a render target begins its own frame and ends it when
// destroyed, without presenting.
TEST_F(RecordTest, RenderTargetGraphicsOwnsItsFrameOutsideOne) {
    std::unique_ptr<RenderTargetImage> target;
    ASSERT_EQ(render.CreateRenderTargetImage(16, 16, target, false), TW_OK);
    EXPECT_EQ(target->Projection(), math::Matrix4::Identity());
    render.journal.clear();
    {
        Graphics t(render, *target);
        EXPECT_TRUE(render.InFrame());
        t.DrawImage(&imageA);
    }
    EXPECT_FALSE(render.InFrame());
    EXPECT_EQ(Count(render.journal, "target texture"), 1);
    EXPECT_EQ(Count(render.journal, "drawindexed"), 1);
    EXPECT_EQ(Count(render.journal, "present"), 0);
}

}  // namespace
