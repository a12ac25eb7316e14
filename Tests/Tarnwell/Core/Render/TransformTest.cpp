/*
 * Checks the transform, vertex-format, colour and buffer helpers that rendering builds on.
 * `Chains` lists sequences of translate, scale and rotate steps. `Build` turns any range of a
 * sequence into a `Transform2D`. `Reference` applies the same steps directly to a point, so each
 * chain and each split chain is compared at three points. The remaining tests trace fixed numbers
 * through `Transform2D`'s fast path, `Transform3D`'s two modes, the registered vertex layouts,
 * colour packing, `CommandBuffer` growth and `BufferDoubleCache` reservations across frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Tarnwell/Core/Render/CommandBuffer.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Render/Transform.h"
#include "Tarnwell/Core/Render/VertexType.h"

using namespace render;

namespace {

// A reference: every operation applied to the point in call order.
struct Op2 {
    char kind;  // 't' translate, 's' scale, 'r' rotate (degrees)
    // A rotate step uses only `a`, as its angle.
    float a, b;
};

// Each step acts on the point already moved by the earlier steps, which fixes the meaning expected
// of the call order on `Transform2D`.
void Reference(const std::vector<Op2>& ops, float& x, float& y) {
    for (const Op2& o : ops) {
        if (o.kind == 't') {
            x += o.a;
            y += o.b;
        } else if (o.kind == 's') {
            x *= o.a;
            y *= o.b;
        } else {
            // Converts degrees to radians and applies the standard rotation. For example, 90°
            // takes (1, 0) to (0, 1).
            float r = o.a * 3.14159265358979f / 180.0f;
            float nx = x * std::cos(r) - y * std::sin(r);
            float ny = x * std::sin(r) + y * std::cos(r);
            x = nx;
            y = ny;
        }
    }
}

// The static is built once. The empty first chain must behave as the identity.
const std::vector<std::vector<Op2>>& Chains() {
    static const std::vector<std::vector<Op2>> chains = {
        {},
        {{'t', 3, 4}},
        {{'s', 2, 3}},
        {{'s', 2, 3}, {'t', 10, 20}},
        {{'t', 10, 20}, {'s', 2, 3}},
        {{'r', 90, 0}},
        {{'t', 5, 0}, {'r', 90, 0}},
        {{'r', 90, 0}, {'t', 5, 0}},
        {{'s', 2, 2}, {'r', 30, 0}, {'t', 1, 1}},
        {{'s', -1, 1}},
        {{'s', -1, 1}, {'s', -1, 1}},
        {{'s', 2, -1}},
        {{'s', 2, 2}, {'t', 10, 0}, {'s', 3, 3}},    // scale after a translation scales the translation
        {{'r', 90, 0}, {'t', 10, 0}, {'r', 90, 0}},  // rotation after a translation turns it
    };
    return chains;
}

// Taking an iterator range lets the append test build the two halves of a cut chain.
Transform2D Build(std::vector<Op2>::const_iterator begin, std::vector<Op2>::const_iterator end) {
    Transform2D t;
    for (auto o = begin; o != end; ++o) {
        if (o->kind == 't')
            t.Translate(o->a, o->b);
        else if (o->kind == 's')
            t.Scale(o->a, o->b);
        else
            t.Rotate(o->a);
    }
    return t;
}

// The origin shows only translation, while (3, −2) also shows sign handling under scale and
// rotation.
const float kPoints[][2] = {{0, 0}, {1, 0}, {3, -2}};

TEST(Transform2DTest, ChainsMatchApplyingEachStepInOrder) {
    for (size_t c = 0; c < Chains().size(); ++c) {
        for (auto& p : kPoints) {
            Transform2D t = Build(Chains()[c].begin(), Chains()[c].end());
            float x = p[0], y = p[1], rx = p[0], ry = p[1];
            t.Apply(x, y);
            Reference(Chains()[c], rx, ry);
            EXPECT_NEAR(x, rx, 1e-4) << "chain " << c;
            EXPECT_NEAR(y, ry, 1e-4) << "chain " << c;
        }
    }
}

// A chain cut anywhere and joined again with Append is the whole chain.
TEST(Transform2DTest, AppendJoinsTwoChains) {
    // The cut runs from 0 through the chain's size inclusive, so either half may be empty.
    // Appending the second half must mean applying it after the first.
    for (size_t c = 0; c < Chains().size(); ++c) {
        const std::vector<Op2>& ops = Chains()[c];
        for (size_t cut = 0; cut <= ops.size(); ++cut) {
            for (auto& p : kPoints) {
                Transform2D t = Build(ops.begin(), ops.begin() + static_cast<long>(cut));
                t.Append(Build(ops.begin() + static_cast<long>(cut), ops.end()));
                float x = p[0], y = p[1], rx = p[0], ry = p[1];
                t.Apply(x, y);
                Reference(ops, rx, ry);
                EXPECT_NEAR(x, rx, 1e-4) << "chain " << c << " cut at " << cut;
                EXPECT_NEAR(y, ry, 1e-4) << "chain " << c << " cut at " << cut;
            }
        }
    }
}

// A translation alone, or a scale followed by a translation, stays on the fast path. In the second
// case the post-translation is kept unscaled, so `PostX` is 1.
TEST(Transform2DTest, FastPathStaysOffTheMatrix) {
    Transform2D t;
    t.Translate(1, 2);
    EXPECT_FALSE(t.IsFullMatrix());
    Transform2D s;
    s.Scale(2, 2);
    s.Translate(1, 1);
    EXPECT_FALSE(s.IsFullMatrix());
    EXPECT_FLOAT_EQ(s.PostX(), 1);
    Transform2D m;
    m.Translate(1, 0);
    m.Scale(2, 2);  // a scale after a pre-translation needs the matrix
    EXPECT_TRUE(m.IsFullMatrix());
}

// Tracing the first transform: (1+1)×2+10 = 14 and (1+2)×3+20 = 29. For the matrix, x is 1×2+5 = 7
// and y is 1×2 = 2, so the scaling takes effect before the translation.
TEST(Transform3DTest, TranslateScaleAndMatrixModes) {
    Transform3D t;
    t.SetTranslateScale(1, 2, 0, 2, 3, 1, 10, 20, 0);
    float x = 1, y = 1, z = 0;
    t.Apply(x, y, z);
    EXPECT_FLOAT_EQ(x, 14);
    EXPECT_FLOAT_EQ(y, 29);
    Transform3D m;
    m.SetMatrix(math::Matrix4::Scaling(2, 2) * math::Matrix4::Translation(5, 0));
    x = 1, y = 1, z = 0;
    m.Apply(x, y, z);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_FLOAT_EQ(y, 2);
}

// The formats must be registered in this order, with ids matching their positions. For the first,
// XYZW floats, two colour words and one texture pair take 16+8+8 = 32 bytes. `Find` offsets are
// byte offsets within a vertex, and the third format has no buffer pool.
TEST(VertexTypeTest, FormatsAreRegisteredInOrderWithTheirLayouts) {
    const auto& all = VertexTypes();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, 0);
    EXPECT_EQ(all[0]->stride, 32);
    EXPECT_EQ(all[0]->primaryCount, 40960);
    EXPECT_EQ(all[0]->overflowCount, 10240);
    EXPECT_EQ(all[0]->fvf, kFvfXYZW | kFvfDiffuse | kFvfSpecular | kFvfTex1);
    EXPECT_EQ(all[1]->fvf, kFvfXYZ | kFvfDiffuse);
    EXPECT_EQ(all[1]->Find("diff")->offset, 12);
    EXPECT_FALSE(all[2]->HasPool());
    EXPECT_EQ(all[2]->Find("tutv")->offset, 16);
}

// Packing is 0xAARRGGBB with truncation and no clamping: alpha 0.5 gives 127, and red 2 gives 510
// & 0xFF = 0xFE. The tint word's high byte is tint × 255 truncated, and its low byte is 255 minus
// that.
TEST(ColorTest, PackingAndTintWords) {
    EXPECT_EQ(math::PackArgb(1, 1, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(math::PackArgb(0, 0, 1, 0.5f), 0x7F0000FFu);
    EXPECT_EQ(math::PackArgb(2, 0, 0, 1), 0xFFFE0000u);  // int(510) & 0xFF
    EXPECT_EQ(TintWord(0), 0x00FFu);
    EXPECT_EQ(TintWord(0.5f), (127u << 8) | 128u);
}

// A thousand 4-byte values need at least 4000 bytes of capacity. `MarkEnd` sets the read limit, so
// the 1001st `Get` fails.
TEST(CommandBufferTest, GrowsAndReadsBackOnlyWhatWasWritten) {
    CommandBuffer c;
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_TRUE(c.Put(i));
    EXPECT_GE(c.Capacity(), 4000u);
    c.MarkEnd();
    c.Rewind();
    uint32_t v = 0;
    for (uint32_t i = 0; i < 1000; ++i) {
        ASSERT_TRUE(c.Get(v));
        EXPECT_EQ(v, i);
    }
    EXPECT_FALSE(c.Get(v));
}

// Here the primary buffer holds 100 entries and each overflow buffer holds 40. After 90 entries,
// 20 no longer fit, so they go to a new overflow buffer at 0. The next 10 fit the primary again,
// starting at 90. Any request over 40 fails, and a second `BeginFrame` without `EndFrame` fails.
// `EndFrame` unlocks the buffers. The next frame restarts the primary at 0 but keeps the overflow
// buffer.
TEST(BufferCacheTest, OverflowBuffersAndLimits) {
    RenderNull r;
    RenderInitParam p;
    p.width = p.height = 16;
    ASSERT_EQ(r.InitRender(nullptr, p), TW_OK);
    BufferDoubleCache cache;
    ASSERT_EQ(cache.InitIndex(r, 2, 100, 40), TW_OK);
    ASSERT_EQ(cache.BeginFrame(), TW_OK);
    EXPECT_EQ(cache.BeginFrame(), TW_FAIL);
    Reservation a, b, c, d;
    ASSERT_EQ(cache.Reserve(90, a), TW_OK);
    EXPECT_EQ(a.start, 0);
    ASSERT_EQ(cache.Reserve(20, b), TW_OK);  // does not fit the primary: first overflow buffer
    EXPECT_NE(b.buffer, a.buffer);
    EXPECT_EQ(b.start, 0);
    ASSERT_EQ(cache.Reserve(10, c), TW_OK);  // fits the primary again
    EXPECT_EQ(c.buffer, a.buffer);
    EXPECT_EQ(c.start, 90);
    EXPECT_EQ(cache.Reserve(41, d), TW_FAIL);  // larger than an overflow buffer
    EXPECT_EQ(cache.OverflowBufferCount(), 1u);
    EXPECT_EQ(cache.EndFrame(), TW_OK);
    EXPECT_FALSE(a.buffer->IsLocked());
    ASSERT_EQ(cache.BeginFrame(), TW_OK);
    ASSERT_EQ(cache.Reserve(100, a), TW_OK);  // a new frame discards
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(cache.OverflowBufferCount(), 1u);  // overflow buffers stay
}

}  // namespace
