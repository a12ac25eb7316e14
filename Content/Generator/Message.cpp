// The unlock message ("vard/data/message"): a board with its caption ribbon, the place of the picture and
// of the text, the OK button, and one picture per id that a level can announce ("icons/id<id>"): every id
// of the unlock lines and every enemy of the units sheet (the hardcore levels announce some of those).
#include <set>
#include <sstream>
#include <string>

#include "ScreenArt.h"

namespace art {

namespace {

constexpr int kW = 1024, kH = 768;
constexpr int kIcon = 160;

// The ids the unlock lines name ("episode;level;id,id,...").
std::set<int> UnlockIds(const std::string& unlocks) {
    std::set<int> ids;
    std::istringstream lines(unlocks);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t second = line.find(';', line.find(';') + 1);
        if (line.find(';') == std::string::npos || second == std::string::npos)
            continue;
        std::istringstream list(line.substr(second + 1));
        std::string part;
        while (std::getline(list, part, ',')) {
            const size_t digit = part.find_first_of("-0123456789");
            if (digit != std::string::npos && part.find_first_not_of(" \r\t-0123456789") == std::string::npos)
                ids.insert(std::stoi(part.substr(digit)));
        }
    }
    ids.erase(-1);  // "every id" has no picture of its own
    return ids;
}

bool InSheet(const std::vector<Row>* rows, int id) {
    if (!rows)
        return false;
    for (const Row& r : *rows)
        if (!r.Get("id").empty() && r.Int("id") == id)
            return true;
    return false;
}

void Icon(cairo_t* cr, int id, const SheetSet& sheets) {
    const double c = kIcon / 2.0;
    const Rgb face = InSheet(sheets.towers, id)  ? Hex(0x2a4a6a)
                     : InSheet(sheets.units, id) ? Hex(0x6a2a22)
                                                 : Hex(0x4a2a6a);
    Glow(cr, c, c, c, Hex(0xfff0b0), 0.35);
    Medallion(cr, c, c, c - 8, screen::kBrass, face);
    const Surface picture = SpritePicture(sheets, id);
    if (!picture.s) {
        std::fprintf(stderr, "ostvarren-content: no sheet row draws id %d; its unlock picture is a star\n",
                     id);
        GoldStar(cr, c, c, 40);
        return;
    }
    cairo_save(cr);
    Ellipse(cr, c, c, c - 20, c - 20);
    cairo_clip(cr);
    PlaceFitted(cr, picture, c, c + 4, kIcon - 44, kIcon - 40, 1.6);
    cairo_restore(cr);
}

}  // namespace

bool WriteUnlockMessage(const Output& out, const std::string& unlocks, const SheetSet& sheets) {
    std::set<int> ids = UnlockIds(unlocks);
    if (sheets.units)
        for (const Row& r : *sheets.units)
            if (!r.Get("id").empty() && r.Int("parent") == -1)
                ids.insert(r.Int("id"));

    LayoutWriter msg("vard/data/message");
    msg.AddFull(
        "shade", 0, 0, kW, kH,
        [](cairo_t* cr) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
            cairo_paint(cr);
        },
        true);
    msg.AddFull(
        "panel", 192, 96, 640, 576, [](cairo_t* cr) { WoodBoard(cr, 2, 2, 636, 572, 24); }, false);
    msg.AddFull(
        "inset", 222, 218, 580, 334,
        [](cairo_t* cr) {
            RoundRect(cr, 2, 2, 576, 330, 14);
            PaintFlat(cr, {0.05, 0.03, 0.02}, 0, 0.45);
            RoundRect(cr, 2, 2, 576, 330, 14);
            SetColor(cr, screen::kBrass, 0.5);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        },
        false);
    msg.AddDrawn("caption_ribbon", 192, 100, 640, 116,
                 [](cairo_t* cr) { Ribbon(cr, 46, 16, 548, 78, Hex(0x2a6a3a)); });
    msg.AddBox("text/caption", 202, 112, 620, 90);
    msg.AddBox("text/message", 242, 388, 540, 156);
    msg.AddFull(
        "button/ok", 402, 560, 220, 100,
        [](cairo_t* cr) {
            GroundShadow(cr, 112, 54, 104, 44, 0.35);
            RoundRect(cr, 4, 4, 212, 90, 32);
            Paint(cr, screen::kBrass, 2.5);
            RoundRect(cr, 10, 10, 200, 78, 26);
            Paint(cr, screen::kGreen, 2.0);
            RoundRect(cr, 18, 14, 184, 26, 13);
            PaintFlat(cr, {1, 1, 1}, 0, 0.22);
        },
        false);
    msg.AddBox("text/button", 402, 560, 220, 100);
    for (int id : ids)
        msg.AddFull(
            "icons/id" + std::to_string(id), 432, 224, kIcon, kIcon,
            [id, &sheets](cairo_t* cr) { Icon(cr, id, sheets); }, false);
    return out.Folder(msg);
}

}  // namespace art
