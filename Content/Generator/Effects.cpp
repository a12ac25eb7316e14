// Ammunition and spell sprite sets, and the small animated pictures of the battle (each a layout folder
// whose entries, in order, are the frames; every frame sits on the same box, centred on the point it marks).
#include <cmath>
#include <cstdio>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

// Draws a flame whose base is at (x, y) and whose tip rises to y - 1.4 * size, under a warm glow.
// It is three nested teardrops, each 28 % smaller than the last (size, 0.72, 0.44 of it), from red
// to pale yellow. Only the outer one gets an outline. `flicker` enters as a sine of a full turn,
// so flicker values one apart give the same sway. `alpha` scales both the glow and the fills.
void Flame(cairo_t* cr, double x, double y, double size, double flicker, double alpha = 1.0) {
    Glow(cr, x, y - size * 0.3, size * 1.2, Hex(0xff8a20), 0.45 * alpha);
    const Rgb colors[3] = {Hex(0xe83a10), Hex(0xff9a20), Hex(0xfff0a0)};
    for (int k = 0; k < 3; ++k) {
        const double s = size * (1.0 - k * 0.28);
        // Adding k offsets the sway of each layer, so the three tips bend by different amounts
        // rather than moving as one.
        const double sway = std::sin(flicker * 2 * kPi + k) * s * 0.15;
        cairo_move_to(cr, x - s * 0.5, y);
        cairo_curve_to(cr, x - s * 0.6, y - s * 0.6, x + sway - s * 0.1, y - s * 0.8, x + sway, y - s * 1.4);
        cairo_curve_to(cr, x + sway + s * 0.2, y - s * 0.8, x + s * 0.6, y - s * 0.6, x + s * 0.5, y);
        cairo_curve_to(cr, x + s * 0.3, y + s * 0.3, x - s * 0.3, y + s * 0.3, x - s * 0.5, y);
        cairo_close_path(cr);
        Paint(cr, colors[k], k == 0 ? 1.2 : 0, alpha);
    }
}

// A horizontal arrow filling a w x h box along its middle, pointing to +x: shaft from x = 4 to w -
// 8, head from w - 10 to the right edge, fletching at the tail.
void Arrow(cairo_t* cr, double w, double h, Rgb head, Rgb fletch) {
    const double y = h / 2;
    Limb(cr, 4, y, w - 8, y, 1.6, pal::kWood);
    cairo_move_to(cr, w - 10, y - 4);
    cairo_line_to(cr, w - 1, y);
    cairo_line_to(cr, w - 10, y + 4);
    cairo_close_path(cr);
    Paint(cr, head, 1.2);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 2, y + side * 4);
        cairo_line_to(cr, 9, y);
        cairo_line_to(cr, 5, y);
        cairo_close_path(cr);
        PaintFlat(cr, fletch, 1.0);
    }
}

// A glowing ball of radius r with a highlight on its upper left. When `electric`, three jagged
// sparks run out from 0.6 r to 1.65 r.
void Orb(cairo_t* cr, double x, double y, double r, Rgb c, double spark, bool electric) {
    Glow(cr, x, y, r * 2.2, c, 0.55);
    Ellipse(cr, x, y, r, r);
    Paint(cr, c, 1.6);
    Ellipse(cr, x - r * 0.35, y - r * 0.35, r * 0.35, r * 0.3);
    PaintFlat(cr, {1, 1, 1}, 0, 0.7);
    if (electric) {
        // The sparks are seeded from the phase, so a given frame always gets the same sparks while
        // neighbouring frames differ. For example, phase 0.25 seeds 257.
        Rng rng(static_cast<uint64_t>(spark * 1000) + 7);
        for (int k = 0; k < 3; ++k) {
            double a = rng.Uniform(0, 2 * kPi);
            cairo_move_to(cr, x + std::cos(a) * r * 0.6, y + std::sin(a) * r * 0.6);
            for (int j = 1; j <= 3; ++j) {
                double rr = r * (0.6 + j * 0.35);
                double aa = a + rng.Uniform(-0.4, 0.4);
                cairo_line_to(cr, x + std::cos(aa) * rr, y + std::sin(aa) * rr);
            }
            SetColor(cr, Hex(0xe8f8ff));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
    }
}

// One flight frame of the ammunition named `psd`, centred in a w x h box. `phase` (0 to 1) moves
// the sparks, the fire bolt's trail, the fireball's flame and the firepot's spin. Any name not
// listed falls back to a plain white orb.
void Shot(cairo_t* cr, const std::string& psd, double phase, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    if (psd == "arrow")
        Arrow(cr, w, h, pal::kSteel, Hex(0xf0f0f0));
    else if (psd == "arrow_venom") {
        Arrow(cr, w, h, Hex(0x58c040), Hex(0x90e070));
        Glow(cr, w - 4, cy, 5, Hex(0x70ff50), 0.6);
    } else if (psd == "arrow_snare") {
        Arrow(cr, w, h, Hex(0xa07a3a), Hex(0x3a8a2a));
        cairo_arc(cr, w - 12, cy, 4, 0, 2 * kPi);
        SetColor(cr, Hex(0x3a8a2a));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else if (psd == "cannonball") {
        Ellipse(cr, cx, cy, 6, 6);
        Paint(cr, Hex(0x3a3a44), 1.6);
        Ellipse(cr, cx - 2, cy - 2, 2, 1.6);
        PaintFlat(cr, {1, 1, 1}, 0, 0.5);
    } else if (psd == "thunderball") {
        Orb(cr, cx, cy, 6, Hex(0x50b0ff), phase, true);
    } else if (psd == "rift") {
        Orb(cr, cx, cy, 7, Hex(0xa050ff), phase, false);
    } else if (psd == "firebolt") {
        // The trail: four glows behind the bolt, each 4 units further back and 1 unit smaller,
        // wobbling in height with the phase.
        for (int i = 0; i < 4; ++i)
            Glow(cr, cx - 4 - i * 4, cy + std::sin(phase * 2 * kPi + i) * 1.5, 6 - i, Hex(0xff7a20), 0.6);
        Orb(cr, cx + 4, cy, 4.5, Hex(0xffb030), phase, false);
    } else if (psd == "fireball") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // A quarter turn lays the upright flame on its side, so its base sits left of centre and
        // its tip points along +x beside the orb.
        cairo_rotate(cr, kPi / 2);
        Flame(cr, 0, 6, 14, phase);
        cairo_restore(cr);
        Orb(cr, cx + 2, cy, 6, Hex(0xff9a20), phase, false);
    } else if (psd == "firepot") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 2);
        // The pot turns one full revolution as the phase runs from 0 to 1. The flame above it is
        // drawn after the restore, so it stays upright.
        cairo_rotate(cr, phase * 2 * kPi);
        Ellipse(cr, 0, 0, 7, 6);
        Paint(cr, Hex(0xa8582a), 1.6);
        RoundRect(cr, -3, -9, 6, 4, 1);
        Paint(cr, Hex(0x8a4a22), 1.2);
        cairo_restore(cr);
        Flame(cr, cx, cy - 4, 7, phase, 0.9);
    } else {
        Orb(cr, cx, cy, 6, Hex(0xffffff), phase, false);
    }
}

// One frame of a spell animation at the centre of a w x h box; t runs from 0 to 1 over the frames.
void Spell(cairo_t* cr, const std::string& psd, double t, double w, double h) {
    // The centre is 10 units below the box middle. `fade` holds at 1 until t = 0.8 and then falls
    // linearly to 0 at t = 1; t = 0.9 gives 0.5.
    const double cx = w / 2, cy = h / 2 + 10;
    const double fade = t < 0.8 ? 1.0 : (1.0 - t) / 0.2;
    if (psd == "spell_meteor") {
        // For the first 35 % of the time the rock falls from 50 left and 70 above the point, with
        // a trail of glows. After that comes the impact ring and debris.
        if (t < 0.35) {
            const double k = t / 0.35;
            const double x = cx - 50 * (1 - k), y = cy - 70 * (1 - k);
            for (int i = 1; i < 5; ++i)
                Glow(cr, x - i * 7 * (1 - k * 0.5), y - i * 9, 12 - i * 2, Hex(0xff8a30), 0.5);
            Ellipse(cr, x, y, 11, 10);
            Paint(cr, Hex(0x6a4a3a), 2.0);
        } else {
            const double k = (t - 0.35) / 0.65;
            Glow(cr, cx, cy, 30 + 40 * k, Hex(0xff7a20), 0.8 * (1 - k));
            Ellipse(cr, cx, cy, 20 + 44 * k, 10 + 22 * k);
            SetColor(cr, Hex(0xffd080), 1 - k);
            cairo_set_line_width(cr, 4 * (1 - k) + 1);
            cairo_stroke(cr);
            // A fixed seed gives the same eight pieces in every frame. Their distance grows with
            // k, and the sine lifts them in an arc that lands back down at k = 1.
            Rng rng("meteor");
            for (int i = 0; i < 8; ++i) {
                double a = rng.Uniform(0, 2 * kPi), r = (20 + rng.Uniform(0, 30)) * k;
                Ellipse(cr, cx + std::cos(a) * r, cy + std::sin(a) * r * 0.5 - 20 * std::sin(k * kPi), 3, 3);
                Paint(cr, Hex(0x5a4a3a), 1.0, 1 - k);
            }
        }
    } else if (psd == "spell_firestorm") {
        // Nine flames circle the point, turning 2 radians over the animation. The ring radius
        // grows from 26 to 42 at t = 0.5 and back, and the flames grow from 10 to 18 with it.
        for (int i = 0; i < 9; ++i) {
            const double a = i * 2 * kPi / 9 + t * 2;
            const double r = 26 + 16 * std::sin(t * kPi);
            Flame(cr, cx + std::cos(a) * r, cy + std::sin(a) * r * 0.5, 10 + 8 * std::sin(t * kPi), t * 3 + i,
                  fade);
        }
    } else if (psd == "spell_roots") {
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3 + 0.3;
            const double x = cx + std::cos(a) * 24, y = cy + std::sin(a) * 12;
            // Each root reaches its full height of 26 at t = 0.4 and then only fades.
            const double grow = std::min(1.0, t * 2.5) * 26;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 8, y - grow * 0.4, x - 8, y - grow * 0.7, x + 3, y - grow);
            // Stroking with preserve lets the thin green line reuse the same path over the wide
            // dark one, which leaves an outline.
            SetColor(cr, pal::kOutline, fade);
            cairo_set_line_width(cr, 6);
            cairo_stroke_preserve(cr);
            SetColor(cr, Hex(0x5a8a2a), fade);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            Ellipse(cr, x + 3, y - grow, 4, 2.5);
            PaintFlat(cr, Hex(0x7ac040), 1.0, fade);
        }
    } else if (psd == "spell_hammer") {
        // The hammer swings down from behind onto the point.
        const double k = std::min(1.0, t / 0.4);
        cairo_save(cr);
        cairo_translate(cr, cx + 8, cy - 58);
        // The swing is 1.6 radians at t = 0 and eases quadratically to upright at t = 0.4.
        cairo_rotate(cr, 1.6 * (1 - k) * (1 - k));
        RoundRect(cr, -3, 0, 6, 46, 2);
        Paint(cr, pal::kWood, 1.6, fade);
        RoundRect(cr, -17, 40, 34, 18, 4);
        Paint(cr, pal::kGold, 2.0, fade);
        cairo_restore(cr);
        // The shock ring starts at t = 0.35, just before the hammer lands at 0.4. It widens and
        // thins to nothing at t = 1.
        if (t > 0.35) {
            const double r = (t - 0.35) / 0.65;
            Ellipse(cr, cx + 8, cy, 16 + 40 * r, 8 + 20 * r);
            SetColor(cr, Hex(0xfff0a0), 1 - r);
            cairo_set_line_width(cr, 5 * (1 - r) + 1);
            cairo_stroke(cr);
            Glow(cr, cx + 8, cy - 4, 30, pal::kGold, 0.7 * (1 - r));
        }
    } else if (psd == "spell_plague") {
        // The fixed seed keeps each puff's direction and base distance across frames. Only the
        // spread (0.4 + t), the rise and the size change with t.
        Rng rng("plague");
        for (int i = 0; i < 10; ++i) {
            const double a = rng.Uniform(0, 2 * kPi), r = rng.Uniform(5, 40) * (0.4 + t);
            Ellipse(cr, cx + std::cos(a) * r, cy + std::sin(a) * r * 0.5 - t * 14, 10 + 6 * t, 8 + 5 * t);
            PaintFlat(cr, Mix(Hex(0x7ab030), Hex(0x4a6a20), rng.Uniform()), 0, 0.55 * fade);
        }
    } else {
        Glow(cr, cx, cy, 40 * t + 10, {1, 1, 1}, fade);
    }
}

// Three concentric purple rings with six sparks that make one full turn as t runs from 0 to 1.
void Portal(cairo_t* cr, double t, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    Glow(cr, cx, cy, 34, Hex(0xa050ff), 0.5);
    for (int k = 0; k < 3; ++k) {
        Ellipse(cr, cx, cy, 26 - k * 7, 14 - k * 4);
        SetColor(cr, Mix(Hex(0x6a2aca), Hex(0xe0b0ff), k / 2.0));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 6; ++i) {
        const double a = t * 2 * kPi + i * kPi / 3;
        Ellipse(cr, cx + std::cos(a) * 20, cy + std::sin(a) * 10, 2.2, 2.2);
        PaintFlat(cr, Hex(0xf0d8ff), 0);
    }
}

// A layout folder of `count` frames drawn on a w x h box.
void Animation(const Output& out, const std::string& path, int count, int w, int h,
               const std::function<void(cairo_t*, double)>& fn) {
    // t = i / count never reaches 1, so the last frame leads back into the first. With 8 frames it
    // runs 0, 0.125 … 0.875. Each frame is named by its index and placed on a box centred on the
    // origin.
    LayoutWriter layout(path);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        layout.AddDrawn(Num(i), -w / 2, -h / 2, w, h, [&](cairo_t* cr) { fn(cr, t); });
    }
    out.Folder(layout);
}

}  // namespace

// `shotFrames` flight frames go under "<psd>/shot/", then the firepot's extra fire frames, then
// `animFrames` frames in the folder itself, then the base point at the origin. A count of zero or
// less adds no frames of that kind.
void DrawAmmoSet(LayoutWriter& out, const Row& row) {
    const std::string psd = row.Get("psd");
    const int shots = row.Int("shotFrames"), anim = row.Int("animFrames");
    // This tests whether `psd` starts with "arrow". Arrows get a long thin 34 x 12 box; every
    // other shot gets 32 x 32.
    const bool arrow = psd.rfind("arrow", 0) == 0;
    const int w = arrow ? 34 : 32, h = arrow ? 12 : 32;
    for (int i = 0; i < shots; ++i) {
        out.AddDrawn(psd + "/shot/" + Num(i), -w / 2, -h / 2, w, h,
                     [&](cairo_t* cr) { Shot(cr, psd, static_cast<double>(i) / shots, w, h); });
    }
    if (psd == "firepot") {
        for (int i = 0; i < 6; ++i) {
            // The box starts 24 above the origin and the flame base is drawn at (16, 26), so the
            // flame stands on a point 2 units below the origin.
            out.AddDrawn(psd + "/fire/" + Num(i), -16, -24, 32, 32,
                         [&](cairo_t* cr) { Flame(cr, 16, 26, 10, i / 6.0); });
        }
    }
    // The folder's own layers: the summoner's portal, or a spell's animation; "animFrames" of them.
    for (int i = 0; i < anim; ++i) {
        if (psd == "portal") {
            out.AddDrawn(psd + "/" + Num(i), -40, -30, 80, 60,
                         [&](cairo_t* cr) { Portal(cr, static_cast<double>(i) / anim, 80, 60); });
        } else {
            // Spell frames sample the middle of each time slice, (i + 0.5) / anim. With 10 frames
            // t runs 0.05 … 0.95, so the last frame still shows a quarter of full opacity.
            out.AddDrawn(psd + "/" + Num(i), -80, -80, 160, 160,
                         [&](cairo_t* cr) { Spell(cr, psd, (i + 0.5) / anim, 160, 160); });
        }
    }
    out.AddPoint(psd + "/base_point/00", 0, 0);
}

void WriteEffects(const Output& out) {
    Animation(out, "vard/mob_dot", 8, 40, 48, [](cairo_t* cr, double t) {
        for (int i = 0; i < 4; ++i) {
            // fmod staggers the four bubbles by a quarter of the loop, each rising 30 units and
            // growing as it goes. At t = 0.875 the second bubble has k = 0.125.
            const double k = std::fmod(t + i * 0.25, 1.0);
            Ellipse(cr, 8 + i * 8, 42 - k * 30, 3.5 + k * 3, 3.5 + k * 3);
            Paint(cr, Hex(0x70d040), 1.0, 1 - k * 0.8);
        }
    });
    Animation(out, "vard/mob_heal", 8, 48, 56, [](cairo_t* cr, double t) {
        Glow(cr, 24, 40, 20, Hex(0x70ff90), 0.4 * (1 - t));
        for (int i = 0; i < 3; ++i) {
            // The three crosses are staggered by a third of the loop each, and each rises 36 units
            // while fading.
            const double k = std::fmod(t + i / 3.0, 1.0);
            const double x = 12 + i * 12, y = 48 - k * 36, s = 6;
            cairo_rectangle(cr, x - s / 3, y - s, s * 2 / 3, s * 2);
            cairo_rectangle(cr, x - s, y - s / 3, s * 2, s * 2 / 3);
            Paint(cr, Hex(0x70f080), 1.0, 1 - k);
        }
    });
    Animation(out, "vard/disabletower", 8, 72, 72, [](cairo_t* cr, double t) {
        Glow(cr, 36, 36, 30, Hex(0x8a40c0), 0.4 + 0.2 * std::sin(t * 2 * kPi));
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, 36, 36);
            // The two chains cross at ±0.8 radians, rocking slightly with the same sine that
            // pulses the glow.
            cairo_rotate(cr, (k ? 1 : -1) * 0.8 + std::sin(t * 2 * kPi) * 0.05);
            for (int i = -3; i <= 3; ++i) {
                Ellipse(cr, i * 9, 0, 5, 3);
                SetColor(cr, pal::kOutline);
                cairo_set_line_width(cr, 3.5);
                cairo_stroke_preserve(cr);
                SetColor(cr, Hex(0xb8b8c8));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
    });
    Animation(out, "vard/tower_debuff", 8, 56, 56, [](cairo_t* cr, double t) {
        for (int i = 0; i < 3; ++i) {
            // Three arrowheads, staggered by thirds, each fall 30 units while fading to 30 %
            // opacity.
            const double k = std::fmod(t + i / 3.0, 1.0);
            const double x = 14 + i * 14, y = 10 + k * 30;
            cairo_move_to(cr, x - 5, y);
            cairo_line_to(cr, x + 5, y);
            cairo_line_to(cr, x, y + 8);
            cairo_close_path(cr);
            Paint(cr, Hex(0xd8702a), 1.2, 1 - k * 0.7);
        }
    });
    Animation(out, "vard/enemy_spot", 8, 64, 32, [](cairo_t* cr, double t) {
        // The ring pulses between 70 % and 100 % of its size.
        const double pulse = 0.85 + 0.15 * std::sin(t * 2 * kPi);
        Ellipse(cr, 32, 16, 26 * pulse, 11 * pulse);
        SetColor(cr, pal::kOutline, 0.8);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xff5040));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            // The dots turn a quarter turn over the loop, which equals their spacing, so the last
            // frame matches the first.
            const double a = t * kPi / 2 + i * kPi / 2;
            const double x = 32 + std::cos(a) * 28 * pulse, y = 16 + std::sin(a) * 12 * pulse;
            Ellipse(cr, x, y, 3, 2);
            PaintFlat(cr, Hex(0xffd0c0), 1.0);
        }
    });
    Animation(out, "vard/spell_cast", 8, 100, 100, [](cairo_t* cr, double t) {
        cairo_save(cr);
        cairo_translate(cr, 50, 50);
        // The vertical squash makes the circles and stars look as if they lie flat on the ground.
        // The stars turn by π / 4, their own spacing, over the loop.
        cairo_scale(cr, 1, 0.55);
        for (int k = 0; k < 2; ++k) {
            cairo_arc(cr, 0, 0, 40 - k * 10, 0, 2 * kPi);
            SetColor(cr, Hex(0xffe080), 0.9 - k * 0.3);
            cairo_set_line_width(cr, 3 - k);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 8; ++i) {
            const double a = t * kPi / 4 + i * kPi / 4;
            StarPath(cr, std::cos(a) * 35, std::sin(a) * 35, 4, 2, a);
            PaintFlat(cr, Hex(0xfff0b0), 0);
        }
        cairo_restore(cr);
    });
    Animation(out, "vard/fire", 6, 40, 48, [](cairo_t* cr, double t) { Flame(cr, 20, 42, 15, t); });
}

}  // namespace art
