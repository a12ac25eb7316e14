// The main menu "vard/main_menu", the profiles screen "vard/data/profiles" and the modal prompt
// "vard/data/mm", with review mock-ups of the screens as the game composes them.
#include "Menus.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Content.h"
#include "Lettering.h"
#include "Pixels.h"

namespace art {

namespace {

// A rectangle of the design area.
struct Box {
    // Top-left corner and size in design-area units, the same space the layout rectangles below
    // use; the review mock-ups outline that area at 1024 x 768.
    int x, y, w, h;
};

// Gold used for the title letters. Badge copies it and thins the outline, rim and shadow on the
// copy, so this constant stays the same for every caller.
const Metal kGold = {
    Hex(0xfff7d6), Hex(0xf3c24e), Hex(0x9c5a16), Hex(0xf2c45e), Hex(0xffe7a0), Hex(0x2a1406), 9, 4, 0.75};

// The faces of the plaques: crimson for the main action, royal blue for the others.
const Rgb kCrimson = Hex(0xa8182a);
const Rgb kRoyal = Hex(0x24407a);
// Gold of every frame, rule, bracket, well rim and ribbon trim in these screens; plaques lighten
// it by 0.25 when lit.
const Rgb kFrameGold = Hex(0xd8a444);

// A livelier version of a colour: further from grey and a little lighter (lit buttons).
Rgb Vivid(Rgb c) {
    // Grey is taken with the common luma weights, then each channel is pushed 45% further from it
    // and clamped to [0, 1] before lightening. Example: (0.6, 0.2, 0.2) gives grey 0.32, red 0.32
    // + 0.28 * 1.45 ≈ 0.726 and green 0.32 − 0.12 * 1.45 ≈ 0.146.
    const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    auto push = [&](double v) { return std::clamp(grey + (v - grey) * 1.45, 0.0, 1.0); };
    return Lighter({push(c.r), push(c.g), push(c.b)}, 0.12);
}

// The outline of a plaque with pointed ends, inset by `in` from a w x h canvas.
void PlaquePath(cairo_t* cr, double w, double h, double in, double point) {
    // Only builds the path; callers fill, stroke or clip it. The top and bottom edges stop `point`
    // short of each inset side, and the sides meet at mid-height. Example: w = 360, h = 100, in =
    // 5, point = 28 gives a top edge from x = 33 to 327 and points at (5, 50) and (355, 50).
    const double x0 = in, y0 = in, x1 = w - in, y1 = h - in, e = point;
    cairo_move_to(cr, x0 + e, y0);
    cairo_line_to(cr, x1 - e, y0);
    cairo_line_to(cr, x1, h / 2);
    cairo_line_to(cr, x1 - e, y1);
    cairo_line_to(cr, x0 + e, y1);
    cairo_line_to(cr, x0, h / 2);
    cairo_close_path(cr);
}

// Fills the current path with a vertical gradient of three colours between y0 and y1.
void VerticalFill(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom, double alpha = 1.0,
                  bool preserve = false) {
    // The gradient varies along y only, with its middle stop at half height. With `preserve` the
    // path survives, so the caller can stroke the same outline afterwards. The pattern is released
    // once the fill has used it.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.5, mid.r, mid.g, mid.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, g);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A gold-framed plaque filling a w x h picture (the button's own rectangle): a soft shadow inside the
// margin, the bevelled frame, the coloured face with a gloss, an engraved inner line and gems at the points.
// `over` is the lit state: a warmer, lighter face, a glow from the middle and a brighter frame.
void Plaque(cairo_t* cr, int w, int h, Rgb face, bool over, double pointRatio = 0.28) {
    // The 5-unit margin leaves room inside the picture for the shadow or glow. The face sits a
    // further 7% of h inside, and never less than 4. Example: h = 100 gives point 28 and face
    // inset 12; h = 60 gives face inset 9.2.
    const double margin = 5, point = h * pointRatio;
    const double frameIn = margin, faceIn = margin + std::max(4.0, h * 0.07);
    // Builds a mask drawer for SoftShadow and Bevel: the outline at inset `in`, filled black. The
    // point shrinks by 0.45 per unit of extra inset, so nested outlines stay roughly parallel to
    // the outer one.
    auto shape = [&](double in) {
        return [=](cairo_t* c) {
            PlaquePath(c, w, h, in, point - (in - margin) * 0.45);
            SetColor(c, {0, 0, 0});
            cairo_fill(c);
        };
    };
    // The lit state glows in a warm colour from an outline one unit larger, with no offset. The
    // normal state casts a dark shadow 2.5 units down. The shared paint below draws whichever
    // source was chosen.
    if (over) {
        Surface glow = SoftShadow(w, h, 5, Hex(0xffd070), 0.9, shape(frameIn - 1));
        cairo_set_source_surface(cr, glow.s, 0, 0);
    } else {
        Surface shadow = SoftShadow(w, h, 4, {0, 0, 0}, 0.7, shape(frameIn));
        cairo_set_source_surface(cr, shadow.s, 0, 2.5);
    }
    cairo_paint(cr);

    // The frame gradient is filled with the path kept, and the same path is stroked as a dark
    // mitred outline; the bevel is laid over afterwards.
    const Rgb gold = over ? Lighter(kFrameGold, 0.25) : kFrameGold;
    PlaquePath(cr, w, h, frameIn, point);
    VerticalFill(cr, frameIn, h - frameIn, Lighter(gold, 0.55), gold, Darker(gold, 0.45), 1.0, true);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    Surface frameBevel = Bevel(w, h, 2, 0.7, shape(frameIn));
    cairo_set_source_surface(cr, frameBevel.s, 0, 0);
    cairo_paint(cr);

    // The same 0.45 shrink rule as the mask. Example: h = 100 gives facePoint = 28 − 7 * 0.45 =
    // 24.85.
    const double facePoint = point - (faceIn - margin) * 0.45;
    const Rgb base = over ? Vivid(face) : face;
    PlaquePath(cr, w, h, faceIn, facePoint);
    VerticalFill(cr, faceIn, h - faceIn, Lighter(base, 0.28), base, Darker(base, 0.45), 1.0, true);
    SetColor(cr, Darker(gold, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Clipping to the face keeps the glow, gloss and engraved line inside it. The matching restore
    // further down drops the clip before the gems are drawn.
    cairo_save(cr);
    PlaquePath(cr, w, h, faceIn, facePoint);
    cairo_clip(cr);
    if (over) {
        // Light welling up from inside.
        cairo_save(cr);
        // In this scaled space the unit circle becomes an ellipse of w/2 by h/2, centred at 62% of
        // the height, so the glow rises from below the middle.
        cairo_translate(cr, w / 2.0, h * 0.62);
        cairo_scale(cr, w * 0.5, h * 0.5);
        Glow(cr, 0, 0, 1, Lighter(Vivid(Vivid(face)), 0.5), 0.6);
        cairo_restore(cr);
    }
    // Gloss on the upper half.
    Ellipse(cr, w / 2.0, faceIn - h * 0.25, w * 0.6, h * 0.5);
    SetColor(cr, {1, 1, 1}, over ? 0.2 : 0.13);
    cairo_fill(cr);
    // Engraved inner line: dark, with light just below it.
    const double lineIn = faceIn + std::max(3.0, h * 0.06);
    const double linePoint = point - (lineIn - margin) * 0.45;
    // Cairo fixes path coordinates when they are added, so the path built under this shift stays
    // one unit lower after the restore. That gives a light line under the dark one drawn next,
    // which reads as engraving.
    cairo_save(cr);
    cairo_translate(cr, 0, 1);
    PlaquePath(cr, w, h, lineIn, linePoint);
    cairo_restore(cr);
    SetColor(cr, {1, 1, 1}, 0.18);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    PlaquePath(cr, w, h, lineIn, linePoint);
    SetColor(cr, Darker(base, 0.6), 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);

    // Gems on the points.
    for (double x : {margin + point * 0.55, w - margin - point * 0.55}) {
        const double r = h * 0.07;
        cairo_move_to(cr, x, h / 2.0 - r * 1.5);
        cairo_line_to(cr, x + r, h / 2.0);
        cairo_line_to(cr, x, h / 2.0 + r * 1.5);
        cairo_line_to(cr, x - r, h / 2.0);
        cairo_close_path(cr);
        Paint(cr, over ? Hex(0xfff0a0) : Hex(0xf0c050), 1.4);
    }
}

// A scroll ribbon across w x h: a body the full width of the text with notched tails tucked behind its ends,
// a little lower, joined by folds in shadow.
void Ribbon(cairo_t* cr, int w, int h, Rgb c) {
    // Tails are 1.1h wide, folds 0.3h, and the tails start `drop` lower than the body. Example for
    // the greeting ribbon, h = 52: tail 57.2, fold 15.6, drop 8.32, body height 39.68. The body
    // then runs from x ≈ 43.2 to w − 43.2.
    const double tail = h * 1.1, fold = h * 0.3, drop = h * 0.16, bodyH = h - drop - 4;
    const double x0 = 2 + tail * 0.72, x1 = w - x0;
    Surface shadow = SoftShadow(w, h, 3, {0, 0, 0}, 0.55, [&](cairo_t* s) {
        cairo_rectangle(s, 6, 4, w - 12, h - 8);
        cairo_fill(s);
    });
    cairo_set_source_surface(cr, shadow.s, 0, 2);
    cairo_paint(cr);
    // Tails and folds are drawn before the body, so the body covers their inner ends. Each tail
    // spans `tail` inward from its outer edge and has a V notch reaching 28% of its width inward
    // at its vertical middle.
    for (int side : {-1, 1}) {
        const double xo = side < 0 ? 2 : w - 2, xi = xo - side * tail;
        cairo_move_to(cr, xi, drop + 2);
        cairo_line_to(cr, xo, drop + 2);
        cairo_line_to(cr, xo - side * tail * 0.28, (h + drop) / 2.0);
        cairo_line_to(cr, xo, h - 2);
        cairo_line_to(cr, xi, h - 2);
        cairo_close_path(cr);
        VerticalFill(cr, drop, h, Darker(c, 0.2), Darker(c, 0.35), Darker(c, 0.55), 1.0, true);
        SetColor(cr, pal::kOutline);
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // The fold joins the body's end back to the lower tail. It is flat and darker than both,
        // so it reads as ribbon in shadow.
        const double xb = side < 0 ? x0 : x1;
        cairo_move_to(cr, xb, 2 + bodyH);
        cairo_line_to(cr, xb - side * fold, h - 2);
        cairo_line_to(cr, xb - side * fold, drop + 2);
        cairo_line_to(cr, xb, drop + 2);
        cairo_close_path(cr);
        PaintFlat(cr, Darker(c, 0.72), 2);
    }
    cairo_rectangle(cr, x0, 2, x1 - x0, bodyH);
    VerticalFill(cr, 2, 2 + bodyH, Lighter(c, 0.22), c, Darker(c, 0.35), 1.0, true);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double y : {5.5, bodyH - 1.5}) {
        cairo_move_to(cr, x0 + 3, y);
        cairo_line_to(cr, x1 - 3, y);
        SetColor(cr, kFrameGold, 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

// A small language badge with its two letters.
void Badge(cairo_t* cr, int w, int h, const std::string& letters) {
    // The letters are 60% of h tall. The baseline is chosen so the capitals sit centred
    // vertically, and the gradient band runs from cap top to baseline. Example: h = 40 gives size
    // 24 and baseline 20 plus half the cap height.
    Plaque(cr, w, h, kRoyal, false);
    const TextRun run{Typeface::Display, h * 0.6, 1.0, 1.0};
    const double base = h / 2.0 + CapHeight(run) / 2;
    Metal thin = kGold;
    thin.outlineWidth = 3;
    thin.rimWidth = 1.5;
    thin.shadowAlpha = 0.5;
    MetalLettering(cr, w, h, base - CapHeight(run), base, thin,
                   [&](cairo_t* c) { TextPathCentred(c, run, letters, w / 2.0, base); });
}

// A framed panel of w x h with a soft shadow in a margin `m` around it: a carved wooden frame with gold
// trim and corner brackets around a dark leather field.
void Panel(cairo_t* cr, int w, int h, int m) {
    // The frame band is 17 units wide. The shadow shape is moved 4 down and then painted a further
    // 3 down, so the shadow hangs mostly below the panel.
    const double x = m, y = m, pw = w - 2 * m, ph = h - 2 * m, frame = 17;
    Surface shadow = SoftShadow(w, h, 10, {0, 0, 0}, 0.75, [&](cairo_t* c) {
        RoundRect(c, x, y + 4, pw, ph, 20);
        cairo_fill(c);
    });
    cairo_set_source_surface(cr, shadow.s, 0, 3);
    cairo_paint(cr);
    RoundRect(cr, x, y, pw, ph, 20);
    cairo_pattern_t* wood = cairo_pattern_create_linear(x, y, x + pw * 0.3, y + ph);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.50, 0.32, 0.19);
    cairo_pattern_add_color_stop_rgb(wood, 0.5, 0.36, 0.22, 0.13);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.22, 0.13, 0.08);
    cairo_set_source(cr, wood);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(wood);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Grain: long faint waves along the frame.
    cairo_save(cr);
    RoundRect(cr, x + 2, y + 2, pw - 4, ph - 4, 18);
    cairo_clip(cr);
    // The seed depends only on the picture size, so a given panel gets the same grain on every
    // run. The profiles panel and the prompt panel differ.
    Rng rng(static_cast<uint64_t>(w * 7919 + h));
    // Grain lines are spaced 3 to 6 units apart at random, sampled every 40 units with a sine
    // wobble of ±1.2, and given random faintness. The clip also covers the field, which is painted
    // over them afterwards.
    for (double gy = y + 3; gy < y + ph; gy += rng.Uniform(3, 6)) {
        cairo_move_to(cr, x, gy);
        for (double gx = x; gx <= x + pw; gx += 40)
            cairo_line_to(cr, gx, gy + std::sin(gx / 37.0 + gy) * 1.2);
        SetColor(cr, Hex(0x1a0c06), rng.Uniform(0.08, 0.2));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    Surface frameBevel = Bevel(w, h, 3, 0.5, [&](cairo_t* c) {
        RoundRect(c, x, y, pw, ph, 20);
        cairo_fill(c);
    });
    cairo_set_source_surface(cr, frameBevel.s, 0, 0);
    cairo_paint(cr);
    // The field.
    RoundRect(cr, x + frame, y + frame, pw - 2 * frame, ph - 2 * frame, 8);
    cairo_pattern_t* field = cairo_pattern_create_radial(x + pw * 0.45, y + ph * 0.35, 10, x + pw / 2,
                                                         y + ph / 2, std::max(pw, ph) * 0.75);
    cairo_pattern_add_color_stop_rgb(field, 0, 0.27, 0.16, 0.17);
    cairo_pattern_add_color_stop_rgb(field, 1, 0.10, 0.06, 0.08);
    cairo_set_source(cr, field);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(field);
    // A 3-unit gold trim is stroked along the kept path, then a 1-unit dark line along its middle.
    SetColor(cr, kFrameGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    SetColor(cr, pal::kOutline, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Inner shadow of the field under the frame.
    cairo_save(cr);
    RoundRect(cr, x + frame + 1.5, y + frame + 1.5, pw - 2 * frame - 3, ph - 2 * frame - 3, 7);
    cairo_clip(cr);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, y + frame, 0, y + frame + 24);
    cairo_pattern_add_color_stop_rgba(top, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(top, 1, 0, 0, 0, 0);
    cairo_set_source(cr, top);
    cairo_paint(cr);
    cairo_pattern_destroy(top);
    cairo_restore(cr);
    // Gold brackets on the corners, each with a rivet.
    for (int cx : {0, 1})
        for (int cy : {0, 1}) {
            const double sx = cx ? -1 : 1, sy = cy ? -1 : 1;
            const double ox = cx ? x + pw : x, oy = cy ? y + ph : y, len = 46, t = 13;
            cairo_move_to(cr, ox + sx * 4, oy + sy * 4);
            cairo_line_to(cr, ox + sx * len, oy + sy * 4);
            cairo_line_to(cr, ox + sx * (len - 8), oy + sy * t);
            cairo_line_to(cr, ox + sx * t, oy + sy * t);
            cairo_line_to(cr, ox + sx * t, oy + sy * (len - 8));
            cairo_line_to(cr, ox + sx * 4, oy + sy * len);
            cairo_close_path(cr);
            Paint(cr, kFrameGold, 2);
            Ellipse(cr, ox + sx * 9, oy + sy * 9, 3.2, 3.2);
            Paint(cr, Lighter(kFrameGold, 0.4), 1.2);
        }
}

// A gold rule with a diamond in the middle, centred on (x, y).
void Rule(cairo_t* cr, double x, double y, double half) {
    // Each side is a thin wedge, 5 tall at 12 units from the centre, tapering to a point at
    // `half`. The diamond in the middle is 18 wide and 16 tall.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, x + side * 12, y - 2.5);
        cairo_line_to(cr, x + side * half, y);
        cairo_line_to(cr, x + side * 12, y + 2.5);
        cairo_close_path(cr);
        Paint(cr, kFrameGold, 1.2);
    }
    cairo_move_to(cr, x, y - 8);
    cairo_line_to(cr, x + 9, y);
    cairo_line_to(cr, x, y + 8);
    cairo_line_to(cr, x - 9, y);
    cairo_close_path(cr);
    Paint(cr, kFrameGold, 1.4);
}

// A dark inset well (lists and text entry): darker inside, a shadow under its top edge, a bronze rim.
void Well(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The path outlives the clip and the save/restore, since cairo keeps it outside the saved
    // state. The bronze rim below strokes the same rounded rectangle.
    RoundRect(cr, x, y, w, h, r);
    SetColor(cr, Hex(0x0a0608), 0.78);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The shadow under the top edge fades out over 16 units.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 16);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    SetColor(cr, Darker(kFrameGold, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Light catching the lower edge.
    cairo_move_to(cr, x + r, y + h + 1.5);
    cairo_line_to(cr, x + w - r, y + h + 1.5);
    SetColor(cr, Lighter(kFrameGold, 0.3), 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The marker behind the current profile's row: a gold bar, bright at its ends where arrows point inwards.
void RowMarker(cairo_t* cr, int w, int h, bool over) {
    // The unlit marker is drawn at 75% strength. The horizontal gradient is strongest (0.7) at the
    // ends and weak (0.28) between 20% and 80% of the width.
    const double a = over ? 1.0 : 0.75;
    RoundRect(cr, 3, 4, w - 6, h - 8, 8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    const Rgb c = over ? Hex(0xffd070) : Hex(0xe0a040);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.7 * a);
    cairo_pattern_add_color_stop_rgba(g, 0.2, c.r, c.g, c.b, 0.28 * a);
    cairo_pattern_add_color_stop_rgba(g, 0.8, c.r, c.g, c.b, 0.28 * a);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.7 * a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Lighter(c, 0.3), a);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Each arrow's base lies 14 from its end and its tip 24 from it, so both tips point towards
    // the middle. Example, left side: (14, mid−9), (24, mid), (14, mid+9).
    for (int side : {-1, 1}) {
        const double x = side < 0 ? 12 : w - 12;
        cairo_move_to(cr, x - side * 2, h / 2.0 - 9);
        cairo_line_to(cr, x + side * -12, h / 2.0);
        cairo_line_to(cr, x - side * 2, h / 2.0 + 9);
        cairo_close_path(cr);
        Paint(cr, over ? Hex(0xfff0b0) : Hex(0xf0c050), 1.4);
    }
}

// A round button with an arrow pointing left (back).
void RoundBack(cairo_t* cr, int size, bool over) {
    // Five units are kept for the shadow or glow. Example: size 72 gives centre 36, rim radius 31
    // and face radius 25. The face gradient spans the rim's full height.
    const double c = size / 2.0, r = c - 5;
    if (over) {
        Surface glow = SoftShadow(size, size, 4, Hex(0xffd070), 0.9, [&](cairo_t* s) {
            Ellipse(s, c, c, r + 1, r + 1);
            cairo_fill(s);
        });
        cairo_set_source_surface(cr, glow.s, 0, 0);
    } else {
        Surface shadow = SoftShadow(size, size, 3, {0, 0, 0}, 0.7, [&](cairo_t* s) {
            Ellipse(s, c, c, r, r);
            cairo_fill(s);
        });
        cairo_set_source_surface(cr, shadow.s, 0, 2);
    }
    cairo_paint(cr);
    const Rgb gold = over ? Lighter(kFrameGold, 0.25) : kFrameGold;
    Ellipse(cr, c, c, r, r);
    VerticalFill(cr, c - r, c + r, Lighter(gold, 0.55), gold, Darker(gold, 0.45), 1.0, true);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const Rgb face = over ? Vivid(kCrimson) : kCrimson;
    Ellipse(cr, c, c, r - 6, r - 6);
    VerticalFill(cr, c - r, c + r, Lighter(face, 0.3), face, Darker(face, 0.45), 1.0, true);
    SetColor(cr, Darker(gold, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    Ellipse(cr, c, c, r - 6, r - 6);
    cairo_clip(cr);
    Ellipse(cr, c, c - r * 0.7, r * 0.8, r * 0.55);
    SetColor(cr, {1, 1, 1}, over ? 0.22 : 0.14);
    cairo_fill(cr);
    cairo_restore(cr);
    // The arrow is scaled by s = r/2. Its head's tip lies 1.05s left of centre, its shaft is 0.76s
    // thick, and its tail ends 0.95s right of centre. Example: r = 31 gives s = 15.5.
    const double s = r * 0.5;
    cairo_move_to(cr, c - s * 1.05, c);
    cairo_line_to(cr, c - s * 0.05, c - s * 0.9);
    cairo_line_to(cr, c - s * 0.05, c - s * 0.38);
    cairo_line_to(cr, c + s * 0.95, c - s * 0.38);
    cairo_line_to(cr, c + s * 0.95, c + s * 0.38);
    cairo_line_to(cr, c - s * 0.05, c + s * 0.38);
    cairo_line_to(cr, c - s * 0.05, c + s * 0.9);
    cairo_close_path(cr);
    Paint(cr, over ? Hex(0xfff6d8) : Hex(0xf4e6c0), 2.0);
}

// How the game draws a text field or label: white letters with a dark outline and shadow, wrapped to the
// box's width and centred in it.
void MockLabel(cairo_t* cr, const Box& box, const std::string& text, Typeface face, double size) {
    // Greedy wrap on single spaces. A word goes on the current line unless that line is non-empty
    // and the joined text would be wider than the box. So a word wider than the box gets a line of
    // its own and is not cut, and empty text leaves one empty line.
    const TextRun run{face, size, 0, 1.0};
    std::vector<std::string> lines(1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        const std::string word =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string joined = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && TextWidth(run, joined) > box.w)
            lines.push_back(word);
        else
            lines.back() = joined;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    // Lines are 1.17 * size apart, and the outline is 4 for heading sizes of 80 and above,
    // otherwise 3. The block of lines is centred on the box's middle. Example: two lines at size
    // 42 put the first baseline 24.57 above the middle, plus half the cap height.
    const double advance = size * 1.17, outline = size >= 80 ? 4 : 3;
    const double firstBase = box.y + box.h / 2.0 - advance * (lines.size() - 1) / 2.0 + CapHeight(run) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double base = firstBase + i * advance;
        // The shadow path is kept one unit right and 1.5 down after the restore. The line width
        // set for it, twice the outline, is also used by the dark outline stroke. Half of that
        // stroke shows outside the white fill.
        cairo_save(cr);
        cairo_translate(cr, 1, 1.5);
        TextPathCentred(cr, run, lines[i], box.x + box.w / 2.0, base);
        cairo_restore(cr);
        SetColor(cr, {0, 0, 0}, 0.6);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        TextPathCentred(cr, run, lines[i], box.x + box.w / 2.0, base);
        SetColor(cr, {0.05, 0.03, 0.02});
        cairo_stroke_preserve(cr);
        SetColor(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

// Paints an entry's picture where the layout puts it (design coordinates), optionally centred on another
// rectangle (button pictures drawn on each button).
void PaintEntry(cairo_t* cr, const Entry& e, const Box* on = nullptr, double alpha = 1.0) {
    // Returns without drawing when the entry has no picture. With `on`, the picture is centred on
    // that box, so one of the box's size lands exactly on it. Example: a 280 x 70 picture on {372,
    // 555, 280, 70} is drawn at (372, 555).
    if (!e.image.s)
        return;
    double x = e.x, y = e.y;
    if (on) {
        x = on->x + (on->w - e.image.Width()) / 2.0;
        y = on->y + (on->h - e.image.Height()) / 2.0;
    }
    cairo_set_source_surface(cr, e.image.s, x, y);
    cairo_paint_with_alpha(cr, alpha);
}

// Linear search by name, where the first match wins. A name that is not found yields a
// function-local static default Entry, so the returned reference is always valid.
const Entry& Find(LayoutWriter& layout, const std::string& name) {
    for (const Entry& e : layout.Entries())
        if (e.name == name)
            return e;
    static const Entry none;
    return none;
}

// A review picture of a screen: drawn on the widest view (1366 x 768 from x = -171) with the 1024-wide
// design area outlined.
bool WriteMockup(const Output& out, const std::string& name, const DrawFn& fn) {
    // With no contact folder, no review pictures are written, and the result is true so this does
    // not count as a failure.
    if (out.contact.empty())
        return true;
    Surface s = Render(kSceneW, kSceneH, [&](cairo_t* cr) {
        // Shifting by −kSceneX places design x = 0 at picture x = −kSceneX. The dashed outline
        // sits on half units so its one-unit lines fall on pixel centres.
        cairo_translate(cr, -kSceneX, 0);
        fn(cr);
        cairo_rectangle(cr, 0.5, 0.5, 1023, 767);
        SetColor(cr, {1, 1, 1}, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_set_dash(cr, (const double[]){6, 6}, 2, 0);
        cairo_stroke(cr);
    });
    return WritePng(s.s, out.contact + "/" + name + ".png");
}

}  // namespace

void MetalLettering(cairo_t* cr, int w, int h, double top, double bottom, const Metal& m,
                    const DrawFn& path) {
    // Builds a mask drawer: the lettering path filled black and, when grow > 0, also stroked with
    // round joins, which fattens the shape by grow/2 on each side. The shadow uses outlineWidth +
    // 4, so it reaches past the outline, and is moved by (2, 5).
    auto filled = [&](double grow) {
        return [&, grow](cairo_t* c) {
            path(c);
            SetColor(c, {0, 0, 0});
            if (grow > 0) {
                cairo_set_line_width(c, grow);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(c);
            }
            cairo_fill(c);
        };
    };
    Surface shadow = SoftShadow(w, h, 6, {0.05, 0.02, 0.0}, m.shadowAlpha, filled(m.outlineWidth + 4));
    cairo_set_source_surface(cr, shadow.s, 2, 5);
    cairo_paint(cr);

    // The outline is stroked at outlineWidth + rimWidth, and then the rim is stroked on top at
    // rimWidth. A band of outlineWidth/2 stays in the outline colour. Example with the badge's 3
    // and 1.5: the outline reaches 2.25 out and the rim 0.75, leaving 1.5 dark.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path(cr);
    SetColor(cr, m.outline);
    cairo_set_line_width(cr, m.outlineWidth + m.rimWidth);
    cairo_stroke(cr);

    // The gradient runs from `top` to `bottom`, with a sharp change between 46% and 54% that draws
    // a bright-to-dark line across the letters' middle.
    auto gradient = [&](Rgb a, Rgb b, Rgb c, Rgb d) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
        cairo_pattern_add_color_stop_rgb(g, 0.0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 0.46, b.r, b.g, b.b);
        cairo_pattern_add_color_stop_rgb(g, 0.54, c.r, c.g, c.b);
        cairo_pattern_add_color_stop_rgb(g, 1.0, d.r, d.g, d.b);
        return g;
    };
    path(cr);
    cairo_pattern_t* rim = gradient(m.rim, Darker(m.rim, 0.35), Darker(m.rim, 0.55), Darker(m.rim, 0.2));
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, m.rimWidth);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    path(cr);
    cairo_pattern_t* face = gradient(m.top, m.mid, m.low, m.bottom);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    SetColor(cr, Darker(m.low, 0.5), 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    // The bevel uses the letter shape itself, with no growth, so its light falls on the face only.
    Surface bevel = Bevel(w, h, 4, 0.85, filled(0));
    cairo_set_source_surface(cr, bevel.s, 0, 0);
    cairo_paint(cr);
}

// A heater shield path with its top edge at y, centred on x.
void ShieldPath(cairo_t* cr, double x, double y, double w, double h) {
    // The shield has a flat top and straight sides down to 45% of its height. Two Béziers then
    // meet at the point, at y + h on x.
    cairo_move_to(cr, x - w / 2, y);
    cairo_line_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h * 0.45);
    cairo_curve_to(cr, x + w / 2, y + h * 0.75, x + w * 0.2, y + h * 0.9, x, y + h);
    cairo_curve_to(cr, x - w * 0.2, y + h * 0.9, x - w / 2, y + h * 0.75, x - w / 2, y + h * 0.45);
    cairo_close_path(cr);
}

// A sword pointing up from its pommel at (0, 0) along -y, in the current transformation.
void Sword(cairo_t* cr, double length) {
    // The grip takes 16% of the length and the blade 72%, so the tip lies at 0.88 * length. The
    // blade is 10 wide and tapers over its last 14. Its gradient splits light from dark at the
    // middle, which draws a ridge.
    const double blade = length * 0.72, grip = length * 0.16;
    cairo_move_to(cr, -5, -grip);
    cairo_line_to(cr, -5, -grip - blade + 14);
    cairo_line_to(cr, 0, -grip - blade);
    cairo_line_to(cr, 5, -grip - blade + 14);
    cairo_line_to(cr, 5, -grip);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-5, 0, 5, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.96, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.72, 0.76, 0.84);
    cairo_pattern_add_color_stop_rgb(g, 0.51, 0.50, 0.54, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.36, 0.38, 0.46);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    RoundRect(cr, -3.5, -grip, 7, grip, 2);
    Paint(cr, Hex(0x5a3420), 2.0);
    RoundRect(cr, -17, -grip - 6, 34, 7, 3);
    Paint(cr, pal::kGold, 2.0);
    Ellipse(cr, 0, 2, 5.5, 5.5);
    Paint(cr, pal::kGold, 2.0);
}

// The crest under the title: crossed swords behind a red shield with a golden keep, and gold rules.
void Crest(cairo_t* cr, double x, double y) {
    // Each rule runs from 40 to 178 units off centre and ends in a diamond 18 wide.
    for (int side : {-1, 1}) {
        // Rules: thin tapering gold lines ending in a small diamond.
        const double x0 = x + side * 40, x1 = x + side * 178;
        cairo_move_to(cr, x0, y - 3);
        cairo_line_to(cr, x1, y);
        cairo_line_to(cr, x0, y + 3);
        cairo_close_path(cr);
        Paint(cr, pal::kGold, 1.6);
        cairo_move_to(cr, x1 - side * 2, y);
        cairo_line_to(cr, x1 + side * 7, y - 6);
        cairo_line_to(cr, x1 + side * 16, y);
        cairo_line_to(cr, x1 + side * 7, y + 6);
        cairo_close_path(cr);
        Paint(cr, pal::kGold, 1.6);
    }
    for (int side : {-1, 1}) {
        // Hilts above the shield's shoulders, blades crossing behind it down to the other side.
        const double px = x + side * 56, py = y - 22, tx = x - side * 72, ty = y + 44;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, std::atan2(tx - px, -(ty - py)));
        Sword(cr, std::hypot(tx - px, ty - py));
        cairo_restore(cr);
    }
    // The gold shield is 8 larger and 4 higher than the red one, which leaves a 4-unit gold rim
    // around it.
    const double sw = 48, sh = 56, sy = y - 27;
    ShieldPath(cr, x, sy, sw + 8, sh + 8);
    Paint(cr, pal::kGold, 2.4);
    ShieldPath(cr, x, sy + 4, sw, sh);
    Paint(cr, Hex(0xa81e22), 1.6);
    // The keep: a tower with battlements and a gate.
    cairo_move_to(cr, x - 11, sy + 40);
    cairo_line_to(cr, x - 11, sy + 18);
    // Three merlons 5 wide at an 8-unit pitch, with their tops 6 above the tower's wall line.
    for (int i = 0; i < 3; ++i) {
        const double bx = x - 11 + i * 8;
        cairo_line_to(cr, bx, sy + 12);
        cairo_line_to(cr, bx + 5, sy + 12);
        cairo_line_to(cr, bx + 5, sy + 18);
        cairo_line_to(cr, bx + 8, sy + 18);
    }
    cairo_line_to(cr, x + 11, sy + 12);
    cairo_line_to(cr, x + 11, sy + 40);
    cairo_close_path(cr);
    Paint(cr, pal::kGold, 1.4);
    cairo_move_to(cr, x - 4, sy + 40);
    cairo_line_to(cr, x - 4, sy + 32);
    // With y pointing down, an arc from π to 2π passes through the top, so the gate gets a rounded
    // top over straight jambs.
    cairo_arc(cr, x, sy + 32, 4, kPi, 2 * kPi);
    cairo_line_to(cr, x + 4, sy + 40);
    cairo_close_path(cr);
    PaintFlat(cr, Hex(0x5a1010), 0);
}

void TitleLogo(cairo_t* cr, int ox, int oy, int w, int h) {
    const std::string title = "OSTVARREN";
    // Design positions are turned into picture positions by subtracting the picture's origin.
    // Example: ox = 270 gives cx = 242, the middle of the 484-wide logo, and a baseline at 102.
    const double cx = 512 - ox, baseline = 110 - oy;
    const TextRun small{Typeface::Display, 80, 0.0, 0.86};
    const TextRun big{Typeface::Display, 100, 0.0, 0.86};
    // The first and last letters use the larger size. The total width includes 1.5 of spacing
    // after every letter but the last, so starting at cx − total/2 centres the word.
    auto runOf = [&](size_t i) { return i == 0 || i + 1 == title.size() ? big : small; };
    double total = 0;
    for (size_t i = 0; i < title.size(); ++i)
        total += TextWidth(runOf(i), title.substr(i, 1)) + (i + 1 < title.size() ? 1.5 : 0);
    auto letters = [&](cairo_t* c) {
        double x = cx - total / 2;
        for (size_t i = 0; i < title.size(); ++i) {
            const std::string l = title.substr(i, 1);
            TextPath(c, runOf(i), l, x, baseline);
            x += TextWidth(runOf(i), l) + 1.5;
        }
    };
    // The crest is rendered once, and the same picture serves as the shadow mask and the painted
    // layer. It is drawn before the letters, so the title overlaps it.
    Surface crest = Render(w, h, [&](cairo_t* c) { Crest(c, cx, baseline + 32); });
    Surface crestShadow = SoftShadow(w, h, 5, {0, 0, 0}, 0.6, [&](cairo_t* c) {
        cairo_set_source_surface(c, crest.s, 0, 0);
        cairo_paint(c);
    });
    cairo_set_source_surface(cr, crestShadow.s, 2, 4);
    cairo_paint(cr);
    cairo_set_source_surface(cr, crest.s, 0, 0);
    cairo_paint(cr);
    MetalLettering(cr, w, h, baseline - CapHeight(big), baseline, kGold, letters);
}

void WriteMenus(const Output& out) {
    // The main menu.
    LayoutWriter menu("vard/main_menu");
    // The main menu's background. The profiles screen later reads this entry's picture back
    // through Find, so it has to exist first.
    menu.AddFull("back", kSceneX, 0, kSceneW, kSceneH, TitleScene, true);
    constexpr int kLogoX = 270, kLogoY = 8, kLogoW = 484, kLogoH = 192;
    menu.AddDrawn("logo", kLogoX, kLogoY, kLogoW, kLogoH,
                  [&](cairo_t* cr) { TitleLogo(cr, kLogoX, kLogoY, kLogoW, kLogoH); });
    // The two language badges share one rectangle.
    const Box badge = {932, 20, 68, 40};
    menu.AddFull(
        "en", badge.x, badge.y, badge.w, badge.h, [&](cairo_t* cr) { Badge(cr, badge.w, badge.h, "EN"); },
        false);
    menu.AddFull(
        "ru", badge.x, badge.y, badge.w, badge.h, [&](cairo_t* cr) { Badge(cr, badge.w, badge.h, "RU"); },
        false);
    // The greeting text box below is 50 narrower than the ribbon on each side, so the text stays
    // on the body and clear of the tails, whose body ends are about 43 in.
    const Box greet = {212, 712, 600, 52};
    menu.AddFull(
        "greet_back", greet.x, greet.y, greet.w, greet.h,
        [&](cairo_t* cr) { Ribbon(cr, greet.w, greet.h, Hex(0x8a1a24)); }, false);
    // The label box is inset 20 across and 10 down on each side of the play button.
    const Box play = {332, 280, 360, 100};
    const Box playLabel = {352, 290, 320, 80};
    menu.AddBox("button/b2_play/pos", play.x, play.y, play.w, play.h);
    menu.AddBox("button/b2_play/label", playLabel.x, playLabel.y, playLabel.w, playLabel.h);
    for (bool over : {false, true})
        menu.AddFull(
            over ? "button/b2_over" : "button/b2_normal", play.x, play.y, play.w, play.h,
            [&](cairo_t* cr) { Plaque(cr, play.w, play.h, kCrimson, over); }, false);
    const char* commands[] = {"shop", "options", "cloze"};
    std::vector<Box> small;
    // Three buttons stacked at an 80-unit pitch, at y = 395, 475 and 555. Their labels are inset
    // 30 across and 8 down.
    for (int i = 0; i < 3; ++i) {
        const Box pos = {372, 395 + i * 80, 280, 70};
        small.push_back(pos);
        const std::string n = std::string("button/b1_") + commands[i];
        menu.AddBox(n + "/pos", pos.x, pos.y, pos.w, pos.h);
        menu.AddBox(n + "/label", pos.x + 30, pos.y + 8, pos.w - 60, pos.h - 16);
    }
    // Only one normal/lit pair is made, at the first button's rectangle; the mock-up draws it
    // centred on each b1 button.
    for (bool over : {false, true})
        menu.AddFull(
            over ? "button/b1_over" : "button/b1_normal", small[0].x, small[0].y, small[0].w, small[0].h,
            [&](cairo_t* cr) { Plaque(cr, small[0].w, small[0].h, kRoyal, over); }, false);
    const Box greetText = {262, 718, 500, 40};
    menu.AddBox("text/greet", greetText.x, greetText.y, greetText.w, greetText.h);
    out.Folder(menu);

    // The main menu as the game shows it: the greeting on its ribbon, the labels on the buttons, the
    // options button lit as under the mouse.
    auto mainMenu = [&](cairo_t* cr) {
        for (const char* n : {"back", "logo", "en", "greet_back"})
            PaintEntry(cr, Find(menu, n));
        PaintEntry(cr, Find(menu, "button/b2_normal"), &play);
        MockLabel(cr, playLabel, "Play", Typeface::Heading, 80);
        const char* labels[] = {"Shop", "Options", "Quit"};
        for (int i = 0; i < 3; ++i) {
            PaintEntry(cr, Find(menu, i == 1 ? "button/b1_over" : "button/b1_normal"), &small[i]);
            MockLabel(cr, {small[i].x + 30, small[i].y + 8, small[i].w - 60, small[i].h - 16}, labels[i],
                      Typeface::Label, 42);
        }
        MockLabel(cr, greetText, "Welcome, player1!", Typeface::Label, 42);
    };
    WriteMockup(out, "mockup_main_menu", mainMenu);

    // The profiles screen. The main menu is closed while it shows, so it brings the title scene itself,
    // dimmed, under its panel.
    LayoutWriter profiles("vard/data/profiles");
    // The profiles background copies the menu's scene, blurs it by 3 and darkens it with a 55%
    // wash.
    profiles.AddFull(
        "scene", kSceneX, 0, kSceneW, kSceneH,
        [&](cairo_t* cr) {
            const Entry& back = Find(menu, "back");
            Surface blurred = Render(kSceneW, kSceneH, [&](cairo_t* c) {
                cairo_set_source_surface(c, back.image.s, 0, 0);
                cairo_paint(c);
            });
            Blur(blurred.s, 3);
            cairo_set_source_surface(cr, blurred.s, 0, 0);
            cairo_paint(cr);
            SetColor(cr, Hex(0x0a0612), 0.55);
            cairo_paint(cr);
        },
        true);
    // Every panel picture grows by kShadow on each side for its shadow. Panel receives that same
    // margin, so its frame lands on the design rectangle.
    constexpr int kShadow = 14;
    const Box panel = {162, 74, 700, 620};
    const Box list = {262, 178, 500, 300};
    profiles.AddFull(
        "back", panel.x - kShadow, panel.y - kShadow, panel.w + 2 * kShadow, panel.h + 2 * kShadow,
        [&](cairo_t* cr) {
            Panel(cr, panel.w + 2 * kShadow, panel.h + 2 * kShadow, kShadow);
            // This shift lets the rule and the well below be given in design coordinates. Example:
            // design x 512 becomes 512 − 162 + 14 = 364, the middle of the 728-wide picture.
            cairo_translate(cr, kShadow - panel.x, kShadow - panel.y);
            Rule(cr, 512, 168, 200);
            Well(cr, list.x, list.y, list.w, list.h, 10);
            // Each separator lies one unit above row i's top, in the middle of the 2-unit gap
            // after the previous 56-tall row. The five rows end 6 above the list's bottom,
            // matching the 6 at its top.
            for (int i = 1; i < 5; ++i) {
                const double y = list.y + 6 + i * 58 - 1;
                cairo_move_to(cr, list.x + 24, y);
                cairo_line_to(cr, list.x + list.w - 24, y);
                SetColor(cr, kFrameGold, 0.18);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        },
        false);
    // Text fields: "caption" and "list" sort before "profile1".."profile5", which the screen maps to the
    // profiles by that order.
    const Box caption = {262, 84, 500, 76};
    profiles.AddBox("text/caption", caption.x, caption.y, caption.w, caption.h);
    profiles.AddBox("text/list", list.x, list.y, list.w, list.h);
    std::vector<Box> rows, markers;
    // Rows start 30 inside the list. Each marker is 10 wider than its row on both sides, and that
    // rectangle is also the row's button.
    for (int i = 0; i < 5; ++i) {
        rows.push_back({292, list.y + 6 + i * 58, 440, 56});
        markers.push_back({rows[i].x - 10, rows[i].y, rows[i].w + 20, rows[i].h});
        profiles.AddBox("text/profile" + std::to_string(i + 1), rows[i].x, rows[i].y, rows[i].w, rows[i].h);
    }
    const Box select = {212, 482, 600, 40};
    profiles.AddBox("text/select", select.x, select.y, select.w, select.h);
    for (int i = 0; i < 5; ++i)
        profiles.AddBox("button/b3_p" + std::to_string(i + 1) + "/pos", markers[i].x, markers[i].y,
                        markers[i].w, markers[i].h);
    // As with the main menu, one marker pair is made at the first row, and the mock-up centres it
    // on the row it marks.
    for (bool over : {false, true})
        profiles.AddFull(
            over ? "button/b3_over" : "button/b3_normal", markers[0].x, markers[0].y, markers[0].w,
            markers[0].h, [&](cairo_t* cr) { RowMarker(cr, markers[0].w, markers[0].h, over); }, false);
    const char* profileCommands[] = {"create", "rename", "delete", "confirm"};
    std::vector<Box> profileButtons;
    for (int i = 0; i < 4; ++i) {
        // Three buttons at a 220 pitch span 187 to 837, leaving 25 to each panel edge. The fourth
        // sits under the middle one at x = 407.
        const Box pos = i < 3 ? Box{187 + i * 220, 532, 210, 60} : Box{407, 604, 210, 60};
        profileButtons.push_back(pos);
        const std::string n = std::string("button/b1_") + profileCommands[i];
        profiles.AddBox(n + "/pos", pos.x, pos.y, pos.w, pos.h);
        profiles.AddBox(n + "/label", pos.x + 16, pos.y + 6, pos.w - 32, pos.h - 12);
    }
    for (bool over : {false, true})
        profiles.AddFull(
            over ? "button/b1_over" : "button/b1_normal", profileButtons[0].x, profileButtons[0].y,
            profileButtons[0].w, profileButtons[0].h,
            [&](cairo_t* cr) { Plaque(cr, profileButtons[0].w, profileButtons[0].h, kRoyal, over, 0.22); },
            false);
    // The back button is centred at (166, 78), on the panel's top-left corner at (162, 74).
    const Box backButton = {130, 42, 72, 72};
    profiles.AddBox("button/b4_back/pos", backButton.x, backButton.y, backButton.w, backButton.h);
    for (bool over : {false, true})
        profiles.AddFull(
            over ? "button/b4_over" : "button/b4_normal", backButton.x, backButton.y, backButton.w,
            backButton.h, [&](cairo_t* cr) { RoundBack(cr, backButton.w, over); }, false);
    out.Folder(profiles);

    // Kept as a named drawer because the name entry mock-up draws its prompt over this screen. It
    // shows the second row marked and New lit.
    auto profilesScreen = [&](cairo_t* cr) {
        PaintEntry(cr, Find(profiles, "scene"));
        PaintEntry(cr, Find(profiles, "back"));
        MockLabel(cr, caption, "Profiles", Typeface::Heading, 80);
        PaintEntry(cr, Find(profiles, "button/b3_normal"), &markers[1]);
        const char* names[] = {"player1", "eleonora1984", "- empty slot -", "- empty slot -",
                               "- empty slot -"};
        for (int i = 0; i < 5; ++i)
            MockLabel(cr, rows[i], names[i], Typeface::Label, 42);
        MockLabel(cr, select, "Click a name to choose it", Typeface::Label, 42);
        const char* labels[] = {"New", "Rename", "Delete", "Done"};
        for (int i = 0; i < 4; ++i) {
            PaintEntry(cr, Find(profiles, i == 0 ? "button/b1_over" : "button/b1_normal"),
                       &profileButtons[i]);
            const Box& p = profileButtons[i];
            MockLabel(cr, {p.x + 16, p.y + 6, p.w - 32, p.h - 12}, labels[i], Typeface::Label, 42);
        }
        PaintEntry(cr, Find(profiles, "button/b4_normal"), &backButton);
    };
    WriteMockup(out, "mockup_profiles", profilesScreen);

    // The modal prompt: messages, questions and the name entry. Its first button (in name order, "cancel")
    // is hidden for a plain message and the second ("ok") moved right by 120 to the middle.
    LayoutWriter mm("vard/data/mm");
    // Half-dark wash over the whole scene, drawn under the prompt.
    mm.AddFull(
        "shade", kSceneX, 0, kSceneW, kSceneH,
        [](cairo_t* cr) { SetColor(cr, Hex(0x05030a), 0.5), cairo_paint(cr); }, true);
    // Centred in the design area: 192 + 320 = 512 and 194 + 190 = 384.
    const Box dialog = {192, 194, 640, 380};
    mm.AddFull(
        "back", dialog.x - kShadow, dialog.y - kShadow, dialog.w + 2 * kShadow, dialog.h + 2 * kShadow,
        [&](cairo_t* cr) {
            Panel(cr, dialog.w + 2 * kShadow, dialog.h + 2 * kShadow, kShadow);
            cairo_translate(cr, kShadow - dialog.x, kShadow - dialog.y);
            // The rule lies between the caption (204 to 280) and the message (from 298).
            Rule(cr, 512, 288, 200);
        },
        false);
    const Box input = {312, 360, 400, 56};
    mm.AddFull(
        "input", input.x, input.y, input.w, input.h,
        [&](cairo_t* cr) {
            // The well is inset 2 and made 5 shorter, so its lower highlight, 1.5 below its bottom
            // at y = 54.5, still falls inside the 56-tall picture.
            Well(cr, 2, 2, input.w - 4, input.h - 5, 8);
            // A faint line for the letters to sit on.
            cairo_move_to(cr, 14, input.h - 13.5);
            cairo_line_to(cr, input.w - 14, input.h - 13.5);
            SetColor(cr, kFrameGold, 0.25);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        },
        false);
    const Box mmCaption = {232, 204, 560, 76};
    const Box message = {232, 298, 560, 180};
    mm.AddBox("text/caption", mmCaption.x, mmCaption.y, mmCaption.w, mmCaption.h);
    mm.AddBox("text/message", message.x, message.y, message.w, message.h);
    // Under the name entry: why the name cannot be taken.
    const Box hint = {232, input.y + input.h + 4, 560, 64};
    mm.AddBox("text/hint", hint.x, hint.y, hint.w, hint.h);
    // Moving ok right by 120 puts it at 412, and its middle at 412 + 100 = 512, the dialog's
    // centre.
    const Box ok = {292, 490, 200, 60}, cancel = {532, 490, 200, 60};
    auto labelOf = [](const Box& b) { return Box{b.x + 16, b.y + 6, b.w - 32, b.h - 12}; };
    for (const auto& [name, pos] : {std::pair{"cancel", cancel}, std::pair{"ok", ok}}) {
        const std::string n = std::string("button/b1_") + name;
        const Box label = labelOf(pos);
        mm.AddBox(n + "/pos", pos.x, pos.y, pos.w, pos.h);
        // The message box of the widget system loads "button/b1_ok/label" as an image under its button, so
        // the label rectangles here carry a transparent picture of their size: a rectangle without one
        // would fail that box's building and leave it without a button to close it.
        mm.AddFull(
            n + "/label", label.x, label.y, label.w, label.h, [](cairo_t*) {}, false);
    }
    // One plaque pair at the ok rectangle; the mock-ups centre it on both buttons.
    for (bool over : {false, true})
        mm.AddFull(
            over ? "button/b1_over" : "button/b1_normal", ok.x, ok.y, ok.w, ok.h,
            [&](cairo_t* cr) { Plaque(cr, ok.w, ok.h, kRoyal, over, 0.22); }, false);
    out.Folder(mm);

    // The name entry over the profiles screen, and a question over the main menu.
    WriteMockup(out, "mockup_name_entry", [&](cairo_t* cr) {
        profilesScreen(cr);
        for (const char* n : {"shade", "back", "input"})
            PaintEntry(cr, Find(mm, n));
        MockLabel(cr, mmCaption, "Your name", Typeface::Heading, 80);
        const TextRun run{Typeface::Label, 42, 0, 1.0};
        cairo_save(cr);
        // Typed text starts 15 inside the entry and is centred vertically by cap height; the bar
        // stands for the caret. A stroke width of 6 gives the same 3-unit outline MockLabel uses
        // at this size.
        TextPath(cr, run, "player2|", input.x + 15, input.y + input.h / 2.0 + CapHeight(run) / 2);
        SetColor(cr, {0.05, 0.03, 0.02});
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        SetColor(cr, {1, 1, 1});
        cairo_fill(cr);
        cairo_restore(cr);
        PaintEntry(cr, Find(mm, "button/b1_normal"), &ok);
        PaintEntry(cr, Find(mm, "button/b1_over"), &cancel);
        MockLabel(cr, labelOf(ok), "OK", Typeface::Label, 42);
        MockLabel(cr, labelOf(cancel), "Cancel", Typeface::Label, 42);
    });
    // The question has no name entry, so the input picture is left out and both buttons are unlit.
    WriteMockup(out, "mockup_question", [&](cairo_t* cr) {
        mainMenu(cr);
        for (const char* n : {"shade", "back"})
            PaintEntry(cr, Find(mm, n));
        MockLabel(cr, mmCaption, "Start over?", Typeface::Heading, 80);
        MockLabel(cr, message, "Start this profile over from the first level? All progress is lost.",
                  Typeface::Label, 42);
        PaintEntry(cr, Find(mm, "button/b1_normal"), &ok);
        PaintEntry(cr, Find(mm, "button/b1_normal"), &cancel);
        MockLabel(cr, labelOf(ok), "OK", Typeface::Label, 42);
        MockLabel(cr, labelOf(cancel), "Cancel", Typeface::Label, 42);
    });
}

}  // namespace art
