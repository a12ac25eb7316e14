// The level result window "vard/ui_levelresult": a board for a victory and one for a defeat, the difficulty
// plaque in both looks, the two banners (the window keeps them hidden: its headline is a text), three stars
// over their empty slots, the text fields of the score lines and the four buttons "done", "restart", "menu"
// and "close".
#include <cmath>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

// Where the board sits in the layout; every entry below is placed relative to these values.
constexpr int kLeft = 232, kTop = 84, kWidth = 560, kHeight = 600;

// Drawn in the board's own coordinates: wood inset 3 pixels, a trim ring inset 14, studs 26 pixels
// in from each corner, and a darker panel from y = 256 to 452 behind the score lines.
void Board(cairo_t* cr, double w, double h, Rgb wood, Rgb trim) {
    RoundRect(cr, 3, 3, w - 6, h - 6, 26);
    Paint(cr, wood, 4.0, 0.96);
    RoundRect(cr, 14, 14, w - 28, h - 28, 18);
    SetColor(cr, trim, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Studs in the corners.
    for (double x : {26.0, w - 26})
        for (double y : {26.0, h - 26}) {
            Ellipse(cr, x, y, 6, 6);
            Paint(cr, trim, 1.5);
        }
    // The panel where the score lines sit.
    RoundRect(cr, 56, 256, w - 112, 196, 14);
    PaintFlat(cr, Darker(wood, 0.35), 0, 0.7);
}

void Plaque(cairo_t* cr, double w, double h, Rgb face) {
    // A corner radius of half the inner height gives fully round ends.
    RoundRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
    Paint(cr, face, 2.5);
}

void Banner(cairo_t* cr, double w, double h, Rgb cloth) {
    // A swallowtail shape: the left and right edges notch 20 pixels inward just below mid-height.
    cairo_move_to(cr, 4, 10);
    cairo_line_to(cr, w - 4, 10);
    cairo_line_to(cr, w - 24, h / 2 + 5);
    cairo_line_to(cr, w - 4, h - 4);
    cairo_line_to(cr, 4, h - 4);
    cairo_line_to(cr, 24, h / 2 + 5);
    cairo_close_path(cr);
    Paint(cr, cloth, 3.0);
}

void Star(cairo_t* cr, double size, bool filled) {
    const double c = size / 2;
    // Only a filled star gets the glow; an empty slot uses the same star outline painted flat and
    // dark.
    if (filled)
        Glow(cr, c, c, size * 0.5, Hex(0xffe070), 0.5);
    StarPath(cr, c, c + 2, size * 0.42, size * 0.2, 0);
    if (filled)
        Paint(cr, pal::kGold, 3.0);
    else
        PaintFlat(cr, Hex(0x3a2e24), 2.5, 0.85);
}

// A round button with a symbol drawn by `symbol` around its centre.
void RoundButton(cairo_t* cr, double size, Rgb face, const std::function<void(cairo_t*, double)>& symbol) {
    const double c = size / 2;
    Ellipse(cr, c, c, c - 3, c - 3);
    Paint(cr, face, 3.0);
    Ellipse(cr, c, c, c - 9, c - 9);
    SetColor(cr, Lighter(face, 0.5), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // The symbol is drawn around the origin within radius c - 12, inside the inner ring at c - 9;
    // for the 96-pixel button that radius is 36.
    symbol(cr, c - 12);
    cairo_restore(cr);
}

void Stroke(cairo_t* cr, double width) {
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, width + 3);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xfaf2dc));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}  // namespace

void WriteLevelResult(const Output& out) {
    LayoutWriter w("vard/ui_levelresult");
    const Rgb wood = Hex(0x4a3424), gold = Hex(0xd8a848), ash = Hex(0x8a8a90);
    // Every entry in this window passes ownFile as false, so all pictures go to the shared atlas
    // pages.
    w.AddFull(
        "back_win", kLeft, kTop, kWidth, kHeight,
        [&](cairo_t* cr) { Board(cr, kWidth, kHeight, wood, gold); }, false);
    w.AddFull(
        "back_lose", kLeft, kTop, kWidth, kHeight,
        [&](cairo_t* cr) { Board(cr, kWidth, kHeight, Hex(0x2e2a30), ash); }, false);
    w.AddFull(
        "victory_label", kLeft + 100, kTop - 24, 360, 84,
        [&](cairo_t* cr) { Banner(cr, 360, 84, Hex(0xb0302a)); }, false);
    w.AddFull(
        "defeat_label", kLeft + 100, kTop - 24, 360, 84,
        [&](cairo_t* cr) { Banner(cr, 360, 84, Hex(0x40404a)); }, false);
    w.AddFull(
        "diffictly", kLeft + 180, kTop + 212, 200, 36,
        [&](cairo_t* cr) { Plaque(cr, 200, 36, Hex(0x8a6a2a)); }, false);
    w.AddFull(
        "diffictly_lose", kLeft + 180, kTop + 212, 200, 36,
        [&](cairo_t* cr) { Plaque(cr, 200, 36, Hex(0x50505a)); }, false);
    const int starSize = 84, starTop = kTop + 118;
    for (int i = 0; i < 3; ++i) {
        // Centres the row of three: x = 232 + 280 - 126 + 84i gives 386, 470 and 554; the middle
        // star is raised 12 pixels.
        const int x = kLeft + kWidth / 2 - 3 * starSize / 2 + i * starSize;
        const int y = starTop - (i == 1 ? 12 : 0);
        // The slot and the star of each index share one rectangle.
        w.AddFull(
            "slot" + std::to_string(i), x, y, starSize, starSize,
            [&](cairo_t* cr) { Star(cr, starSize, false); }, false);
        w.AddFull(
            "star" + std::to_string(i), x, y, starSize, starSize,
            [&](cairo_t* cr) { Star(cr, starSize, true); }, false);
    }
    // Text fields: the headline on the banner, the level and difficulty, the score lines, gems and best.
    w.AddBox("text/levelResult", kLeft + 60, kTop + 12, kWidth - 120, 64);
    w.AddBox("text/levelName", kLeft + 40, kTop + 76, kWidth - 80, 30);
    // The same rectangle as both difficulty plaques, so this text lies on whichever plaque is
    // shown.
    w.AddBox("text/gameName", kLeft + 180, kTop + 212, 200, 36);
    const char* lines[] = {"killScore", "goldBonus", "lifeBonus", "totalScore"};
    // Rows 44 pixels apart at y = 350, 394, 438 and 482 in layout coordinates, each 40 high, lying
    // on the board's darker panel.
    for (int i = 0; i < 4; ++i)
        w.AddBox(std::string("text/") + lines[i], kLeft + 70, kTop + 266 + i * 44, kWidth - 140, 40);
    w.AddBox("text/gems", kLeft + 40, kTop + 462, kWidth / 2 - 40, 36);
    w.AddBox("text/bestScore", kLeft + kWidth / 2, kTop + 462, kWidth / 2 - 40, 36);
    // Buttons: the menu and a replay on the left and right of the big "done" in the middle, and a corner
    // close.
    const int big = 96, small = 72, row = kTop + kHeight - 72;
    // The board ends at y = 684, so the row centre is 612; each button is moved 6 pixels lower
    // than centred on it.
    w.AddFull(
        "button/done", kLeft + kWidth / 2 - big / 2, row - big / 2 + 6, big, big,
        [&](cairo_t* cr) {
            RoundButton(cr, big, Hex(0x3a9a3a), [](cairo_t* c, double r) {
                cairo_move_to(c, -r * 0.55, -r * 0.6);
                cairo_line_to(c, r * 0.55, 0);
                cairo_line_to(c, -r * 0.55, r * 0.6);
                cairo_close_path(c);
                Paint(c, Hex(0xfaf2dc), 2.0);
            });
        },
        false);
    w.AddFull(
        "button/restart", kLeft + kWidth / 2 + 110, row - small / 2 + 6, small, small,
        [&](cairo_t* cr) {
            RoundButton(cr, small, Hex(0x2a6aa8), [](cairo_t* c, double r) {
                // The arc leaves a gap between 2π - 0.2 and 0.5 radians; the arrowhead is then
                // built at the arc's end point, angle a.
                cairo_arc(c, 0, 0, r * 0.6, 0.5, 2 * kPi - 0.2);
                Stroke(c, 4);
                const double a = 2 * kPi - 0.2, x = std::cos(a) * r * 0.6, y = std::sin(a) * r * 0.6;
                cairo_move_to(c, x + r * 0.35, y);
                cairo_line_to(c, x, y + r * 0.4);
                cairo_line_to(c, x - r * 0.25, y - r * 0.05);
                cairo_close_path(c);
                Paint(c, Hex(0xfaf2dc), 1.5);
            });
        },
        false);
    w.AddFull(
        "button/menu", kLeft + kWidth / 2 - 110 - small, row - small / 2 + 6, small, small,
        [&](cairo_t* cr) {
            RoundButton(cr, small, Hex(0x8a5a30), [](cairo_t* c, double r) {
                // Three bars at -0.45r, 0 and 0.45r, added to one path and stroked together.
                for (int i = -1; i <= 1; ++i) {
                    cairo_move_to(c, -r * 0.55, i * r * 0.45);
                    cairo_line_to(c, r * 0.55, i * r * 0.45);
                }
                Stroke(c, 4);
            });
        },
        false);
    // A 48-pixel button 10 pixels inside the board's top-right corner: x = 734, y = 94.
    w.AddFull(
        "button/close", kLeft + kWidth - 58, kTop + 10, 48, 48,
        [&](cairo_t* cr) {
            RoundButton(cr, 48, Hex(0xa83a2a), [](cairo_t* c, double r) {
                cairo_move_to(c, -r * 0.6, -r * 0.6);
                cairo_line_to(c, r * 0.6, r * 0.6);
                cairo_move_to(c, r * 0.6, -r * 0.6);
                cairo_line_to(c, -r * 0.6, r * 0.6);
                Stroke(c, 3);
            });
        },
        false);
    out.Folder(w);
}

}  // namespace art
