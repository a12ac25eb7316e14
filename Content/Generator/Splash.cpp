// The splash logos shown before the main menu: the publisher, Harlix, and the engine, Tarnwell. Each is a
// 1024 x 768 picture on black (the splash fades it in and out from black, and the screen around it is
// black too): an emblem, the name in metal lettering and a small line under it.
#include <cmath>

#include "Content.h"
#include "Lettering.h"
#include "Menus.h"
#include "Pixels.h"

namespace art {

namespace {

constexpr int kW = 1024, kH = 768;

void Backdrop(cairo_t* cr, Rgb glow) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(512, 360, 0, 512, 380, 470);
    cairo_pattern_add_color_stop_rgba(g, 0, glow.r, glow.g, glow.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.55, glow.r, glow.g, glow.b, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 1, glow.r, glow.g, glow.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// A line of small spaced capitals between two thin rules.
void Tagline(cairo_t* cr, const std::string& text, double y, Rgb c) {
    const TextRun run{Typeface::Display, 28, 12, 1.0};
    const double w = TextWidth(run, text);
    TextPathCentred(cr, run, text, 512, y);
    SetColor(cr, c);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        const double x0 = 512 + side * (w / 2 + 24), x1 = 512 + side * (w / 2 + 120);
        cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, std::min(x0, x1), y - 11, std::abs(x1 - x0), 1.6);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// An emblem drawn by `fn`, with a soft coloured glow behind it and a bevel over it.
void Emblem(cairo_t* cr, Rgb glow, const DrawFn& fn) {
    Surface glowShape = SoftShadow(kW, kH, 24, glow, 0.55, fn);
    cairo_set_source_surface(cr, glowShape.s, 0, 0);
    cairo_paint(cr);
    Surface shadow = SoftShadow(kW, kH, 6, {0, 0, 0}, 0.8, fn);
    cairo_set_source_surface(cr, shadow.s, 3, 6);
    cairo_paint(cr);
    fn(cr);
    Surface bevel = Bevel(kW, kH, 5, 0.6, fn);
    cairo_set_source_surface(cr, bevel.s, 0, 0);
    cairo_paint(cr);
}

void HexPath(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 6; ++i) {
        const double a = kPi / 6 + i * kPi / 3;
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    cairo_close_path(cr);
}

// Harlix: a hexagonal steel badge holding a gold "H" whose bar is a swept wing.
void HarlixMark(cairo_t* cr) {
    const double cx = 512, cy = 288;
    HexPath(cr, cx, cy, 112);
    cairo_pattern_t* steel = cairo_pattern_create_linear(cx - 100, cy - 110, cx + 80, cy + 110);
    cairo_pattern_add_color_stop_rgb(steel, 0, 0.92, 0.94, 0.98);
    cairo_pattern_add_color_stop_rgb(steel, 0.5, 0.56, 0.60, 0.70);
    cairo_pattern_add_color_stop_rgb(steel, 1, 0.26, 0.28, 0.36);
    cairo_set_source(cr, steel);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(steel);
    SetColor(cr, Hex(0x0a0c14));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    HexPath(cr, cx, cy, 96);
    cairo_pattern_t* field = cairo_pattern_create_radial(cx - 20, cy - 30, 10, cx, cy, 110);
    cairo_pattern_add_color_stop_rgb(field, 0, 0.20, 0.36, 0.70);
    cairo_pattern_add_color_stop_rgb(field, 1, 0.05, 0.09, 0.22);
    cairo_set_source(cr, field);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(field);
    SetColor(cr, Hex(0x0a0c14));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The letter: two posts and a wing sweeping up through them.
    auto gold = [&]() {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - 70, 0, cy + 70);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.96, 0.78);
        cairo_pattern_add_color_stop_rgb(g, 0.45, 0.96, 0.76, 0.30);
        cairo_pattern_add_color_stop_rgb(g, 0.55, 0.66, 0.40, 0.10);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.78, 0.38);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        SetColor(cr, Hex(0x2a1404));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
    for (int side : {-1, 1}) {
        const double x = cx + side * 34;
        cairo_move_to(cr, x - 11, cy - 62);
        cairo_line_to(cr, x + 11, cy - 70);
        cairo_line_to(cr, x + 11, cy + 66);
        cairo_line_to(cr, x - 11, cy + 58);
        cairo_close_path(cr);
        gold();
    }
    // The wing: feathers fanning from the left post up past the right one.
    cairo_move_to(cr, cx - 46, cy + 14);
    cairo_curve_to(cr, cx - 10, cy + 2, cx + 30, cy - 24, cx + 78, cy - 70);
    cairo_curve_to(cr, cx + 70, cy - 40, cx + 60, cy - 28, cx + 52, cy - 20);
    cairo_line_to(cr, cx + 66, cy - 22);
    cairo_curve_to(cr, cx + 52, cy - 6, cx + 40, cy, cx + 30, cy + 4);
    cairo_line_to(cr, cx + 44, cy + 4);
    cairo_curve_to(cr, cx + 20, cy + 18, cx - 12, cy + 24, cx - 46, cy + 24);
    cairo_close_path(cr);
    gold();
}

// Tarnwell: a copper ring around a mountain tarn, the peak mirrored in still water under a rising spark.
void TarnwellMark(cairo_t* cr) {
    const double cx = 512, cy = 290, r = 112;
    Ellipse(cr, cx, cy, r, r);
    cairo_pattern_t* copper = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(copper, 0, 1.0, 0.82, 0.62);
    cairo_pattern_add_color_stop_rgb(copper, 0.5, 0.78, 0.44, 0.24);
    cairo_pattern_add_color_stop_rgb(copper, 1, 0.34, 0.16, 0.08);
    cairo_set_source(cr, copper);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(copper);
    SetColor(cr, Hex(0x120804));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    Ellipse(cr, cx, cy, r - 16, r - 16);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.10, 0.20);
    cairo_pattern_add_color_stop_rgb(sky, 0.52, 0.16, 0.42, 0.52);
    cairo_pattern_add_color_stop_rgb(sky, 0.53, 0.06, 0.20, 0.28);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.02, 0.06, 0.10);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    SetColor(cr, Hex(0x120804));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_save(cr);
    Ellipse(cr, cx, cy, r - 17, r - 17);
    cairo_clip(cr);
    const double water = cy + 8;
    Glow(cr, cx + 26, water - 64, 40, Hex(0xffe0a0), 0.8);
    Ellipse(cr, cx + 26, water - 64, 9, 9);
    SetColor(cr, Hex(0xfff4d8));
    cairo_fill(cr);
    // Peaks, and their mirror image, dimmer, in the water.
    for (int mirror : {0, 1}) {
        const double s = mirror ? -0.8 : 1.0;
        cairo_move_to(cr, cx - 100, water);
        cairo_line_to(cr, cx - 44, water - 58 * s);
        cairo_line_to(cr, cx - 22, water - 36 * s);
        cairo_line_to(cr, cx + 4, water - 82 * s);
        cairo_line_to(cr, cx + 60, water - 20 * s);
        cairo_line_to(cr, cx + 100, water - 34 * s);
        cairo_line_to(cr, cx + 100, water);
        cairo_close_path(cr);
        cairo_pattern_t* rock = cairo_pattern_create_linear(cx - 60, 0, cx + 60, 0);
        cairo_pattern_add_color_stop_rgba(rock, 0, 0.82, 0.92, 0.96, mirror ? 0.35 : 1.0);
        cairo_pattern_add_color_stop_rgba(rock, 0.5, 0.48, 0.62, 0.72, mirror ? 0.35 : 1.0);
        cairo_pattern_add_color_stop_rgba(rock, 1, 0.22, 0.32, 0.42, mirror ? 0.35 : 1.0);
        cairo_set_source(cr, rock);
        cairo_fill(cr);
        cairo_pattern_destroy(rock);
    }
    for (int i = 0; i < 5; ++i) {
        const double y = water + 10 + i * 12, w = 70 - i * 10;
        cairo_move_to(cr, cx - w, y);
        cairo_line_to(cr, cx + w, y);
        SetColor(cr, Hex(0x9ae0f0), 0.5 - i * 0.08);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Rivets around the ring.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        Ellipse(cr, cx + std::cos(a) * (r - 8), cy + std::sin(a) * (r - 8), 3.5, 3.5);
        SetColor(cr, Hex(0xffe0c0));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x3a1808));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

void Wordmark(cairo_t* cr, const std::string& name, const Metal& metal) {
    const TextRun run{Typeface::Display, 104, 14, 1.0};
    const double base = 520;
    MetalLettering(cr, kW, kH, base - CapHeight(run), base, metal,
                   [&](cairo_t* c) { TextPathCentred(c, run, name, 512, base); });
}

}  // namespace

void WriteLogos(const Output& out) {
    WriteTextFile(out.root + "/logo/logo.ini", "1;harlix,tarnwell\n");
    out.Image("logo/harlix", kW, kH, [](cairo_t* cr) {
        Backdrop(cr, Hex(0x1c3260));
        Emblem(cr, Hex(0x4a7ad8), HarlixMark);
        const Metal silver = {Hex(0xffffff),
                              Hex(0xc8d2e4),
                              Hex(0x4a5468),
                              Hex(0xdce4f4),
                              Hex(0xf0f4ff),
                              Hex(0x06080e),
                              7,
                              3,
                              0.8};
        Wordmark(cr, "HARLIX", silver);
        Tagline(cr, "GAMES", 580, Hex(0x9ab4e0));
    });
    out.Image("logo/tarnwell", kW, kH, [](cairo_t* cr) {
        Backdrop(cr, Hex(0x3a2210));
        Emblem(cr, Hex(0xd8803a), TarnwellMark);
        const Metal copper = {Hex(0xfff0dc),
                              Hex(0xe8a060),
                              Hex(0x7a3a14),
                              Hex(0xf0b070),
                              Hex(0xffd8b0),
                              Hex(0x100604),
                              7,
                              3,
                              0.8};
        Wordmark(cr, "TARNWELL", copper);
        Tagline(cr, "ENGINE", 580, Hex(0xe0a878));
    });
}

}  // namespace art
