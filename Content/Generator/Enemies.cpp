// Enemy sprite sets: "walk", "death" and, for kinds with an ability, "special". Figures face right (the
// battle mirrors them) and stand on the bottom of their box.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

// Body selects which Draw* routine DrawEnemy calls. Gear is painted by DrawGear at the front hand,
// or at the hip for Drum. Head selects a branch in DrawHead.
enum class Body { Humanoid, Rider, Flyer, Wagon, Blob, Crawler, Ghost };
enum class Gear { None, Club, Staff, Drum, Shield, Dagger, Lantern, Hammer, Bag, Bones };
enum class Head { Plain, Horns, Hood, Helmet, PointyHat, Skull, Feathers, Tusks, Stone };

// Every parameter of a figure. The default member values are also the soldier that LookOf returns
// for a name it does not know.
struct Look {
    Body body = Body::Humanoid;
    double size = 1.0;           // 1 = an ordinary soldier
    double bulk = 1.0;           // width of the torso
    Rgb main = Hex(0x8a5a32);    // clothes, armour, scales
    Rgb second = Hex(0x5a3a22);  // trim, belts, wings
    Rgb skin = pal::kGreenSkin;
    Head head = Head::Plain;
    Gear gear = Gear::None;
    bool robe = false;
    // The default {1,1,1} doubles as "no ability colour": the hood branch of DrawHead spots it
    // because its channels sum to 3, above the 2.9 threshold.
    Rgb glow = {1, 1, 1};  // colour of the special ability
};

// The figure of each enemy picture set, by set name; unnamed sets get an ordinary soldier.
Look LookOf(const std::string& psd) {
    // Built once, on the first call. Lookup compares the exact string against each entry in order,
    // so the first matching name wins.
    static const std::vector<std::pair<std::string, Look>> kLooks = {
        {"imp",
         {.size = 0.62,
          .main = Hex(0xc8402c),
          .second = Hex(0x6a1e18),
          .skin = Hex(0xe05a3a),
          .head = Head::Horns}},
        {"grunt",
         {.size = 0.85,
          .main = Hex(0x8a5a32),
          .second = Hex(0x4a3424),
          .head = Head::Tusks,
          .gear = Gear::Club}},
        {"wolfrider", {.body = Body::Rider, .size = 0.9, .main = Hex(0x8c8c94), .second = Hex(0x6a4a2c)}},
        {"wyvern", {.body = Body::Flyer, .size = 1.0, .main = Hex(0x4f9a4a), .second = Hex(0xb8d86a)}},
        {"ogre",
         {.size = 1.3,
          .bulk = 1.45,
          .main = Hex(0x7a5a3a),
          .second = Hex(0x4a3020),
          .skin = Hex(0xc9a27a),
          .head = Head::Tusks,
          .gear = Gear::Club}},
        {"mender",
         {.size = 0.85,
          .main = Hex(0xe8e2cc),
          .second = Hex(0x3f9a56),
          .skin = pal::kSkin,
          .head = Head::Hood,
          .gear = Gear::Staff,
          .robe = true,
          .glow = Hex(0x7cff8a)}},
        {"wagon", {.body = Body::Wagon, .size = 1.1, .main = Hex(0x9a6a3a), .second = Hex(0xd8c8a0)}},
        {"goblin", {.size = 0.66, .main = Hex(0x6a7a3a), .second = Hex(0xb08a4a), .gear = Gear::Bag}},
        {"shaman",
         {.size = 0.9,
          .main = Hex(0x6a3a8a),
          .second = Hex(0xd8b040),
          .head = Head::Feathers,
          .gear = Gear::Staff,
          .robe = true,
          .glow = Hex(0xc070ff)}},
        {"troll",
         {.size = 1.2,
          .bulk = 1.3,
          .main = Hex(0x4a5a6a),
          .second = Hex(0x2a3440),
          .skin = Hex(0x5a9a8a),
          .head = Head::Tusks,
          .gear = Gear::Club,
          .glow = Hex(0x60ff90)}},
        {"drummer",
         {.size = 0.9,
          .main = Hex(0xa8322a),
          .second = Hex(0xe0b050),
          .head = Head::Helmet,
          .gear = Gear::Drum,
          .glow = Hex(0xffd040)}},
        {"veilpriest",
         {.size = 0.9,
          .main = Hex(0x2a7a8a),
          .second = Hex(0xa0e8f0),
          .skin = Hex(0xd8c0b0),
          .head = Head::Hood,
          .gear = Gear::Lantern,
          .robe = true,
          .glow = Hex(0x80f0ff)}},
        {"stalker",
         {.size = 0.85,
          .main = Hex(0x2e2a3a),
          .second = Hex(0x6a5a8a),
          .skin = Hex(0x9a8aa0),
          .head = Head::Hood,
          .gear = Gear::Dagger}},
        {"hexer",
         {.size = 0.9,
          .main = Hex(0x7a1e3a),
          .second = Hex(0xb060e0),
          .skin = Hex(0xc0b0a0),
          .head = Head::PointyHat,
          .gear = Gear::Staff,
          .robe = true,
          .glow = Hex(0xd060ff)}},
        {"drake", {.body = Body::Flyer, .size = 1.35, .main = Hex(0xc8482a), .second = Hex(0xf0b040)}},
        {"rustcaller",
         {.size = 1.0,
          .bulk = 1.15,
          .main = Hex(0xb0602a),
          .second = Hex(0x5a3a2a),
          .skin = Hex(0xa89a8a),
          .head = Head::Helmet,
          .gear = Gear::Hammer,
          .glow = Hex(0xff8a30)}},
        {"bloater", {.body = Body::Blob, .size = 1.1, .main = Hex(0x9ab040), .second = Hex(0x6a7a2a)}},
        {"golem",
         {.size = 1.25, .bulk = 1.5, .main = Hex(0xd8d8d8), .second = Hex(0xa8a8a8), .skin = Hex(0xd0d0d0)}},
        {"bogcrawler", {.body = Body::Crawler, .size = 1.0, .main = Hex(0x4a6a3a), .second = Hex(0x8aa04a)}},
        {"wraith", {.body = Body::Ghost, .size = 1.0, .main = Hex(0xa8c8e8), .second = Hex(0x3a4a6a)}},
        {"necromancer",
         {.size = 0.95,
          .main = Hex(0x2a2036),
          .second = Hex(0x70e0a0),
          .skin = Hex(0xb8b0a8),
          .head = Head::Hood,
          .gear = Gear::Staff,
          .robe = true,
          .glow = Hex(0x60ffa0)}},
        {"risen",
         {.size = 0.85,
          .main = Hex(0x6a6458),
          .second = Hex(0x3a362e),
          .skin = Hex(0xe8e0c8),
          .head = Head::Skull,
          .gear = Gear::Bones,
          .glow = Hex(0x90ffb0)}},
        {"knight",
         {.size = 1.05,
          .bulk = 1.1,
          .main = Hex(0xb8c0cc),
          .second = Hex(0x2a4a9a),
          .skin = Hex(0xb8c0cc),
          .head = Head::Helmet,
          .gear = Gear::Shield}},
        {"colossus",
         {.size = 1.55,
          .bulk = 1.5,
          .main = Hex(0x4a4e58),
          .second = Hex(0xc8502a),
          .skin = Hex(0x5a5e68),
          .head = Head::Horns,
          .gear = Gear::Hammer}},
    };
    // Returns a copy, so DrawEnemySet, DrawRider and DrawWagon can change size or gear without
    // touching the table.
    for (const auto& [name, look] : kLooks) {
        if (name == psd)
            return look;
    }
    // An empty or unknown name falls through to a default-constructed Look.
    return Look{};
}

// Animation state for one frame. DrawEnemySet sets phase for walk frames, fall for death frames,
// and raise, glow and a fixed phase for special frames. Fields it does not set stay 0, which the
// draw code treats as "not happening".
struct Pose {
    double phase = 0;  // walk cycle, radians
    double raise = 0;  // arms up, 0..1 (special)
    double fall = 0;   // death progress, 0..1
    double glow = 0;   // ability glow, 0..1
};

// (hx, hy) is the point the gear is built around, normally the end of the front arm, and s is the
// figure scale. Bag and None paint nothing here.
void DrawGear(cairo_t* cr, const Look& l, double hx, double hy, double s, double raise) {
    switch (l.gear) {
        case Gear::Club:
            // save and restore keep the translate and rotate local to the weapon, so shapes drawn
            // later use the unrotated frame.
            cairo_save(cr);
            cairo_translate(cr, hx, hy);
            // Rotates about the hand. In cairo's y-down space a negative angle turns the
            // upward-pointing club counterclockwise, tilting it back over the figure. A full raise
            // adds 1.2 rad.
            cairo_rotate(cr, -0.5 - raise * 1.2);
            RoundRect(cr, -2.5 * s, -18 * s, 7 * s, 20 * s, 3.5 * s);
            Paint(cr, pal::kWood, 1.5);
            cairo_restore(cr);
            break;
        case Gear::Hammer:
            cairo_save(cr);
            cairo_translate(cr, hx, hy);
            cairo_rotate(cr, -0.4 - raise * 1.2);
            RoundRect(cr, -1.5 * s, -20 * s, 3 * s, 24 * s, 1 * s);
            Paint(cr, pal::kWood, 1.2);
            RoundRect(cr, -6 * s, -24 * s, 12 * s, 8 * s, 1.5 * s);
            Paint(cr, Mix(pal::kSteel, l.second, 0.3), 1.5);
            cairo_restore(cr);
            break;
        case Gear::Staff: {
            // The staff top rises by 6*s at full raise, and the orb's glow strength goes from 0.5
            // to 0.9. Example, s = 1.105: the top is at hy-24.3 at rest and hy-30.9 at full raise.
            double top = hy - 22 * s - raise * 6 * s;
            Limb(cr, hx, hy + 8 * s, hx + 1 * s, top, 2.2 * s, pal::kWood);
            Glow(cr, hx + 1 * s, top - 2 * s, 9 * s, l.glow, 0.5 + 0.4 * raise);
            Ellipse(cr, hx + 1 * s, top - 2 * s, 3.5 * s, 3.5 * s);
            Paint(cr, l.second, 1.2);
            break;
        }
        case Gear::Drum:
            // Drawn around the given point, which DrawHumanoid sets near the hip rather than the
            // hand.
            Ellipse(cr, hx - 2 * s, hy + 2 * s, 8 * s, 7 * s);
            Paint(cr, l.main, 1.5);
            Ellipse(cr, hx + 3 * s, hy + 2 * s, 3 * s, 7 * s);
            Paint(cr, Hex(0xf0e0c0), 1.2);
            break;
        case Gear::Shield:
            cairo_save(cr);
            cairo_translate(cr, hx + 2 * s, hy);
            cairo_move_to(cr, -6 * s, -9 * s);
            cairo_line_to(cr, 6 * s, -9 * s);
            cairo_curve_to(cr, 6 * s, 3 * s, 2 * s, 8 * s, 0, 11 * s);
            cairo_curve_to(cr, -2 * s, 8 * s, -6 * s, 3 * s, -6 * s, -9 * s);
            cairo_close_path(cr);
            Paint(cr, l.second, 1.8);
            // The star is centred just above the middle of the shield, in the translated frame.
            StarPath(cr, 0, -1 * s, 3.5 * s, 1.5 * s);
            PaintFlat(cr, pal::kGold, 0);
            cairo_restore(cr);
            break;
        case Gear::Dagger:
            Limb(cr, hx, hy, hx + 9 * s, hy - 4 * s, 1.8 * s, pal::kSteel);
            break;
        case Gear::Lantern:
            Limb(cr, hx, hy, hx + 2 * s, hy + 6 * s, 1.2 * s, pal::kWood);
            Glow(cr, hx + 2 * s, hy + 10 * s, 10 * s, l.glow, 0.6);
            RoundRect(cr, hx - 1.5 * s, hy + 6 * s, 7 * s, 8 * s, 2 * s);
            // The lantern box is a lightened glow colour, so it matches the halo drawn around it.
            Paint(cr, Lighter(l.glow, 0.4), 1.2);
            break;
        case Gear::Bones:
            Limb(cr, hx, hy, hx + 6 * s, hy - 8 * s, 2.2 * s, l.skin);
            break;
        // A bag hangs behind the torso and is painted by DrawHumanoid, so there is nothing to draw
        // at the hand.
        case Gear::Bag:
        case Gear::None:
            break;
    }
}

// (x, y) is the head centre and the radius is 7.5*s. Hood, Stone and Skull draw their own face and
// return early. Every other kind shares the round head and eye, then the switch adds headgear.
void DrawHead(cairo_t* cr, const Look& l, double x, double y, double s) {
    const double r = 7.5 * s;
    if (l.head == Head::Hood) {
        Ellipse(cr, x - 1 * s, y - 1 * s, r + 2.5 * s, r + 2.5 * s);
        // A robed figure's hood takes the robe colour; otherwise it uses the trim colour.
        Paint(cr, l.robe ? l.main : l.second, 1.8);
        Ellipse(cr, x + 2.5 * s, y + 0.5 * s, r * 0.6, r * 0.7);
        PaintFlat(cr, Darker(l.skin, 0.55), 0);
        Ellipse(cr, x + 4.2 * s, y - 0.5 * s, 1.1 * s, 1.1 * s);
        // When glow is still the default white, a fixed eye colour replaces it, so a hooded figure
        // with no ability colour still shows a coloured eye.
        PaintFlat(cr, l.glow.r + l.glow.g + l.glow.b > 2.9 ? Hex(0xffe080) : l.glow, 0);
        return;
    }
    if (l.head == Head::Stone) {
        RoundRect(cr, x - r, y - r * 0.9, 2 * r, 1.8 * r, r * 0.35);
        Paint(cr, l.skin, 1.8);
        cairo_move_to(cr, x - r * 0.6, y - r * 0.9);
        cairo_line_to(cr, x - r * 0.2, y - r * 0.2);
        cairo_line_to(cr, x - r * 0.5, y + r * 0.4);
        SetColor(cr, Darker(l.skin, 0.5));
        // The floor of 1 keeps the crack visible when s is small.
        cairo_set_line_width(cr, std::max(1.0, 0.8 * s));
        cairo_stroke(cr);
        Glow(cr, x + r * 0.45, y - r * 0.1, r * 0.8, Hex(0x60e0ff), 0.8);
        Ellipse(cr, x + r * 0.45, y - r * 0.1, r * 0.2, r * 0.15);
        PaintFlat(cr, Hex(0xe0ffff), 0);
        return;
    }
    if (l.head == Head::Skull) {
        Ellipse(cr, x, y, r * 0.95, r);
        Paint(cr, l.skin, 1.8);
        Ellipse(cr, x + 2.5 * s, y - 1 * s, 1.6 * s, 1.8 * s);
        PaintFlat(cr, pal::kOutline, 0);
        Ellipse(cr, x + 2.5 * s, y - 1 * s, 0.7 * s, 0.7 * s);
        PaintFlat(cr, l.glow, 0);
        return;
    }
    // The eye is offset 3*s to the right, the facing direction.
    Ellipse(cr, x, y, r, r);
    Paint(cr, l.skin, 1.8);
    // Eye and brow looking right.
    Ellipse(cr, x + 3 * s, y - 1 * s, 1.3 * s, 1.5 * s);
    PaintFlat(cr, pal::kOutline, 0);
    switch (l.head) {
        case Head::Horns:
            // side mirrors one horn path about the head centre, giving a pair in two passes.
            for (double side : {-1.0, 1.0}) {
                cairo_move_to(cr, x + side * 3 * s, y - r * 0.7);
                cairo_curve_to(cr, x + side * 6 * s, y - r * 1.4, x + side * 4 * s, y - r * 1.9,
                               x + side * 7 * s, y - r * 2.0);
                cairo_line_to(cr, x + side * 1 * s, y - r * 0.9);
                cairo_close_path(cr);
                Paint(cr, Hex(0xeae0c8), 1.2);
            }
            break;
        case Head::Helmet:
            // Angles from pi to 2pi in y-down coordinates sweep over the top of the head, so
            // closing the path gives a dome over the upper half.
            cairo_arc(cr, x, y - 0.5 * s, r + 1.2 * s, kPi, 2 * kPi);
            cairo_close_path(cr);
            // With a shield, the helmet takes the main colour and gets a red crest. Without one,
            // it is steel mixed with the main colour.
            Paint(cr, l.gear == Gear::Shield ? l.main : Mix(pal::kSteel, l.main, 0.4), 1.6);
            if (l.gear == Gear::Shield) {
                Ellipse(cr, x - 2 * s, y - r - 3 * s, 3 * s, 4 * s);
                Paint(cr, pal::kRed, 1.2);
            }
            break;
        case Head::PointyHat:
            // The brim overhangs the head by 3*s on each side. The apex is 3r above the centre and
            // 3*s behind it, so the hat leans back.
            cairo_move_to(cr, x - r - 3 * s, y - r * 0.5);
            cairo_line_to(cr, x + r + 3 * s, y - r * 0.5);
            cairo_line_to(cr, x - 3 * s, y - r * 3.0);
            cairo_close_path(cr);
            Paint(cr, l.main, 1.6);
            break;
        case Head::Feathers:
            for (int i = 0; i < 3; ++i) {
                // Three plumes 3*s apart. The middle plume takes the trim colour.
                Ellipse(cr, x - 4 * s + i * 3 * s, y - r - 3 * s, 1.6 * s, 5 * s);
                Paint(cr, i == 1 ? l.second : Hex(0x3a9ad8), 1.0);
            }
            break;
        case Head::Tusks:
            // One tusk, on the facing side, below the eye.
            cairo_move_to(cr, x + 3 * s, y + 3 * s);
            cairo_line_to(cr, x + 5 * s, y - 0.5 * s);
            cairo_line_to(cr, x + 5.5 * s, y + 3 * s);
            cairo_close_path(cr);
            PaintFlat(cr, Hex(0xf4ecd8), 1.0);
            break;
        default:
            break;
    }
}

// Paints back to front, so later shapes cover earlier ones: back leg, back arm, front leg, bag,
// torso, head, then front arm and gear. cx is the figure's centre and ground is the foot line.
void DrawHumanoid(cairo_t* cr, const Look& l, const Pose& p, double cx, double ground) {
    const double s = l.size;
    const double legLen = 13 * s;
    // The hip lifts by |sin(phase)|, so the body bobs twice per walk cycle. At phase pi/2 the hip
    // is 1.5*s higher than at phase 0.
    const double hipY = ground - legLen - 1 * s + std::fabs(std::sin(p.phase)) * -1.5 * s;
    // The back leg uses -swing and the front leg +swing, so the feet move in opposite directions.
    const double swing = std::sin(p.phase) * 6 * s;
    const double torsoH = 17 * s, torsoW = 13 * s * l.bulk;
    Rgb legColor = l.robe ? Darker(l.main, 0.3) : l.second;
    // Back leg and arm first, darker.
    Limb(cr, cx - 1 * s, hipY, cx - swing, ground - 1, 4.2 * s * std::sqrt(l.bulk), Darker(legColor, 0.25));
    const double shoulderY = hipY - torsoH + 4 * s;
    // The sign is opposite to the leg swing, so each arm moves against the leg on its side.
    const double armSwing = -std::sin(p.phase) * 5 * s;
    // raise lifts both hands by 22*s. At raise 1 the hand ends 10*s above the shoulder.
    double backHandX = cx - armSwing - 2 * s, backHandY = shoulderY + 12 * s - p.raise * 22 * s;
    Limb(cr, cx - 2 * s, shoulderY, backHandX, backHandY, 3.6 * s, Darker(l.skin, 0.3));
    Limb(cr, cx + 1 * s, hipY, cx + swing, ground - 1, 4.2 * s * std::sqrt(l.bulk), legColor);
    if (l.gear == Gear::Bag) {
        Ellipse(cr, cx - torsoW * 0.7, hipY - torsoH * 0.55, 7 * s, 8 * s);
        Paint(cr, l.second, 1.6);
    }
    // Torso: a robe reaches the ground.
    if (l.robe) {
        cairo_move_to(cr, cx - torsoW * 0.45, hipY - torsoH);
        cairo_line_to(cr, cx + torsoW * 0.45, hipY - torsoH);
        // The robe hem spreads to 0.75 of the torso width at the ground and sways with 0.3 of the
        // leg swing.
        cairo_line_to(cr, cx + torsoW * 0.75 + swing * 0.3, ground - 2);
        cairo_line_to(cr, cx - torsoW * 0.75 + swing * 0.3, ground - 2);
        cairo_close_path(cr);
        Paint(cr, l.main, 2.0);
        RoundRect(cr, cx - torsoW * 0.5, hipY - 4 * s, torsoW, 3 * s, 1 * s);
        PaintFlat(cr, l.second, 0);
    } else {
        RoundRect(cr, cx - torsoW / 2, hipY - torsoH, torsoW, torsoH + 2 * s, 5 * s);
        Paint(cr, l.main, 2.0);
        RoundRect(cr, cx - torsoW / 2, hipY - 4 * s, torsoW, 3.2 * s, 1 * s);
        PaintFlat(cr, l.second, 0);
        if (l.head == Head::Stone) {
            cairo_move_to(cr, cx - torsoW * 0.3, hipY - torsoH);
            cairo_line_to(cr, cx - torsoW * 0.05, hipY - torsoH * 0.55);
            cairo_line_to(cr, cx - torsoW * 0.25, hipY - torsoH * 0.2);
            cairo_move_to(cr, cx + torsoW * 0.35, hipY - torsoH * 0.8);
            cairo_line_to(cr, cx + torsoW * 0.1, hipY - torsoH * 0.45);
            SetColor(cr, Darker(l.main, 0.5));
            cairo_set_line_width(cr, 1.2 * s);
            cairo_stroke(cr);
        }
    }
    // The head sits 5*s above the torso top and 1*s forward.
    DrawHead(cr, l, cx + 1 * s, hipY - torsoH - 5 * s, s);
    // Front arm with the gear.
    double handX = cx + armSwing + 5 * s, handY = shoulderY + 11 * s - p.raise * 22 * s;
    // The drummer's hand beats the drum twice per cycle and ignores raise.
    if (l.gear == Gear::Drum) {
        handX = cx + 8 * s;
        handY = shoulderY + 8 * s - std::fabs(std::sin(p.phase * 2)) * 4 * s;
    }
    // The drum is painted before the arm so the arm lies over it. Other gear comes after the arm
    // so it sits in the hand.
    if (l.gear == Gear::Drum)
        DrawGear(cr, l, cx + 6 * s, hipY - 6 * s, s, p.raise);
    Limb(cr, cx + 1 * s, shoulderY, handX, handY, 3.6 * s, l.skin);
    if (l.gear != Gear::Drum)
        DrawGear(cr, l, handX, handY, s, p.raise);
}

// (cx, cy) is the body centre, not the ground. The far wing is drawn first and the near wing last,
// with tail, body, neck, head and any horns in between.
void DrawFlyer(cairo_t* cr, const Look& l, const Pose& p, double cx, double cy) {
    const double s = l.size;
    const double flap = std::sin(p.phase);
    // The bob has the opposite sign to the flap, so the body dips as the wings rise.
    const double bob = -flap * 3 * s;
    cy += bob;
    auto wing = [&](double side, Rgb c) {
        // side -1 is the far wing and +1 the near wing, so their tips move 20*s*flap in opposite
        // directions. Example, flap 1 and s 1.3: the near tip is 31.2 above cy and the far tip
        // 28.6 below it.
        const double tipY = cy - 20 * s * flap * side - (side > 0 ? 4 * s : -2 * s);
        cairo_move_to(cr, cx - 2 * s, cy - 2 * s);
        cairo_curve_to(cr, cx - 10 * s, tipY - 6 * s, cx - 22 * s, tipY, cx - 26 * s, tipY + 4 * s);
        cairo_curve_to(cr, cx - 18 * s, tipY + 6 * s, cx - 14 * s, cy + 2 * s, cx + 6 * s, cy);
        cairo_close_path(cr);
        Paint(cr, c, 1.8);
    };
    wing(-1, Darker(l.second, 0.3));
    // Tail.
    cairo_move_to(cr, cx - 8 * s, cy - 2 * s);
    cairo_curve_to(cr, cx - 20 * s, cy + 2 * s, cx - 26 * s, cy + 8 * s + flap * 2 * s, cx - 32 * s,
                   cy + 4 * s);
    cairo_line_to(cr, cx - 28 * s, cy + 9 * s);
    cairo_curve_to(cr, cx - 22 * s, cy + 10 * s, cx - 12 * s, cy + 6 * s, cx - 6 * s, cy + 4 * s);
    cairo_close_path(cr);
    Paint(cr, l.main, 1.8);
    // Body, neck and head.
    Ellipse(cr, cx, cy, 12 * s, 7 * s);
    Paint(cr, l.main, 2.0);
    Ellipse(cr, cx + 1 * s, cy + 3 * s, 8 * s, 3 * s);
    PaintFlat(cr, l.second, 0);
    cairo_move_to(cr, cx + 8 * s, cy - 4 * s);
    cairo_curve_to(cr, cx + 14 * s, cy - 10 * s, cx + 16 * s, cy - 14 * s, cx + 20 * s, cy - 14 * s);
    cairo_line_to(cr, cx + 21 * s, cy - 8 * s);
    cairo_curve_to(cr, cx + 17 * s, cy - 8 * s, cx + 14 * s, cy - 2 * s, cx + 10 * s, cy + 2 * s);
    cairo_close_path(cr);
    Paint(cr, l.main, 1.8);
    cairo_move_to(cr, cx + 17 * s, cy - 16 * s);
    cairo_line_to(cr, cx + 29 * s, cy - 12 * s);
    cairo_line_to(cr, cx + 19 * s, cy - 7 * s);
    cairo_close_path(cr);
    Paint(cr, l.main, 1.8);
    Ellipse(cr, cx + 20.5 * s, cy - 13 * s, 1.3 * s, 1.3 * s);
    PaintFlat(cr, Hex(0xffe040), 0);
    // The size tested here is the scaled size that DrawEnemySet passes in.
    if (s > 1.2) {  // horns of the drake
        cairo_move_to(cr, cx + 17 * s, cy - 15 * s);
        cairo_line_to(cr, cx + 11 * s, cy - 22 * s);
        cairo_line_to(cr, cx + 19 * s, cy - 16 * s);
        cairo_close_path(cr);
        Paint(cr, Hex(0xf0e8d0), 1.2);
    }
    // The near wing is drawn last so it covers the body.
    wing(1, l.second);
}

// A four-legged mount, plus a small rider whose skin and head come from the "goblin" entry.
void DrawRider(cairo_t* cr, const Look& l, const Pose& p, double cx, double ground) {
    const double s = l.size;
    const double g = std::sin(p.phase);
    // The body rises by up to 2*s, twice per cycle.
    const double bodyY = ground - 16 * s - std::fabs(g) * 2 * s;
    // Legs 0 and 1 are the front pair at +9*s, legs 2 and 3 the back pair at -9*s. Odd legs sit
    // 2*s further back, are darker, and swing opposite to even legs.
    for (int i = 0; i < 4; ++i) {
        double lx = cx + (i < 2 ? 9 : -9) * s + (i % 2 ? -2 : 2) * s;
        double sw = (i % 2 ? g : -g) * 6 * s;
        Limb(cr, lx, bodyY + 2 * s, lx + sw, ground - 1, 3.6 * s, i % 2 ? Darker(l.main, 0.3) : l.main);
    }
    // Tail, body, head with ears and snout.
    Limb(cr, cx - 14 * s, bodyY - 2 * s, cx - 22 * s, bodyY - 6 * s + g * 2 * s, 3.5 * s, l.main);
    Ellipse(cr, cx, bodyY, 16 * s, 7.5 * s);
    Paint(cr, l.main, 2.0);
    Ellipse(cr, cx + 16 * s, bodyY - 6 * s, 6.5 * s, 5.5 * s);
    Paint(cr, l.main, 1.8);
    cairo_move_to(cr, cx + 19 * s, bodyY - 8 * s);
    cairo_line_to(cr, cx + 28 * s, bodyY - 4 * s);
    cairo_line_to(cr, cx + 19 * s, bodyY - 2 * s);
    cairo_close_path(cr);
    Paint(cr, l.main, 1.6);
    cairo_move_to(cr, cx + 13 * s, bodyY - 10 * s);
    cairo_line_to(cr, cx + 14 * s, bodyY - 18 * s);
    cairo_line_to(cr, cx + 18 * s, bodyY - 11 * s);
    cairo_close_path(cr);
    Paint(cr, l.main, 1.4);
    Ellipse(cr, cx + 19 * s, bodyY - 7 * s, 1.2 * s, 1.2 * s);
    PaintFlat(cr, Hex(0xffd040), 0);
    // The goblin rider.
    Look rider = LookOf("goblin");
    rider.size = 0.6 * s;
    rider.gear = Gear::Dagger;
    RoundRect(cr, cx - 6 * s, bodyY - 20 * s, 10 * s, 14 * s, 4 * s);
    Paint(cr, l.second, 1.8);
    // The head scale is passed explicitly as 0.75*s.
    DrawHead(cr, rider, cx + 0 * s, bodyY - 24 * s, 0.75 * s);
    Limb(cr, cx + 2 * s, bodyY - 16 * s, cx + 9 * s, bodyY - 13 * s, 2.6 * s, rider.skin);
    // The dagger is a thin steel limb continuing from the hand.
    Limb(cr, cx + 9 * s, bodyY - 13 * s, cx + 18 * s, bodyY - 18 * s, 1.6 * s, pal::kSteel);
}

// The driver's head is drawn first so the box covers its lower part. Then come the box, plank
// lines, canvas and wheels.
void DrawWagon(cairo_t* cr, const Look& l, const Pose& p, double cx, double ground) {
    const double s = l.size;
    // The bump is twice the walk frequency. The wheels leave it out, so only the load and driver
    // shake while the wheels stay on the ground.
    const double bump = std::fabs(std::sin(p.phase * 2)) * 1.5 * s;
    // Driver behind the load.
    Look driver = LookOf("goblin");
    driver.size = 0.6 * s;
    DrawHead(cr, driver, cx + 10 * s, ground - 30 * s - bump, 0.7 * s);
    RoundRect(cr, cx - 20 * s, ground - 26 * s - bump, 40 * s, 16 * s, 3 * s);
    Paint(cr, l.main, 2.0);
    // Lines at 10*s, 20*s and 30*s split the 40*s box into four planks, and one stroke draws all
    // three.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, cx - 20 * s + i * 10 * s, ground - 25 * s - bump);
        cairo_line_to(cr, cx - 20 * s + i * 10 * s, ground - 11 * s - bump);
    }
    SetColor(cr, Darker(l.main, 0.45));
    cairo_set_line_width(cr, 1.2 * s);
    cairo_stroke(cr);
    // Canvas cover.
    cairo_move_to(cr, cx - 18 * s, ground - 26 * s - bump);
    cairo_curve_to(cr, cx - 16 * s, ground - 42 * s, cx + 4 * s, ground - 42 * s, cx + 6 * s,
                   ground - 26 * s - bump);
    cairo_close_path(cr);
    Paint(cr, l.second, 1.8);
    for (double wx : {-12.0, 12.0}) {
        const double r = 7 * s;
        const double x = cx + wx * s, y = ground - r - 1;
        Ellipse(cr, x, y, r, r);
        Paint(cr, Darker(pal::kWood, 0.2), 2.0);
        for (int k = 0; k < 3; ++k) {
            // Three diameters 60 degrees apart make six spokes. The angle follows phase, so one
            // walk cycle turns each wheel once.
            double a = p.phase + k * kPi / 3;
            cairo_move_to(cr, x - std::cos(a) * r * 0.8, y - std::sin(a) * r * 0.8);
            cairo_line_to(cr, x + std::cos(a) * r * 0.8, y + std::sin(a) * r * 0.8);
        }
        SetColor(cr, pal::kOutline);
        cairo_set_line_width(cr, 1.4 * s);
        cairo_stroke(cr);
    }
}

// Draws two stubby feet, then the body, spots, eye and mouth.
void DrawBlob(cairo_t* cr, const Look& l, const Pose& p, double cx, double ground) {
    const double s = l.size;
    const double squash = std::sin(p.phase * 2) * 0.06;
    // Squash trades up to 6% of height for width. Example, s = 1.43 and phase pi/4: rx is about
    // 25.8 and ry about 20.2.
    const double rx = 17 * s * (1 + squash), ry = 15 * s * (1 - squash);
    for (double side : {-1.0, 1.0}) {
        double sw = std::sin(p.phase) * side * 4 * s;
        Limb(cr, cx + side * 6 * s, ground - 6 * s, cx + side * 6 * s + sw, ground - 1, 4 * s, l.second);
    }
    // The bottom of the ellipse stays at ground-6*s whatever ry is, so the body always rests on
    // the feet.
    Ellipse(cr, cx, ground - 6 * s - ry, rx, ry);
    Paint(cr, l.main, 2.2);
    for (int i = 0; i < 4; ++i) {
        // Spots alternate between 0.6 and 0.85 of ry above that bottom.
        Ellipse(cr, cx - 8 * s + i * 5 * s, ground - 10 * s - ry * (0.6 + 0.25 * (i % 2)), 2.2 * s, 2 * s);
        PaintFlat(cr, Lighter(l.main, 0.45), 0.8);
    }
    // The eye is 0.35*ry above the body centre. The mouth arc runs from 0.2 to pi-0.2, the lower
    // half of a circle, so it curves as a smile.
    Ellipse(cr, cx + 9 * s, ground - 6 * s - ry * 1.35, 2 * s, 2.2 * s);
    PaintFlat(cr, pal::kOutline, 0);
    cairo_arc(cr, cx + 10 * s, ground - 6 * s - ry * 1.05, 3 * s, 0.2, kPi - 0.2);
    SetColor(cr, pal::kOutline);
    cairo_set_line_width(cr, 1.4 * s);
    cairo_stroke(cr);
}

// Draws three leg pairs, then the shell body, ridges, two pincers and an eye.
void DrawCrawler(cairo_t* cr, const Look& l, const Pose& p, double cx, double ground) {
    const double s = l.size;
    for (int i = 0; i < 3; ++i) {
        double lx = cx - 10 * s + i * 10 * s;
        // Each pair is offset by 2.1 rad, roughly a third of a turn, so the pairs step in
        // sequence. The darker back leg and the front leg of a pair swing opposite ways.
        double sw = std::sin(p.phase + i * 2.1) * 4 * s;
        Limb(cr, lx, ground - 9 * s, lx - 6 * s + sw, ground - 1, 2.4 * s, Darker(l.main, 0.3));
        Limb(cr, lx, ground - 9 * s, lx + 6 * s - sw, ground - 1, 2.4 * s, l.main);
    }
    Ellipse(cr, cx, ground - 12 * s, 19 * s, 8 * s);
    Paint(cr, l.main, 2.0);
    for (int i = 0; i < 4; ++i) {
        // Arcs from 1.1pi to 1.9pi lie on the upper side, drawing ridges across the back.
        cairo_arc(cr, cx - 12 * s + i * 8 * s, ground - 12 * s, 5 * s, kPi * 1.1, kPi * 1.9);
        SetColor(cr, l.second);
        cairo_set_line_width(cr, 2 * s);
        cairo_stroke(cr);
    }
    // The pincers open between 0.3 and 0.8 rad from horizontal, mirrored by side. Each one rotates
    // about its root inside save and restore.
    const double pinch = std::fabs(std::sin(p.phase)) * 0.5;
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, cx + 20 * s, ground - 13 * s + side * 2 * s);
        cairo_rotate(cr, side * (0.3 + pinch));
        Ellipse(cr, 5 * s, 0, 6 * s, 2.5 * s);
        Paint(cr, l.second, 1.4);
        cairo_restore(cr);
    }
    Ellipse(cr, cx + 15 * s, ground - 17 * s, 1.8 * s, 1.8 * s);
    PaintFlat(cr, Hex(0xffe060), 1.0);
}

// The body outline is one path: rounded top, right flank, zigzag hem, then left flank back to the
// start.
void DrawGhost(cairo_t* cr, const Look& l, const Pose& p, double cx, double ground) {
    const double s = l.size;
    const double bob = std::sin(p.phase) * 2.5 * s;
    const double top = ground - 44 * s + bob, bottom = ground - 6 * s + bob;
    // The shadow stays on the ground while the body bobs by up to 2.5*s.
    GroundShadow(cr, cx, ground - 2, 12 * s, 3 * s, 0.25);
    cairo_move_to(cr, cx - 10 * s, top + 12 * s);
    cairo_curve_to(cr, cx - 10 * s, top - 2 * s, cx + 10 * s, top - 2 * s, cx + 11 * s, top + 12 * s);
    cairo_curve_to(cr, cx + 14 * s, top + 26 * s, cx + 10 * s, bottom - 6 * s, cx + 8 * s, bottom);
    for (int i = 0; i < 4; ++i) {
        double x = cx + 8 * s - (i + 1) * 4.5 * s;
        // Hem points alternate between the bottom and 5*s above it. The parity of int(phase*2)
        // flips the pattern every half radian. At phase 0, points 0 and 2 are at the bottom and 1
        // and 3 are raised.
        double y = bottom - ((i + static_cast<int>(p.phase * 2)) % 2 ? 5 : 0) * s;
        cairo_line_to(cr, x, y);
    }
    cairo_curve_to(cr, cx - 14 * s, bottom - 10 * s, cx - 12 * s, top + 24 * s, cx - 10 * s, top + 12 * s);
    cairo_close_path(cr);
    Paint(cr, l.main, 2.0, 0.9);
    Ellipse(cr, cx + 3 * s, top + 9 * s, 6 * s, 6.5 * s);
    PaintFlat(cr, l.second, 0);
    Glow(cr, cx + 5 * s, top + 8 * s, 5 * s, Hex(0x80ffff), 0.9);
    Ellipse(cr, cx + 5 * s, top + 8 * s, 1.4 * s, 1.4 * s);
    PaintFlat(cr, Hex(0xe0ffff), 0);
    // The hand adds bob again on top of the bob already in top, so it moves twice as far as the
    // body.
    Limb(cr, cx + 6 * s, top + 18 * s, cx + 16 * s, top + 20 * s + bob, 2.2 * s, l.main);
}

// Draws one frame of an enemy on a w x h box.
void DrawEnemy(cairo_t* cr, const Look& l, const Pose& p, int w, int h) {
    // The ground sits 4 px above the box bottom, the same point DrawEnemySet records as the base
    // point.
    const double cx = w / 2.0;
    const double ground = h - 4.0;
    const bool flyer = l.body == Body::Flyer;
    double alpha = 1.0;
    if (p.fall > 0)
        alpha = 1.0 - std::max(0.0, (p.fall - 0.55) / 0.45) * 0.85;
    if (!flyer)
        GroundShadow(cr, cx, ground - 1, 14 * l.size * std::max(1.0, l.bulk * 0.8), 4 * l.size, 0.3 * alpha);
    // Grouping composites the whole figure with a single alpha, so overlapping parts do not show
    // through each other while fading.
    cairo_push_group(cr);
    if (p.fall > 0) {
        // Falling backwards around the feet (flyers drop and tumble).
        if (flyer) {
            // A flyer pivots at its body centre (h*0.45), drops by fall*0.3*h, and turns by up to
            // 1.6 rad.
            cairo_translate(cr, cx, h * 0.45 + p.fall * h * 0.3);
            cairo_rotate(cr, -p.fall * 1.6);
            cairo_translate(cr, -cx, -h * 0.45);
        } else {
            // The pivot is on the ground, 6*size behind the centre. The figure turns up to 90
            // degrees counterclockwise, tipping backwards onto its back.
            cairo_translate(cr, cx - 6 * l.size, ground);
            cairo_rotate(cr, -p.fall * kPi / 2);
            cairo_translate(cr, -(cx - 6 * l.size), -ground);
        }
    }
    // The aura is drawn before the body so the body lies over it.
    if (p.glow > 0)
        Glow(cr, cx, ground - 22 * l.size, 30 * l.size, l.glow, 0.55 * p.glow);
    switch (l.body) {
        case Body::Humanoid:
            DrawHumanoid(cr, l, p, cx, ground);
            break;
        case Body::Rider:
            // The rider is shifted 3*size back. Below, the flyer is shifted 2*size forward and
            // centred at 0.45 of the height instead of on the ground.
            DrawRider(cr, l, p, cx - 3 * l.size, ground);
            break;
        case Body::Flyer:
            DrawFlyer(cr, l, p, cx + 2 * l.size, h * 0.45);
            break;
        case Body::Wagon:
            DrawWagon(cr, l, p, cx, ground);
            break;
        case Body::Blob:
            DrawBlob(cr, l, p, cx, ground);
            break;
        case Body::Crawler:
            DrawCrawler(cr, l, p, cx, ground);
            break;
        case Body::Ghost:
            DrawGhost(cr, l, p, cx, ground);
            break;
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

}  // namespace

// Reads the set name and frame counts from the row. It emits walk, death and special frames, all
// the same size, plus one base point.
void DrawEnemySet(LayoutWriter& out, const Row& row) {
    const std::string psd = row.Get("psd");
    Look look = LookOf(psd);
    // The factor is applied before the box is sized, so the box fits the scaled figure. It also
    // feeds the flyer's horn test.
    look.size *= 1.3;  // readable at the battlefield's scale
    // Example: the drake's 1.35 becomes 1.755, so the box is ceil(64*1.755*1.25) = 141 and w is
    // 157. The imp's 0.806 is floored to 1, giving 64.
    const int box =
        static_cast<int>(std::ceil(64 * std::max(1.0, look.size) * (look.body == Body::Flyer ? 1.25 : 1.0)));
    // Flyers, riders and wagons reach sideways past the centre, so they get 16 px of extra width.
    const int w =
        look.body == Body::Flyer || look.body == Body::Rider || look.body == Body::Wagon ? box + 16 : box;
    const int h = box;
    // Takes a group name, a frame count, and a pose function of (index, count). A count of 0 or
    // less emits nothing.
    auto frames = [&](const std::string& group, int count, auto pose) {
        for (int i = 0; i < count; ++i) {
            Pose p = pose(i, count);
            // Frames are named set/group/index and drawn from the box origin.
            out.AddDrawn(psd + "/" + group + "/" + Num(i), 0, 0, w, h,
                         [&](cairo_t* cr) { DrawEnemy(cr, look, p, w, h); });
        }
    };
    frames("walk", row.Int("walkFrames"), [](int i, int n) {
        Pose p;
        // Phases are evenly spaced, and the last frame stops short of 2pi so the loop joins up.
        // With n = 8, frame 2 gets pi/2.
        p.phase = 2 * kPi * i / n;
        return p;
    });
    frames("death", row.Int("deathFrames"), [](int i, int n) {
        Pose p;
        // The first frame is already falling and the last is fully fallen. With n = 4, fall is
        // 0.25, 0.5, 0.75, 1.
        p.fall = n > 1 ? static_cast<double>(i + 1) / n : 1.0;
        return p;
    });
    frames("special", row.Int("specialFrames"), [](int i, int n) {
        Pose p;
        // A sine arch that peaks mid-sequence and is never 0 at either end. With n = 4, raise is
        // 0.38, 0.92, 0.92, 0.38.
        p.raise = std::sin(kPi * (i + 0.5) / n);
        p.glow = p.raise;
        // A fixed small phase keeps the figure in a slight stride instead of the phase-0 stance.
        p.phase = 0.3;
        return p;
    });
    // Matches cx and ground in DrawEnemy. w/2 is integer division, so for an odd width such as 71
    // it is 35, while cx is 35.5.
    out.AddPoint(psd + "/base_point/00", w / 2, h - 4);
}

}  // namespace art
