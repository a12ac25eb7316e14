/*
 * Works out where the game's window goes and how its virtual screen maps onto the client pixels.
 * The virtual screen is designHeight units tall and between minWidth and maxWidth wide. FitScreen
 * picks a monitor with PickMonitor and sizes a centred window, or falls back to the whole monitor
 * when WindowedDoesNotFit says so. It then compares the reduced client aspect with the reduced
 * minimum and maximum aspects to choose letterbox bars, pillarbox bars or a horizontal stretch.
 * From the chosen content size it derives the window-to-virtual conversion and either an offscreen
 * target, when content is taller than designHeight, or a direct draw transform.
 */
#include "Tarnwell/Framework/ScreenFit.h"

#include <numeric>

namespace framework {

namespace {

struct Aspect {
    unsigned w, h;
};

// A gcd of 0 happens only when both sides are 0; otherwise Reduce(w, 0) gives {1, 0}, which
// FitScreen's zero checks keep out.
Aspect Reduce(unsigned w, unsigned h) {
    unsigned g = std::gcd(w, h);
    if (g == 0)
        return {w, h};
    return {w / g, h / g};
}

// Cross-scales with integer division, so each side truncates; either comparison saying s is
// narrower counts. Example: s 5:4 against r 4:3 gives 3*5/4 = 3 < 4, so true.
bool Narrower(Aspect s, Aspect r) {
    return r.h * s.w / s.h < r.w || s.w < r.w * s.h / r.h;
}
// Mirror of Narrower. Example: s 64:27 (2560x1080) against 683:384 (1366x768) gives 683*27/384 =
// 48 < 64, so true.
bool Wider(Aspect s, Aspect r) {
    return r.w * s.h / r.h < s.w || r.w < r.h * s.w / s.h;
}

}  // namespace

// The first primary monitor wins even when others follow; the returned pointer points into the
// vector and lives only as long as it does.
const MonitorInfo* PickMonitor(const std::vector<MonitorInfo>& monitors) {
    for (const MonitorInfo& m : monitors)
        if (m.primary)
            return &m;
    return monitors.empty() ? nullptr : &monitors.front();
}

bool WindowedDoesNotFit(const FitRequest& r) {
    const MonitorInfo* m = PickMonitor(r.monitors);
    if (!m)
        return true;
    // Client plus frame is compared with the work area, not the whole monitor.
    int w = static_cast<int>(r.maxWidth) + r.frameWidth, h = static_cast<int>(r.designHeight) + r.frameHeight;
    return w > m->workWidth || h > m->workHeight;
}

TWResultEnum FitScreen(const FitRequest& r, ScreenFit& out) {
    // Clearing first means a TW_FAIL return leaves every field at its default.
    out = ScreenFit{};
    const MonitorInfo* m = PickMonitor(r.monitors);
    if (!m || m->width <= 0 || m->height <= 0 || r.designHeight == 0 || r.minWidth == 0)
        return TW_FAIL;
    Aspect minAspect = Reduce(r.minWidth, r.designHeight);
    Aspect maxAspect = Reduce(r.maxWidth, r.designHeight);

    bool full = true;
    if (r.windowed) {
        out.clientWidth = static_cast<int>(r.maxWidth);
        out.clientHeight = static_cast<int>(r.designHeight);
        out.windowWidth = out.clientWidth + r.frameWidth;
        out.windowHeight = out.clientHeight + r.frameHeight;
        // A window too large for the work area sets doesNotFit and leaves full set, so the block
        // below falls through to the whole monitor.
        if (WindowedDoesNotFit(r)) {
            out.doesNotFit = true;
        } else {
            // Centred in the work area, with offsets taken from the work area's origin rather than
            // the monitor's.
            out.windowX = m->workLeft + (m->workWidth - out.windowWidth) / 2;
            out.windowY = m->workTop + (m->workHeight - out.windowHeight) / 2;
            out.windowed = true;
            full = false;
        }
    }
    if (full) {
        out.windowWidth = out.clientWidth = m->width;
        out.windowHeight = out.clientHeight = m->height;
        out.windowX = m->left;
        out.windowY = m->top;
        out.windowed = false;
    }
    // This is the default when the client aspect lies between min and max: content fills the
    // client, there are no bars, and the virtual width follows the client aspect.
    const unsigned cw = static_cast<unsigned>(out.clientWidth), chh = static_cast<unsigned>(out.clientHeight);
    Aspect screen = Reduce(cw, chh);
    unsigned contentW = cw, contentH = chh;
    Aspect used = screen;
    float stretch = 1.0f;
    if (Narrower(screen, minAspect)) {
        contentW = cw;
        // Letterbox example: client 1280x1024 (5:4) against 4:3 gives contentH 1280*3/4 = 960 and
        // two 32-pixel bars at y 0 and y 992.
        contentH = cw * minAspect.h / minAspect.w;
        used = minAspect;
        unsigned bar = (chh - contentH) / 2;
        out.bars = true;
        out.barsVertical = false;
        out.barPixels[0] = {0, 0, static_cast<float>(cw), static_cast<float>(bar)};
        out.barPixels[1] = {0, static_cast<float>(chh - bar), static_cast<float>(cw),
                            static_cast<float>(bar)};
    } else if (Wider(screen, maxAspect)) {
        contentH = chh;
        contentW = chh * maxAspect.w / maxAspect.h;
        used = maxAspect;
        if (r.pillarboxAllowed) {
            // Pillarbox example: 2560x1080 with max 683:384 gives contentW 1080*683/384 = 1920 and
            // 320-pixel bars at x 0 and x 2240.
            unsigned bar = (cw - contentW) / 2;
            out.bars = true;
            out.barsVertical = true;
            out.barPixels[0] = {0, 0, static_cast<float>(bar), static_cast<float>(chh)};
            out.barPixels[1] = {static_cast<float>(cw - bar), 0, static_cast<float>(bar),
                                static_cast<float>(chh)};
        } else {
            // Without bars the capped content is widened by cw/contentW, so cwf below equals cw
            // and the picture fills the width.
            stretch = static_cast<float>(cw) / static_cast<float>(contentW);
        }
    }
    // Example: a 1920x1080 client reduces to 16:9, so virtualWidth is 768*16/9 = 1365 and left is
    // (1024 - 1365) / 2 = -170.5, centring the minimum-width area inside the wider virtual screen.
    out.virtualWidth = r.designHeight * used.w / used.h;
    out.left = static_cast<float>(static_cast<int>(r.minWidth) - static_cast<int>(out.virtualWidth)) / 2.0f;

    float cwf = static_cast<float>(contentW) * stretch, chf = static_cast<float>(contentH);
    float vw = static_cast<float>(out.virtualWidth), dh = static_cast<float>(r.designHeight);
    // The scales are virtual units per content pixel; the offsets place the content in the client
    // and are negative by the bar size (offsetY is -32 in the letterbox example).
    out.scaleX = vw / cwf;
    out.scaleY = dh / chf;
    out.offsetX = (cwf - static_cast<float>(cw)) / 2 + out.left / out.scaleX;
    out.offsetY = (chf - static_cast<float>(chh)) / 2;

    out.drawScaleX = cwf / vw;
    out.drawScaleY = chf / dh;
    // Content taller than designHeight means enlarging, so the scene is rendered at virtual size
    // into a target that is then scaled and centred on the client; the bar rectangles stay in
    // pixels.
    if (r.designHeight < contentH) {
        out.useOffscreenTarget = true;
        out.targetWidth = static_cast<int>(out.virtualWidth);
        out.targetHeight = static_cast<int>(r.designHeight);
        out.viewTransform = math::Matrix4::Translation(-out.left, 0);
        out.targetScaleX = out.drawScaleX;
        out.targetScaleY = out.drawScaleY;
        out.targetCentreX = static_cast<float>(cw) / 2;
        out.targetCentreY = static_cast<float>(chh) / 2;
        for (int i = 0; i < 2; ++i)
            out.barDrawing[i] = out.barPixels[i];
    } else {
        // Only the shift is truncated to whole pixels; a truncated scale would be 0 below full size.
        out.drawShiftX = static_cast<float>(static_cast<int>((static_cast<float>(cw) - cwf) / 2));
        out.drawShiftY = static_cast<float>(static_cast<int>((static_cast<float>(chh) - chf) / 2));
        out.drawTransform = math::Matrix4::Translation(-out.left, 0) *
                            math::Matrix4::Scaling(out.drawScaleX, out.drawScaleY) *
                            math::Matrix4::Translation(out.drawShiftX, out.drawShiftY);
        // The pixel shift is expressed in virtual units here, with left added back.
        out.viewShiftX = out.drawShiftX / out.drawScaleX - out.left;
        out.viewShiftY = out.drawShiftY / out.drawScaleY;
        for (int i = 0; i < 2; ++i) {
            const math::Rect& b = out.barPixels[i];
            // Inverts the shift and scale and adds left, turning each bar's pixel rectangle into
            // drawing coordinates.
            out.barDrawing[i] = {(b.x - out.drawShiftX) / out.drawScaleX + out.left,
                                 (b.y - out.drawShiftY) / out.drawScaleY, b.width / out.drawScaleX,
                                 b.height / out.drawScaleY};
        }
    }
    return TW_OK;
}

}  // namespace framework
