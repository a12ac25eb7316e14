#pragma once

#include "LayoutWriter.h"
#include "Paint.h"

// Pieces shared by the menu layouts and the splash logos: the title lettering, the title scene, framed
// panels and plaques.
namespace art {

// The screen of the title: 1366 x 768, its left edge at x = -171 of the design area.
constexpr int kSceneX = -171, kSceneW = 1366, kSceneH = 768;

// Paints the title scene on a kSceneW x kSceneH canvas.
void TitleScene(cairo_t* cr);

// The game's name in gold lettering with its crest, drawn on a w x h canvas whose origin is (ox, oy) of the
// design area (the lettering is placed in design coordinates).
void TitleLogo(cairo_t* cr, int ox, int oy, int w, int h);

// Metallic lettering: a soft shadow, a dark outline, a rim, a gradient face and a bevel. The path of the
// letters comes from `path` (called several times) on a w x h canvas.
struct Metal {
    Rgb top, mid, low, bottom;  // face gradient from top to bottom
    Rgb rim, outline;
    double outlineWidth = 8, rimWidth = 4;
    double shadowAlpha = 0.7;
};
void MetalLettering(cairo_t* cr, int w, int h, double top, double bottom, const Metal& m, const DrawFn& path);

}  // namespace art
