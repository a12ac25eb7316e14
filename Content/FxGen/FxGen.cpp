// fxgen: builds the game's effect file and its particle atlas.
//
//     fxgen <effects source> <output folder>
//
// The effects are written by hand in our effect-file syntax (docs/ptc-format.md). The tool reads them with
// the engine's own reader, so a broken effect fails the build, writes them without comments as "fx2.ptc",
// and draws the atlas "fx2_atlas.png" that they use: 8 x 2 cells of 64 x 64 pixels, white shapes on
// transparent ground so that each particle kind colours them itself.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Tarnwell/Particles/PtcFile.h"

namespace {

// The atlas is 8 x 2 cells of 64 pixels, that is 512 x 128. Compile derives frame UVs from the
// same constants, so changing them moves both the drawing and the frames.
constexpr int kCell = 64;
constexpr int kColumns = 8;
constexpr int kRows = 2;
constexpr double kPi = 3.14159265358979;

// Deterministic noise for the smoke puff.
double Hash(int x, int y) {
    // Unsigned multiplications wrap by definition, so the mixing is the same on every run. The low
    // 16 bits are scaled to 0..1 inclusive.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// A disc of radius r shaded from opaque white at the centre to 0.65 alpha at the fraction core of
// the radius, and to transparent at the rim. It replaces the current source with its pattern;
// cairo keeps its own reference, so destroying the pattern after the fill is fine.
void RadialGlow(cairo_t* cr, double cx, double cy, double r, double core) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, core, 1, 1, 1, 0.65);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Every cell is drawn around its centre (32, 32).
void DrawCell(cairo_t* cr, int index) {
    // WriteAtlas has already translated to the cell and clipped to it, so every shape here uses
    // cell-local coordinates and anything past 64 x 64 is cut.
    const double c = kCell / 2.0;
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    switch (index) {
        case 0:  // soft glow
            RadialGlow(cr, c, c, 31, 0.25);
            break;
        case 1: {  // spark: a streak along x
            // Squashing y by 0.18 turns the 31-pixel disc into a streak about 62 wide and 11 high.
            // save and restore keep the scale from reaching later drawing.
            cairo_save(cr);
            cairo_translate(cr, c, c);
            cairo_scale(cr, 1.0, 0.18);
            RadialGlow(cr, 0, 0, 31, 0.35);
            cairo_restore(cr);
            break;
        }
        case 2: {  // four-pointed glint
            cairo_save(cr);
            cairo_translate(cr, c, c);
            // Two such streaks, at 0 and 90 degrees, squashed to about 6 pixels high, cross over a
            // small central glow of radius 12.
            for (int k = 0; k < 2; ++k) {
                cairo_save(cr);
                cairo_rotate(cr, k * kPi / 2);
                cairo_scale(cr, 1.0, 0.09);
                RadialGlow(cr, 0, 0, 31, 0.2);
                cairo_restore(cr);
            }
            RadialGlow(cr, 0, 0, 12, 0.3);
            cairo_restore(cr);
            break;
        }
        case 3: {  // smoke puff: a soft blob with a little grain
            // The pixels are written directly to get per-pixel grain. The cr translation does not
            // apply to raw data, so the cell's origin is computed: cell 3 starts at (192, 0).
            cairo_surface_t* target = cairo_get_target(cr);
            cairo_surface_flush(target);
            const int stride = cairo_image_surface_get_stride(target);
            unsigned char* data = cairo_image_surface_get_data(target);
            const int ox = (index % kColumns) * kCell, oy = (index / kColumns) * kCell;
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    const double dx = (x + 0.5 - c) / c, dy = (y + 0.5 - c) / c;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    // Noise sampled on 4- and 2-pixel blocks gives coarse and fine grain, and
                    // keeps the factor between 0.75 and 1. It uses cell-local coordinates, so the
                    // grain does not depend on where the cell sits.
                    double grain = 0.75 + 0.25 * (Hash(x / 4, y / 4) * 0.6 + Hash(x / 2, y / 2) * 0.4);
                    double a = std::max(0.0, 1.0 - d) * grain;
                    // The blob fades linearly with normalised distance, boosted by 1.4 and
                    // clamped. At the centre d is about 0.02, so a = min(1, 0.98 * 1.4) = 1, and
                    // pixels at or beyond the radius get 0.
                    a = std::min(1.0, a * 1.4);
                    const unsigned char v = static_cast<unsigned char>(std::lround(a * 255));
                    unsigned char* px = data + (oy + y) * stride + (ox + x) * 4;
                    // Since all four bytes are equal, the pixel byte order does not matter.
                    px[0] = px[1] = px[2] = px[3] = v;  // premultiplied white
                }
            cairo_surface_mark_dirty(target);
            break;
        }
        case 4: {  // soft ring
            // Transparent at radius 16, opaque at 16 + 0.55 * 15, about 24, transparent again at
            // 31. Inside radius 16 the first stop's zero alpha applies.
            cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 16, c, c, 31);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            cairo_arc(cr, c, c, 31, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            break;
        }
        case 5: {  // flame tongue, pointing up
            // A wide lower body, 13 wide and 24 high in half-size, centred 8 below the middle. A
            // narrower, taller tongue, 8 by 21 with a small core, is centred 8 above it.
            cairo_save(cr);
            cairo_translate(cr, c, c + 8);
            cairo_scale(cr, 0.55, 1.0);
            RadialGlow(cr, 0, 0, 24, 0.35);
            cairo_restore(cr);
            cairo_save(cr);
            cairo_translate(cr, c, c - 8);
            cairo_scale(cr, 0.3, 0.8);
            RadialGlow(cr, 0, 0, 26, 0.1);
            cairo_restore(cr);
            break;
        }
        case 6: {  // bubble: a thin rim and a highlight
            // The rim is stroked first, then a faint disc fills the inside, then a small highlight
            // glows up and left of the centre.
            cairo_set_line_width(cr, 3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
            cairo_arc(cr, c, c, 26, 0, 2 * kPi);
            cairo_stroke(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_arc(cr, c, c, 25, 0, 2 * kPi);
            cairo_fill(cr);
            RadialGlow(cr, c - 10, c - 10, 8, 0.4);
            break;
        }
        case 7: {  // shard
            cairo_move_to(cr, c, 6);
            cairo_line_to(cr, c + 10, c);
            cairo_line_to(cr, c, kCell - 6);
            cairo_line_to(cr, c - 10, c);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        }
        case 8: {  // hammer
            cairo_rectangle(cr, c - 3, 20, 6, 38);
            cairo_fill(cr);
            // The head covers y 8..24 over the handle; the grey band repaints its lowest 4 pixels
            // as shading.
            cairo_rectangle(cr, c - 20, 8, 40, 16);
            cairo_fill(cr);
            cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 1);
            cairo_rectangle(cr, c - 20, 20, 40, 4);
            cairo_fill(cr);
            break;
        }
        case 9: {  // leaf
            cairo_move_to(cr, c, 4);
            // Two mirrored Bézier curves form the blade from tip to tip; a grey line then draws
            // the midrib.
            cairo_curve_to(cr, c + 22, 20, c + 18, 44, c, kCell - 4);
            cairo_curve_to(cr, c - 18, 44, c - 22, 20, c, 4);
            cairo_fill(cr);
            cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 1);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, c, 8);
            cairo_line_to(cr, c, kCell - 8);
            cairo_stroke(cr);
            break;
        }
        case 10: {  // lightning bolt
            // A zigzag polyline across the cell from x 4 to 60; the round joins soften its
            // corners.
            cairo_set_line_width(cr, 4);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, 4, c);
            const double pts[][2] = {{16, c - 9}, {26, c + 7}, {38, c - 8}, {48, c + 6}, {60, c}};
            for (auto& p : pts)
                cairo_line_to(cr, p[0], p[1]);
            cairo_stroke(cr);
            break;
        }
        case 11:  // hard dot
            RadialGlow(cr, c, c, 14, 0.75);
            break;
        case 12: {  // swirl
            cairo_set_line_width(cr, 3.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Three arms 120 degrees apart, each 40 points spiralling from radius 4 to 29 over 3.5
            // radians, so they stay inside the cell. Each arm is stroked on its own at 0.85 alpha,
            // so where arms cross their alpha adds up.
            for (int arm = 0; arm < 3; ++arm) {
                for (int i = 0; i < 40; ++i) {
                    const double t = i / 39.0;
                    const double a = arm * 2 * kPi / 3 + t * 3.5;
                    const double r = 4 + t * 25;
                    const double x = c + r * std::cos(a), y = c + r * std::sin(a);
                    if (i == 0)
                        cairo_move_to(cr, x, y);
                    else
                        cairo_line_to(cr, x, y);
                }
                cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
                cairo_stroke(cr);
            }
            break;
        }
        case 13:  // plus
            cairo_rectangle(cr, c - 6, 10, 12, kCell - 20);
            cairo_rectangle(cr, 10, c - 6, kCell - 20, 12);
            cairo_fill(cr);
            break;
        case 14: {  // droplet
            // The tip sits at y 6. The sides curve out to 16 on either side at y 42, and the arc
            // from angle 0 to pi runs through the bottom, since y points down, ending at y 58.
            cairo_move_to(cr, c, 6);
            cairo_curve_to(cr, c + 6, 22, c + 16, 32, c + 16, 42);
            cairo_arc(cr, c, 42, 16, 0, kPi);
            cairo_curve_to(cr, c - 16, 32, c - 6, 22, c, 6);
            cairo_fill(cr);
            break;
        }
        case 15:  // wide soft glow (fog, halos)
            RadialGlow(cr, c, c, 31, 0.05);
            break;
        // Indices past 15 leave their cell empty.
        default:
            break;
    }
}

bool WriteAtlas(const std::string& path) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCell * kColumns, kCell * kRows);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (int i = 0; i < kColumns * kRows; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, (i % kColumns) * kCell, (i / kColumns) * kCell, kCell, kCell);
        cairo_clip(cr);
        cairo_translate(cr, (i % kColumns) * kCell, (i / kColumns) * kCell);
        DrawCell(cr, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Returns false only when the PNG cannot be written.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// "cell N" inside a particle block stands for the frame of atlas cell N.
bool Compile(const std::string& source, std::string& out, std::string& error) {
    // Everything from the first '#' on and trailing blanks are removed, and blank lines are
    // dropped. Line numbers still count every source line, so error messages point into the source
    // file.
    std::istringstream in(source);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Only a line whose first word is "cell" is rewritten. Its indentation is kept and
        // everything from "cell" on is replaced, so text after the number is lost. Cell 11 sits at
        // column 3, row 1, and becomes "frame 0.375 0.5 0.5 1".
        if (key == "cell") {
            int cell = -1;
            if (!(words >> cell) || cell < 0 || cell >= kColumns * kRows) {
                error = "line " + std::to_string(number) + ": bad cell";
                return false;
            }
            const double u0 = (cell % kColumns) / double(kColumns), v0 = (cell / kColumns) / double(kRows);
            char buf[128];
            std::snprintf(buf, sizeof buf, "frame %.6g %.6g %.6g %.6g", u0, v0, u0 + 1.0 / kColumns,
                          v0 + 1.0 / kRows);
            line = line.substr(0, line.find("cell")) + buf;
        }
        out += line + "\n";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fxgen <effects source> <output folder>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "fxgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string compiled, error;
    if (!Compile(buffer.str(), compiled, error)) {
        std::cerr << "fxgen: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Both outputs are written only after the engine's reader accepts the compiled text, so a
    // broken effect writes nothing.
    auto file = render::PtcFile::Open(compiled.data(), compiled.size(), error);
    if (!file) {
        std::cerr << "fxgen: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::string folder = argv[2];
    if (!WriteAtlas(folder + "/fx2_atlas.png")) {
        std::cerr << "fxgen: cannot write the atlas\n";
        return 1;
    }
    // The effect file is written after the atlas, and only if the atlas was written.
    std::ofstream out(folder + "/fx2.ptc", std::ios::binary | std::ios::trunc);
    out << compiled;
    if (!out) {
        std::cerr << "fxgen: cannot write fx2.ptc\n";
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> list;
    // The reported count is the number of emitters the reader found in the compiled file.
    file->ListEmitters(list);
    std::cout << "fxgen: " << list.size() << " effects\n";
    return 0;
}
