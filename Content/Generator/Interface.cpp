// The interface pictures: the battle HUD layout "vard/ui", spell icons, build spots, shadows, side
// decorations, the loading picture and the in-game menu (a PSD with nested groups).
#include <cmath>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

// Draws the interface pictures from small painters built on the Paint helpers (coin, gem, heart,
// skull, button symbols, spell icons, build spots, scenery). WriteInterface combines these
// painters and registers each picture by name and position on a LayoutWriter, or writes it
// directly as one image through the Output. Each layout's entries are added in painting order,
// bottom first, and each LayoutWriter goes to out.Folder or out.Psd only after all its entries are
// added. Spell icons come from the spell rows: the "icon" and "recharge icon" columns give the
// output paths, and the last part of the "icon" path picks the picture.
const Rgb kPanel = Hex(0x3a2a20);
const Rgb kPanelEdge = Hex(0xc8a060);

// Gold disc of radius r centred on (x, y). The outline width grows with r but stays at least 1.2:
// r = 14 gives 1.96, and r = 6 gives 1.2. An inner ring at 62% of r and a lighter star in the
// middle follow.
void Coin(cairo_t* cr, double x, double y, double r) {
    Ellipse(cr, x, y, r, r);
    Paint(cr, pal::kGold, std::max(1.2, r * 0.14));
    Ellipse(cr, x, y, r * 0.62, r * 0.62);
    SetColor(cr, Darker(pal::kGold, 0.3));
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
    StarPath(cr, x, y, r * 0.4, r * 0.18);
    PaintFlat(cr, Lighter(pal::kGold, 0.5), 0);
}

// Faceted gem about 2r wide. The outline has a flat top at y - 0.8r, a girdle at y - 0.3r and a
// point at y + r.
void Gem(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x - r, y - r * 0.3);
    cairo_line_to(cr, x - r * 0.5, y - r * 0.8);
    cairo_line_to(cr, x + r * 0.5, y - r * 0.8);
    cairo_line_to(cr, x + r, y - r * 0.3);
    cairo_line_to(cr, x, y + r);
    cairo_close_path(cr);
    Paint(cr, pal::kGem, std::max(1.2, r * 0.14));
    // Lighter facet lines: the girdle line, then a V from the girdle down to the bottom point and
    // back up.
    cairo_move_to(cr, x - r, y - r * 0.3);
    cairo_line_to(cr, x + r, y - r * 0.3);
    cairo_move_to(cr, x - r * 0.35, y - r * 0.3);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x + r * 0.35, y - r * 0.3);
    SetColor(cr, Lighter(pal::kGem, 0.6), 0.8);
    cairo_set_line_width(cr, std::max(0.8, r * 0.08));
    cairo_stroke(cr);
}

void Heart(cairo_t* cr, double x, double y, double r) {
    // Two mirrored cubic curves run from the bottom tip (x, y + r) to the dip at (x, y - 0.4r) and
    // back.
    cairo_move_to(cr, x, y + r);
    cairo_curve_to(cr, x - r * 1.4, y, x - r, y - r * 1.1, x, y - r * 0.4);
    cairo_curve_to(cr, x + r, y - r * 1.1, x + r * 1.4, y, x, y + r);
    cairo_close_path(cr);
    Paint(cr, pal::kRed, std::max(1.2, r * 0.14));
}

void Skull(cairo_t* cr, double x, double y, double r) {
    // The cranium ellipse and the jaw rectangle are on one path, so a single Paint fills and
    // outlines them together.
    Ellipse(cr, x, y - r * 0.15, r * 0.85, r * 0.8);
    RoundRect(cr, x - r * 0.45, y + r * 0.3, r * 0.9, r * 0.55, r * 0.15);
    Paint(cr, Hex(0xf0e8d8), std::max(1.2, r * 0.12));
    // The two eye sockets are filled with the outline colour and have no stroke of their own.
    Ellipse(cr, x - r * 0.32, y - r * 0.1, r * 0.2, r * 0.24);
    Ellipse(cr, x + r * 0.32, y - r * 0.1, r * 0.2, r * 0.24);
    PaintFlat(cr, pal::kOutline, 0);
}

// A framed wooden panel.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r = 10) {
    RoundRect(cr, x, y, w, h, r);
    Paint(cr, kPanel, 3.0, 0.92);
    // Inner trim ring inset by 4 pixels with radius r - 3. The default r = 10 gives an inner
    // radius of 7.
    RoundRect(cr, x + 4, y + 4, w - 8, h - 8, r - 3);
    SetColor(cr, kPanelEdge, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A round HUD button with a symbol; `active` is the highlighted state.
void RoundButton(cairo_t* cr, double size, bool active,
                 const std::function<void(cairo_t*, double, double, double)>& symbol) {
    // Leaves a 3-pixel margin in the size x size square. For the 52-pixel HUD buttons, c = 26 and
    // r = 23, so the glow at r + 3 reaches the square's edge and the symbol gets radius 11.5.
    const double c = size / 2, r = size / 2 - 3;
    if (active)
        Glow(cr, c, c, r + 3, Hex(0xffe080), 0.7);
    Ellipse(cr, c, c, r, r);
    Paint(cr, active ? Hex(0xd89a30) : Hex(0x6a4a30), 2.5);
    Ellipse(cr, c, c, r - 4, r - 4);
    SetColor(cr, active ? Hex(0xfff0c0) : kPanelEdge, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The symbol is drawn last so it sits above the button face and ring.
    symbol(cr, c, c, r * 0.5);
}

void PauseSymbol(cairo_t* cr, double x, double y, double r) {
    // Two bars, each 0.55r wide and 2r tall, spanning x - 0.8r to x - 0.25r and x + 0.25r to x +
    // 0.8r. This leaves a centred gap of 0.5r.
    RoundRect(cr, x - r * 0.8, y - r, r * 0.55, r * 2, 2);
    RoundRect(cr, x + r * 0.25, y - r, r * 0.55, r * 2, 2);
    Paint(cr, Hex(0xf4ecd8), 1.5);
}
void PlaySymbol(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x - r * 0.6, y - r);
    cairo_line_to(cr, x + r, y);
    cairo_line_to(cr, x - r * 0.6, y + r);
    cairo_close_path(cr);
    Paint(cr, Hex(0xf4ecd8), 1.5);
}
void SpeedSymbol(cairo_t* cr, double x, double y, double r) {
    // Two triangles. dx = -0.55 spans x - 1.05r to x + 0.05r, and dx = 0.45 spans x - 0.05r to x +
    // 1.05r, so they overlap by 0.1r about the centre.
    for (double dx : {-0.55, 0.45}) {
        cairo_move_to(cr, x + (dx - 0.5) * r, y - r * 0.85);
        cairo_line_to(cr, x + (dx + 0.6) * r, y);
        cairo_line_to(cr, x + (dx - 0.5) * r, y + r * 0.85);
        cairo_close_path(cr);
        Paint(cr, Hex(0xf4ecd8), 1.5);
    }
}
void OptionsSymbol(cairo_t* cr, double x, double y, double r) {
    // Clears the current point, so the first cairo_line_to below acts as a move and no stray
    // segment joins the gear to earlier drawing.
    cairo_new_sub_path(cr);
    // Sixteen vertices every 22.5 degrees, alternating between r and 0.75r, make eight teeth.
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        const double rr = i % 2 ? r * 0.75 : r;
        cairo_line_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    Paint(cr, Hex(0xf4ecd8), 1.5);
    // The hub is filled with the inactive button colour so it reads as a hole in the gear.
    Ellipse(cr, x, y, r * 0.35, r * 0.35);
    PaintFlat(cr, Hex(0x6a4a30), 1.0);
}

// Spell icons by the spell's name; grey draws the recharge version.
void SpellIcon(cairo_t* cr, const std::string& name, bool grey, double size) {
    // Uses the same 3-pixel margin as RoundButton. The 76-pixel icons give c = 38 and r = 35.
    const double c = size / 2, r = size / 2 - 3;
    // Any name other than the four listed gets the hammer colour here and the hammer picture
    // below.
    const Rgb base = name == "meteor"      ? Hex(0xd85a2a)
                     : name == "firestorm" ? Hex(0xe8902a)
                     : name == "roots"     ? Hex(0x4a9a3a)
                     : name == "plague"    ? Hex(0x7a9a2a)
                                           : Hex(0xd8b040);
    auto tone = [&](Rgb col) {
        // Luminance with weights 0.3, 0.59 and 0.11. The grey version dims it to 80% and keeps a
        // little more blue (85%).
        const double l = 0.3 * col.r + 0.59 * col.g + 0.11 * col.b;
        return grey ? Rgb{l * 0.8, l * 0.8, l * 0.85} : col;
    };
    Ellipse(cr, c, c, r, r);
    Paint(cr, tone(Darker(base, 0.35)), 3.0);
    Ellipse(cr, c, c, r - 5, r - 5);
    Paint(cr, tone(base), 1.5);
    if (name == "meteor") {
        for (int i = 1; i < 4; ++i)
            Glow(cr, c - i * 6, c - i * 6, 9 - i, tone(Hex(0xffd060)), 0.7);
        Ellipse(cr, c + 4, c + 4, 10, 9);
        Paint(cr, tone(Hex(0x6a4a3a)), 2.0);
    } else if (name == "firestorm") {
        for (int i = 0; i < 3; ++i) {
            const double x = c - 12 + i * 12;
            cairo_move_to(cr, x - 6, c + 12);
            // The middle flame (i = 1) gets its tip 6 pixels lower, at c - 10 instead of c - 16,
            // and is coloured yellow.
            cairo_curve_to(cr, x - 8, c, x, c - 6, x, c - 16 + (i % 2) * 6);
            cairo_curve_to(cr, x + 2, c - 4, x + 8, c, x + 6, c + 12);
            cairo_close_path(cr);
            Paint(cr, tone(i == 1 ? Hex(0xfff080) : Hex(0xff7a20)), 1.4);
        }
    } else if (name == "roots") {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, c - 12 + i * 12, c + 16);
            cairo_curve_to(cr, c - 4 + i * 12, c + 4, c - 16 + i * 12, c - 6, c - 10 + i * 12, c - 16);
            SetColor(cr, pal::kOutline);
            cairo_set_line_width(cr, 6);
            // Each root is stroked twice on one path: wide and dark first, then narrow and green.
            // cairo_stroke_preserve keeps the path for the second pass.
            cairo_stroke_preserve(cr);
            SetColor(cr, tone(Hex(0x8ad050)));
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
        }
    } else if (name == "plague") {
        for (int i = 0; i < 4; ++i) {
            // Four clouds in a 2 x 2 grid at x = c - 9 or c + 7 and y = c - 6 or c + 6. The skull
            // is drawn over them.
            Ellipse(cr, c - 9 + (i % 2) * 16, c - 6 + (i / 2) * 12, 9, 7);
            PaintFlat(cr, tone(Hex(0xb8e050)), 1.2, 0.85);
        }
        Skull(cr, c, c, 9);
    } else {  // hammer
        // save/restore keeps the translation and the -0.6 radian tilt from reaching the grey
        // overlay drawn after this block.
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, -0.6);
        RoundRect(cr, -2.5, -4, 5, 22, 2);
        Paint(cr, tone(pal::kWood), 1.5);
        RoundRect(cr, -12, -16, 24, 13, 3);
        Paint(cr, tone(Hex(0xf0d060)), 2.0);
        cairo_restore(cr);
    }
    // The overlay covers the whole disc after all drawing, darkening it with black at 25%.
    if (grey) {
        Ellipse(cr, c, c, r, r);
        PaintFlat(cr, {0, 0, 0}, 0, 0.25);
    }
}

std::string SpellName(const std::string& path) {
    // Returns the text after the last '/', or the whole path when it has no '/'. For example,
    // "icons/meteor" gives "meteor".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// kind 0 is a light stone ring; every other kind is darker. kind 1 adds a coin and kind 2 a gem.
void Spot(cairo_t* cr, int kind, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    // The shadow sits 3 pixels right and 4 pixels down from the spot.
    GroundShadow(cr, cx + 3, cy + 4, w / 2 - 2, h / 2 - 4, 0.3);
    Ellipse(cr, cx, cy, w / 2 - 4, h / 2 - 6);
    Paint(cr, kind == 0 ? Hex(0xb8a888) : Hex(0x8a7a62), 2.5);
    Ellipse(cr, cx, cy - 2, w / 2 - 10, h / 2 - 11);
    Paint(cr, kind == 0 ? Hex(0xd8c8a4) : Hex(0xa08e72), 1.5);
    // Eight radial joints at 45-degree steps, rotated 0.2 radians. Each runs from the raised top
    // ellipse out to the outer ellipse.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4 + 0.2;
        cairo_move_to(cr, cx + std::cos(a) * (w / 2 - 10), cy - 2 + std::sin(a) * (h / 2 - 11));
        cairo_line_to(cr, cx + std::cos(a) * (w / 2 - 4), cy + std::sin(a) * (h / 2 - 6));
    }
    SetColor(cr, pal::kOutline, 0.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (kind == 1)
        Coin(cr, cx, cy - 3, 9);
    if (kind == 2)
        Gem(cr, cx, cy - 3, 9);
}

void Scenery(cairo_t* cr, double w, double h, uint64_t seed) {
    // The sky runs from deep blue to a pale horizon at 55% of the height. From 56% it switches to
    // green ground, so the horizon is a sharp line.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.20, 0.32, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.55, 0.62, 0.70);
    cairo_pattern_add_color_stop_rgb(g, 0.56, 0.30, 0.48, 0.22);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.18, 0.32, 0.14);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    Rng rng(seed);
    for (int layer = 0; layer < 3; ++layer) {
        // Ridge bases sit at 42%, 48% and 54% of h. Each point's rise is divided by layer + 1, so
        // later layers are flatter and cover the foot of the earlier ones.
        const double base = h * (0.42 + layer * 0.06);
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, base);
        // Points are spaced 60 pixels apart and run past w + 60, so the ridge never ends short of
        // the right edge.
        for (double x = 0; x <= w + 60; x += 60)
            cairo_line_to(cr, x, base - rng.Uniform(20, 90) / (layer + 1));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The layer colour moves from blue-grey to green in steps of layer / 2: 0, 0.5 and 1.
        PaintFlat(cr, Mix(Hex(0x4a5a7a), Hex(0x2a4a2a), layer / 2.0), 0);
    }
}

}  // namespace

void WriteInterface(const Output& out, const std::vector<Row>& spells) {
    // The battle HUD.
    LayoutWriter ui("vard/ui");
    // AddFull keeps the full 420 x 56 rectangle. false means it is packed into an atlas rather
    // than written as its own file. The panel is drawn at (1, 1) with size 418 x 54 so its outline
    // fits inside.
    ui.AddFull(
        "hud_panel", 6, 4, 420, 56, [](cairo_t* cr) { Panel(cr, 1, 1, 418, 54, 12); }, false);
    // AddDrawn crops to the painted area, so the stored x and y shift by the transparent margin
    // around the coin.
    ui.AddDrawn("icon_coins", 18, 12, 40, 40, [](cairo_t* cr) { Coin(cr, 20, 20, 14); });
    ui.AddDrawn("icon_crystals", 118, 12, 40, 40, [](cairo_t* cr) { Gem(cr, 20, 20, 14); });
    ui.AddDrawn("icon_mana", 208, 12, 40, 40, [](cairo_t* cr) { Heart(cr, 20, 21, 13); });
    ui.AddDrawn("icon_waves", 308, 12, 40, 40, [](cairo_t* cr) { Skull(cr, 20, 20, 14); });
    // Boxes carry no image. They record only a named rectangle for text to be placed into.
    ui.AddBox("text/coins", 56, 14, 60, 36);
    ui.AddBox("text/crystals", 154, 14, 52, 36);
    ui.AddBox("text/mana", 244, 14, 62, 36);
    ui.AddBox("text/waves", 344, 14, 80, 36);
    ui.AddFull(
        "spell_panel", 4, 680, 420, 86, [](cairo_t* cr) { Panel(cr, 1, 1, 418, 84, 14); }, false);
    // Five 70-pixel slots, 80 pixels apart, at x = 16, 96, 176, 256 and 336.
    for (int i = 0; i < 5; ++i)
        ui.AddBox("spell/slot" + std::to_string(i), 16 + i * 80, 688, 70, 70);
    const struct {
        const char* name;
        void (*symbol)(cairo_t*, double, double, double);
        int x;
    } buttons[] = {{"pause_btn", PauseSymbol, 800},
                   {"play_btn", PlaySymbol, 854},
                   {"speed_btn", SpeedSymbol, 908},
                   {"options_btn", OptionsSymbol, 966}};
    for (const auto& b : buttons) {
        // Each button is added twice: plain, and with the "_ac" suffix for its active look.
        // Capturing by reference is enough because AddFull renders the lambda before the loop
        // moves on.
        for (bool active : {false, true}) {
            ui.AddFull(
                std::string("button/") + b.name + (active ? "_ac" : ""), b.x, 6, 52, 52,
                [&](cairo_t* cr) { RoundButton(cr, 52, active, b.symbol); }, false);
        }
    }
    // Mark pictures are placed at (0, 0). After cropping, their x and y are just the offset of the
    // painted area within the requested square.
    ui.AddDrawn("ui/wave_hint", 0, 0, 56, 56, [](cairo_t* cr) {
        Glow(cr, 28, 28, 27, pal::kRed, 0.6);
        Ellipse(cr, 28, 28, 20, 20);
        Paint(cr, Hex(0x7a1e1a), 2.5);
        Skull(cr, 28, 27, 12);
    });
    ui.AddDrawn("ui/radius_boost", 0, 0, 30, 30, [](cairo_t* cr) {
        Ellipse(cr, 15, 15, 13, 13);
        Paint(cr, Hex(0x2a6aa8), 2.0);
        for (double r : {8.0, 4.0}) {
            Ellipse(cr, 15, 15, r, r);
            SetColor(cr, Hex(0xd0f0ff));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    });
    ui.AddDrawn("ui/power_boost", 0, 0, 30, 30, [](cairo_t* cr) {
        Ellipse(cr, 15, 15, 13, 13);
        Paint(cr, Hex(0xa82a2a), 2.0);
        cairo_move_to(cr, 15, 5);
        cairo_line_to(cr, 23, 15);
        cairo_line_to(cr, 18, 15);
        cairo_line_to(cr, 18, 24);
        cairo_line_to(cr, 12, 24);
        cairo_line_to(cr, 12, 15);
        cairo_line_to(cr, 7, 15);
        cairo_close_path(cr);
        Paint(cr, Hex(0xffe0a0), 1.2);
    });
    ui.AddDrawn("ui/context_money", 0, 0, 26, 26, [](cairo_t* cr) { Coin(cr, 13, 13, 11); });
    ui.AddDrawn("ui/context_gem", 0, 0, 26, 26, [](cairo_t* cr) { Gem(cr, 13, 13, 11); });
    // Tower menu and battle marks (names free for the menu to use; see docs/content-generator.md).
    ui.AddDrawn("ui/menu_entry", 0, 0, 64, 64, [](cairo_t* cr) {
        Ellipse(cr, 32, 32, 29, 29);
        Paint(cr, Hex(0x4a3424), 3.0, 0.9);
        Ellipse(cr, 32, 32, 24, 24);
        SetColor(cr, kPanelEdge, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    ui.AddDrawn("ui/sell", 0, 0, 48, 48, [](cairo_t* cr) {
        Coin(cr, 24, 26, 16);
        cairo_move_to(cr, 24, 2);
        cairo_line_to(cr, 34, 12);
        cairo_line_to(cr, 14, 12);
        cairo_close_path(cr);
        Paint(cr, Hex(0x70d050), 1.5);
    });
    ui.AddDrawn("ui/upgrade", 0, 0, 48, 48, [](cairo_t* cr) {
        cairo_move_to(cr, 24, 4);
        cairo_line_to(cr, 42, 24);
        cairo_line_to(cr, 31, 24);
        cairo_line_to(cr, 31, 44);
        cairo_line_to(cr, 17, 44);
        cairo_line_to(cr, 17, 24);
        cairo_line_to(cr, 6, 24);
        cairo_close_path(cr);
        Paint(cr, Hex(0x5ac040), 2.5);
    });
    ui.AddDrawn("ui/locked", 0, 0, 48, 48, [](cairo_t* cr) {
        cairo_arc(cr, 24, 20, 10, kPi, 2 * kPi);
        SetColor(cr, pal::kOutline);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        SetColor(cr, pal::kSteel);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        RoundRect(cr, 10, 20, 28, 22, 4);
        Paint(cr, pal::kGold, 2.5);
        Ellipse(cr, 24, 30, 3, 3);
        PaintFlat(cr, pal::kOutline, 0);
    });
    ui.AddDrawn("ui/buy_spot", 0, 0, 48, 48, [](cairo_t* cr) {
        Ellipse(cr, 24, 32, 20, 11);
        Paint(cr, Hex(0xb8a888), 2.0);
        cairo_rectangle(cr, 20, 4, 8, 24);
        cairo_rectangle(cr, 12, 12, 24, 8);
        Paint(cr, Hex(0x70d050), 2.0);
    });
    ui.AddDrawn("ui/range", 0, 0, 256, 256, [](cairo_t* cr) {
        // The fill (radius 126, 18% opacity) and the ring (radius 125) sit 2 to 3 pixels inside
        // the 256-pixel square, so the 2.5-pixel stroke is not clipped.
        Ellipse(cr, 128, 128, 126, 126);
        PaintFlat(cr, Hex(0xfff0c0), 0, 0.18);
        Ellipse(cr, 128, 128, 125, 125);
        SetColor(cr, Hex(0xfff0c0), 0.8);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    });
    ui.AddDrawn("ui/health_back", 0, 0, 32, 6, [](cairo_t* cr) {
        RoundRect(cr, 0.5, 0.5, 31, 5, 2);
        PaintFlat(cr, Hex(0x2a1010), 1.0);
    });
    ui.AddDrawn("ui/health_fill", 0, 0, 30, 4, [](cairo_t* cr) {
        RoundRect(cr, 0, 0, 30, 4, 1.5);
        Paint(cr, Hex(0x50d040), 0);
    });
    const struct {
        const char* tag;
        uint32_t color;
    } addons[] = {{"air", 0x60b0f0},   {"splash", 0xe09040}, {"poison", 0x70c040},   {"hold", 0x8a6a3a},
                  {"stun", 0xf0e040},  {"fire", 0xf05a20},   {"teleport", 0xa050ff}, {"gold", 0xf0c030},
                  {"boost", 0xe04040}, {"reveal", 0x40d0c0}};
    for (const auto& a : addons) {
        // The tag is copied into a std::string so that the comparisons below compare text and not
        // pointers.
        const std::string tag = a.tag;
        const Rgb c = Hex(a.color);
        // Each addon is a disc in a darker shade of its colour. "gold" adds a coin, "air" a white
        // wave, and every other tag a lighter star.
        ui.AddDrawn("ui/addon/" + tag, 0, 0, 26, 26, [&](cairo_t* cr) {
            Ellipse(cr, 13, 13, 11, 11);
            Paint(cr, Darker(c, 0.25), 2.0);
            if (tag == "gold")
                Coin(cr, 13, 13, 6);
            else if (tag == "air") {
                cairo_move_to(cr, 6, 15);
                cairo_curve_to(cr, 9, 8, 12, 8, 13, 13);
                cairo_curve_to(cr, 14, 8, 17, 8, 20, 15);
                SetColor(cr, {1, 1, 1});
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            } else {
                StarPath(cr, 13, 13, 6, 3);
                PaintFlat(cr, Lighter(c, 0.6), 0);
            }
        });
    }
    // Handed over only after every HUD entry is added.
    out.Folder(ui);

    // Spell icons and their grey recharge versions, where the spell sheet names them.
    for (const Row& r : spells) {
        for (const char* column : {"icon", "recharge icon"}) {
            const std::string path = r.Get(column);
            // An empty column means the sheet names no picture for that version, so nothing is
            // written.
            if (path.empty())
                continue;
            const bool grey = std::string(column) != "icon";
            // Both versions take the picture name from the "icon" column, so the recharge icon
            // shows the same spell even when its own path differs.
            const std::string name = SpellName(r.Get("icon"));
            out.Image(path, 76, 76, [&](cairo_t* cr) { SpellIcon(cr, name, grey, 76); });
        }
    }

    // Build spots, as a PSD with the group "spots".
    LayoutWriter spots("vard/spots");
    const char* kinds[] = {"s", "g", "p"};
    // Spots sit 80 pixels apart at x = 0, 80 and 160, inside the 240 x 48 canvas given to out.Psd
    // below. Each spot receives its index as its kind.
    for (int k = 0; k < 3; ++k) {
        spots.AddFull(
            std::string("spots/") + kinds[k], k * 80, 0, 76, 48, [k](cairo_t* cr) { Spot(cr, k, 76, 48); },
            false);
    }
    out.Psd(spots, 240, 48);

    out.Image("vard/data/context/small_icons/income", 30, 30, [](cairo_t* cr) {
        Ellipse(cr, 15, 15, 13, 13);
        Paint(cr, Hex(0x3a8a3a), 2.0);
        Coin(cr, 15, 15, 8);
    });
    out.Image("vard/data/ui_parts/shadows/wywern_shadow", 72, 28,
              [](cairo_t* cr) { GroundShadow(cr, 36, 14, 34, 12, 0.45); });
    out.Image("vard/data/ui_parts/shadows/dragon_shadow", 100, 36,
              [](cairo_t* cr) { GroundShadow(cr, 50, 18, 48, 16, 0.45); });

    // Side decorations for wide screens.
    LayoutWriter sides("vard/data/sides");
    for (int s = 0; s < 2; ++s) {
        // The left piece "l" sits at x = 0 and the right piece "r" at x = 200. true gives each its
        // own file instead of an atlas slot.
        sides.AddFull(
            s ? "r" : "l", s * 200, 0, 180, 768,
            [s](cairo_t* cr) {
                Scenery(cr, 180, 768, 40 + s);
                // The shade runs from clear to 55% black toward each piece's outer edge: x = 0 for
                // the left piece and x = 180 for the right.
                cairo_pattern_t* g = cairo_pattern_create_linear(s ? 0 : 180, 0, s ? 180 : 0, 0);
                cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.0);
                cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.55);
                cairo_set_source(cr, g);
                cairo_paint(cr);
                cairo_pattern_destroy(g);
            },
            true);
    }
    out.Folder(sides);

    out.Image("vard/data/loading", 1024, 768, [](cairo_t* cr) {
        Scenery(cr, 1024, 768, 7);
        Panel(cr, 312, 330, 400, 108, 18);
        // Five stars, 55 pixels apart from x = 402 to 622, in a row at y = 384 on the panel.
        for (int i = 0; i < 5; ++i) {
            StarPath(cr, 402 + i * 55, 384, 18, 8, 0);
            Paint(cr, pal::kGold, 2.0);
        }
    });

    // The in-game menu: buttons in nested groups, as the menu's button builder reads them.
    LayoutWriter ingame("vard/data/ingame");
    // The 500 x 500 back panel at (262, 134) is centred on the 1024 x 768 canvas: 262 + 250 = 512
    // and 134 + 250 = 384.
    ingame.AddFull(
        "back", 262, 134, 500, 500, [](cairo_t* cr) { Panel(cr, 2, 2, 496, 496, 24); }, false);
    ingame.AddDrawn("main_menu_ico", 472, 100, 80, 80, [](cairo_t* cr) {
        Ellipse(cr, 40, 40, 34, 34);
        Paint(cr, Hex(0x8a2a1a), 3.0);
        StarPath(cr, 40, 40, 22, 10);
        Paint(cr, pal::kGold, 2.0);
    });
    ingame.AddBox("text/caption", 312, 190, 400, 60);
    const char* commands[] = {"resume", "restart", "levels", "options", "mmenu"};
    for (int i = 0; i < 5; ++i) {
        // Names such as "button/b1_resume/pos" become nested groups "button" and "b1_resume" in
        // the PSD. Rows are 70 pixels apart from y = 262, and the label box is inset 10 and 6
        // pixels from the pos box.
        const std::string n = std::string("button/b1_") + commands[i];
        ingame.AddBox(n + "/pos", 362, 262 + i * 70, 300, 60);
        ingame.AddBox(n + "/label", 372, 268 + i * 70, 280, 48);
    }
    // The two button looks are drawn once each, at the first row's position, and are shared by all
    // five commands.
    for (bool over : {false, true}) {
        ingame.AddFull(
            over ? "button/b1_over" : "button/b1_normal", 362, 262, 300, 60,
            [over](cairo_t* cr) {
                RoundRect(cr, 2, 2, 296, 56, 14);
                Paint(cr, over ? Hex(0xd89a30) : Hex(0x8a5a30), 3.0);
            },
            false);
    }
    out.Psd(ingame, 1024, 768);
}

}  // namespace art
