// Drawing pieces of the selection screens, the shop and the unlock message.
#include "ScreenArt.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// The light cream ink shared by the button symbols.
const Rgb kSymbolInk = Hex(0xf6eedc);

// A row copy that draws only the one picture the screens need of its set.
Row OnePictureRow(const Row& row, const std::vector<std::pair<std::string, std::string>>& changes) {
    // Columns named in `changes` are replaced or added on a copy, so the caller's row is never
    // altered.
    Row copy = row;
    for (const auto& [column, value] : changes)
        copy.fields[column] = value;
    return copy;
}

// Returns the first row whose non-empty id matches; a null sheet or no match gives nullptr.
const Row* FindRow(const std::vector<Row>* rows, int id) {
    if (!rows)
        return nullptr;
    for (const Row& r : *rows)
        if (!r.Get("id").empty() && r.Int("id") == id)
            return &r;
    return nullptr;
}

}  // namespace

void WoodBoard(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    // Everything below runs inside save/restore, so the clip and the line settings do not leak to
    // the caller.
    cairo_save(cr);
    RoundRect(cr, x, y, w, h, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
    const Rgb top = Lighter(screen::kWood, 0.12), bottom = screen::kWoodDark;
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The grain, kept inside the board.
    cairo_clip(cr);
    // The grain is seeded from the board's size and x, so the same board always gets the same
    // grain; e.g. w 636, h 572, x 2 gives 4452 + 7436 + 2 = 11890.
    Rng rng(static_cast<uint64_t>(w * 7 + h * 13 + x));
    // Grain lines are 5 to 11 px apart, each a polyline with a jittered vertex every 40 px that
    // runs past the right edge so it always reaches the border.
    for (double gy = y + 5; gy < y + h; gy += rng.Uniform(5, 11)) {
        cairo_move_to(cr, x, gy);
        for (double gx = x; gx <= x + w + 40; gx += 40)
            cairo_line_to(cr, gx, gy + rng.Uniform(-1.6, 1.6));
        SetColor(cr, screen::kWoodDark, 0.35 * alpha);
        cairo_set_line_width(cr, rng.Uniform(0.6, 1.6));
        cairo_stroke(cr);
    }
    // The clip is dropped before the outline so the 3 px stroke is not cut to its inner half.
    cairo_reset_clip(cr);
    RoundRect(cr, x, y, w, h, r);
    SetColor(cr, pal::kOutline, alpha);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    // An inner brass frame 6 px in; its radius keeps a 2 px minimum for small corners.
    RoundRect(cr, x + 6, y + 6, w - 12, h - 12, std::max(2.0, r - 5));
    SetColor(cr, screen::kBrass, 0.85 * alpha);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // Four brass studs, one 13 px in from each corner.
    for (double cx : {x + 13, x + w - 13})
        for (double cy : {y + 13, y + h - 13}) {
            Ellipse(cr, cx, cy, 3.2, 3.2);
            Paint(cr, screen::kBrass, 1.0, alpha);
        }
    cairo_restore(cr);
}

void Parchment(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_save(cr);
    RoundRect(cr, x, y, w, h, r);
    SetColor(cr, screen::kParchment);
    cairo_fill_preserve(cr);
    // Clip and path are both kept: the clip holds the vignette inside the sheet, and the preserved
    // path is what the vignette fills.
    cairo_clip_preserve(cr);
    // Clear inside 0.3 of the shorter side, darkening to 45% brown at 0.7 of the longer side,
    // which browns the corners most.
    cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, y + h / 2, std::min(w, h) * 0.3, x + w / 2,
                                                     y + h / 2, std::max(w, h) * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.35, 0.15, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.35, 0.15, 0.45);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_reset_clip(cr);
    RoundRect(cr, x, y, w, h, r);
    SetColor(cr, screen::kInk, 0.9);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ScreenButton(cairo_t* cr, double size, Rgb face, const SymbolFn& symbol) {
    // For size 96, c = 48 and r = 44; the shadow offset by (2, 3) then reaches pixel 95, just
    // inside the canvas.
    const double c = size / 2, r = size / 2 - 4;
    GroundShadow(cr, c + 2, c + 3, r, r, 0.35);
    Ellipse(cr, c, c, r, r);
    Paint(cr, screen::kBrass, 2.5);
    Ellipse(cr, c, c, r - 6, r - 6);
    Paint(cr, face, 2.0);
    // A gleam on the upper left of the face.
    cairo_save(cr);
    // Angles from 1.05π to 1.55π lie on the upper-left part of the circle, since cairo's y axis
    // points down.
    cairo_arc(cr, c, c, r - 10, kPi * 1.05, kPi * 1.55);
    SetColor(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The symbol gets half the button radius, which keeps it inside the coloured face.
    symbol(cr, c, c, r * 0.5);
}

void ArrowSymbol(cairo_t* cr, double cx, double cy, double r, bool left) {
    // d mirrors every x offset, so one outline serves both directions; the tip sits at cx + d·r.
    const double d = left ? -1 : 1;
    cairo_move_to(cr, cx + d * r, cy);
    cairo_line_to(cr, cx - d * 0.1 * r, cy - r);
    cairo_line_to(cr, cx - d * 0.1 * r, cy - 0.45 * r);
    cairo_line_to(cr, cx - d * r, cy - 0.45 * r);
    cairo_line_to(cr, cx - d * r, cy + 0.45 * r);
    cairo_line_to(cr, cx - d * 0.1 * r, cy + 0.45 * r);
    cairo_line_to(cr, cx - d * 0.1 * r, cy + r);
    cairo_close_path(cr);
    Paint(cr, kSymbolInk, 2.0);
}

void BackSymbol(cairo_t* cr, double cx, double cy, double r) {
    // A curved arrow turning back to the left.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The arc runs clockwise from straight up round to the lower left; the arrowhead is placed at
    // its upper end, pointing left.
    cairo_arc(cr, cx + 0.1 * r, cy + 0.1 * r, 0.7 * r, -kPi * 0.5, kPi * 0.6);
    SetColor(cr, pal::kOutline);
    // The same arc stroked twice: 3 px wider in outline colour, then in ink, giving a 1.5 px
    // outline each side.
    cairo_set_line_width(cr, r * 0.42 + 3);
    cairo_stroke_preserve(cr);
    SetColor(cr, kSymbolInk);
    cairo_set_line_width(cr, r * 0.42);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_move_to(cr, cx - 0.95 * r, cy - 0.6 * r);
    cairo_line_to(cr, cx + 0.15 * r, cy - 1.15 * r);
    cairo_line_to(cr, cx + 0.15 * r, cy - 0.05 * r);
    cairo_close_path(cr);
    Paint(cr, kSymbolInk, 2.0);
}

void PlaySymbol(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - 0.6 * r, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx - 0.6 * r, cy + r);
    cairo_close_path(cr);
    Paint(cr, kSymbolInk, 2.5);
}

void ShopSymbol(cairo_t* cr, double cx, double cy, double r) {
    // A purse tied at the top, with a gem in front.
    cairo_move_to(cr, cx - 0.35 * r, cy - 0.55 * r);
    cairo_curve_to(cr, cx - 1.15 * r, cy - 0.1 * r, cx - 1.0 * r, cy + 0.95 * r, cx, cy + 0.95 * r);
    cairo_curve_to(cr, cx + 1.0 * r, cy + 0.95 * r, cx + 1.15 * r, cy - 0.1 * r, cx + 0.35 * r,
                   cy - 0.55 * r);
    cairo_close_path(cr);
    Paint(cr, Hex(0xc08a4a), 2.0);
    cairo_move_to(cr, cx - 0.35 * r, cy - 0.55 * r);
    cairo_line_to(cr, cx - 0.6 * r, cy - 0.95 * r);
    cairo_line_to(cr, cx + 0.6 * r, cy - 0.95 * r);
    cairo_line_to(cr, cx + 0.35 * r, cy - 0.55 * r);
    cairo_close_path(cr);
    Paint(cr, Hex(0xa0703a), 2.0);
    // The gem is centred a quarter radius below the middle, in front of the body.
    GemShape(cr, cx, cy + 0.25 * r, 0.45 * r);
}

void GemShape(cairo_t* cr, double cx, double cy, double r) {
    // A brilliant cut seen from the side: crown, girdle and pavilion.
    const double top = cy - 0.7 * r, girdle = cy - 0.2 * r, bottom = cy + r;
    // The outer silhouette is filled first; the facet lines are stroked over it afterwards.
    cairo_move_to(cr, cx - r, girdle);
    cairo_line_to(cr, cx - 0.55 * r, top);
    cairo_line_to(cr, cx + 0.55 * r, top);
    cairo_line_to(cr, cx + r, girdle);
    cairo_line_to(cr, cx, bottom);
    cairo_close_path(cr);
    // Outline width scales with the gem but never drops below 1 px.
    Paint(cr, pal::kGem, std::max(1.0, r * 0.12));
    cairo_move_to(cr, cx - r, girdle);
    cairo_line_to(cr, cx + r, girdle);
    cairo_move_to(cr, cx - 0.3 * r, top);
    cairo_line_to(cr, cx - 0.45 * r, girdle);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx + 0.45 * r, girdle);
    cairo_line_to(cr, cx + 0.3 * r, top);
    SetColor(cr, Lighter(pal::kGem, 0.65), 0.85);
    cairo_set_line_width(cr, std::max(0.7, r * 0.07));
    cairo_stroke(cr);
    // A small white glint on the upper left, matching the light direction.
    Ellipse(cr, cx - 0.35 * r, top + 0.2 * r, 0.14 * r, 0.09 * r);
    PaintFlat(cr, {1, 1, 1}, 0, 0.9);
}

void GoldStar(cairo_t* cr, double cx, double cy, double r) {
    StarPath(cr, cx, cy, r, r * 0.47, 0);
    Paint(cr, pal::kGold, std::max(1.2, r * 0.12));
    // A smaller, paler star shifted up and left reads as a highlight.
    StarPath(cr, cx - r * 0.05, cy - r * 0.08, r * 0.5, r * 0.24, 0);
    PaintFlat(cr, Lighter(pal::kGold, 0.55), 0, 0.8);
}

void EmptyStar(cairo_t* cr, double cx, double cy, double r) {
    StarPath(cr, cx, cy, r, r * 0.47, 0);
    PaintFlat(cr, screen::kWoodDark, std::max(1.2, r * 0.12), 0.75);
}

void SkullShape(cairo_t* cr, double cx, double cy, double r, Rgb bone) {
    // The cranium and the jaw are one path, so Paint's gradient spans both, and the outline traces
    // each shape.
    Ellipse(cr, cx, cy - r * 0.15, r * 0.85, r * 0.8);
    RoundRect(cr, cx - r * 0.45, cy + r * 0.3, r * 0.9, r * 0.55, r * 0.15);
    Paint(cr, bone, std::max(1.2, r * 0.1));
    for (double dx : {-0.32, 0.32}) {
        Ellipse(cr, cx + dx * r, cy - r * 0.08, r * 0.21, r * 0.25);
        PaintFlat(cr, pal::kOutline, 0);
    }
    cairo_move_to(cr, cx, cy + r * 0.12);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.1, cy + r * 0.3);
    cairo_close_path(cr);
    PaintFlat(cr, pal::kOutline, 0);
    // The three tooth lines are gathered into one path and stroked together below.
    for (double dx : {-0.2, 0.0, 0.2}) {
        cairo_move_to(cr, cx + dx * r, cy + r * 0.55);
        cairo_line_to(cr, cx + dx * r, cy + r * 0.82);
    }
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
}

void Padlock(cairo_t* cr, double cx, double cy, double size) {
    const double w = size * 0.7, h = size * 0.55, top = cy - h * 0.2;
    cairo_save(cr);
    // The shackle is the upper half of a circle, from π to 2π, with a short leg dropped from each
    // end; move_to stops the left leg joining the right one.
    cairo_arc(cr, cx, top, w * 0.33, kPi, 2 * kPi);
    cairo_line_to(cr, cx + w * 0.33, top + h * 0.2);
    cairo_move_to(cr, cx - w * 0.33, top + h * 0.2);
    cairo_line_to(cr, cx - w * 0.33, top);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, size * 0.13);
    // Double stroke: a wide dark line, then a narrower steel one on the same preserved path.
    cairo_stroke_preserve(cr);
    SetColor(cr, pal::kSteel);
    cairo_set_line_width(cr, size * 0.08);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The body is drawn after the shackle so it covers the legs' lower ends.
    RoundRect(cr, cx - w / 2, top, w, h, size * 0.08);
    Paint(cr, pal::kGold, std::max(1.5, size * 0.04));
    // Keyhole: a round hole plus a narrow slot below its centre.
    Ellipse(cr, cx, top + h * 0.4, size * 0.06, size * 0.06);
    PaintFlat(cr, pal::kOutline, 0);
    cairo_rectangle(cr, cx - size * 0.025, top + h * 0.4, size * 0.05, h * 0.35);
    PaintFlat(cr, pal::kOutline, 0);
}

void Ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    const double tail = h * 0.55;
    // The two forked tails come first so the band painted afterwards covers their inner ends; d
    // points each tail outwards.
    for (int side = 0; side < 2; ++side) {
        const double ex = side ? x + w : x, d = side ? 1 : -1;
        cairo_move_to(cr, ex - d * tail, y + h * 0.25);
        cairo_line_to(cr, ex + d * tail * 0.2, y + h * 0.25);
        cairo_line_to(cr, ex - d * tail * 0.25, y + h * 0.72);
        // Tails reach 1.2 h, below the band, and the middle point at 0.72 h cuts the notch.
        cairo_line_to(cr, ex + d * tail * 0.2, y + h * 1.2);
        cairo_line_to(cr, ex - d * tail, y + h * 1.2);
        cairo_close_path(cr);
        Paint(cr, Darker(c, 0.35), 2.0);
    }
    cairo_move_to(cr, x, y);
    // Both long edges bow down by the same curve, so the band keeps its height across its width.
    cairo_curve_to(cr, x + w * 0.3, y + h * 0.12, x + w * 0.7, y + h * 0.12, x + w, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_curve_to(cr, x + w * 0.7, y + h * 1.12, x + w * 0.3, y + h * 1.12, x, y + h);
    cairo_close_path(cr);
    Paint(cr, c, 2.5);
    // A brass stitch 8 px inside each end follows the top curve slightly lower.
    cairo_move_to(cr, x + 8, y + 6);
    cairo_curve_to(cr, x + w * 0.3, y + h * 0.17, x + w * 0.7, y + h * 0.17, x + w - 8, y + 6);
    SetColor(cr, screen::kBrass, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void FolderTab(cairo_t* cr, double w, double h, bool active) {
    // Sloped sides with rounded top corners; closing the path runs the bottom edge along y = h.
    cairo_move_to(cr, 2, h);
    cairo_line_to(cr, 14, 6);
    cairo_curve_to(cr, 16, 2, 18, 2, 24, 2);
    cairo_line_to(cr, w - 24, 2);
    cairo_curve_to(cr, w - 18, 2, w - 16, 2, w - 14, 6);
    cairo_line_to(cr, w - 2, h);
    cairo_close_path(cr);
    // The active tab is lighter and fully opaque, the inactive one dark at 95% alpha.
    Paint(cr, active ? Hex(0x8a5a2e) : Hex(0x3a2a1e), 2.5, active ? 1.0 : 0.95);
    // An inner trim line in gold on the active tab and faint brass on the others.
    cairo_move_to(cr, 18, h - 2);
    cairo_line_to(cr, 26, 9);
    cairo_line_to(cr, w - 26, 9);
    cairo_line_to(cr, w - 18, h - 2);
    SetColor(cr, active ? pal::kGold : screen::kBrass, active ? 0.95 : 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void CoinShape(cairo_t* cr, double x, double y, double r) {
    // Squashed to 92% height so the coin looks slightly tilted.
    Ellipse(cr, x, y, r, r * 0.92);
    Paint(cr, pal::kGold, std::max(1.0, r * 0.14));
    Ellipse(cr, x, y, r * 0.6, r * 0.55);
    SetColor(cr, Darker(pal::kGold, 0.3));
    cairo_set_line_width(cr, std::max(0.8, r * 0.1));
    cairo_stroke(cr);
}

void Medallion(cairo_t* cr, double cx, double cy, double r, Rgb rim, Rgb face) {
    GroundShadow(cr, cx + 2, cy + 3, r, r, 0.3);
    Ellipse(cr, cx, cy, r, r);
    Paint(cr, rim, 2.5);
    Ellipse(cr, cx, cy, r * 0.84, r * 0.84);
    // The face gradient's focus sits up-left of the centre, so the face is lit from the top left.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r * 0.9);
    const Rgb light = Lighter(face, 0.25), dark = Darker(face, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, pal::kOutline, 0.8);
    cairo_set_line_width(cr, 1.5);
    // Unlike Paint, this stroke does not end with a cleared path once it has painted.
    cairo_stroke(cr);
}

void Backdrop(cairo_t* cr, double w, double h, uint64_t seed) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.07, 0.09, 0.20);
    cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.25, 0.24, 0.42);
    cairo_pattern_add_color_stop_rgb(sky, 0.68, 0.78, 0.50, 0.36);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.30, 0.20, 0.20);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // One Rng serves the stars and then the hills, so the whole backdrop follows from the seed.
    Rng rng(seed);
    for (int i = 0; i < 70; ++i) {
        const double x = rng.Uniform(0, w), y = rng.Uniform(0, h * 0.4), s = rng.Uniform(0.6, 1.8);
        Ellipse(cr, x, y, s, s);
        // Star alpha fades with height; at y = 0.4 h the factor is 1 − 0.4/0.45 ≈ 0.11.
        PaintFlat(cr, {1, 0.97, 0.9}, 0, rng.Uniform(0.3, 0.9) * (1 - y / (h * 0.45)));
    }
    Glow(cr, w * 0.62, h * 0.66, h * 0.5, Hex(0xffb060), 0.55);
    // Ranges of hills, farther ones paler and bluer.
    const Rgb far = Hex(0x5a5478), near = Hex(0x1c2418);
    // Four ranges with bases from 0.58 h to 0.88 h; t runs 0..1 from far to near, shifting the
    // colour and halving the peak height of the nearest range.
    for (int layer = 0; layer < 4; ++layer) {
        const double t = layer / 3.0;
        const double base = h * (0.58 + 0.1 * layer);
        cairo_move_to(cr, 0, h);
        double y = base - rng.Uniform(10, 60);
        cairo_line_to(cr, 0, y);
        // The loop overshoots the width by one 80 px step so the ridge never ends short of the
        // right edge.
        for (double x = 0; x <= w + 80; x += 80) {
            const double ny = base - rng.Uniform(0, 110) * (1 - 0.5 * t);
            cairo_curve_to(cr, x + 30, y, x + 50, ny, x + 80, ny);
            y = ny;
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        PaintFlat(cr, Mix(far, near, t), 0);
    }
    // A soft darkening at the edges draws the eye to the middle.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.6);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

Surface SpritePicture(const SheetSet& sheets, int id) {
    // The picture is drawn with the ordinary set drawers into a throwaway writer and then picked
    // out by its entry name.
    LayoutWriter scratch("scratch");
    std::string wanted;
    // Towers are tried first, then units, then ammo; a matching row without a psd is skipped in
    // favour of the next sheet.
    if (const Row* row = FindRow(sheets.towers, id); row && !row->Get("psd").empty()) {
        const bool rotating = row->Int("rotating") != 0;
        // Frame counts are cut so the set draws only the picture that is wanted.
        DrawTowerSet(scratch,
                     OnePictureRow(*row, {{"blastFrames", rotating ? "1" : "0"}, {"idleFrames", "0"}}));
        // A rotating tower faces the viewer's lower left; the others show their build-menu picture.
        wanted = row->Get("psd") + (rotating ? "/" + Num(20, 3) : "/icon");
    } else if (const Row* unit = FindRow(sheets.units, id); unit && !unit->Get("psd").empty()) {
        DrawEnemySet(
            scratch,
            OnePictureRow(*unit, {{"walkFrames", "1"}, {"deathFrames", "0"}, {"specialFrames", "0"}}));
        wanted = unit->Get("psd") + "/walk/00";
    } else if (const Row* ammo = FindRow(sheets.ammo, id); ammo && !ammo->Get("psd").empty()) {
        DrawAmmoSet(scratch, OnePictureRow(*ammo, {{"shotFrames", "0"}, {"animFrames", "1"}}));
        wanted = ammo->Get("psd") + "/00";
    }
    // The image is moved out of the scratch entry, which the scratch writer no longer needs; no
    // match gives an empty Surface.
    for (Entry& e : scratch.Entries())
        if (e.name == wanted && e.image.s)
            return std::move(e.image);
    return Surface();
}

void PlaceFitted(cairo_t* cr, const Surface& picture, double cx, double cy, double w, double h,
                 double maxScale) {
    // Missing or empty pictures draw nothing.
    if (!picture.s || picture.Width() <= 0 || picture.Height() <= 0)
        return;
    // Example: a 200×100 picture in a 116×120 box with maxScale 1.6 gives s = min(0.58, 1.2, 1.6)
    // = 0.58; a small picture is enlarged at most 1.6 times.
    const double s = std::min({w / picture.Width(), h / picture.Height(), maxScale});
    cairo_save(cr);
    cairo_translate(cr, cx - picture.Width() * s / 2, cy - picture.Height() * s / 2);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, picture.s, 0, 0);
    // The best filter keeps scaled pictures smooth; it is set after set_source_surface because it
    // applies to that source pattern.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace art
