#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// Drawing helpers shared by every picture of the game: one light from the top left, dark outlines, a
// saturated but calm palette.
namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double amount);  // towards white
Rgb Darker(Rgb c, double amount);   // towards black
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Deterministic random numbers for drawing (never the clock).
class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    explicit Rng(const std::string& seed);
    uint32_t Next();
    double Uniform(double a = 0.0, double b = 1.0) { return a + (b - a) * (Next() / 4294967296.0); }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint64_t mState;
};

uint64_t HashBytes(const void* data, size_t size, uint64_t seed = 1469598103934665603ull);
inline uint64_t HashText(const std::string& s, uint64_t seed = 1469598103934665603ull) {
    return HashBytes(s.data(), s.size(), seed);
}

// A frame number with leading zeros ("07").
std::string Num(int i, int digits = 2);

// Path builders.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// Fills the current path with `base` lit from the top left (lighter there, darker at the bottom right) and
// strokes it with a dark outline of `outline` width (0: no outline). The path is consumed.
void Paint(cairo_t* cr, Rgb base, double outline = 2.0, double alpha = 1.0);
// Flat fill plus outline.
void PaintFlat(cairo_t* cr, Rgb base, double outline = 2.0, double alpha = 1.0);
// A soft ground shadow ellipse.
void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);
// A radial glow (additive look on a transparent picture).
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);
// A thick outlined stroke (arms, legs, sticks).
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c);
// A five-pointed star path.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0.0);

constexpr double kPi = 3.14159265358979323846;

// Palette.
namespace pal {
inline const Rgb kOutline = {0.11, 0.08, 0.10};
inline const Rgb kSkin = {0.93, 0.76, 0.60};
inline const Rgb kGreenSkin = {0.45, 0.68, 0.30};
inline const Rgb kStone = {0.62, 0.60, 0.58};
inline const Rgb kWood = {0.55, 0.36, 0.20};
inline const Rgb kGold = {0.98, 0.78, 0.22};
inline const Rgb kGem = {0.30, 0.75, 0.98};
inline const Rgb kRed = {0.86, 0.22, 0.20};
inline const Rgb kSteel = {0.70, 0.74, 0.80};
inline const Rgb kGrass = {0.42, 0.62, 0.26};
}  // namespace pal

}  // namespace art
