// The title scene behind the main menu: a valley at dusk, the sun going down behind the western peaks, a
// keep on the eastern hill with its road winding down, a river through the middle, a dark forest and
// banners in front. Drawn back to front; everything far away is mixed into the haze of the evening air.
#include <array>
#include <cmath>
#include <vector>

#include "Menus.h"
#include "Pixels.h"

namespace art {

namespace {

struct Pt {
    double x, y;
};

const Rgb kHaze = Hex(0xe7a07e);      // the evening air near the ground
const Rgb kSunlight = Hex(0xffd07a);  // warm light from the west
const Pt kSun = {150, 388};

// A ridge line from x0 to x1: `height(x)` gives the ridge above `base`, jittered by midpoint displacement.
std::vector<Pt> Ridge(Rng& rng, double x0, double x1, double base, double step, double rough,
                      double (*height)(double)) {
    std::vector<Pt> pts;
    for (double x = x0; x <= x1 + step; x += step)
        pts.push_back({x, base - height(x)});
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Pt> finer;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            finer.push_back(pts[i]);
            const double mx = (pts[i].x + pts[i + 1].x) / 2;
            const double my = (pts[i].y + pts[i + 1].y) / 2 + rng.Uniform(-rough, rough);
            finer.push_back({mx, my});
        }
        finer.push_back(pts.back());
        pts.swap(finer);
        rough *= 0.5;
    }
    return pts;
}

void PolyTo(cairo_t* cr, const std::vector<Pt>& pts) {
    for (const Pt& p : pts)
        cairo_line_to(cr, p.x, p.y);
}

// Fills the area under a ridge down to `bottom` with a vertical gradient from `top` colour to `low`.
void FillUnder(cairo_t* cr, const std::vector<Pt>& ridge, double bottom, Rgb top, Rgb low, double y0,
               double y1) {
    cairo_move_to(cr, ridge.front().x, bottom);
    PolyTo(cr, ridge);
    cairo_line_to(cr, ridge.back().x, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Shades the eastern slope of every peak of a ridge (the side away from the sun).
void ShadeSlopes(cairo_t* cr, const std::vector<Pt>& ridge, double bottom, Rgb shade, double alpha) {
    for (size_t i = 1; i + 1 < ridge.size(); ++i) {
        const Pt& p = ridge[i];
        if (!(p.y < ridge[i - 1].y && p.y <= ridge[i + 1].y))
            continue;
        // From the peak a crease runs down and a little east; the ridge east of the peak bounds the shade.
        size_t j = i + 1;
        while (j + 1 < ridge.size() && ridge[j + 1].y > ridge[j].y)
            ++j;
        const double drop = bottom - p.y;
        cairo_move_to(cr, p.x, p.y);
        for (size_t k = i + 1; k <= j; ++k)
            cairo_line_to(cr, ridge[k].x, ridge[k].y);
        cairo_line_to(cr, ridge[j].x, bottom);
        cairo_line_to(cr, p.x + drop * 0.35, bottom);
        cairo_curve_to(cr, p.x + drop * 0.2, p.y + drop * 0.6, p.x + drop * 0.05, p.y + drop * 0.3, p.x, p.y);
        cairo_close_path(cr);
        SetColor(cr, shade, alpha);
        cairo_fill(cr);
    }
}

// Snow on the peaks that rise above `line`: lit on the west, cool in the east.
void Snow(cairo_t* cr, Rng& rng, const std::vector<Pt>& ridge, double line, Rgb lit, Rgb cool) {
    for (size_t i = 1; i + 1 < ridge.size(); ++i) {
        const Pt& p = ridge[i];
        if (!(p.y < ridge[i - 1].y && p.y <= ridge[i + 1].y) || p.y > line)
            continue;
        const double depth = std::min(60.0, (line - p.y) * 0.8 + 12);
        const double wl = depth * 0.9, wr = depth * 0.8;
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, p.x - wl, p.y + depth);
        for (int k = 1; k <= 4; ++k) {
            const double x = p.x - wl + k * (wl + wr) / 4;
            cairo_line_to(cr, x - 6, p.y + depth * rng.Uniform(0.5, 0.8));
            cairo_line_to(cr, x, p.y + depth * (k % 2 ? 0.7 : 1.0));
        }
        cairo_close_path(cr);
        SetColor(cr, lit);
        cairo_fill(cr);
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, p.x + wr, p.y + depth * 0.9);
        cairo_line_to(cr, p.x + wr * 0.3, p.y + depth * 0.75);
        cairo_line_to(cr, p.x + 4, p.y + depth * 0.9);
        cairo_close_path(cr);
        SetColor(cr, cool);
        cairo_fill(cr);
    }
}

// A pine of height h standing at (x, y): stacked jagged tiers, lit from the west; `slim` is its half width
// in heights.
void Pine(cairo_t* cr, Rng& rng, double x, double y, double h, Rgb c, double rim, double slim = 0.36) {
    const double w = h * slim;
    cairo_move_to(cr, x, y - h);
    const int tiers = 5;
    for (int t = 1; t <= tiers; ++t) {
        const double ty = y - h + h * 0.9 * t / tiers;
        const double tw = w * (0.35 + 0.65 * t / tiers) * rng.Uniform(0.9, 1.1);
        cairo_line_to(cr, x + tw, ty);
        cairo_line_to(cr, x + tw * 0.45, ty - h * 0.04);
    }
    cairo_line_to(cr, x + w * 0.12, y - h * 0.08);
    cairo_line_to(cr, x + w * 0.1, y);
    cairo_line_to(cr, x - w * 0.1, y);
    cairo_line_to(cr, x - w * 0.12, y - h * 0.08);
    for (int t = tiers; t >= 1; --t) {
        const double ty = y - h + h * 0.9 * t / tiers;
        const double tw = w * (0.35 + 0.65 * t / tiers) * rng.Uniform(0.9, 1.1);
        cairo_line_to(cr, x - tw * 0.45, ty - h * 0.04);
        cairo_line_to(cr, x - tw, ty);
    }
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    if (rim > 0) {
        // Warm light on the western edge.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(x - w, 0, x + w * 0.2, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, kSunlight.r, kSunlight.g, kSunlight.b, rim);
        cairo_pattern_add_color_stop_rgba(g, 0.45, kSunlight.r, kSunlight.g, kSunlight.b, rim * 0.2);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.25 * rim);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    } else {
        cairo_new_path(cr);
    }
}

// A round broadleaf tree.
void Broadleaf(cairo_t* cr, Rng& rng, double x, double y, double r, Rgb c, double rim) {
    cairo_rectangle(cr, x - r * 0.1, y - r * 0.6, r * 0.2, r * 0.6);
    SetColor(cr, Darker(c, 0.4));
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5 + rng.Uniform(0, 0.6);
        Ellipse(cr, x + std::cos(a) * r * 0.45, y - r * 1.1 + std::sin(a) * r * 0.35, r * 0.6, r * 0.55);
    }
    Ellipse(cr, x, y - r * 1.2, r * 0.7, r * 0.6);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - r, y - r * 2, x + r * 0.6, y - r * 0.4);
    cairo_pattern_add_color_stop_rgba(g, 0, kSunlight.r, kSunlight.g, kSunlight.b, rim);
    cairo_pattern_add_color_stop_rgba(g, 0.5, kSunlight.r, kSunlight.g, kSunlight.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Points along a Catmull-Rom spline through `ctrl`.
std::vector<Pt> Spline(const std::vector<Pt>& ctrl, int perSegment) {
    std::vector<Pt> out;
    for (size_t i = 0; i + 1 < ctrl.size(); ++i) {
        const Pt p0 = ctrl[i ? i - 1 : 0], p1 = ctrl[i], p2 = ctrl[i + 1];
        const Pt p3 = ctrl[std::min(i + 2, ctrl.size() - 1)];
        for (int s = 0; s < perSegment; ++s) {
            const double t = double(s) / perSegment, t2 = t * t, t3 = t2 * t;
            auto f = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(ctrl.back());
    return out;
}

// A ribbon along `line` whose width grows from w0 to w1 (perspective: far to near).
void RibbonPath(cairo_t* cr, const std::vector<Pt>& line, double w0, double w1) {
    const size_t n = line.size();
    std::vector<Pt> left, right;
    for (size_t i = 0; i < n; ++i) {
        const Pt a = line[i ? i - 1 : 0], b = line[std::min(i + 1, n - 1)];
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::max(1e-6, std::hypot(dx, dy));
        dx /= len;
        dy /= len;
        const double w = (w0 + (w1 - w0) * double(i) / (n - 1)) / 2;
        left.push_back({line[i].x - dy * w, line[i].y + dx * w});
        right.push_back({line[i].x + dy * w, line[i].y - dx * w});
    }
    cairo_move_to(cr, left[0].x, left[0].y);
    PolyTo(cr, left);
    for (size_t i = n; i-- > 0;)
        cairo_line_to(cr, right[i].x, right[i].y);
    cairo_close_path(cr);
}

void Sky(cairo_t* cr, Rng& rng) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 440);
    const struct {
        double at;
        uint32_t c;
    } stops[] = {{0.0, 0x121130},  {0.22, 0x261f52}, {0.42, 0x4f2c6a}, {0.6, 0x9a4469},
                 {0.76, 0xdc7252}, {0.9, 0xfcb868},  {1.0, 0xffe3a4}};
    for (const auto& s : stops) {
        const Rgb c = Hex(s.c);
        cairo_pattern_add_color_stop_rgb(g, s.at, c.r, c.g, c.b);
    }
    cairo_set_source(cr, g);
    cairo_rectangle(cr, kSceneX, 0, kSceneW, 520);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // Stars fade in towards the top.
    for (int i = 0; i < 140; ++i) {
        const double x = rng.Uniform(kSceneX, kSceneX + kSceneW), y = rng.Uniform(0, 230);
        const double a = (1 - y / 230) * rng.Uniform(0.3, 0.9);
        const double r = rng.Uniform(0.5, 1.4);
        SetColor(cr, Hex(0xfff4e0), a);
        Ellipse(cr, x, y, r, r);
        cairo_fill(cr);
        if (r > 1.25) {
            Glow(cr, x, y, 5, Hex(0xfff4e0), a * 0.5);
        }
    }
    // The glow of the low sun.
    Glow(cr, kSun.x, kSun.y, 900, kSunlight, 0.35);
    Glow(cr, kSun.x, kSun.y, 320, Hex(0xffe6a8), 0.55);
    Glow(cr, kSun.x, kSun.y, 90, Hex(0xfff6d8), 0.9);
    Ellipse(cr, kSun.x, kSun.y, 30, 30);
    SetColor(cr, Hex(0xfffbea));
    cairo_fill(cr);
}

// Long evening clouds, lit from below by the sun.
void Clouds(cairo_t* cr, Rng& rng) {
    Surface layer = Render(kSceneW, kSceneH, [&](cairo_t* c) {
        cairo_translate(c, -kSceneX, 0);
        const struct {
            double x, y, w, h;
        } banks[] = {{-150, 128, 420, 24}, {180, 70, 320, 14},  {560, 150, 460, 26}, {900, 90, 360, 18},
                     {-80, 232, 560, 30},  {620, 250, 600, 28}, {330, 306, 260, 14}, {1000, 318, 240, 12},
                     {260, 190, 220, 12},  {440, 44, 260, 10}};
        for (const auto& b : banks) {
            const double sunward = std::clamp(1.0 - std::abs(b.x + b.w / 2 - kSun.x) / 1000.0, 0.2, 1.0);
            const double low = std::clamp(b.y / 320.0, 0.0, 1.0);
            const Rgb top = Mix(Hex(0x3a2858), Hex(0x7a3f6a), low);
            const Rgb lit = Mix(Hex(0xc0607a), Hex(0xffb070), std::min(1.0, sunward * 0.6 + low * 0.6));
            // Puffs taper towards the ends; their bottoms line up, flattened by the clip.
            cairo_save(c);
            cairo_rectangle(c, b.x - b.w, b.y - b.h * 3, b.w * 3, b.h * 3 + b.h * 0.25);
            cairo_clip(c);
            const int puffs = std::max(6, static_cast<int>(b.w / 26));
            for (int k = 0; k < puffs; ++k) {
                const double t = (k + rng.Uniform(0.1, 0.9)) / puffs;
                const double taper = 1.0 - std::pow(std::abs(t - 0.45) * 2, 2) * 0.75;
                const double ry = b.h * rng.Uniform(0.45, 1.0) * taper;
                const double rx = std::max(ry * 1.4, b.w / puffs * rng.Uniform(1.0, 2.0));
                Ellipse(c, b.x + b.w * t, b.y - ry * 0.55, rx, ry);
            }
            cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y - b.h * 1.2, 0, b.y + b.h * 0.7);
            cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 0.85);
            cairo_pattern_add_color_stop_rgba(g, 0.55, Mix(top, lit, 0.5).r, Mix(top, lit, 0.5).g,
                                              Mix(top, lit, 0.5).b, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, lit.r, lit.g, lit.b, 0.95);
            cairo_set_source(c, g);
            cairo_fill(c);
            cairo_pattern_destroy(g);
            cairo_restore(c);
        }
    });
    Blur(layer.s, 4);
    cairo_set_source_surface(cr, layer.s, kSceneX, 0);
    cairo_paint(cr);
}

double FarHeight(double x) {
    // High in the west and east, low in the middle where the valley opens.
    const double west = 170 * std::exp(-std::pow((x - 60) / 260, 2));
    const double east = 190 * std::exp(-std::pow((x - 1020) / 280, 2));
    return 55 + west + east + 30 * std::sin(x / 47.0) + 18 * std::sin(x / 19.0 + 1);
}

double MidHeight(double x) {
    const double west = 90 * std::exp(-std::pow((x + 60) / 220, 2));
    const double east = 70 * std::exp(-std::pow((x - 1150) / 200, 2));
    return 30 + west + east + 14 * std::sin(x / 31.0) + 9 * std::sin(x / 13.0 + 2);
}

void Mountains(cairo_t* cr, Rng& rng) {
    const double x0 = kSceneX - 20, x1 = kSceneX + kSceneW + 20;
    std::vector<Pt> far = Ridge(rng, x0, x1, 420, 64, 46, FarHeight);
    FillUnder(cr, far, 470, Hex(0x7a5288), Mix(Hex(0x9a5f80), kHaze, 0.5), 200, 440);
    ShadeSlopes(cr, far, 470, Hex(0x3a2456), 0.35);
    Snow(cr, rng, far, 300, Hex(0xffd4c0), Hex(0xa88aa8));
    // Haze over the far range's feet.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 330, 0, 440);
    cairo_pattern_add_color_stop_rgba(g, 0, kHaze.r, kHaze.g, kHaze.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, kHaze.r, kHaze.g, kHaze.b, 0.75);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x0, 330, x1 - x0, 140);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    std::vector<Pt> mid = Ridge(rng, x0, x1, 445, 48, 24, MidHeight);
    FillUnder(cr, mid, 520, Hex(0x4c3a6a), Mix(Hex(0x5a4a6a), kHaze, 0.45), 320, 470);
    ShadeSlopes(cr, mid, 520, Hex(0x22183a), 0.16);
    // Tiny pines on the ridge of the mid range.
    for (size_t i = 0; i < mid.size(); i += 2) {
        if (rng.Uniform() < 0.5)
            continue;
        Pine(cr, rng, mid[i].x + rng.Uniform(-3, 3), mid[i].y + 4, rng.Uniform(8, 14), Hex(0x3e3058), 0);
    }
    g = cairo_pattern_create_linear(0, 400, 0, 480);
    cairo_pattern_add_color_stop_rgba(g, 0, kHaze.r, kHaze.g, kHaze.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, kHaze.r, kHaze.g, kHaze.b, 0.6);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x0, 400, x1 - x0, 120);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Valley(cairo_t* cr, Rng& rng) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 430, 0, 640);
    const Rgb farField = Mix(Hex(0x6a7a58), kHaze, 0.55), nearField = Hex(0x2c3e2c);
    cairo_pattern_add_color_stop_rgb(g, 0, farField.r, farField.g, farField.b);
    cairo_pattern_add_color_stop_rgb(g, 1, nearField.r, nearField.g, nearField.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, kSceneX - 20, 436, kSceneW + 40, 340);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Fields in soft stripes on the valley floor.
    for (int i = 0; i < 26; ++i) {
        const double y = rng.Uniform(446, 540), x = rng.Uniform(260, 760);
        const double w = rng.Uniform(30, 90) * (0.6 + (y - 440) / 120),
                     h = rng.Uniform(3, 7) * (y - 430) / 60;
        Ellipse(cr, x, y, w, h);
        SetColor(cr, Mix(Hex(0xc8b070), kHaze, 0.5), rng.Uniform(0.12, 0.3));
        cairo_fill(cr);
    }
}

void River(cairo_t* cr, Rng& rng) {
    const std::vector<Pt> line = Spline(
        {{520, 440}, {470, 462}, {560, 496}, {440, 548}, {372, 612}, {396, 668}, {384, 720}, {350, 790}}, 24);
    RibbonPath(cr, line, 10, 170);
    SetColor(cr, Hex(0x1d2a22), 0.8);
    cairo_fill(cr);
    RibbonPath(cr, line, 6, 150);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 440, 0, 780);
    const struct {
        double at;
        uint32_t c;
    } stops[] = {{0, 0xffe6b0}, {0.25, 0xf7a868}, {0.55, 0xb85a72}, {1.0, 0x3a2c5a}};
    for (const auto& st : stops) {
        const Rgb c = Hex(st.c);
        cairo_pattern_add_color_stop_rgb(g, st.at, c.r, c.g, c.b);
    }
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Ripples: short bright strokes across the water.
    cairo_save(cr);
    cairo_clip(cr);
    for (int i = 0; i < 90; ++i) {
        const size_t k = static_cast<size_t>(rng.Int(4, static_cast<int>(line.size()) - 2));
        const double t = double(k) / line.size();
        const double w = 4 + 60 * t * rng.Uniform(0.3, 1.0);
        const double x = line[k].x + rng.Uniform(-1, 1) * 60 * t, y = line[k].y + rng.Uniform(-3, 3);
        cairo_move_to(cr, x - w / 2, y);
        cairo_line_to(cr, x + w / 2, y);
        SetColor(cr, Hex(0xfff0d0), rng.Uniform(0.25, 0.6) * (1.1 - t));
        cairo_set_line_width(cr, 0.8 + 1.6 * t);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

void Road(cairo_t* cr, Rng& rng) {
    const std::vector<Pt> line = Spline(
        {{858, 384}, {826, 410}, {890, 446}, {800, 496}, {712, 540}, {768, 600}, {660, 680}, {586, 790}}, 24);
    RibbonPath(cr, line, 12, 140);
    SetColor(cr, Hex(0x3a2c26), 0.7);
    cairo_fill(cr);
    RibbonPath(cr, line, 8, 118);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 380, 0, 780);
    const Rgb far = Mix(Hex(0xd8aa78), kHaze, 0.4), near = Hex(0x8a6448);
    cairo_pattern_add_color_stop_rgb(g, 0, far.r, far.g, far.b);
    cairo_pattern_add_color_stop_rgb(g, 1, near.r, near.g, near.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_clip(cr);
    // Wheel ruts and pebbles.
    for (double side : {-0.22, 0.22}) {
        std::vector<Pt> rut;
        for (size_t i = 0; i < line.size(); ++i) {
            const Pt a = line[i ? i - 1 : 0], b = line[std::min(i + 1, line.size() - 1)];
            const double len = std::max(1e-6, std::hypot(b.x - a.x, b.y - a.y));
            const double w = 8 + 110 * double(i) / (line.size() - 1);
            rut.push_back(
                {line[i].x - (b.y - a.y) / len * w * side, line[i].y + (b.x - a.x) / len * w * side});
        }
        cairo_move_to(cr, rut[0].x, rut[0].y);
        PolyTo(cr, rut);
        SetColor(cr, Hex(0x5a3e2e), 0.35);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 60; ++i) {
        const size_t k = static_cast<size_t>(rng.Int(10, static_cast<int>(line.size()) - 1));
        const double t = double(k) / line.size();
        Ellipse(cr, line[k].x + rng.Uniform(-50, 50) * t, line[k].y + rng.Uniform(-4, 4), 1 + 2 * t,
                0.7 + 1.2 * t);
        SetColor(cr, Hex(0x4a3428), 0.5);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

double KeepHillHeight(double x) {
    // The western foot runs down towards the viewer, beside the river.
    return 170 * std::exp(-std::pow((x - 880) / 210, 2)) + 40 * std::exp(-std::pow((x - 1150) / 120, 2)) -
           std::max(0.0, 640 - x) * 1.3;
}

void KeepHill(cairo_t* cr, Rng& rng) {
    std::vector<Pt> ridge = Ridge(rng, 440, kSceneX + kSceneW + 20, 548, 40, 10, KeepHillHeight);
    // A flat top for the keep.
    for (Pt& p : ridge)
        if (p.x > 790 && p.x < 972)
            p.y = std::max(p.y, 384.0);
    FillUnder(cr, ridge, 780, Hex(0x6a7248), Hex(0x24321f), 380, 640);
    // Rock under the keep.
    cairo_move_to(cr, 780, 392);
    cairo_line_to(cr, 990, 390);
    cairo_line_to(cr, 1000, 430);
    cairo_line_to(cr, 960, 452);
    cairo_line_to(cr, 900, 440);
    cairo_line_to(cr, 850, 462);
    cairo_line_to(cr, 800, 436);
    cairo_line_to(cr, 768, 420);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(780, 390, 990, 450);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.72, 0.58, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.30, 0.24, 0.30);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Hex(0x1e1620), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Stone fill for the current path of a building part spanning x0..x1: warm where the sun reaches (west),
// dusky in the east; a round part (a tower) is shaded like a cylinder. Courses of masonry are scored into it.
void Stone(cairo_t* cr, double x0, double x1, bool round = false) {
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    if (round) {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.78, 0.62, 0.52);
        cairo_pattern_add_color_stop_rgb(g, 0.28, 0.96, 0.80, 0.62);
        cairo_pattern_add_color_stop_rgb(g, 0.7, 0.58, 0.47, 0.48);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.34, 0.27, 0.36);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.76, 0.60);
        cairo_pattern_add_color_stop_rgb(g, 0.45, 0.74, 0.60, 0.55);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.40, 0.33, 0.40);
    }
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    double bx0, by0, bx1, by1;
    cairo_path_extents(cr, &bx0, &by0, &bx1, &by1);
    cairo_save(cr);
    cairo_clip(cr);
    for (double y = by0 + 6; y < by1; y += 7) {
        const int course = static_cast<int>((y - by0) / 7);
        cairo_move_to(cr, bx0, y);
        cairo_line_to(cr, bx1, y);
        for (double x = bx0 + (course % 2 ? 6 : 0); x < bx1; x += 13) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - 7);
        }
    }
    SetColor(cr, Hex(0x3a2430), 0.22);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Dusk gathers at the foot of the walls.
    cairo_pattern_t* foot = cairo_pattern_create_linear(0, by1 - 24, 0, by1);
    cairo_pattern_add_color_stop_rgba(foot, 0, 0.1, 0.05, 0.12, 0);
    cairo_pattern_add_color_stop_rgba(foot, 1, 0.1, 0.05, 0.12, 0.35);
    cairo_set_source(cr, foot);
    cairo_paint(cr);
    cairo_pattern_destroy(foot);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    cairo_path_destroy(shape);
    SetColor(cr, Hex(0x20141c));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Crenels(cairo_t* cr, double x0, double x1, double y, double size) {
    const int n = std::max(2, static_cast<int>((x1 - x0) / (size * 1.6)));
    const double step = (x1 - x0) / n;
    for (int i = 0; i < n; ++i)
        cairo_rectangle(cr, x0 + i * step + step * 0.2, y - size, step * 0.6, size);
}

void Roof(cairo_t* cr, double x, double w, double base, double height) {
    cairo_move_to(cr, x - w / 2 - 4, base);
    cairo_line_to(cr, x, base - height);
    cairo_line_to(cr, x + w / 2 + 4, base);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.30, 0.36, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.20, 0.22, 0.44);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.11, 0.11, 0.24);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Hex(0x140c18));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

void Window(cairo_t* cr, double x, double y, double w, double h) {
    Glow(cr, x, y + h / 2, w * 3, Hex(0xffb040), 0.35);
    cairo_move_to(cr, x - w / 2, y + h);
    cairo_line_to(cr, x - w / 2, y + w / 2);
    cairo_arc(cr, x, y + w / 2, w / 2, kPi, 2 * kPi);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xffd070));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x2a1410));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A pennant on a pole from the roof tip at (x, y), waving east in the evening wind.
void Pennant(cairo_t* cr, double x, double y, double len, Rgb c) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - 24);
    SetColor(cr, Hex(0x1a1010));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y - 24);
    cairo_curve_to(cr, x + len * 0.4, y - 30, x + len * 0.6, y - 16, x + len, y - 20);
    cairo_curve_to(cr, x + len * 0.6, y - 10, x + len * 0.4, y - 20, x, y - 12);
    cairo_close_path(cr);
    Paint(cr, c, 1.4);
}

void Keep(cairo_t* cr) {
    const double ground = 392;
    Glow(cr, 870, 300, 170, Hex(0xffc070), 0.18);
    // Curtain wall with its gate.
    cairo_rectangle(cr, 776, 334, 212, ground - 334);
    Crenels(cr, 776, 988, 334, 8);
    Stone(cr, 776, 988);
    cairo_move_to(cr, 846, ground);
    cairo_line_to(cr, 846, 366);
    cairo_arc(cr, 860, 366, 14, kPi, 2 * kPi);
    cairo_line_to(cr, 874, ground);
    cairo_close_path(cr);
    Glow(cr, 860, 380, 30, Hex(0xffa040), 0.5);
    SetColor(cr, Hex(0x3a1c14));
    cairo_fill(cr);
    // The great keep and its high turret.
    cairo_rectangle(cr, 836, 228, 74, 110);
    Crenels(cr, 836, 910, 228, 9);
    Stone(cr, 836, 910);
    cairo_rectangle(cr, 890, 176, 36, 60);
    Crenels(cr, 890, 926, 176, 7);
    Stone(cr, 890, 926, true);
    Roof(cr, 908, 36, 168, 44);
    Pennant(cr, 908, 124, 44, Hex(0xc8282a));
    // Round towers at the corners of the wall.
    for (const auto& t : {std::array<double, 3>{782, 34, 290}, std::array<double, 3>{982, 32, 300}}) {
        cairo_rectangle(cr, t[0] - t[1] / 2, t[2], t[1], ground - t[2]);
        Crenels(cr, t[0] - t[1] / 2 - 2, t[0] + t[1] / 2 + 2, t[2], 7);
        Stone(cr, t[0] - t[1] / 2, t[0] + t[1] / 2, true);
        Roof(cr, t[0], t[1], t[2] - 7, 40);
        Pennant(cr, t[0], t[2] - 47, 30, Hex(0xd8a030));
        Window(cr, t[0], t[2] + 18, 7, 12);
    }
    Window(cr, 858, 256, 9, 16);
    Window(cr, 886, 256, 9, 16);
    Window(cr, 872, 296, 9, 16);
    Window(cr, 908, 196, 7, 12);
    // Bushes along the foot of the wall.
    Rng rng("keep bushes");
    for (double x = 770; x < 998; x += rng.Uniform(9, 16)) {
        if (x > 838 && x < 884)
            continue;  // the gate
        const double r = rng.Uniform(5, 9);
        Ellipse(cr, x, ground + 1 - r * 0.3, r, r * 0.75);
        SetColor(cr, Mix(Hex(0x3a4a30), Hex(0x55603a), rng.Uniform(0, 1)));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x1a2014), 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Banners hanging from the keep's wall.
    for (double x : {846.0, 900.0}) {
        cairo_move_to(cr, x - 6, 234);
        cairo_line_to(cr, x + 6, 234);
        cairo_line_to(cr, x + 6, 262);
        cairo_line_to(cr, x, 256);
        cairo_line_to(cr, x - 6, 262);
        cairo_close_path(cr);
        Paint(cr, Hex(0xb82024), 1.2);
    }
}

// A few birds flying home past the keep.
void Birds(cairo_t* cr) {
    const struct {
        double x, y, s;
    } birds[] = {{742, 166, 7}, {760, 150, 5.5}, {728, 186, 5}, {1010, 140, 6}, {1026, 128, 4.5}};
    for (const auto& b : birds) {
        cairo_move_to(cr, b.x - b.s, b.y - b.s * 0.3);
        cairo_curve_to(cr, b.x - b.s * 0.5, b.y - b.s * 0.7, b.x - b.s * 0.2, b.y - b.s * 0.3, b.x, b.y);
        cairo_curve_to(cr, b.x + b.s * 0.2, b.y - b.s * 0.3, b.x + b.s * 0.5, b.y - b.s * 0.7, b.x + b.s,
                       b.y - b.s * 0.3);
        SetColor(cr, Hex(0x20142c), 0.85);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// Faint rays of the low sun fanning up across the sky.
void SunRays(cairo_t* cr) {
    for (int i = 0; i < 9; ++i) {
        const double a = -0.08 - i * 0.13, spread = 0.035 + 0.01 * (i % 3);
        const double len = 1500;
        cairo_move_to(cr, kSun.x, kSun.y);
        cairo_line_to(cr, kSun.x + std::cos(a - spread) * len, kSun.y + std::sin(a - spread) * len);
        cairo_line_to(cr, kSun.x + std::cos(a + spread) * len, kSun.y + std::sin(a + spread) * len);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(kSun.x, kSun.y, 40, kSun.x, kSun.y, 900);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.7, 0.10);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.7, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void Forest(cairo_t* cr, Rng& rng) {
    // The western hill under the forest.
    std::vector<Pt> hill;
    auto hillY = [&](double x) { return 446 + std::pow(std::max(0.0, x + 40) / 300, 2.6) * 200; };
    for (double x = kSceneX - 20; x <= 340; x += 20)
        hill.push_back({x, hillY(x) + rng.Uniform(-3, 3)});
    FillUnder(cr, hill, 780, Mix(Hex(0x40503e), kHaze, 0.35), Hex(0x1a2a20), 440, 680);
    // Rows of pines from the back to the front; the farther, the hazier and smaller.
    for (int row = 0; row < 7; ++row) {
        const double depth = row / 6.0;
        const Rgb c = Mix(Mix(Hex(0x58586e), kHaze, 0.35), Hex(0x13231a), depth);
        for (double x = kSceneX - 30; x < 360; x += rng.Uniform(12, 22) * (1 + depth)) {
            const double top = hillY(x);
            const double y = top + 6 + depth * 70 + rng.Uniform(-6, 6);
            if (y > 700 || y > hillY(x) + 60)
                continue;
            Pine(cr, rng, x, y, rng.Uniform(26, 40) * (1 + depth * 1.2), c, 0.35 * (1 - depth * 0.5));
        }
    }
    // Broadleaf trees scattered along the river and the keep's hill.
    const struct {
        double x, y, r;
    } trees[] = {{606, 470, 7},  {626, 474, 6},   {430, 500, 8},  {600, 520, 10}, {648, 528, 9},
                 {520, 560, 12}, {700, 600, 16},  {462, 600, 14}, {988, 470, 12}, {1030, 490, 14},
                 {960, 520, 16}, {1100, 500, 18}, {1160, 540, 20}};
    for (const auto& t : trees) {
        const double depth = std::clamp((t.y - 460) / 160, 0.0, 1.0);
        Broadleaf(cr, rng, t.x, t.y, t.r, Mix(Mix(Hex(0x6a7a50), kHaze, 0.3), Hex(0x203824), depth), 0.5);
    }
}

// A tall banner on a pole standing at (x, y): a swallow-tailed red cloth with a gold border and the crest.
void Standard(cairo_t* cr, double x, double y, double h, double sway) {
    const double top = y - h, w = h * 0.2;
    GroundShadow(cr, x + 10, y, 26, 6, 0.45);
    RoundRect(cr, x - 3.5, top - 8, 7, h + 8, 3);
    Paint(cr, Hex(0x5a3a24), 2.0);
    RoundRect(cr, x - w * 0.75, top + 4, w * 1.5, 7, 3);
    Paint(cr, Hex(0x7a5030), 1.8);
    Ellipse(cr, x, top - 10, 6, 6);
    Paint(cr, pal::kGold, 1.8);
    const double cy = top + 10, len = h * 0.62;
    auto cloth = [&](double inset) {
        cairo_move_to(cr, x - w / 2 + inset, cy);
        cairo_line_to(cr, x + w / 2 - inset, cy);
        cairo_curve_to(cr, x + w / 2 - inset + sway, cy + len * 0.4, x + w / 2 - inset - sway, cy + len * 0.7,
                       x + w / 2 - inset + sway * 0.5, cy + len - inset);
        cairo_line_to(cr, x + sway * 0.3, cy + len * 0.82 - inset * 0.5);
        cairo_line_to(cr, x - w / 2 + inset + sway * 0.5, cy + len - inset);
        cairo_curve_to(cr, x - w / 2 + inset - sway, cy + len * 0.7, x - w / 2 + inset + sway, cy + len * 0.4,
                       x - w / 2 + inset, cy);
        cairo_close_path(cr);
    };
    cloth(0);
    Paint(cr, pal::kGold, 2.2);
    cloth(4);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.24, 0.20);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.64, 0.10, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.36, 0.05, 0.10);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The crest: a golden keep.
    const double kx = x + sway * 0.15, ky = cy + len * 0.36, s = w * 0.32;
    cairo_move_to(cr, kx - s, ky + s * 1.2);
    cairo_line_to(cr, kx - s, ky - s * 0.6);
    for (int i = 0; i < 3; ++i) {
        const double bx = kx - s + i * s * 0.8;
        cairo_line_to(cr, bx, ky - s);
        cairo_line_to(cr, bx + s * 0.4, ky - s);
        cairo_line_to(cr, bx + s * 0.4, ky - s * 0.6);
        cairo_line_to(cr, bx + s * 0.8, ky - s * 0.6);
    }
    cairo_line_to(cr, kx + s, ky - s);
    cairo_line_to(cr, kx + s, ky + s * 1.2);
    cairo_close_path(cr);
    Paint(cr, pal::kGold, 1.5);
}

void Foreground(cairo_t* cr, Rng& rng) {
    // The ledge the viewer stands on.
    std::vector<Pt> ledge;
    for (double x = kSceneX - 20; x <= kSceneX + kSceneW + 20; x += 16) {
        const double dip = 40 * std::exp(-std::pow((x - 470) / 260, 2));  // lower where the river leaves
        ledge.push_back({x, 688 + dip - 26 * std::sin(x / 90.0) * std::sin(x / 37.0) + rng.Uniform(-2, 2)});
    }
    FillUnder(cr, ledge, 780, Hex(0x2a3a26), Hex(0x0e1610), 660, 768);
    cairo_move_to(cr, ledge.front().x, ledge.front().y);
    PolyTo(cr, ledge);
    SetColor(cr, Mix(Hex(0x6a7a40), kSunlight, 0.3), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Grass blades along the edge.
    for (const Pt& p : ledge) {
        for (int k = 0; k < 4; ++k) {
            const double x = p.x + rng.Uniform(-8, 8), hgt = rng.Uniform(6, 18);
            cairo_move_to(cr, x - 1.5, p.y + 3);
            const double bend = rng.Uniform(-4, 4), tip = rng.Uniform(-6, 6);
            cairo_curve_to(cr, x + bend, p.y - hgt * 0.4, x + bend, p.y - hgt * 0.7, x + tip, p.y - hgt);
            cairo_line_to(cr, x + 1.5, p.y + 3);
            cairo_close_path(cr);
            SetColor(cr, Mix(Hex(0x2e4426), Hex(0x8a9a50), rng.Uniform(0, 0.5)));
            cairo_fill(cr);
        }
    }
    // Rocks.
    const struct {
        double x, y, r;
    } rocks[] = {{120, 716, 26}, {150, 726, 16},  {880, 708, 30},
                 {918, 722, 18}, {1130, 700, 34}, {-120, 712, 30}};
    for (const auto& r : rocks) {
        cairo_move_to(cr, r.x - r.r, r.y + r.r * 0.4);
        cairo_curve_to(cr, r.x - r.r, r.y - r.r * 0.6, r.x - r.r * 0.2, r.y - r.r, r.x + r.r * 0.4,
                       r.y - r.r * 0.7);
        cairo_curve_to(cr, r.x + r.r, r.y - r.r * 0.4, r.x + r.r * 1.1, r.y + r.r * 0.2, r.x + r.r,
                       r.y + r.r * 0.4);
        cairo_close_path(cr);
        Paint(cr, Hex(0x6a6070), 2.0);
    }
    Standard(cr, 240, 706, 250, 8);
    Standard(cr, 784, 700, 240, 10);
    // Tall pines framing the picture, nearly black against the sky, rimmed by the sun.
    const struct {
        double x, y, h;
    } pines[] = {{-150, 800, 760}, {-70, 790, 560},  {-6, 800, 420},
                 {1060, 800, 470}, {1120, 800, 640}, {1190, 800, 740}};
    for (const auto& p : pines)
        Pine(cr, rng, p.x, p.y, p.h, Hex(0x0e1a14), 0.28, 0.2);
}

void Atmosphere(cairo_t* cr, Rng& rng) {
    // Fireflies over the valley.
    for (int i = 0; i < 36; ++i) {
        const double x = rng.Uniform(kSceneX + 60, kSceneX + kSceneW - 60), y = rng.Uniform(520, 700);
        Glow(cr, x, y, rng.Uniform(5, 9), Hex(0xffe080), rng.Uniform(0.4, 0.8));
        Ellipse(cr, x, y, 1.2, 1.2);
        SetColor(cr, Hex(0xfffbe0));
        cairo_fill(cr);
    }
    // Edges and the bottom fall into shadow, so the menu and the greeting stand out.
    cairo_pattern_t* v = cairo_pattern_create_radial(512, 360, 300, 512, 380, 900);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.03, 0.01, 0.06, 0.6);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 620, 0, 768);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.01, 0.04, 0.55);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, kSceneX, 620, kSceneW, 148);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}
}  // namespace

void TitleScene(cairo_t* cr) {
    Rng rng("title scene");
    cairo_save(cr);
    cairo_translate(cr, -kSceneX, 0);
    Sky(cr, rng);
    SunRays(cr);
    Clouds(cr, rng);
    Mountains(cr, rng);
    Valley(cr, rng);
    River(cr, rng);
    KeepHill(cr, rng);
    Keep(cr);
    Birds(cr);
    Road(cr, rng);
    Forest(cr, rng);
    Foreground(cr, rng);
    Atmosphere(cr, rng);
    cairo_restore(cr);
}

}  // namespace art
