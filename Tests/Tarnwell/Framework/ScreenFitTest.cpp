#include <gtest/gtest.h>

#include "Tarnwell/Framework/ScreenFit.h"

using namespace framework;

namespace {

MonitorInfo Monitor(int w, int h, int workH = -1) {
    MonitorInfo m;
    m.width = m.workWidth = w;
    m.height = h;
    m.workHeight = workH < 0 ? h : workH;
    m.primary = true;
    return m;
}

float Cx(const ScreenFit& f, float x) {
    return f.scaleX * (f.offsetX + x);
}
float Cy(const ScreenFit& f, float y) {
    return f.scaleY * (f.offsetY + y);
}

TEST(ScreenFitTest, FullScreenMonitorSizes) {
    struct Case {
        int w, h;
        unsigned virtualWidth;
        bool bars, vertical;
        float bar;  // bar thickness in pixels
        bool offscreen;
    };
    const Case cases[] = {
        {1024, 768, 1024, false, false, 0, false}, {1280, 1024, 1024, true, false, 32, true},
        {1920, 1080, 1365, false, false, 0, true}, {2560, 1080, 1366, true, true, 320, true},
        {800, 600, 1024, false, false, 0, false},  {1366, 768, 1366, false, false, 0, false},
    };
    for (const Case& c : cases) {
        FitRequest r;
        r.windowed = false;
        r.monitors = {Monitor(c.w, c.h)};
        ScreenFit f;
        ASSERT_EQ(FitScreen(r, f), TW_OK);
        EXPECT_EQ(f.virtualWidth, c.virtualWidth) << c.w << "x" << c.h;
        EXPECT_EQ(f.bars, c.bars) << c.w << "x" << c.h;
        EXPECT_EQ(f.useOffscreenTarget, c.offscreen) << c.w << "x" << c.h;
        EXPECT_EQ(f.clientWidth, c.w);
        EXPECT_FALSE(f.windowed);
        if (c.bars) {
            EXPECT_EQ(f.barsVertical, c.vertical);
            EXPECT_FLOAT_EQ(c.vertical ? f.barPixels[0].width : f.barPixels[0].height, c.bar);
            EXPECT_FLOAT_EQ(c.vertical ? f.barPixels[1].x : f.barPixels[1].y,
                            (c.vertical ? c.w : c.h) - c.bar);
        }
        // The design area's corners land on the content's corners.
        float barX = c.bars && c.vertical ? c.bar : 0, barY = c.bars && !c.vertical ? c.bar : 0;
        float left = (1024.0f - static_cast<float>(c.virtualWidth)) / 2;
        EXPECT_NEAR(Cx(f, barX), left, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(Cy(f, barY), 0, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(Cy(f, static_cast<float>(c.h) - barY), 768, 0.01) << c.w << "x" << c.h;
    }
}

TEST(ScreenFitTest, IdentityOn1024x768) {
    FitRequest r;
    r.windowed = false;
    r.monitors = {Monitor(1024, 768)};
    ScreenFit f;
    ASSERT_EQ(FitScreen(r, f), TW_OK);
    EXPECT_FLOAT_EQ(Cx(f, 100), 100);
    EXPECT_FLOAT_EQ(Cy(f, 50), 50);
    EXPECT_EQ(f.drawTransform, math::Matrix4::Identity());
}

TEST(ScreenFitTest, StretchInsteadOfPillarbox) {
    FitRequest r;
    r.windowed = false;
    r.pillarboxAllowed = false;
    r.monitors = {Monitor(2560, 1080)};
    ScreenFit f;
    ASSERT_EQ(FitScreen(r, f), TW_OK);
    EXPECT_FALSE(f.bars);
    EXPECT_NEAR(Cx(f, 0), -171, 0.01);
    EXPECT_NEAR(Cx(f, 2560), 1366 - 171, 0.01);
}

TEST(ScreenFitTest, WindowedCentresOrFallsBackToFullScreen) {
    FitRequest r;
    r.windowed = true;
    r.frameHeight = 28;
    r.monitors = {Monitor(1920, 1080, 1040)};
    ScreenFit f;
    ASSERT_EQ(FitScreen(r, f), TW_OK);
    EXPECT_TRUE(f.windowed);
    EXPECT_EQ(f.clientWidth, 1366);
    EXPECT_EQ(f.windowHeight, 768 + 28);
    EXPECT_EQ(f.windowX, (1920 - 1366) / 2);
    EXPECT_EQ(f.windowY, (1040 - 796) / 2);
    EXPECT_FALSE(WindowedDoesNotFit(r));

    r.monitors = {Monitor(1280, 800)};
    EXPECT_TRUE(WindowedDoesNotFit(r));
    ASSERT_EQ(FitScreen(r, f), TW_OK);
    EXPECT_TRUE(f.doesNotFit);
    EXPECT_FALSE(f.windowed);
    EXPECT_EQ(f.clientWidth, 1280);
}

TEST(ScreenFitTest, PrimaryMonitorIsPicked) {
    MonitorInfo a = Monitor(800, 600), b = Monitor(1024, 768);
    a.primary = false;
    FitRequest r;
    r.windowed = false;
    r.monitors = {a, b};
    ScreenFit f;
    ASSERT_EQ(FitScreen(r, f), TW_OK);
    EXPECT_EQ(f.clientWidth, 1024);
    r.monitors.clear();
    EXPECT_EQ(FitScreen(r, f), TW_FAIL);
}

TEST(ScreenFitTest, DirectDrawingMapsBarsIntoDrawingCoordinates) {
    FitRequest r;
    r.windowed = false;
    r.monitors = {Monitor(1024, 600)};  // wider than 683:384? no: 1024:600 lies between; shrunk picture
    ScreenFit f;
    ASSERT_EQ(FitScreen(r, f), TW_OK);
    EXPECT_FALSE(f.useOffscreenTarget);
    // The design area's top-left corner goes through the draw transform onto the content's corner.
    float x = f.left, y = 0, z = 0;
    f.drawTransform.TransformPoint(x, y, z);
    EXPECT_NEAR(x, 0, 0.01);
    EXPECT_NEAR(y, 0, 0.01);
}

}  // namespace
