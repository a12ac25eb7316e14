/*
 * Small colour, random-number, hashing and path helpers that every drawing routine builds on. Rgb
 * values are doubles in 0..1 and are mixed linearly; Paint and PaintFlat consume whatever path the
 * path builders (RoundRect, Ellipse, StarPath) left on the context, so callers build a path and
 * then call one of them. Rng and the hashes are pure functions of their seed, so the same seed or
 * text always yields the same pictures. GroundShadow, Glow and Limb build and paint their own
 * paths.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace art {

// Splits 0xRRGGBB into three bytes scaled to 0..1; bits above the low 24 are ignored. Example:
// 0x2a4a6a gives r = 42/255 ≈ 0.165.
Rgb Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighter(Rgb c, double amount) {
    return Mix(c, {1, 1, 1}, amount);
}
Rgb Darker(Rgb c, double amount) {
    return Mix(c, {0, 0, 0}, amount);
}
void SetColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Pads on the left only; a number already as wide as `digits`, or wider, is returned unchanged
// (Num(7) = "07", Num(123) = "123").
std::string Num(int i, int digits) {
    std::string s = std::to_string(i);
    while (static_cast<int>(s.size()) < digits)
        s.insert(s.begin(), '0');
    return s;
}

// Hashes the text and hands the result to the integer constructor, which mixes it further, so
// equal strings always start equal sequences.
Rng::Rng(const std::string& seed) : Rng(HashText(seed)) {}

// Three xor-shifts of the 64-bit state, then a multiply whose top 32 bits are returned; the state
// must not be zero, since zero only maps back to zero.
uint32_t Rng::Next() {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return static_cast<uint32_t>((mState * 0x2545F4914F6CDD1Dull) >> 32);
}

// Byte-wise xor-then-multiply hash; the default seed comes from the header, and chaining calls
// with the previous result as seed hashes concatenated data.
uint64_t HashBytes(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Clamps the corner radius to half the shorter side so opposite arcs cannot overlap; e.g. w
    // 40, h 20, r 14 gives r 10, and the short sides become full half-circles.
    r = std::min(r, std::min(w, h) / 2);
    // A new sub-path keeps the shape from joining any path already on the context with a
    // connecting line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A non-positive radius adds nothing rather than giving cairo a degenerate scale.
    if (rx <= 0 || ry <= 0)
        return;
    // The scale applies only while the unit circle is added; restoring it keeps later line widths
    // and strokes unscaled.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void Paint(cairo_t* cr, Rgb base, double outline, double alpha) {
    double x0, y0, x1, y1;
    // The gradient runs diagonally across the path's bounding box, from its top-left corner to its
    // bottom-right one, so the lit side follows the shape's size.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb hi = Lighter(base, 0.35);
    Rgb lo = Darker(base, 0.35);
    // Stops: 35% lighter at the top left, the base colour just before the middle, 35% darker at
    // the bottom right.
    cairo_pattern_add_color_stop_rgba(g, 0.0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.45, base.r, base.g, base.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1.0, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, g);
    // fill_preserve keeps the path so the outline can stroke the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (outline > 0) {
        // Outline colour: 60% of the shared outline colour blended with a much darker base, so
        // each outline is tinted by its fill.
        SetColor(cr, Mix(pal::kOutline, Darker(base, 0.7), 0.4), alpha);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // With no outline the path is dropped explicitly, so callers always start from an empty
        // path.
        cairo_new_path(cr);
    }
}

void PaintFlat(cairo_t* cr, Rgb base, double outline, double alpha) {
    SetColor(cr, base, alpha);
    cairo_fill_preserve(cr);
    if (outline > 0) {
        SetColor(cr, Mix(pal::kOutline, Darker(base, 0.7), 0.4), alpha);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Drawn as a unit circle under a non-uniform scale, which makes an ellipse of radii rx and ry;
    // the radial gradient stretches with it.
    cairo_scale(cr, rx, ry);
    // Fully `alpha` at the centre, 60% of it at 0.7 of the radius, fading to nothing at the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0, 0, 0, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    // A zero radius would give a degenerate radial gradient, so nothing is drawn.
    if (radius <= 0)
        return;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, alpha * 0.4);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    // Ten points alternating between the outer and inner radius, 36 degrees apart; the first outer
    // point sits straight up, turned by `rotation`.
    for (int i = 0; i < 10; ++i) {
        double a = rotation - kPi / 2 + i * kPi / 5;
        double r = (i % 2) ? inner : outer;
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    cairo_close_path(cr);
}

void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The outline is the same segment 3 px wider painted first, so 1.5 px of dark shows on each
    // side of the coloured stroke; line cap and width are left set on the context.
    cairo_set_line_width(cr, width + 3);
    SetColor(cr, pal::kOutline);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, width);
    SetColor(cr, c);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

}  // namespace art
