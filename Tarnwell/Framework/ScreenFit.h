#pragma once

#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Render/Math.h"

namespace framework {

// One monitor: its rectangle, its work area (without panels) and whether it is the primary one.
struct MonitorInfo {
    int left = 0, top = 0, width = 0, height = 0;
    int workLeft = 0, workTop = 0, workWidth = 0, workHeight = 0;
    bool primary = false;
};

// What the screen fitting needs to know.
struct FitRequest {
    std::vector<MonitorInfo> monitors;
    bool windowed = true;
    unsigned minWidth = 1024, designHeight = 768, maxWidth = 1366;
    bool pillarboxAllowed = true;
    // The windowed frame around the client area: extra width and height.
    int frameWidth = 0, frameHeight = 0;
};

// The result of fitting the virtual screen into a window or monitor.
struct ScreenFit {
    int windowX = 0, windowY = 0;
    int windowWidth = 0, windowHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    bool windowed = false;
    bool useOffscreenTarget = false;
    math::Matrix4 drawTransform;
    float drawScaleX = 1, drawScaleY = 1, drawShiftX = 0, drawShiftY = 0;
    bool doesNotFit = false;
    int targetWidth = 0, targetHeight = 0;
    math::Matrix4 viewTransform;
    float viewShiftX = 0, viewShiftY = 0;

    // The virtual rectangle and the window-to-virtual conversion.
    float left = 0;
    unsigned virtualWidth = 0;
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    // Bars: on, vertical (left and right), the rectangles in window pixels and in drawing coordinates.
    bool bars = false;
    bool barsVertical = false;
    math::Rect barPixels[2];
    math::Rect barDrawing[2];
    // The offscreen target's placement: scale and centre on the screen.
    float targetScaleX = 1, targetScaleY = 1, targetCentreX = 0, targetCentreY = 0;
};

// The monitor the fitting uses: the first primary one, else the first. Null when there is none.
const MonitorInfo* PickMonitor(const std::vector<MonitorInfo>& monitors);
// Fits the virtual screen (letterbox, pillarbox or stretch; offscreen target when enlarged).
TWResultEnum FitScreen(const FitRequest& request, ScreenFit& out);
// True when a windowed client of maxWidth × designHeight plus the frame exceeds the work area.
bool WindowedDoesNotFit(const FitRequest& request);

}  // namespace framework
