// The application icon the desktop shows (menus, launchers, the software centre): the window icon's stone
// tower on a blue field, drawn at 256 x 256 with the light and outlines of the game's other pictures.
#include <cmath>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

constexpr int kSize = 256;

// The field: a rounded square from deep to lighter blue, top to bottom, as the window icon's rows.
void Field(cairo_t* cr) {
    RoundRect(cr, 8, 8, kSize - 16, kSize - 16, 44);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 8, 0, kSize - 8);
    const Rgb top = Hex(0x1e3a6e), bottom = Hex(0x1e78ac);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Darker(top, 0.5));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The tower: a body with four merlons on top, courses of stone, an arrow slit and an arched door.
void Tower(cairo_t* cr) {
    const double left = 78, right = 178, top = 70, bottom = 226, merlonTop = 36;
    const Rgb stone = Hex(0xb8b2a2), door = Hex(0x4a3320);
    GroundShadow(cr, 128, bottom, 70, 10, 0.45);

    // Body and merlons as one outline, so that the outline runs round the whole tower.
    cairo_move_to(cr, left, bottom);
    cairo_line_to(cr, left, merlonTop);
    const double merlon = 19, gap = (right - left - 4 * merlon) / 3;
    for (int i = 0; i < 4; ++i) {
        const double x = left + i * (merlon + gap);
        cairo_line_to(cr, x + merlon, merlonTop);
        if (i < 3) {
            cairo_line_to(cr, x + merlon, top);
            cairo_line_to(cr, x + merlon + gap, top);
            cairo_line_to(cr, x + merlon + gap, merlonTop);
        }
    }
    cairo_line_to(cr, right, bottom);
    cairo_close_path(cr);
    Paint(cr, stone, 5);

    // Courses of stone, each row's joints shifted by half a block.
    SetColor(cr, Darker(stone, 0.35), 0.8);
    cairo_set_line_width(cr, 2);
    const double course = 19;
    int row = 0;
    for (double y = top + course; y < bottom - 4; y += course, ++row) {
        cairo_move_to(cr, left + 3, y);
        cairo_line_to(cr, right - 3, y);
        for (double x = left + (row % 2 ? 16 : 32); x < right - 8; x += 32) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, std::min(y + course, bottom - 3));
        }
    }
    cairo_stroke(cr);

    // The arrow slit.
    RoundRect(cr, 122, 96, 12, 40, 6);
    PaintFlat(cr, Darker(door, 0.4), 3);

    // The door, arched at the top.
    const double doorLeft = 108, doorRight = 148, doorTop = 170;
    cairo_move_to(cr, doorLeft, bottom);
    cairo_line_to(cr, doorLeft, doorTop + 20);
    cairo_arc(cr, (doorLeft + doorRight) / 2, doorTop + 20, (doorRight - doorLeft) / 2, kPi, 2 * kPi);
    cairo_line_to(cr, doorRight, bottom);
    cairo_close_path(cr);
    Paint(cr, door, 4);
    SetColor(cr, Darker(door, 0.5), 0.9);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 128, doorTop + 4);
    cairo_line_to(cr, 128, bottom - 2);
    cairo_stroke(cr);
}

}  // namespace

bool WriteIcon(const std::string& file) {
    Surface s = Render(kSize, kSize, [](cairo_t* cr) {
        Field(cr);
        Tower(cr);
    });
    return WritePng(s.s, file);
}

}  // namespace art
