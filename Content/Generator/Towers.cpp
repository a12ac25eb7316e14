// Tower sprite sets. Every family shares its base and colours and grows with its level; non-rotating towers
// have "idle" and "blast", rotating towers 32 directions of 4 frames as the folder's own layers with one
// muzzle point per direction in "s_point"; every set has "base_point".
#include <cmath>
#include <cstdio>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

// Every tower frame is drawn on this 104 by 120 canvas, so all the coordinates below are in these
// pixels.
constexpr int kW = 104, kH = 120;
// The platform centre, at (52, 106). Each drawing function measures its tower upward from here,
// and the same spot is written as "base_point".
constexpr double kBaseX = kW / 2.0, kBaseY = kH - 14.0;

// The drawing choices for one sheet row, built once by LookOf and passed read-only to every frame
// of the set.
struct TowerLook {
    std::string family;   // archer, cannon, mortar, support
    std::string variant;  // the row's "special"
    int level = 1;        // 1..4
    Rgb accent;
};

// The family is the "psd" text up to the first underscore; with no underscore, find returns npos
// and substr keeps the whole name.
TowerLook LookOf(const Row& row) {
    TowerLook t;
    const std::string psd = row.Get("psd");
    t.family = psd.substr(0, psd.find('_'));
    t.variant = row.Get("special");
    // Out-of-range levels are clamped, so 0 draws as level 1 and 7 as level 4.
    t.level = std::max(1, std::min(4, row.Int("level")));
    const std::string& v = t.variant;
    // A known variant picks the accent first. Otherwise the family decides, and any family other
    // than the three named gets the last colour.
    t.accent = v == "venom"           ? Hex(0x58c040)
               : v == "snare"         ? Hex(0xa07a3a)
               : v == "thunder"       ? Hex(0x40a8ff)
               : v == "rift"          ? Hex(0xa050ff)
               : v == "inferno"       ? Hex(0xff5a20)
               : v == "sunfire"       ? Hex(0xffc830)
               : v == "treasury"      ? Hex(0xf0c030)
               : v == "wardrum"       ? Hex(0xd03030)
               : t.family == "archer" ? Hex(0x3a70d0)
               : t.family == "cannon" ? Hex(0x707a88)
               : t.family == "mortar" ? Hex(0xd86a2a)
                                      : Hex(0x40c0b0);
    return t;
}

// The stone platform every tower stands on; wider and richer with the level.
void Platform(cairo_t* cr, const TowerLook& t) {
    // The rim grows with the level: 33 by 12 at level 1, 42 by 15 at level 4.
    const double rx = 30 + t.level * 3, ry = 11 + t.level;
    GroundShadow(cr, kBaseX + 4, kBaseY + 4, rx + 6, ry + 3, 0.35);
    Ellipse(cr, kBaseX, kBaseY, rx, ry);
    Paint(cr, Darker(pal::kStone, 0.15), 2.0);
    // The top face sits 4 px higher and 2 px smaller, so the darker ellipse beneath shows as the
    // platform's side.
    Ellipse(cr, kBaseX, kBaseY - 4, rx - 2, ry - 2);
    Paint(cr, pal::kStone, 1.6);
    // There are 6 + level joints, spread from 0.1π to 0.9π across the front half. With y pointing
    // down, a positive sine is the near edge. Level 1 gives 7 joints, each 0.8π/6 apart, each
    // joining the top ellipse to the outer one.
    for (int i = 0; i < 6 + t.level; ++i) {
        double a = kPi * (0.1 + 0.8 * i / (5.0 + t.level));
        cairo_move_to(cr, kBaseX + std::cos(a) * (rx - 2), kBaseY - 4 + std::sin(a) * (ry - 2));
        cairo_line_to(cr, kBaseX + std::cos(a) * rx, kBaseY + std::sin(a) * ry);
    }
    // One stroke draws all the joint segments collected by the loop.
    SetColor(cr, Darker(pal::kStone, 0.45));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Draws a pole from (x, y) up `len`, then a flag to its right. Both edges of the flag bend with
// `wave`; callers pass a sine or cosine in -1..1, so the flag flutters through one cycle per idle
// loop.
void Banner(cairo_t* cr, double x, double y, double len, Rgb c, double wave) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - len);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y - len);
    cairo_curve_to(cr, x + 6, y - len - 2 + wave * 2, x + 10, y - len + 2 - wave * 2, x + 16,
                   y - len + 1 + wave);
    cairo_line_to(cr, x + 14, y - len + 6 + wave);
    cairo_curve_to(cr, x + 9, y - len + 8 - wave * 2, x + 5, y - len + 5 + wave * 2, x, y - len + 8);
    cairo_close_path(cr);
    Paint(cr, c, 1.4);
}

// idle is the loop phase in [0, 1), draw is how far the string is pulled (0..1), and flash is the
// release glow (0..1). The walls rise 36 + 9·level, so 45 px at level 1 and 72 px at level 4.
void ArcherTower(cairo_t* cr, const TowerLook& t, double idle, double draw, double flash) {
    Platform(cr, t);
    const double height = 36 + t.level * 9;
    // For level 1, topY = 106 - 6 - 45 = 55.
    const double topY = kBaseY - 6 - height;
    const double half = 15 + t.level * 1.5;
    // Level 1 is built of wood and higher levels of stone, so the first upgrade visibly changes
    // the material.
    const Rgb wall = t.level == 1 ? pal::kWood : Mix(pal::kStone, Hex(0xd8c8a8), 0.3);
    cairo_move_to(cr, kBaseX - half - 4, kBaseY - 4);
    cairo_line_to(cr, kBaseX + half + 4, kBaseY - 4);
    cairo_line_to(cr, kBaseX + half, topY);
    cairo_line_to(cr, kBaseX - half, topY);
    cairo_close_path(cr);
    Paint(cr, wall, 2.0);
    // Courses of stone or planks.
    SetColor(cr, Darker(wall, 0.4), 0.7);
    cairo_set_line_width(cr, 1.0);
    // Courses run every 8 px, from 12 px above the base to 4 px below the top. All of them go into
    // one stroke.
    for (double y = kBaseY - 12; y > topY + 4; y -= 8) {
        cairo_move_to(cr, kBaseX - half - 3, y);
        cairo_line_to(cr, kBaseX + half + 3, y);
    }
    cairo_stroke(cr);
    // Window slit.
    RoundRect(cr, kBaseX - 2.5, topY + height * 0.35, 5, 11, 2);
    PaintFlat(cr, pal::kOutline, 0);
    // Platform with battlements.
    RoundRect(cr, kBaseX - half - 6, topY - 8, 2 * half + 12, 10, 2);
    Paint(cr, Darker(wall, 0.1), 2.0);
    // The spacing (2·half + 12 - 7) / 3 puts the first merlon on the left end and the last flush
    // with the right end. At level 1 the span is 45 px and the step about 12.7 px.
    for (int i = 0; i < 4; ++i) {
        RoundRect(cr, kBaseX - half - 6 + i * (2 * half + 12 - 7) / 3.0, topY - 14, 7, 7, 1);
        Paint(cr, Darker(wall, 0.05), 1.6);
    }
    // Variant details.
    if (t.variant == "venom") {
        Ellipse(cr, kBaseX - half + 2, topY - 14, 7, 5);
        Paint(cr, Darker(pal::kSteel, 0.5), 1.6);
        // The glow radius breathes with idle, and the drops slide down 3 px over the loop.
        Glow(cr, kBaseX - half + 2, topY - 18, 8 + idle * 2, t.accent, 0.6);
        for (int i = 0; i < 3; ++i) {
            Ellipse(cr, kBaseX - half + i * 3, topY - 6 + i * 9 + idle * 3, 1.6, 2.2);
            PaintFlat(cr, t.accent, 0);
        }
    } else if (t.variant == "snare") {
        // Three vines climb from the base, one `half` apart, each from ground level to just below
        // the top.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, kBaseX - half - 2 + i * half, kBaseY - 4);
            cairo_curve_to(cr, kBaseX - half + 8 + i * half, kBaseY - 24, kBaseX - half - 4 + i * half,
                           kBaseY - 34, kBaseX - half + 6 + i * half, topY + 6);
        }
        SetColor(cr, Hex(0x3a8a2a));
        cairo_set_line_width(cr, 3.0);
        cairo_stroke(cr);
    }
    // Because sin(idle·2π) completes one cycle as idle runs 0 to 1, the last idle frame leads back
    // into the first. The second banner at level 3 and up uses cos, a quarter cycle out of step.
    Banner(cr, kBaseX - half - 3, topY - 14, 18 + t.level * 2, t.accent, std::sin(idle * 2 * kPi));
    if (t.level >= 3)
        Banner(cr, kBaseX + half + 3, topY - 14, 14 + t.level * 2, t.accent, std::cos(idle * 2 * kPi));
    // The archer with his bow, facing the viewer's right.
    const double ax = kBaseX + 2, ay = topY - 16 - std::sin(idle * 2 * kPi) * 0.8;
    Ellipse(cr, ax, ay, 5, 5);
    Paint(cr, pal::kSkin, 1.6);
    // In cairo's y-down space the arc from π to 2π is the upper half circle, which forms the
    // helmet. It is steel from level 3 on.
    cairo_arc(cr, ax, ay - 1, 5.5, kPi, 2 * kPi);
    cairo_close_path(cr);
    Paint(cr, t.level >= 3 ? pal::kSteel : Darker(t.accent, 0.2), 1.4);
    // At draw 1 the string's middle moves back 7 px.
    const double bowX = ax + 10, pull = draw * 7;
    // The bow is an arc of ±0.95 rad around (bowX - 8, ay + 3). The string endpoints below use the
    // same radius and angles, so the string meets the bow's tips.
    cairo_arc(cr, bowX - 8, ay + 3, 11, -0.95, 0.95);
    SetColor(cr, pal::kWood);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, bowX - 8 + 11 * std::cos(-0.95), ay + 3 + 11 * std::sin(-0.95));
    cairo_line_to(cr, bowX - 3 - pull, ay + 3);
    cairo_line_to(cr, bowX - 8 + 11 * std::cos(0.95), ay + 3 + 11 * std::sin(0.95));
    SetColor(cr, Hex(0xf0f0e0));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The arrow shows only once the string is noticeably drawn.
    if (draw > 0.05)
        Limb(cr, bowX - 3 - pull, ay + 3, bowX + 8 - pull, ay + 3, 1.3, pal::kWood);
    if (flash > 0)
        Glow(cr, bowX + 6, ay + 3, 10 * flash, Hex(0xfff0a0), 0.8 * flash);
}

// recoil (0..1) sinks the tube up to 4 px, and flash (0..1) scales the muzzle glows. The body is
// 27 px high at level 1.
void MortarTower(cairo_t* cr, const TowerLook& t, double idle, double recoil, double flash) {
    Platform(cr, t);
    const double rx = 24 + t.level * 3, height = 22 + t.level * 5;
    const double topY = kBaseY - 6 - height;
    RoundRect(cr, kBaseX - rx, topY, 2 * rx, height + 2, 8);
    Paint(cr, Mix(pal::kStone, Hex(0xb89878), 0.35), 2.0);
    // One coloured band per level, 7 px apart, so the level can be read from the body.
    for (int i = 0; i < t.level; ++i) {
        RoundRect(cr, kBaseX - rx, topY + 6 + i * 7, 2 * rx, 3, 1);
        PaintFlat(cr, Darker(t.accent, 0.3), 0);
    }
    Ellipse(cr, kBaseX, topY, rx, 8);
    Paint(cr, Lighter(pal::kStone, 0.1), 1.8);
    // The tube, aimed up and to the right.
    cairo_save(cr);
    cairo_translate(cr, kBaseX, topY - 2 + recoil * 4);
    cairo_rotate(cr, 0.45);
    const double tubeW = 11 + t.level * 2, tubeL = 22 + t.level * 3;
    // The inferno tube moves from 25% toward the accent at idle 0 to 45% at the end of the loop.
    const Rgb metal = t.variant == "inferno"   ? Mix(Hex(0x5a2a1a), t.accent, 0.25 + 0.2 * idle)
                      : t.variant == "sunfire" ? Hex(0xd8a840)
                                               : Hex(0x4a4e58);
    RoundRect(cr, -tubeW / 2, -tubeL, tubeW, tubeL + 4, 3);
    Paint(cr, metal, 2.0);
    RoundRect(cr, -tubeW / 2 - 2, -tubeL - 3, tubeW + 4, 6, 2);
    Paint(cr, Lighter(metal, 0.2), 1.8);
    if (flash > 0) {
        // These points are in the rotated frame, so the glows sit just past the mouth whatever the
        // tilt.
        Glow(cr, 0, -tubeL - 6, 16 * flash, Hex(0xffd060), 0.9 * flash);
        Glow(cr, 0, -tubeL - 10, 10 * flash, Hex(0xffffff), 0.7 * flash);
    }
    cairo_restore(cr);
    if (t.variant == "sunfire") {
        StarPath(cr, kBaseX, topY + height * 0.55, 8, 4, idle * kPi / 5);
        Paint(cr, t.accent, 1.4);
    }
    // Smoke wisp while idle.
    const double wisp = std::fmod(idle, 1.0);
    Ellipse(cr, kBaseX + 10 + wisp * 4, topY - 26 - wisp * 14, 3 + wisp * 3, 3 + wisp * 3);
    PaintFlat(cr, Hex(0xd8d8d8), 0, 0.5 * (1 - wisp));
}

// pulse is the blast action in (0, 1) for blast frames and 0 for the icon and idle frames.
void SupportTower(cairo_t* cr, const TowerLook& t, double idle, double pulse) {
    Platform(cr, t);
    const double height = 40 + t.level * 8, half = 11 + t.level;
    const double topY = kBaseY - 6 - height;
    cairo_move_to(cr, kBaseX - half - 5, kBaseY - 4);
    cairo_line_to(cr, kBaseX + half + 5, kBaseY - 4);
    cairo_line_to(cr, kBaseX + half, topY);
    cairo_line_to(cr, kBaseX - half, topY);
    cairo_close_path(cr);
    Paint(cr, Mix(pal::kStone, Hex(0xe8e0d0), 0.35), 2.0);
    RoundRect(cr, kBaseX - 3, topY + 8, 6, height - 18, 3);
    PaintFlat(cr, Darker(t.accent, 0.2), 0, 0.8);
    RoundRect(cr, kBaseX - half - 4, topY - 6, 2 * half + 8, 8, 2);
    Paint(cr, Lighter(pal::kStone, 0.1), 1.8);
    const double cy = topY - 16;
    // With idle 0 and no pulse the glow factor is 0.5. It peaks at 0.8 + 0.6 = 1.4, so the glow's
    // alpha can reach 0.63.
    const double glow = 0.5 + 0.3 * std::sin(idle * 2 * kPi) + pulse * 0.6;
    Glow(cr, kBaseX, cy, 18 + 10 * pulse + t.level * 2, t.accent, 0.45 * glow);
    // Any variant other than the four named draws the drum, whatever its name.
    const std::string& v = t.variant;
    if (v == "watch") {
        Ellipse(cr, kBaseX, cy, 10, 7);
        Paint(cr, Hex(0xf4f0e0), 1.8);
        Ellipse(cr, kBaseX + 1, cy, 4, 4);
        PaintFlat(cr, t.accent, 1.0);
        Ellipse(cr, kBaseX + 1, cy, 1.6, 1.6);
        PaintFlat(cr, pal::kOutline, 0);
    } else if (v == "signal") {
        RoundRect(cr, kBaseX - 10, cy, 20, 8, 2);
        Paint(cr, Darker(pal::kSteel, 0.3), 1.6);
        for (int i = 0; i < 3; ++i) {
            // Each flame is offset by 2 rad of phase, so the three flicker out of step.
            double f = std::sin(idle * 2 * kPi + i * 2) * 2;
            cairo_move_to(cr, kBaseX - 8 + i * 8, cy);
            cairo_curve_to(cr, kBaseX - 12 + i * 8, cy - 8, kBaseX - 2 + i * 8 + f, cy - 12,
                           kBaseX - 4 + i * 8 + f, cy - 20);
            cairo_curve_to(cr, kBaseX + 2 + i * 6, cy - 10, kBaseX + 2 + i * 8, cy - 6, kBaseX - 8 + i * 8,
                           cy);
            cairo_close_path(cr);
            Paint(cr, i == 1 ? Hex(0xffd040) : Hex(0xff7a20), 1.2);
        }
    } else if (v == "beacon") {
        cairo_move_to(cr, kBaseX, cy - 20);
        cairo_line_to(cr, kBaseX + 10, cy - 4);
        cairo_line_to(cr, kBaseX, cy + 8);
        cairo_line_to(cr, kBaseX - 10, cy - 4);
        cairo_close_path(cr);
        Paint(cr, Lighter(t.accent, 0.3 + 0.2 * glow), 2.0);
    } else if (v == "treasury") {
        RoundRect(cr, kBaseX - 13, cy - 6, 26, 16, 3);
        Paint(cr, pal::kWood, 1.8);
        RoundRect(cr, kBaseX - 13, cy - 9, 26, 7, 3);
        Paint(cr, Darker(pal::kWood, 0.1), 1.8);
        for (int i = 0; i < 4; ++i) {
            // Coins alternate 3 px in height and jump up to 6 px with the pulse.
            Ellipse(cr, kBaseX - 8 + i * 5, cy - 11 - (i % 2) * 3 - pulse * 6, 4, 2.5);
            Paint(cr, pal::kGold, 1.2);
        }
    } else {  // wardrum
        Ellipse(cr, kBaseX, cy + 2, 14, 10);
        Paint(cr, t.accent, 2.0);
        Ellipse(cr, kBaseX, cy - 5, 14, 5);
        Paint(cr, Hex(0xf0e0c0), 1.6);
        // The sticks move against each other: the left falls with pulse, and the right rises as
        // pulse grows.
        Limb(cr, kBaseX - 14, cy - 16 + pulse * 8, kBaseX - 4, cy - 6, 2.0, pal::kWood);
        Limb(cr, kBaseX + 14, cy - 16 + (1 - pulse) * 4, kBaseX + 4, cy - 6, 2.0, pal::kWood);
    }
    // The ring widens as it fades. At pulse 0.5 its radii are 23 by 14 and its alpha 0.5, and at
    // pulse 1 it vanishes.
    if (pulse > 0) {
        Ellipse(cr, kBaseX, cy, 10 + pulse * 26, 6 + pulse * 16);
        SetColor(cr, Lighter(t.accent, 0.5), 1 - pulse);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// One frame of a rotating cannon: direction d (bearing clockwise from up), recoil frame f of 4.
void CannonFrame(cairo_t* cr, const TowerLook& t, double bearing, int f, double* muzzleX, double* muzzleY) {
    Platform(cr, t);
    // The turret's centre rises with the level: cy is 82 at level 1.
    const double cx = kBaseX, cy = kBaseY - 22 - t.level * 2;
    RoundRect(cr, cx - 20 - t.level * 2, cy, 40 + t.level * 4, kBaseY - 4 - cy, 6);
    Paint(cr, Mix(pal::kStone, Hex(0x9aa0a8), 0.3), 2.0);
    // The vertical part is squashed to 0.75 for the view from above. Bearing 0 gives (0, -0.75),
    // straight up the picture; bearing π/2 gives (1, 0), to the right.
    const double dx = std::sin(bearing), dy = -std::cos(bearing) * 0.75;
    // Frame 0 rests, frame 1 kicks back 4 px, and frames 2 and 3 ease back in. Any f outside 1..3
    // draws at rest.
    const double recoil = f == 1 ? 4 : f == 2 ? 2.5 : f == 3 ? 1 : 0;
    const double len = 32 + t.level * 3, width = 9 + t.level * 1.5;
    const Rgb metal = t.variant == "thunder" ? Hex(0xb87a3a)
                      : t.variant == "rift"  ? Hex(0x6a3a9a)
                                             : Hex(0x3e4450);
    // The barrel is moved back along its direction by the recoil and turned to the squashed
    // direction. Its length is scaled by that vector's length, so an upward barrel draws at
    // 0.75·len and looks foreshortened.
    auto barrel = [&]() {
        cairo_save(cr);
        cairo_translate(cr, cx - dx * recoil, cy - 4 - dy * recoil);
        cairo_rotate(cr, std::atan2(dy, dx));
        const double drawn = len * std::sqrt(dx * dx + dy * dy);
        RoundRect(cr, 0, -width / 2, drawn, width, 3);
        Paint(cr, metal, 2.0);
        RoundRect(cr, drawn - 5, -width / 2 - 2, 6, width + 4, 2);
        Paint(cr, Lighter(metal, 0.25), 1.6);
        if (t.variant == "thunder") {
            for (int i = 0; i < 3; ++i) {
                RoundRect(cr, 5 + i * 6, -width / 2 - 1, 3, width + 2, 1);
                PaintFlat(cr, Hex(0xe8a040), 0.8);
            }
        }
        cairo_restore(cr);
    };
    // The barrel goes behind the turret when it points away from the viewer.
    const bool behind = dy < 0;
    if (behind)
        barrel();
    Ellipse(cr, cx, cy - 4, 14 + t.level, 11 + t.level);
    Paint(cr, Mix(metal, pal::kSteel, 0.45), 2.0);
    Ellipse(cr, cx - 3, cy - 8, 6, 4);
    PaintFlat(cr, Lighter(pal::kSteel, 0.5), 0, 0.6);
    if (t.variant == "rift" || t.variant == "thunder")
        Glow(cr, cx, cy - 4, 10, t.accent, 0.6);
    if (!behind)
        barrel();
    // The flash follows the recoiled muzzle, 5 direction units beyond it.
    const double mx = cx + dx * (len - recoil), my = cy - 4 + dy * (len - recoil);
    if (f == 1 || f == 2) {
        Glow(cr, mx + dx * 5, my + dy * 5, f == 1 ? 16 : 10, t.variant == "cannon" ? Hex(0xffc860) : t.accent,
             0.9);
    }
    *muzzleX = cx + dx * len;
    *muzzleY = cy - 4 + dy * len;
}

}  // namespace

void DrawTowerSet(LayoutWriter& out, const Row& row) {
    const std::string psd = row.Get("psd");
    const TowerLook t = LookOf(row);
    // A nonzero "rotating" selects the 32-direction cannon layout whatever the family; all other
    // rows take the icon/idle/blast layout.
    const bool rotating = row.Int("rotating") != 0;
    if (rotating) {
        // At least one frame per direction, even when "blastFrames" is 0 or missing.
        const int perDirection = std::max(1, row.Int("blastFrames"));
        // The draw callbacks fill these, and the "s_point" loop below reads them. It relies on
        // every callback having run by then.
        double mx[32], my[32];
        for (int d = 0; d < 32; ++d) {
            // d = 0 gives 354.375°, d = 31 gives 5.625°, and each step is 11.25° anticlockwise.
            // The half step keeps every direction off the axes.
            const double bearing = (31.5 - d) * 11.25 * kPi / 180.0;
            for (int f = 0; f < perDirection; ++f) {
                // Frames are numbered d·perDirection + f. With more than 4 per direction, f % 4
                // repeats the recoil cycle.
                out.AddDrawn(psd + "/" + Num(d * perDirection + f, 3), 0, 0, kW, kH,
                             [&](cairo_t* cr) { CannonFrame(cr, t, bearing, f % 4, &mx[d], &my[d]); });
            }
        }
        // The battle reads the muzzle of direction d at position 32 - d (position 0 for direction 0).
        for (int k = 0; k < 32; ++k) {
            // Position k holds direction (32 - k) % 32: k 0 holds d 0, k 1 holds d 31, and k 31
            // holds d 1.
            const int d = (32 - k) % 32;
            out.AddPoint(psd + "/s_point/" + Num(k, 2), static_cast<int>(std::lround(mx[d])),
                         static_cast<int>(std::lround(my[d])));
        }
    } else {
        // A zero or negative count writes no frames of that kind, but the icon is always written.
        const int idle = row.Int("idleFrames"), blast = row.Int("blastFrames");
        auto drawFrame = [&](cairo_t* cr, double idlePhase, double action) {
            if (t.family == "archer") {
                // The string draws fully over actions 0 to 0.6. The flash then falls from 1 to 0
                // by 0.85. With 4 blast frames (0.125, 0.375, 0.625, 0.875) that gives draw 0.21,
                // draw 0.63, flash 0.9, and a last frame at rest.
                double drawAmount = action < 0.6 ? action / 0.6 : 0;
                double flash = action >= 0.6 && action < 0.85 ? 1.0 - (action - 0.6) / 0.25 : 0;
                ArcherTower(cr, t, idlePhase, drawAmount, flash);
            } else if (t.family == "mortar") {
                // The kick rises and falls over actions 0 to about 0.71, peaking near 0.36. The
                // flash is a triangle peaking at 0.25: action 0.125 gives 0.5.
                double recoil = action > 0 ? std::sin(std::min(1.0, action * 1.4) * kPi) : 0;
                double flash = action > 0.1 && action < 0.5 ? 1.0 - std::fabs(action - 0.25) * 4 : 0;
                MortarTower(cr, t, idlePhase, recoil, std::max(0.0, flash));
            } else {
                // Every other family, cannon included when not rotating, is drawn by SupportTower
                // with the action as its pulse.
                SupportTower(cr, t, idlePhase, action);
            }
        };
        out.AddDrawn(psd + "/icon", 0, 0, kW, kH, [&](cairo_t* cr) { drawFrame(cr, 0, 0); });
        for (int i = 0; i < idle; ++i) {
            // i / idle stays below 1, so for 4 frames the phases are 0, 0.25, 0.5 and 0.75, and
            // the loop never shows the same pose twice.
            out.AddDrawn(psd + "/idle/" + Num(i, 2), 0, 0, kW, kH,
                         [&](cairo_t* cr) { drawFrame(cr, static_cast<double>(i) / idle, 0); });
        }
        for (int i = 0; i < blast; ++i) {
            // Sampling at frame centres keeps both ends away from 0 and 1. For 4 frames the
            // actions are 0.125, 0.375, 0.625 and 0.875.
            out.AddDrawn(psd + "/blast/" + Num(i, 2), 0, 0, kW, kH,
                         [&](cairo_t* cr) { drawFrame(cr, 0, (i + 0.5) / blast); });
        }
    }
    // Written for every set, rotating or not, at (52, 106).
    out.AddPoint(psd + "/base_point/00", static_cast<int>(kBaseX), static_cast<int>(kBaseY));
}

}  // namespace art
