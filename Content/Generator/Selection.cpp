// The episode select ("vard/episode_select": one framed painting of its land per episode, the lock and
// "new" markers, arrows, play and shop) and the level select ("vard/level_select": plates for locked,
// playable, won and perfectly won levels, the stars plate, difficulty tabs, the hardcore buttons).
#include <algorithm>
#include <cmath>
#include <string>

#include "ScreenArt.h"

namespace art {

namespace {

// The full screen size; both backdrops and the full-screen "back" entries use it.
constexpr int kW = 1024, kH = 768;
// The chapter plate and its lock veil share this size and are placed at (324, 202), which centres
// 376 across the 1024 width and leaves the 366 height within a pixel of centre on 768.
constexpr int kPlateW = 376, kPlateH = 366;

// ---- chapter paintings ----------------------------------------------------------------------------------

void Sky(cairo_t* cr, double h, Rgb top, Rgb horizon) {
    // A vertical gradient from `top` at y = 0 to `horizon` at y = h; cairo_paint fills the whole
    // clip, so inside a clipped plate it covers only the painting window.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, horizon.r, horizon.g, horizon.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// A band of hills from `base` with bumps up to `height`, filled flat.
void Hills(cairo_t* cr, double w, double h, double base, double height, Rgb c, Rng& rng, double step = 70) {
    // The path starts at the bottom-left corner, runs along the hilltops and returns down the
    // right edge. Each Bezier keeps the old height for its first control point and the new one for
    // its second, so the crests join smoothly.
    cairo_move_to(cr, 0, h);
    double y = base - rng.Uniform(0, height);
    cairo_line_to(cr, 0, y);
    // The loop goes one step past w so the last curve always passes the right edge. It draws 1 +
    // floor(w/step) + 2 values from rng, so each Hills call shifts every later draw from the same
    // generator.
    for (double x = 0; x <= w + step; x += step) {
        const double ny = base - rng.Uniform(0, height);
        cairo_curve_to(cr, x + step * 0.4, y, x + step * 0.6, ny, x + step, ny);
        y = ny;
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    Paint(cr, c, 0);
}

void Tree(cairo_t* cr, double x, double ground, double s, Rgb leaves) {
    // The trunk runs from the ground up 0.9 s, and the crown is centred 1.1 s above the ground so
    // it sits over the trunk's top.
    cairo_rectangle(cr, x - s * 0.12, ground - s * 0.9, s * 0.24, s * 0.9);
    Paint(cr, pal::kWood, 1.0);
    Ellipse(cr, x, ground - s * 1.1, s * 0.55, s * 0.6);
    Paint(cr, leaves, 1.2);
}

void DeadTree(cairo_t* cr, double x, double ground, double s) {
    // The trunk and both branches are one path of separate subpaths, stroked once. Save and
    // restore keep the round cap and the line width from leaking into later drawing.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double top = ground - s;
    cairo_move_to(cr, x, ground);
    cairo_line_to(cr, x + s * 0.05, top);
    cairo_move_to(cr, x + s * 0.03, ground - s * 0.6);
    cairo_line_to(cr, x - s * 0.35, ground - s * 0.95);
    cairo_move_to(cr, x + s * 0.04, ground - s * 0.75);
    cairo_line_to(cr, x + s * 0.4, ground - s * 1.05);
    SetColor(cr, Hex(0x1e1a16));
    // The width scales with the tree but never drops below 1.5 px, so small trees stay visible.
    cairo_set_line_width(cr, std::max(1.5, s * 0.08));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The wall is 2 s wide and centred on x. The towers stand at x - s and x + 0.6 s, each 0.4 s wide
// with a pointed roof, and the flagpole stands at x + 0.8 s, the middle of the right tower.
void Castle(cairo_t* cr, double x, double ground, double s) {
    const Rgb wall = Hex(0xb8b0a0);
    cairo_rectangle(cr, x - s, ground - s * 0.9, s * 2, s * 0.9);
    Paint(cr, wall, 1.5);
    for (double tx : {x - s, x + s * 0.6}) {
        cairo_rectangle(cr, tx, ground - s * 1.5, s * 0.4, s * 1.5);
        Paint(cr, Lighter(wall, 0.1), 1.5);
        cairo_move_to(cr, tx - s * 0.08, ground - s * 1.5);
        cairo_line_to(cr, tx + s * 0.2, ground - s * 1.95);
        cairo_line_to(cr, tx + s * 0.48, ground - s * 1.5);
        cairo_close_path(cr);
        Paint(cr, Hex(0x3a5aa8), 1.5);
    }
    cairo_rectangle(cr, x - s * 0.18, ground - s * 0.5, s * 0.36, s * 0.5);
    Paint(cr, Hex(0x4a3020), 1.0);
    // The pole rises from the right tower's roof tip (1.95 s) to 2.4 s. The pennant is a triangle
    // pointing right from its top.
    cairo_move_to(cr, x + s * 0.8, ground - s * 1.95);
    cairo_line_to(cr, x + s * 0.8, ground - s * 2.4);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, x + s * 0.8, ground - s * 2.4);
    cairo_line_to(cr, x + s * 1.25, ground - s * 2.28);
    cairo_line_to(cr, x + s * 0.8, ground - s * 2.16);
    cairo_close_path(cr);
    Paint(cr, pal::kRed, 1.0);
}

// The land of an episode, drawn in a w x h box at the origin.
void Landscape(cairo_t* cr, int episode, double w, double h) {
    // The generator is seeded from the episode number, so each land comes out the same on every
    // run. Its values are consumed in drawing order, so adding or removing a draw anywhere changes
    // everything drawn after it.
    Rng rng(std::string("chapter") + std::to_string(episode));
    if (episode == 0) {  // green marches: hills, a road, a castle, a sunny sky
        Sky(cr, h, Hex(0x4a8ad8), Hex(0xd8ecf0));
        // The sun's glow and disc share the centre (0.78 w, 0.2 h). The glow is painted first so
        // the disc sits on top.
        Glow(cr, w * 0.78, h * 0.2, h * 0.35, Hex(0xfff4c0), 0.8);
        Ellipse(cr, w * 0.78, h * 0.2, 22, 22);
        PaintFlat(cr, Hex(0xfff2b0), 0);
        // There are three clouds of four overlapping puffs, each 16 px right of the last, with
        // every other puff dropped 5 px.
        for (int i = 0; i < 3; ++i) {
            const double cx = rng.Uniform(w * 0.1, w * 0.6), cy = rng.Uniform(h * 0.12, h * 0.3);
            for (int k = 0; k < 4; ++k) {
                Ellipse(cr, cx + k * 16 - 24, cy + (k % 2) * 5, 20, 13);
                PaintFlat(cr, {1, 1, 1}, 0, 0.85);
            }
        }
        // The layers are drawn back to front. The castle's base at 0.5 h stands on the far hills,
        // and the nearer band at 0.68 h then covers the ground in front of it.
        Hills(cr, w, h, h * 0.55, 40, Hex(0x7aa060), rng, 90);
        Castle(cr, w * 0.62, h * 0.5, 22);
        Hills(cr, w, h, h * 0.68, 30, Hex(0x5a9a3a), rng);
        // Fields in stripes on the near hill.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, w * 0.05 + i * 30, h * 0.78);
            cairo_line_to(cr, w * 0.05 + i * 30 + 60, h * 0.72);
            SetColor(cr, Hex(0xd8c060), 0.5);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        }
        Hills(cr, w, h, h * 0.82, 20, Hex(0x4a8a2a), rng);
        // The road is two curves meeting at a point on the horizon (0.52 w, 0.6 h). At the bottom
        // edge it spans 0.45 w to 0.62 w, so it narrows with distance.
        cairo_move_to(cr, w * 0.45, h);
        cairo_curve_to(cr, w * 0.5, h * 0.85, w * 0.3, h * 0.75, w * 0.52, h * 0.6);
        cairo_curve_to(cr, w * 0.36, h * 0.75, w * 0.56, h * 0.85, w * 0.62, h);
        cairo_close_path(cr);
        Paint(cr, Hex(0xd8c090), 1.5);
        // The trees are drawn after the road so they can stand over it. Each tree draws three rng
        // values: x, ground, then size.
        for (int i = 0; i < 7; ++i)
            Tree(cr, rng.Uniform(10, w - 10), rng.Uniform(h * 0.72, h * 0.95), rng.Uniform(16, 26),
                 Hex(0x3a7a2a));
    } else if (episode == 1) {  // the drowned vale: marsh, pools, reeds, fog, dead trees
        Sky(cr, h, Hex(0x40585a), Hex(0xa8b8a8));
        Hills(cr, w, h, h * 0.5, 50, Hex(0x587068), rng, 110);
        // A sunken watchtower.
        cairo_rectangle(cr, w * 0.2, h * 0.36, 24, h * 0.2);
        Paint(cr, Hex(0x7a7a70), 1.5);
        cairo_move_to(cr, w * 0.2 - 4, h * 0.36);
        cairo_line_to(cr, w * 0.2 + 6, h * 0.31);
        cairo_line_to(cr, w * 0.2 + 14, h * 0.35);
        cairo_line_to(cr, w * 0.2 + 28, h * 0.33);
        cairo_line_to(cr, w * 0.2 + 28, h * 0.36);
        cairo_close_path(cr);
        Paint(cr, Hex(0x6a6a60), 1.5);
        Hills(cr, w, h, h * 0.62, 20, Hex(0x3a5a3a), rng);
        for (int i = 0; i < 6; ++i) {
            const double cx = rng.Uniform(0, w), cy = rng.Uniform(h * 0.68, h * 0.95);
            Ellipse(cr, cx, cy, rng.Uniform(30, 70), rng.Uniform(6, 12));
            // The pool's gradient spans only 20 px around its centre line. fill_preserve keeps the
            // ellipse path so the dark outline strokes the same shape.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - 10, 0, cy + 10);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.62, 0.72, 0.70);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.25, 0.38, 0.40);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            SetColor(cr, pal::kOutline, 0.6);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 3; ++i)
            DeadTree(cr, rng.Uniform(20, w - 20), rng.Uniform(h * 0.66, h * 0.8), rng.Uniform(40, 70));
        for (int i = 0; i < 40; ++i) {
            const double x = rng.Uniform(0, w), y = rng.Uniform(h * 0.7, h);
            cairo_move_to(cr, x, y);
            // Each reed is a short curve up from its base. Its tip is jittered 4 px sideways and
            // 14 to 26 px up.
            cairo_curve_to(cr, x + 2, y - 10, x - 2, y - 16, x + rng.Uniform(-4, 4), y - rng.Uniform(14, 26));
            SetColor(cr, Hex(0x5a7a30));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 4; ++i) {
            // Four faint fog bands, one every 0.1 h from 0.5 h down to 0.8 h, each half the width
            // across and placed at a random x.
            const double y = h * (0.5 + 0.1 * i);
            Ellipse(cr, rng.Uniform(0, w), y, w * 0.5, 10);
            PaintFlat(cr, {0.9, 0.95, 0.92}, 0, 0.22);
        }
    } else if (episode == 2) {  // the ashen reach: a burning sky, black peaks, a volcano, lava
        Sky(cr, h, Hex(0x2a0e0e), Hex(0xb8482a));
        // Sixty embers are scattered over the upper 60 % with random opacity. They are drawn
        // before the volcano, so the cone covers those that fall behind it.
        for (int i = 0; i < 60; ++i) {
            Ellipse(cr, rng.Uniform(0, w), rng.Uniform(0, h * 0.6), 1.4, 1.4);
            PaintFlat(cr, Hex(0xffb060), 0, rng.Uniform(0.3, 0.8));
        }
        // The volcano with its glow and smoke.
        Glow(cr, w * 0.55, h * 0.3, 110, Hex(0xff7a2a), 0.7);
        for (int i = 0; i < 5; ++i) {
            // The puffs climb 22 px and grow with each step, drifting right from the crater. The
            // first is centred at 0.22 h, just above the crater rim at 0.3 h.
            Ellipse(cr, w * 0.55 + i * 14 - 10, h * 0.22 - i * 22, 30 + i * 6, 18 + i * 3);
            PaintFlat(cr, Hex(0x3a3030), 0, 0.55);
        }
        // The cone is a trapezoid with a flat crater from 0.48 w to 0.62 w at 0.3 h.
        cairo_move_to(cr, w * 0.2, h * 0.7);
        cairo_line_to(cr, w * 0.48, h * 0.3);
        cairo_line_to(cr, w * 0.62, h * 0.3);
        cairo_line_to(cr, w * 0.9, h * 0.7);
        cairo_close_path(cr);
        Paint(cr, Hex(0x2a2220), 1.5);
        // A lava stream starts inside the crater and winds down to the cone's foot at 0.7 h.
        cairo_move_to(cr, w * 0.53, h * 0.3);
        cairo_curve_to(cr, w * 0.5, h * 0.45, w * 0.6, h * 0.5, w * 0.56, h * 0.7);
        SetColor(cr, Hex(0xff8a2a));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        Hills(cr, w, h, h * 0.66, 60, Hex(0x1a1414), rng, 50);
        for (int i = 0; i < 3; ++i) {
            // There are three lava rivers, each stroked twice on the same path: first a wide
            // orange line (4, 3 then 2 px), then a thin yellow core through stroke_preserve.
            const double y = h * (0.78 + 0.07 * i);
            cairo_move_to(cr, -10, y);
            cairo_curve_to(cr, w * 0.3, y - 20, w * 0.6, y + 20, w + 10, y - 10);
            SetColor(cr, Hex(0xff6a1a), 0.9);
            cairo_set_line_width(cr, 4 - i);
            cairo_stroke_preserve(cr);
            SetColor(cr, Hex(0xffd060), 0.7);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    } else {  // lands still to come: misty peaks
        // Every episode number other than 0, 1 and 2 falls here, including negative ones.
        Sky(cr, h, Hex(0x2a2a48), Hex(0x9088a8));
        Hills(cr, w, h, h * 0.5, 120, Hex(0x6a6088), rng, 60);
        Hills(cr, w, h, h * 0.7, 60, Hex(0x3a3458), rng);
        for (int i = 0; i < 3; ++i) {
            Ellipse(cr, rng.Uniform(0, w), h * (0.55 + 0.12 * i), w * 0.6, 14);
            PaintFlat(cr, {1, 1, 1}, 0, 0.2);
        }
    }
}

// A framed painting of an episode's land; pips under it count the chapter.
void ChapterPlate(cairo_t* cr, int episode) {
    // The painting window sits 18 px inside the board and is cut 26 px short at the bottom to
    // leave the strip where the pips are drawn (y = h - 25).
    const double w = kPlateW, h = kPlateH, inset = 18;
    GroundShadow(cr, w / 2 + 4, h / 2 + 6, w / 2 - 4, h / 2 - 4, 0.45);
    WoodBoard(cr, 2, 2, w - 4, h - 4, 20);
    // Clipping to the rounded window and moving the origin lets Landscape draw in its own w x h
    // box. Restoring drops the clip before the brass frame re-traces the same rectangle.
    cairo_save(cr);
    RoundRect(cr, inset, inset, w - 2 * inset, h - 2 * inset - 26, 8);
    cairo_clip(cr);
    cairo_translate(cr, inset, inset);
    Landscape(cr, episode, w - 2 * inset, h - 2 * inset - 26);
    cairo_restore(cr);
    RoundRect(cr, inset, inset, w - 2 * inset, h - 2 * inset - 26, 8);
    SetColor(cr, screen::kBrass);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    const int pips = episode + 1;
    for (int i = 0; i < pips; ++i) {
        // The pips are spaced 22 px apart and centred. For episode 2 (three pips) they land at
        // 166, 188 and 210.
        const double x = w / 2 + (i - (pips - 1) / 2.0) * 22;
        StarPath(cr, x, h - 25, 8, 3.6, 0);
        Paint(cr, pal::kGold, 1.2);
    }
}

// The veil over a closed episode: the painting darkens, a chained padlock hangs above the middle.
void LockVeil(cairo_t* cr) {
    const double w = kPlateW, h = kPlateH;
    // The veil is inset 16 px with radius 10, a little larger than the 18 px painting window, so
    // it also covers the window's edge.
    RoundRect(cr, 16, 16, w - 32, h - 32, 10);
    PaintFlat(cr, {0.05, 0.04, 0.06}, 0, 0.62);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = 0; side < 2; ++side) {
        // There is one chain from each top corner (30, 30) and (w - 30, 30) to the middle of the
        // plate at y = 78.
        const double x0 = side ? w - 30 : 30, y0 = 30;
        for (int i = 0; i < 7; ++i) {
            const double t = i / 6.0;
            // The seven links sit at t = 0, 1/6 … 1 on a straight line. Each is lowered by
            // sin(t·π)·10, so the chain sags most (10 px) at t = 0.5 and not at all at its ends.
            const double x = x0 + (w / 2 - x0) * t, y = y0 + (78 - y0) * t + std::sin(t * kPi) * 10;
            Ellipse(cr, x, y, 8, 5);
            SetColor(cr, pal::kOutline);
            cairo_set_line_width(cr, 4.5);
            // Each link is stroked dark and wide, then steel and narrow over it, which draws an
            // outlined ring.
            cairo_stroke_preserve(cr);
            SetColor(cr, pal::kSteel);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    // The padlock hangs at y = 84, just below where both chains meet at y = 78.
    Padlock(cr, w / 2, 84, 80);
}

// The "new" badge: a red ribbon with a sparkle.
void NewBadge(cairo_t* cr, double w, double h) {
    Ribbon(cr, w * 0.12, h * 0.14, w * 0.76, h * 0.6, Hex(0xc83228));
    // The sparkle's size and position are taken from h, so it keeps its place near the right edge
    // for both badge sizes used below.
    StarPath(cr, w - h * 0.22, h * 0.2, h * 0.16, h * 0.05, 0.3);
    PaintFlat(cr, Hex(0xfff4b0), 1.0);
}

// ---- level plates -----------------------------------------------------------------------------------------

// 0 locked, 1 playable, 2 won, 3 won with every star.
void LevelPlate(cairo_t* cr, int kind, double size) {
    // `kind` indexes the four-entry rim and face arrays, so it must be 0 to 3. The medallion
    // radius leaves a 5 px margin for the outline and glow.
    const double c = size / 2, r = size / 2 - 5;
    const Rgb rims[] = {Hex(0x6a6a70), Hex(0xa8703a), Hex(0xb8b8c8), pal::kGold};
    const Rgb faces[] = {Hex(0x3a3a44), Hex(0x5a3a22), Hex(0x3a5a8a), Hex(0x8a2a2a)};
    // Only the perfect level gets the gold glow, painted first so the medallion covers its middle.
    if (kind == 3)
        Glow(cr, c, c, r + 4, Hex(0xffe080), 0.6);
    Medallion(cr, c, c, r, rims[kind], faces[kind]);
    if (kind == 2 || kind == 3) {
        // A laurel around the face.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 6; ++i) {
                // The left leaves run from 0.62π to 1.27π. The right side's angle is π minus that,
                // which mirrors them across the vertical axis: for i = 0, 0.62π on the left and
                // 0.38π on the right. The leaves sit 12 px inside the rim.
                const double a = kPi * (0.62 + 0.13 * i) * (side ? -1 : 1) + (side ? kPi : 0);
                const double lx = c + std::cos(a) * (r - 12), ly = c + std::sin(a) * (r - 12);
                cairo_save(cr);
                cairo_translate(cr, lx, ly);
                // The extra quarter turn stands each leaf's long axis along the circle.
                cairo_rotate(cr, a + kPi / 2);
                Ellipse(cr, 0, 0, 3.5, 7);
                Paint(cr, kind == 3 ? Hex(0xf0d060) : Hex(0x70b050), 1.0);
                cairo_restore(cr);
            }
    }
    if (kind == 0)
        Padlock(cr, c, c + 4, 46);
    if (kind == 3) {
        // A crown on top of the perfect level's face.
        cairo_move_to(cr, c - 24, c + 12);
        cairo_line_to(cr, c - 26, c - 12);
        cairo_line_to(cr, c - 12, c);
        cairo_line_to(cr, c, c - 20);
        cairo_line_to(cr, c + 12, c);
        cairo_line_to(cr, c + 26, c - 12);
        cairo_line_to(cr, c + 24, c + 12);
        cairo_close_path(cr);
        Paint(cr, pal::kGold, 2.0);
        // Three jewels are set along the crown's band at c + 5: the middle one in the gem colour,
        // the two beside it red.
        for (double dx : {-12.0, 0.0, 12.0}) {
            Ellipse(cr, c + dx, c + 5, 3, 3);
            PaintFlat(cr, dx == 0 ? pal::kGem : pal::kRed, 1.0);
        }
    }
}

// The hardcore way in: a war shield with a skull, chained and locked while closed.
void HardcoreShield(cairo_t* cr, double size, bool open) {
    const double c = size / 2;
    if (open)
        Glow(cr, c, c, c, Hex(0xff3020), 0.55);
    // The outer outline runs from the bottom point up a curve to the top-left at y = 10, straight
    // across, and back down. The inner trim repeats this shape 8 to 10 px in from the top and
    // bottom.
    cairo_move_to(cr, c, size - 6);
    cairo_curve_to(cr, c - size * 0.42, size * 0.7, c - size * 0.4, size * 0.3, c - size * 0.38, 10);
    cairo_line_to(cr, c + size * 0.38, 10);
    cairo_curve_to(cr, c + size * 0.4, size * 0.3, c + size * 0.42, size * 0.7, c, size - 6);
    cairo_close_path(cr);
    Paint(cr, open ? screen::kBlood : Hex(0x3a3438), 3.0);
    cairo_move_to(cr, c, size - 16);
    cairo_curve_to(cr, c - size * 0.34, size * 0.68, c - size * 0.32, size * 0.3, c - size * 0.3, 18);
    cairo_line_to(cr, c + size * 0.3, 18);
    cairo_curve_to(cr, c + size * 0.32, size * 0.3, c + size * 0.34, size * 0.68, c, size - 16);
    cairo_close_path(cr);
    SetColor(cr, open ? pal::kGold : Hex(0x8a8a90), 0.9);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    SkullShape(cr, c, c - 4, size * 0.24, open ? Hex(0xf4ead8) : Hex(0x9a9490));
    // Only the closed shield gets a padlock, hung at its lower right over the skull's edge.
    if (!open)
        Padlock(cr, c + size * 0.22, size * 0.68, size * 0.34);
}

}  // namespace

// Two layouts are built from the setup rows and written one after the other. `ok` is AND-ed with
// each out.Folder result, so the level select is still written after the episode select fails, and
// true is returned only if both succeed.
bool WriteSelectionScreens(const Output& out, const std::vector<Row>& setup) {
    // Episodes and their level counts, as the setup sheet has them (the header row excluded).
    int episodes = 0, mostLevels = 1;
    for (const Row& r : setup) {
        const std::string key = r.Get("episode");
        // A row counts only if its episode cell is non-empty and holds nothing but digits and
        // spaces, which is how the header row is skipped.
        if (key.empty() || key.find_first_not_of(" 0123456789") != std::string::npos)
            continue;
        // The episode count is the highest index plus one, so gaps still count. mostLevels starts
        // at 1 and takes the largest normal or hardcore level count of any episode.
        episodes = std::max(episodes, r.Int("episode") + 1);
        mostLevels = std::max({mostLevels, r.Int("levels"), r.Int("hardcoreLevels")});
    }
    bool ok = true;

    LayoutWriter ep("vard/episode_select");
    ep.AddFull(
        "back", 0, 0, kW, kH, [](cairo_t* cr) { Backdrop(cr, kW, kH, 11); }, true);
    ep.AddDrawn("banner", 232, 6, 560, 104, [](cairo_t* cr) { Ribbon(cr, 40, 14, 480, 72, Hex(0x8a2a22)); });
    ep.AddDrawn("stars_plaque", 14, 14, 250, 76, [](cairo_t* cr) { WoodBoard(cr, 2, 2, 246, 72, 14, 0.95); });
    ep.AddDrawn("stars_icon", 24, 22, 60, 60, [](cairo_t* cr) { GoldStar(cr, 30, 31, 24); });
    ep.AddDrawn("name_plaque", 232, 568, 560, 76,
                [](cairo_t* cr) { WoodBoard(cr, 2, 2, 556, 72, 16, 0.95); });
    ep.AddBox("text/caption", 12, 10, 1000, 84);
    ep.AddBox("text/stars", 84, 24, 170, 56);
    ep.AddBox("text/levelName", 252, 574, 520, 64);
    const struct {
        const char* name;
        int x, y, size;
        Rgb face;
        SymbolFn symbol;
    } buttons[] = {
        {"button/back", 20, 664, 84, Hex(0x6a3a22), BackSymbol},
        {"button/shop", 920, 664, 84, Hex(0x2a5a7a), ShopSymbol},
        {"button/arrow_left", 26, 344, 80, Hex(0x6a3a22),
         [](cairo_t* cr, double x, double y, double r) { ArrowSymbol(cr, x, y, r, true); }},
        {"button/arrow_right", 918, 344, 80, Hex(0x6a3a22),
         [](cairo_t* cr, double x, double y, double r) { ArrowSymbol(cr, x, y, r, false); }},
        {"button/play", 458, 650, 108, screen::kGreen, PlaySymbol},
    };
    // Every button shares ScreenButton and differs only in name, position, size, face colour and
    // symbol, taken from the table entry.
    for (const auto& b : buttons)
        ep.AddFull(
            b.name, b.x, b.y, b.size, b.size,
            [&](cairo_t* cr) { ScreenButton(cr, b.size, b.face, b.symbol); }, false);
    // There is one plate per episode, with at least one even when no row counts. Episode index e
    // becomes "plates/chapter_0" followed by e + 1, so e = 0 gives "plates/chapter_01".
    for (int e = 0; e < std::max(episodes, 1); ++e)
        ep.AddFull(
            "plates/chapter_0" + std::to_string(e + 1), 324, 202, kPlateW, kPlateH,
            [e](cairo_t* cr) { ChapterPlate(cr, e); }, false);
    // The veil is placed exactly over the chapter plates so it can be laid on whichever one is
    // closed.
    ep.AddFull("plates/lock", 324, 202, kPlateW, kPlateH, LockVeil, false);
    ep.AddFull(
        "plates/new", 0, 0, 150, 64, [](cairo_t* cr) { NewBadge(cr, 150, 64); }, false);
    ok &= out.Folder(ep);

    LayoutWriter lv("vard/level_select");
    // Seven plates fit in a row, so the row count is the level count divided by seven, rounded up.
    // For 12 levels: (12 + 6) / 7 = 2 rows, so boardH = 2·125 + 30 = 280.
    const int rows = (mostLevels + 6) / 7;
    const int boardH = rows * 125 + 30;
    lv.AddFull(
        "back", 0, 0, kW, kH, [](cairo_t* cr) { Backdrop(cr, kW, kH, 23); }, true);
    lv.AddDrawn("title_band", 112, 30, 800, 100, [](cairo_t* cr) {
        RoundRect(cr, 10, 10, 780, 80, 40);
        PaintFlat(cr, {0.06, 0.04, 0.03}, 0, 0.55);
    });
    lv.AddDrawn("skulls", 0, 10, kW, 140, [](cairo_t* cr) {
        for (double x : {70.0, 954.0}) {
            Glow(cr, x, 70, 60, Hex(0xff3020), 0.45);
            SkullShape(cr, x, 64, 34, Hex(0xf0e6d6));
            SkullShape(cr, x - 30, 100, 18, Hex(0xd8d0c0));
            SkullShape(cr, x + 30, 100, 18, Hex(0xd8d0c0));
        }
    });
    lv.AddFull(
        "board", 50, 196, 924, boardH,
        [boardH](cairo_t* cr) { WoodBoard(cr, 2, 2, 920, boardH - 4, 18, 0.96); }, false);
    lv.AddFull(
        "tabs/up_button_ac", 300, 142, 180, 58, [](cairo_t* cr) { FolderTab(cr, 180, 58, true); }, false);
    lv.AddFull(
        "tabs/up_button_in", 300, 142, 180, 58, [](cairo_t* cr) { FolderTab(cr, 180, 58, false); }, false);
    lv.AddDrawn("gem_plaque", 736, 670, 180, 76, [](cairo_t* cr) { WoodBoard(cr, 2, 2, 176, 72, 14, 0.95); });
    lv.AddDrawn("gem_icon", 748, 684, 48, 48, [](cairo_t* cr) { GemShape(cr, 24, 22, 20); });
    lv.AddBox("text/episode", 12, 30, 1000, 100);
    lv.AddBox("text/gems", 796, 676, 110, 64);
    const char* plates[] = {"plate/locked", "plate/incomplete", "plate/complete", "plate/super"};
    // The four plates are placed 125 px apart in the order of LevelPlate's kinds: locked,
    // playable, won, perfect.
    for (int k = 0; k < 4; ++k)
        lv.AddFull(
            plates[k], 80 + k * 125, 220, 110, 110, [k](cairo_t* cr) { LevelPlate(cr, k, 110); }, false);
    lv.AddFull(
        "plate/new", 0, 0, 100, 44, [](cairo_t* cr) { NewBadge(cr, 100, 44); }, false);
    lv.AddFull(
        "stars_plate/plate", 0, 0, 90, 34,
        [](cairo_t* cr) {
            RoundRect(cr, 1, 1, 88, 32, 12);
            Paint(cr, screen::kWoodDark, 2.0);
            RoundRect(cr, 4, 4, 82, 26, 10);
            SetColor(cr, screen::kBrass, 0.8);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        },
        false);
    lv.AddFull(
        "stars_plate/star", 0, 0, 26, 26, [](cairo_t* cr) { GoldStar(cr, 13, 14, 12); }, false);
    // The two hardcore button states share one position, closed first and open second.
    lv.AddFull(
        "button/locked_d", 857, 448, 120, 120, [](cairo_t* cr) { HardcoreShield(cr, 120, false); }, false);
    lv.AddFull(
        "button/unlocked_d", 857, 448, 120, 120, [](cairo_t* cr) { HardcoreShield(cr, 120, true); }, false);
    // The back and upgrade buttons repeat the episode select's back and shop buttons in size,
    // colour and position.
    lv.AddFull(
        "button/back", 20, 664, 84, 84, [](cairo_t* cr) { ScreenButton(cr, 84, Hex(0x6a3a22), BackSymbol); },
        false);
    lv.AddFull(
        "button/upgrade", 920, 664, 84, 84,
        [](cairo_t* cr) { ScreenButton(cr, 84, Hex(0x2a5a7a), ShopSymbol); }, false);
    ok &= out.Folder(lv);
    return ok;
}

}  // namespace art
