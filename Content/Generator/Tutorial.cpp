// The tutorial's hints ("vard/data/tutorial"): one folder per lesson of vard/tutorial.xml with a golden arrow
// or a pointing glove at what to do, a ring around a marked build spot, a wooden panel and the place of its
// text; and the skip button ("vard/data/tutorial/skip"). Places follow the battle HUD ("vard/ui"), the unlock
// message, the shop and the level files the lessons play in.
#include <cmath>
#include <string>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

const Rgb kPanelWood = Hex(0x3a2a20);
const Rgb kPanelEdge = Hex(0xc8a060);
const Rgb kGlove = Hex(0xf6f0e4);

// A point in degrees: 0 right, 90 down.
struct Direction {
    double dx, dy;
    explicit Direction(double degrees)
        : dx(std::cos(degrees * kPi / 180)), dy(std::sin(degrees * kPi / 180)) {}
};

// A thick golden arrow along +x with its tip at the origin, `length` long, on a soft light.
void ArrowShape(cairo_t* cr, double length) {
    const double head = 36, half = 27, shaft = 11;
    Glow(cr, -length * 0.45, 0, length * 0.6, Hex(0xfff0a0), 0.35);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -head, -half);
    cairo_line_to(cr, -head, -shaft);
    cairo_line_to(cr, -length + shaft, -shaft);
    cairo_arc_negative(cr, -length + shaft, 0, shaft, -kPi / 2, kPi / 2);
    cairo_line_to(cr, -head, shaft);
    cairo_line_to(cr, -head, half);
    cairo_close_path(cr);
    Paint(cr, pal::kGold, 3.5);
    // A highlight along the upper edge of the shaft.
    cairo_move_to(cr, -length + shaft + 2, -shaft + 4);
    cairo_line_to(cr, -head - 2, -shaft + 4);
    SetColor(cr, {1, 1, 1}, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A white glove pointing its index finger along +x, the fingertip at the origin.
void GloveShape(cairo_t* cr) {
    // Cuff.
    RoundRect(cr, -118, -24, 26, 50, 6);
    Paint(cr, Hex(0xd8d0c0), 3.0);
    // Folded fingers and palm.
    RoundRect(cr, -96, -26, 50, 54, 16);
    Paint(cr, kGlove, 3.0);
    for (int i = 0; i < 3; ++i) {
        RoundRect(cr, -58, -6 + i * 12, 18, 13, 6);
        Paint(cr, kGlove, 2.5);
    }
    // Thumb over the palm.
    cairo_move_to(cr, -80, -22);
    cairo_curve_to(cr, -70, -40, -52, -40, -46, -28);
    cairo_curve_to(cr, -50, -20, -64, -16, -76, -12);
    cairo_close_path(cr);
    Paint(cr, kGlove, 2.5);
    // Index finger.
    RoundRect(cr, -60, -22, 60, 16, 8);
    Paint(cr, kGlove, 3.0);
    // Stitches on the back of the glove.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -92 + i * 9, -14);
        cairo_line_to(cr, -88 + i * 9, 14);
    }
    SetColor(cr, Hex(0xb0a690), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Draws a pointer shape along `degrees` so that its tip lands on (tipX, tipY) of the layout; the picture is
// trimmed to what is drawn.
void AddPointer(LayoutWriter& w, const std::string& name, double tipX, double tipY, double degrees,
                double length, bool glove) {
    const Direction d(degrees);
    const double reach = glove ? 125 : length;
    const int box = static_cast<int>(reach * 2 + 80);
    const double midX = tipX - d.dx * reach * 0.5, midY = tipY - d.dy * reach * 0.5;
    const int ox = static_cast<int>(std::lround(midX)) - box / 2;
    const int oy = static_cast<int>(std::lround(midY)) - box / 2;
    w.AddDrawn(name, ox, oy, box, box, [=](cairo_t* cr) {
        cairo_translate(cr, tipX - ox, tipY - oy);
        cairo_rotate(cr, degrees * kPi / 180);
        // A glove pointing left stays the right way up.
        if (glove && d.dx < -0.5)
            cairo_scale(cr, 1, -1);
        if (glove)
            GloveShape(cr);
        else
            ArrowShape(cr, length);
    });
}

// A glowing ring around a build spot, so that the one to use stands out.
void AddSpotRing(LayoutWriter& w, const std::string& name, int cx, int cy) {
    w.AddDrawn(name, cx - 64, cy - 46, 128, 92, [](cairo_t* cr) {
        Glow(cr, 64, 46, 60, Hex(0xffe070), 0.35);
        for (double width : {9.0, 4.0}) {
            Ellipse(cr, 64, 46, 50, 33);
            SetColor(cr, width > 5 ? pal::kOutline : Hex(0xffd848), width > 5 ? 0.55 : 1.0);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        }
    });
}

// The wooden panel a hint's text stands on, and the text's place inside it (three lines of the hint font).
// The wood stays dark from end to end, so that the white text reads everywhere on it.
void AddPanel(LayoutWriter& w, const std::string& folder, int x, int y, int width, int height) {
    w.AddFull(
        folder + "/panel", x, y, width, height,
        [=](cairo_t* cr) {
            RoundRect(cr, 2, 2, width - 4, height - 4, 14);
            cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, height);
            const Rgb top = Lighter(kPanelWood, 0.1), bottom = Darker(kPanelWood, 0.25);
            cairo_pattern_add_color_stop_rgba(wood, 0, top.r, top.g, top.b, 0.95);
            cairo_pattern_add_color_stop_rgba(wood, 1, bottom.r, bottom.g, bottom.b, 0.95);
            cairo_set_source(cr, wood);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(wood);
            SetColor(cr, pal::kOutline);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            RoundRect(cr, 7, 7, width - 14, height - 14, 10);
            SetColor(cr, kPanelEdge, 0.85);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // Gold studs in the corners.
            for (double sx : {14.0, width - 14.0})
                for (double sy : {14.0, height - 14.0}) {
                    Ellipse(cr, sx, sy, 3.5, 3.5);
                    Paint(cr, pal::kGold, 1.0);
                }
        },
        false);
    w.AddBox(folder + "/text", x + 16, y + 8, width - 32, height - 16);
}

void GemIcon(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x - r, y - r * 0.3);
    cairo_line_to(cr, x - r * 0.5, y - r * 0.8);
    cairo_line_to(cr, x + r * 0.5, y - r * 0.8);
    cairo_line_to(cr, x + r, y - r * 0.3);
    cairo_line_to(cr, x, y + r);
    cairo_close_path(cr);
    Paint(cr, pal::kGem, std::max(1.2, r * 0.12));
    cairo_move_to(cr, x - r, y - r * 0.3);
    cairo_line_to(cr, x + r, y - r * 0.3);
    cairo_move_to(cr, x - r * 0.35, y - r * 0.3);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x + r * 0.35, y - r * 0.3);
    SetColor(cr, Lighter(pal::kGem, 0.6), 0.8);
    cairo_set_line_width(cr, std::max(0.8, r * 0.08));
    cairo_stroke(cr);
}

// The skip button: a gold-rimmed plaque ("normal", drawn on top) over a wider glow ("over", the picture
// that takes the clicks). The game writes the label on it.
void WriteSkipButton(const Output& out) {
    constexpr int cx = 613, cy = 32, w = 300, h = 56;
    LayoutWriter skip("vard/data/tutorial/skip");
    skip.AddFull(
        "button/b4_over", cx - (w + 16) / 2, cy - (h + 12) / 2, w + 16, h + 12,
        [](cairo_t* cr) {
            RoundRect(cr, 1, 1, w + 14, h + 10, 22);
            PaintFlat(cr, pal::kOutline, 0, 0.45);
        },
        false);
    skip.AddFull(
        "button/b4_normal", cx - w / 2, cy - h / 2, w, h,
        [](cairo_t* cr) {
            RoundRect(cr, 2, 2, w - 4, h - 4, 18);
            Paint(cr, pal::kGold, 2.5);
            RoundRect(cr, 7, 7, w - 14, h - 14, 14);
            Paint(cr, Hex(0x8a2e22), 2.0);
            RoundRect(cr, 14, 10, w - 28, 14, 7);
            PaintFlat(cr, {1, 1, 1}, 0, 0.18);
        },
        false);
    out.Folder(skip);
}

}  // namespace

void WriteTutorial(const Output& out) {
    LayoutWriter w("vard/data/tutorial");
    // Panels stand clear of what their lesson points at (vard/tutorial.xml names it, "ostvarren-tool
    // tutorial check" holds them apart) and, where the battlefield allows, of every build spot and road.

    // Level 1-1 starts with the unlock message (192, 96, 640, 576): its OK button (402, 560, 220, 100) leads
    // on; the panel stands below the message, right of the HUD's spell bar (which ends at x 424).
    AddPointer(w, "welcome/glove", 618, 606, 180, 0, true);
    AddPanel(w, "welcome", 434, 676, 584, 88);
    w.Entries().back().y -= 2;  // two lines fill this one
    w.Entries().back().height += 4;

    // The marked build spot of level 1-1 at (896, 563): its build menu opens to the left. The lessons on
    // it (build, then click the tower, then upgrade it in the menu that opens round it) keep their panel on
    // the grass at the bottom left, away from the spot, the tower, its menu and the other spots.
    AddSpotRing(w, "build/ring", 896, 563);
    AddPointer(w, "build/arrow", 896, 526, 90, 96, false);
    AddPanel(w, "build", 200, 500, 420, 130);

    // The play button of the HUD (854, 6, 52, 52), with the panel on the grass below it.
    AddPointer(w, "play/arrow", 880, 64, -90, 90, false);
    AddPanel(w, "play", 620, 156, 390, 130);

    // The lives counter of the HUD (heart at 215, 24; its number beside it): the panel keeps off the road
    // the enemies come in by, on the grass at the top right, with the arrow slanting over to the counter.
    AddPointer(w, "lives/arrow", 290, 60, 190, 300, false);
    AddPanel(w, "lives", 600, 80, 410, 120);

    // The tower on the marked spot, then its menu: sell to the left, the upgrade to the right (the spot
    // is near the right edge).
    AddPointer(w, "tower/arrow", 896, 488, 90, 96, false);
    AddPanel(w, "tower", 200, 500, 420, 130);
    AddPointer(w, "upgrade/arrow", 1000, 526, 90, 96, false);
    AddPanel(w, "upgrade", 200, 500, 420, 130);

    // The first spell slot of the HUD (16, 688, 70, 70).
    AddPointer(w, "spell/arrow", 51, 682, 90, 90, false);
    AddPanel(w, "spell", 100, 540, 440, 130);

    // The next wave's marker at the spawn point of level 1-1 (0, 200, 64, 64) and its countdown below it;
    // the panel stands under the countdown, clear of the road.
    AddPointer(w, "early/arrow", 70, 232, 180, 96, false);
    AddPanel(w, "early", 40, 310, 420, 130);

    // After the last wave: the result window (232, 84, 560, 600, its buttons down to y 666) and then the
    // shop, whose footer is free between its buttons (112 and 828, 84 wide): the panel takes the strip
    // below the result window, which is the middle of the shop's footer.
    AddPanel(w, "shop", 204, 688, 616, 80);
    w.Entries().back().x += 64;  // the text keeps clear of the gem
    w.Entries().back().width -= 64;
    w.Entries().back().y -= 4;  // two lines fill this one
    w.Entries().back().height += 8;
    w.AddDrawn("shop/gem", 214, 696, 64, 64, [](cairo_t* cr) {
        Glow(cr, 32, 32, 30, Hex(0x90e0ff), 0.5);
        GemIcon(cr, 32, 32, 22);
    });

    // Level 1-4's overgrown spot (793, 601): buy it, then build on it. The glove comes from below right,
    // where no menu entry opens; the panel stands inside the ring road, clear of the other spots.
    AddSpotRing(w, "buy/ring", 793, 601);
    AddPointer(w, "buy/glove", 822, 626, 225, 0, true);
    AddPanel(w, "buy", 410, 325, 370, 105);
    AddSpotRing(w, "buybuild/ring", 793, 601);
    AddPointer(w, "buybuild/glove", 822, 626, 225, 0, true);
    AddPanel(w, "buybuild", 410, 325, 370, 105);

    out.Folder(w);
    WriteSkipButton(out);
}

}  // namespace art
