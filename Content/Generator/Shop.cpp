// The shop ("vard/shop"): the board with its header and footer, the category tabs, the item plate and its
// parts, the scroll bar with its arrows, and one icon per upgrade of "upgrades.xml" ("icons/<icon>").
#include <tinyxml2.h>

#include <cmath>
#include <set>
#include <string>

#include "ScreenArt.h"

namespace art {

namespace {

constexpr int kW = 1024, kH = 768;
// The item plate and its parts, relative to the plate (the screen reads them that way).
constexpr int kPlateX = 130, kPlateY = 175, kPlateW = 716, kPlateH = 96;
constexpr int kIcon = 72;

struct UpgradeLook {
    int section = 0;
    std::string icon;
    int firstTarget = -1;
};

const Rgb kSectionFaces[] = {Hex(0x2a4a6a), Hex(0x4a2a6a), Hex(0x6a2a2a)};

// Pictures of the upgrades that no sprite shows; false for other names.
bool DrawnIcon(cairo_t* cr, const std::string& name, double c) {
    if (name == "masonry") {  // bricks and a trowel: cheaper building
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 3; ++i) {
                const double x = c - 24 + i * 16 - (row % 2) * 8, y = c + 2 + row * 9 - 6;
                cairo_rectangle(cr, x, y, 15, 8);
                Paint(cr, Hex(0xb85a3a), 1.0);
            }
        cairo_move_to(cr, c + 2, c - 4);
        cairo_line_to(cr, c + 22, c - 20);
        cairo_line_to(cr, c + 26, c - 8);
        cairo_close_path(cr);
        Paint(cr, pal::kSteel, 1.5);
        cairo_move_to(cr, c + 22, c - 20);
        cairo_line_to(cr, c + 16, c - 28);
        SetColor(cr, pal::kWood);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        return true;
    }
    if (name == "drills") {  // an hourglass: quicker reloads
        cairo_move_to(cr, c - 13, c - 20);
        cairo_line_to(cr, c + 13, c - 20);
        cairo_line_to(cr, c + 2, c);
        cairo_line_to(cr, c + 13, c + 20);
        cairo_line_to(cr, c - 13, c + 20);
        cairo_line_to(cr, c - 2, c);
        cairo_close_path(cr);
        Paint(cr, Hex(0xd8ecf0), 1.8, 0.9);
        cairo_move_to(cr, c - 8, c + 19);
        cairo_line_to(cr, c + 8, c + 19);
        cairo_line_to(cr, c, c + 8);
        cairo_close_path(cr);
        PaintFlat(cr, Hex(0xe8c070), 0);
        for (double y : {-22.0, 22.0}) {
            RoundRect(cr, c - 17, c + y - 3, 34, 6, 2);
            Paint(cr, pal::kWood, 1.2);
        }
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, c + 20, c - 12 + i * 10);
            cairo_line_to(cr, c + 28, c - 12 + i * 10);
        }
        SetColor(cr, {1, 1, 1}, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return true;
    }
    if (name == "lens") {  // a spyglass: longer sight
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, -0.6);
        RoundRect(cr, -26, -6, 22, 12, 3);
        Paint(cr, pal::kWood, 1.5);
        RoundRect(cr, -6, -8, 20, 16, 3);
        Paint(cr, pal::kGold, 1.5);
        RoundRect(cr, 14, -10, 12, 20, 3);
        Paint(cr, Darker(pal::kGold, 0.2), 1.5);
        Ellipse(cr, 26, 0, 3, 9);
        PaintFlat(cr, Hex(0xa0e0ff), 1.0);
        cairo_restore(cr);
        return true;
    }
    if (name == "walls") {  // a wall with a heart: more lives
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4; ++i) {
                const double x = c - 28 + i * 14 + (row % 2) * 7, y = c - 2 + row * 9;
                cairo_rectangle(cr, x, y, 13, 8);
                Paint(cr, pal::kStone, 1.0);
            }
        cairo_move_to(cr, c, c - 2);
        cairo_curve_to(cr, c - 20, c - 12, c - 14, c - 28, c, c - 20);
        cairo_curve_to(cr, c + 14, c - 28, c + 20, c - 12, c, c - 2);
        cairo_close_path(cr);
        Paint(cr, pal::kRed, 1.8);
        return true;
    }
    if (name == "bounty") {  // a sack of coins: richer rewards
        cairo_move_to(cr, c - 6, c - 14);
        cairo_curve_to(cr, c - 28, c - 4, c - 24, c + 24, c, c + 24);
        cairo_curve_to(cr, c + 24, c + 24, c + 28, c - 4, c + 6, c - 14);
        cairo_close_path(cr);
        Paint(cr, Hex(0xb08a50), 1.8);
        cairo_move_to(cr, c - 6, c - 14);
        cairo_line_to(cr, c - 10, c - 22);
        cairo_line_to(cr, c + 10, c - 22);
        cairo_line_to(cr, c + 6, c - 14);
        cairo_close_path(cr);
        Paint(cr, Hex(0x907040), 1.5);
        CoinShape(cr, c - 16, c + 18, 8);
        CoinShape(cr, c + 18, c + 16, 8);
        CoinShape(cr, c + 4, c + 6, 8);
        return true;
    }
    if (name == "chest") {  // a treasure chest: a bigger start budget
        RoundRect(cr, c - 24, c - 4, 48, 26, 3);
        Paint(cr, pal::kWood, 1.8);
        cairo_move_to(cr, c - 24, c - 4);
        cairo_curve_to(cr, c - 24, c - 22, c + 24, c - 22, c + 24, c - 4);
        cairo_close_path(cr);
        Paint(cr, Lighter(pal::kWood, 0.1), 1.8);
        for (double x : {-16.0, 16.0}) {
            cairo_rectangle(cr, c + x - 2, c - 17, 4, 39);
            PaintFlat(cr, pal::kGold, 0.8);
        }
        RoundRect(cr, c - 5, c - 6, 10, 10, 2);
        Paint(cr, pal::kGold, 1.2);
        for (int i = 0; i < 3; ++i)
            CoinShape(cr, c - 8 + i * 8, c - 16 - (i % 2) * 3, 5);
        return true;
    }
    return false;
}

void UpgradeIcon(cairo_t* cr, const UpgradeLook& u, const SheetSet& sheets) {
    const double c = kIcon / 2.0;
    Medallion(cr, c, c, c - 2, screen::kBrass, kSectionFaces[std::clamp(u.section, 0, 2)]);
    if (DrawnIcon(cr, u.icon, c))
        return;
    const Surface picture = u.firstTarget >= 0 ? SpritePicture(sheets, u.firstTarget) : Surface();
    if (picture.s) {
        cairo_save(cr);
        Ellipse(cr, c, c, c - 8, c - 8);
        cairo_clip(cr);
        PlaceFitted(cr, picture, c, c + 2, kIcon - 14, kIcon - 12);
        cairo_restore(cr);
    } else {
        GoldStar(cr, c, c, 20);
    }
}

void ItemPlate(cairo_t* cr) {
    RoundRect(cr, 2, 2, kPlateW - 4, kPlateH - 4, 14);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kPlateH);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.30, 0.20);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.27, 0.18, 0.12);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    RoundRect(cr, 6, 6, kPlateW - 12, kPlateH - 12, 10);
    SetColor(cr, screen::kBrass, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The well the icon sits in.
    Ellipse(cr, 53, 58, 38, 34);
    PaintFlat(cr, {0, 0, 0}, 0, 0.3);
}

enum class BuyLook { Normal, Active, Disabled };

void BuyButton(cairo_t* cr, BuyLook look) {
    if (look == BuyLook::Active)
        Glow(cr, 68, 22, 70, Hex(0xfff0a0), 0.5);
    RoundRect(cr, 2, 2, 132, 40, 12);
    const Rgb face = look == BuyLook::Active   ? Hex(0x5ac040)
                     : look == BuyLook::Normal ? Hex(0x3a8a2e)
                                               : Hex(0x5a5650);
    Paint(cr, face, 2.5);
    RoundRect(cr, 6, 5, 124, 14, 7);
    PaintFlat(cr, {1, 1, 1}, 0, look == BuyLook::Active ? 0.3 : look == BuyLook::Normal ? 0.18 : 0.08);
}

void SmallArrow(cairo_t* cr, double w, double h, bool up) {
    RoundRect(cr, 2, 2, w - 4, h - 4, 8);
    Paint(cr, Hex(0x6a3a22), 2.0);
    const double c = w / 2, m = h / 2, d = up ? -1 : 1;
    cairo_move_to(cr, c - 9, m - d * 5);
    cairo_line_to(cr, c + 9, m - d * 5);
    cairo_line_to(cr, c, m + d * 6);
    cairo_close_path(cr);
    Paint(cr, Hex(0xf6eedc), 1.2);
}

void Band(cairo_t* cr, double w, double h) {
    RoundRect(cr, 2, 2, w - 4, h - 4, 12);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.24, 0.16, 0.10);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.16, 0.10, 0.06);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, screen::kBrass, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

bool WriteShop(const Output& out, const std::string& upgradesXml, const SheetSet& sheets) {
    std::map<std::string, UpgradeLook> looks;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(upgradesXml.data(), upgradesXml.size()) == tinyxml2::XML_SUCCESS && doc.RootElement()) {
        for (const auto* u = doc.RootElement()->FirstChildElement("upgrade"); u;
             u = u->NextSiblingElement("upgrade")) {
            UpgradeLook look;
            look.section = u->IntAttribute("section");
            look.icon = u->Attribute("icon") ? u->Attribute("icon") : "";
            if (const auto* targets = u->FirstChildElement("targets"))
                if (const auto* t = targets->FirstChildElement("target"))
                    look.firstTarget = t->IntAttribute("id");
            if (!look.icon.empty() && !looks.count(look.icon))
                looks[look.icon] = look;
        }
    } else {
        std::fprintf(stderr, "ostvarren-content: upgrades.xml cannot be read: the shop has no icons\n");
    }

    LayoutWriter shop("vard/shop");
    shop.AddFull(
        "back", 0, 0, kW, kH, [](cairo_t* cr) { Backdrop(cr, kW, kH, 31); }, true);
    shop.AddFull(
        "panel", 90, 14, 844, 740, [](cairo_t* cr) { WoodBoard(cr, 2, 2, 840, 736, 22); }, false);
    shop.AddFull(
        "list_back", 116, 164, 752, 452, [](cairo_t* cr) { Parchment(cr, 2, 2, 748, 448, 10); }, false);
    shop.AddFull(
        "back_header", 102, 22, 820, 140, [](cairo_t* cr) { Band(cr, 820, 140); }, false);
    shop.AddFull(
        "back_footer", 102, 622, 820, 124, [](cairo_t* cr) { Band(cr, 820, 124); }, false);
    shop.AddDrawn("caption_ribbon", 110, 20, 490, 100,
                  [](cairo_t* cr) { Ribbon(cr, 40, 14, 410, 70, Hex(0x8a2a22)); });
    shop.AddDrawn("gem_icon", 692, 44, 48, 48, [](cairo_t* cr) { GemShape(cr, 24, 22, 20); });
    shop.AddBox("text/caption", 140, 24, 429, 84);
    shop.AddBox("text/gems", 730, 30, 200, 70);
    shop.AddFull(
        "tabs/up_button_ac", 300, 108, 180, 58, [](cairo_t* cr) { FolderTab(cr, 180, 58, true); }, false);
    shop.AddFull(
        "tabs/up_button_in", 300, 108, 180, 58, [](cairo_t* cr) { FolderTab(cr, 180, 58, false); }, false);
    shop.AddFull("item_plate/Layer_1", kPlateX, kPlateY, kPlateW, kPlateH, ItemPlate, false);
    auto part = [&](const std::string& name, int rx, int ry, int w, int h, const DrawFn& fn) {
        shop.AddFull(name, kPlateX + rx, kPlateY + ry, w, h, fn, false);
    };
    part("item_plate/stars/clear_star", 566, 8, 24, 24, [](cairo_t* cr) { EmptyStar(cr, 12, 13, 11); });
    for (int s = 1; s <= 5; ++s)
        part("item_plate/stars/star_0" + std::to_string(s), 566 + 28 * (s - 1), 8, 24, 24,
             [](cairo_t* cr) { GoldStar(cr, 12, 13, 11); });
    part("item_plate/buy_in", 566, 44, 136, 44, [](cairo_t* cr) { BuyButton(cr, BuyLook::Normal); });
    part("item_plate/buy_ac", 566, 44, 136, 44, [](cairo_t* cr) { BuyButton(cr, BuyLook::Active); });
    part("item_plate/buy_off", 566, 44, 136, 44, [](cairo_t* cr) { BuyButton(cr, BuyLook::Disabled); });
    part("item_plate/grem", 580, 51, 30, 30, [](cairo_t* cr) { GemShape(cr, 15, 14, 12); });
    shop.AddBox("item_plate/text/title", kPlateX + 100, kPlateY + 6, 450, 36);
    shop.AddBox("item_plate/text/desc", kPlateX + 100, kPlateY + 40, 456, 52);
    shop.AddBox("item_plate/text/price", kPlateX + 612, kPlateY + 44, 86, 44);
    shop.AddFull(
        "button/up_in", 866, 168, 42, 30, [](cairo_t* cr) { SmallArrow(cr, 42, 30, true); }, false);
    shop.AddFull(
        "button/down_in", 866, 582, 42, 30, [](cairo_t* cr) { SmallArrow(cr, 42, 30, false); }, false);
    shop.AddFull(
        "scroll/bar", 874, 206, 26, 346,
        [](cairo_t* cr) {
            RoundRect(cr, 2, 2, 22, 342, 11);
            Paint(cr, screen::kWoodDark, 2.0);
            RoundRect(cr, 9, 12, 8, 322, 4);
            PaintFlat(cr, {0, 0, 0}, 0, 0.4);
        },
        false);
    shop.AddFull(
        "scroll/slider_in", 866, 221, 42, 60,
        [](cairo_t* cr) {
            RoundRect(cr, 3, 2, 36, 56, 12);
            Paint(cr, screen::kBrass, 2.0);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 12, 22 + i * 8);
                cairo_line_to(cr, 30, 22 + i * 8);
            }
            SetColor(cr, Darker(screen::kBrass, 0.4));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        },
        false);
    shop.AddFull(
        "button/back_ac", 112, 642, 84, 84,
        [](cairo_t* cr) { ScreenButton(cr, 84, Hex(0x6a3a22), BackSymbol); }, false);
    shop.AddFull(
        "button/return_ac", 828, 642, 84, 84,
        [](cairo_t* cr) { ScreenButton(cr, 84, screen::kGreen, PlaySymbol); }, false);
    int i = 0;
    for (const auto& [icon, look] : looks) {
        const int x = 150 + (i % 8) * 80, y = 300 + (i / 8) * 80;
        shop.AddFull(
            "icons/" + icon, x, y, kIcon, kIcon,
            [&, look = look](cairo_t* cr) { UpgradeIcon(cr, look, sheets); }, false);
        ++i;
    }
    return out.Folder(shop);
}

}  // namespace art
