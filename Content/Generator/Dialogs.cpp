// The widget dialogs: the options dialog and the message box (PSD layouts whose entries the dialogs build
// their controls from), and the keyframe animations that show and hide them, with the small mesh library
// their track is bound to.
#include "Dialogs.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "Paint.h"

namespace art {

namespace {

const Rgb kWood = Hex(0x4a3426);
const Rgb kWoodDark = Hex(0x2a1c14);
const Rgb kGoldEdge = Hex(0xc8a060);
const Rgb kGoldBright = Hex(0xffe080);
const Rgb kCream = Hex(0xf4ecd8);

// ---- pictures
// ----------------------------------------------------------------------------------------------

// A soft shadow of a rounded box, as cast by a light from the top left.
void BoxShadow(cairo_t* cr, double w, double h, double r) {
    for (int i = 0; i < 6; ++i) {
        const double grow = 6 - i;
        RoundRect(cr, 6 - grow, 8 - grow, w - 12 + 2 * grow, h - 12 + 2 * grow, r + grow);
        SetColor(cr, {0, 0, 0}, 0.07);
        cairo_fill(cr);
    }
}

// The wooden board of a dialog: a framed panel with a gold inlay, rivets in the corners and a grain.
void Board(cairo_t* cr, double w, double h, double r, const std::string& seed) {
    RoundRect(cr, 2, 2, w - 4, h - 4, r);
    Paint(cr, kWood, 4.0);
    Rng rng(seed);
    cairo_save(cr);
    RoundRect(cr, 10, 10, w - 20, h - 20, r - 8);
    cairo_clip(cr);
    for (int i = 0; i < 26; ++i) {
        const double y = rng.Uniform(14, h - 14);
        cairo_move_to(cr, 10, y);
        for (double x = 10; x <= w; x += 40)
            cairo_line_to(cr, x, y + rng.Uniform(-2.5, 2.5));
        SetColor(cr, Darker(kWood, 0.45), rng.Uniform(0.12, 0.3));
        cairo_set_line_width(cr, rng.Uniform(1.0, 2.5));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    RoundRect(cr, 12, 12, w - 24, h - 24, r - 9);
    SetColor(cr, kGoldEdge, 0.85);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    RoundRect(cr, 17, 17, w - 34, h - 34, r - 12);
    SetColor(cr, kGoldEdge, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    for (double x : {26.0, w - 26})
        for (double y : {26.0, h - 26}) {
            Ellipse(cr, x, y, 5, 5);
            Paint(cr, pal::kGold, 1.5);
        }
}

// A gold rule with a diamond in its middle.
void Rule(cairo_t* cr, double x0, double x1, double y) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    SetColor(cr, kGoldEdge, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double cx = (x0 + x1) / 2;
    cairo_move_to(cr, cx, y - 5);
    cairo_line_to(cr, cx + 7, y);
    cairo_line_to(cr, cx, y + 5);
    cairo_line_to(cr, cx - 7, y);
    cairo_close_path(cr);
    Paint(cr, pal::kGold, 1.0);
}

void Speaker(cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - s * 0.9, y - s * 0.35);
    cairo_line_to(cr, x - s * 0.4, y - s * 0.35);
    cairo_line_to(cr, x + s * 0.2, y - s * 0.85);
    cairo_line_to(cr, x + s * 0.2, y + s * 0.85);
    cairo_line_to(cr, x - s * 0.4, y + s * 0.35);
    cairo_line_to(cr, x - s * 0.9, y + s * 0.35);
    cairo_close_path(cr);
    Paint(cr, kCream, 2.0);
    for (double r : {0.55, 0.9}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + s * 0.25, y, s * r, -0.8, 0.8);
        SetColor(cr, kCream, 0.9);
        cairo_set_line_width(cr, s * 0.14);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void Note(cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - s * 0.35, y + s * 0.55);
    cairo_line_to(cr, x - s * 0.35, y - s * 0.7);
    cairo_line_to(cr, x + s * 0.65, y - s * 0.95);
    cairo_line_to(cr, x + s * 0.65, y + s * 0.3);
    SetColor(cr, kCream);
    cairo_set_line_width(cr, s * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    Ellipse(cr, x - s * 0.55, y + s * 0.6, s * 0.28, s * 0.22);
    Ellipse(cr, x + s * 0.45, y + s * 0.35, s * 0.28, s * 0.22);
    Paint(cr, kCream, 1.5);
}

// A round button of `size` with a symbol; `active` glows.
void RoundKnob(cairo_t* cr, double size, Rgb base, bool active,
               const std::function<void(cairo_t*, double)>& symbol) {
    const double c = size / 2, r = size / 2 - 2;
    if (active)
        Glow(cr, c, c, r + 2, kGoldBright, 0.55);
    Ellipse(cr, c, c, r - (active ? 1 : 0), r - (active ? 1 : 0));
    Paint(cr, active ? Lighter(base, 0.3) : base, 2.5);
    Ellipse(cr, c, c, r - 4, r - 4);
    SetColor(cr, active ? kGoldBright : kGoldEdge, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    symbol(cr, c);
}

void Bar(cairo_t* cr, double c, double half, double thickness, bool vertical) {
    if (vertical)
        RoundRect(cr, c - thickness / 2, c - half, thickness, 2 * half, thickness / 3);
    else
        RoundRect(cr, c - half, c - thickness / 2, 2 * half, thickness, thickness / 3);
    Paint(cr, kCream, 1.5);
}

// A wide button plate with a rim; `active` is lighter and glows inside its rim.
void Plate(cairo_t* cr, double w, double h, Rgb base, bool active) {
    const double r = h * 0.3;
    RoundRect(cr, 3, 3, w - 6, h - 6, r);
    Paint(cr, active ? Lighter(base, 0.25) : base, 3.0);
    if (active) {
        cairo_save(cr);
        RoundRect(cr, 3, 3, w - 6, h - 6, r);
        cairo_clip(cr);
        Glow(cr, w / 2, h * 0.35, w * 0.45, kGoldBright, 0.35);
        cairo_restore(cr);
    }
    RoundRect(cr, 9, 9, w - 18, h - 18, r - 6);
    SetColor(cr, active ? kGoldBright : kGoldEdge, active ? 1.0 : 0.8);
    cairo_set_line_width(cr, active ? 2.5 : 1.8);
    cairo_stroke(cr);
    // The light on the upper half.
    cairo_save(cr);
    RoundRect(cr, 9, 9, w - 18, (h - 18) * 0.45, r - 6);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 9, 0, h * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The slider's track, its filled bar and its thumb.
void Groove(cairo_t* cr, double w, double h) {
    RoundRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    PaintFlat(cr, kWoodDark, 2.0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 0, 0, 0.0);
    RoundRect(cr, 3, 3, w - 6, h - 6, h / 2 - 3);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    RoundRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    SetColor(cr, kGoldEdge, 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void Fill(cairo_t* cr, double w, double h, Rgb base) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    const Rgb lo = Darker(base, 0.25), hi = Lighter(base, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, lo.r, lo.g, lo.b);
    cairo_pattern_add_color_stop_rgb(g, 1, hi.r, hi.g, hi.b);
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    RoundRect(cr, 4, 3, w - 8, h * 0.35, h * 0.17);
    SetColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void Thumb(cairo_t* cr, double w, double h, Rgb gem) {
    GroundShadow(cr, w / 2 + 2, h / 2 + 4, w / 2 - 2, h / 2 - 4, 0.45);
    RoundRect(cr, 3, 2, w - 7, h - 7, 10);
    Paint(cr, pal::kGold, 2.5);
    RoundRect(cr, 8, 7, w - 17, h - 17, 6);
    SetColor(cr, Darker(pal::kGold, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double cx = (w - 4) / 2 + 1, cy = (h - 4) / 2;
    cairo_move_to(cr, cx, cy - 9);
    cairo_line_to(cr, cx + 7, cy);
    cairo_line_to(cr, cx, cy + 9);
    cairo_line_to(cr, cx - 7, cy);
    cairo_close_path(cr);
    Paint(cr, gem, 1.5);
}

void Check(cairo_t* cr, double x, double y, double s) {
    Ellipse(cr, x, y, s, s);
    Paint(cr, Hex(0x3f8a34), 2.0);
    cairo_move_to(cr, x - s * 0.5, y);
    cairo_line_to(cr, x - s * 0.1, y + s * 0.45);
    cairo_line_to(cr, x + s * 0.55, y - s * 0.45);
    SetColor(cr, kCream);
    cairo_set_line_width(cr, s * 0.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A choice plate: dim when not chosen, gold-rimmed under the pointer, teal with a check when chosen.
void ChoicePlate(cairo_t* cr, double w, double h, int look) {
    if (look == 0) {
        Plate(cr, w, h, Darker(kWood, 0.15), false);
        RoundRect(cr, 3, 3, w - 6, h - 6, h * 0.3);
        SetColor(cr, {0, 0, 0}, 0.18);
        cairo_fill(cr);
    } else if (look == 1) {
        Plate(cr, w, h, Hex(0x7a5a3a), true);
    } else {
        Plate(cr, w, h, Hex(0x2f6f6a), true);
        Check(cr, w - 26, 24, 11);
    }
}

// ---- the binary animation and mesh files
// --------------------------------------------------------------------

struct Key {
    float value = 0, time = 0;
    uint32_t shape = 0;  // 0 TCB, 1 Hermite, 2 Bezier, 3 linear, 4 stepped, 5 2D Bezier
    float p[4] = {0, 0, 0, 0};
};
struct Envelope {
    uint32_t pre = 1, post = 1;  // constant
    std::vector<Key> keys;
};
enum { kPosX, kPosY, kPosZ, kHeading, kPitch, kBank, kScaleX, kScaleY, kScaleZ, kDissolve, kChannels };

class Bytes {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            mData.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        mData += s;
    }
    void Env(const Envelope& e) {
        U32(static_cast<uint32_t>(e.keys.size()));
        U32(e.pre);
        U32(e.post);
        for (const Key& k : e.keys) {
            F32(k.value);
            F32(k.time);
            U32(k.shape);
            for (float p : k.p)
                F32(p);
            F32(0);
            F32(0);
        }
    }
    bool Write(const std::string& file) const {
        MakeParentFolders(file);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(mData.data(), static_cast<std::streamsize>(mData.size()));
        return static_cast<bool>(out);
    }

private:
    std::string mData;
};

Envelope Constant(float value) {
    Envelope e;
    e.keys.push_back({value, 0, 3, {}});
    return e;
}

// The one track of a dialog animation, bound to the panel mesh of "dialog_panel.lib".
bool WriteAnim(const std::string& file, const std::string& name, float end,
               const Envelope (&channels)[kChannels], bool colour) {
    Bytes b;
    b.Str(name);
    b.F32(0.0f);
    b.F32(end);
    b.U32(1);
    b.Str("dialog");
    b.Str("dialog_panel");
    b.Str("panel");
    b.U32(0);  // no parent
    b.U32(0);
    b.U32(0);
    b.U32(colour ? 1 : 0);
    if (colour)
        for (int i = 0; i < 4; ++i)
            b.Env(Constant(i < 3 ? 1.0f : 0.0f));
    for (const Envelope& e : channels)
        b.Env(e);
    return b.Write(file);
}

// Scaling the dialog's layer about the screen point (cx, cy): the layer scales about its origin, so its
// position keeps that point in place. The keys of all three envelopes share times and shapes; the
// interpolation is linear in the key values, so the point stays put between the keys too.
void ScaleAbout(Envelope (&channels)[kChannels], float cx, float cy, const std::vector<Key>& scaleKeys) {
    for (int axis : {kScaleX, kScaleY}) {
        channels[axis].keys = scaleKeys;
    }
    channels[kScaleZ] = Constant(1.0f);
    channels[kPosX].keys = scaleKeys;
    channels[kPosY].keys = scaleKeys;
    for (Key& k : channels[kPosX].keys)
        k.value = cx * (1.0f - k.value);
    for (Key& k : channels[kPosY].keys)
        k.value = cy * (1.0f - k.value);
}

// Show: a pop from 60 % past full size and back, fading in over its first half (0.3 s).
// Hide: a fall of 60 units that gathers speed while it fades out (0.22 s).
bool WriteDialogAnims(const std::string& folder, const std::string& prefix, float cx, float cy) {
    Envelope show[kChannels];
    Key settle{1.0f, 0.30f, 1, {0, 0, 0, 0}};  // Hermite with a flat incoming tangent: it comes to rest
    ScaleAbout(show, cx, cy, {{0.60f, 0.0f, 0, {}}, {1.06f, 0.17f, 0, {}}, settle});
    show[kDissolve].keys = {{1.0f, 0.0f, 3, {}}, {0.0f, 0.14f, 3, {}}};

    Envelope hide[kChannels];
    for (int axis : {kScaleX, kScaleY, kScaleZ})
        hide[axis] = Constant(1.0f);
    // The fall: the incoming handle of the end key (a time and a value offset) makes it steep at the end;
    // the start key's own handle is flat, so it starts from rest.
    hide[kPosY].keys = {{0.0f, 0.0f, 0, {}}, {60.0f, 0.22f, 5, {-0.07f, -8.0f, 0, 0}}};
    hide[kDissolve].keys = {{0.0f, 0.0f, 3, {}}, {1.0f, 0.20f, 3, {}}};

    return WriteAnim(folder + prefix + "_show.anim", prefix + " show", 0.30f, show, true) &&
           WriteAnim(folder + prefix + "_hide.anim", prefix + " hide", 0.22f, hide, false);
}

// One textured quad, "panel", in the library the animation tracks name.
bool WriteMeshLibrary(const std::string& file) {
    Bytes b;
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    b.U32(6);
    for (uint32_t i : indices)
        b.U32(i);
    const float quad[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {-1, 1, 0, 0, 1}};
    b.U32(4);
    for (const auto& v : quad)
        for (float f : v)
            b.F32(f);
    b.U32(1);
    b.Str("panel");
    b.Str("panel.png");
    b.U32(0);
    b.U32(4);
    b.U32(0);
    b.U32(6);
    b.U32(2012);
    return b.Write(file);
}

}  // namespace

bool WriteDialogs(const Output& out) {
    bool ok = true;
    // ---- The options dialog ----
    LayoutWriter options("vard/options");
    options.AddFull(
        "title", 182, 92, 660, 584,
        [](cairo_t* cr) {
            Board(cr, 660, 584, 30, "options");
            RoundRect(cr, 24, 22, 612, 92, 18);
            PaintFlat(cr, kWoodDark, 0, 0.45);
            Rule(cr, 60, 600, 114);
            Rule(cr, 60, 600, 290);
            Rule(cr, 60, 600, 462);
            Speaker(cr, 40, 184, 15);
            Note(cr, 40, 248, 15);
        },
        false);
    options.AddBox("main_options/options_title", 262, 110, 500, 88);
    options.AddBox("main_options/sounds_and_music", 262, 212, 500, 44);
    options.AddBox("main_options/window_type", 262, 388, 500, 44);
    options.AddBox("main_options/game_type", 254, 598, 136, 44);

    // The close button in the corner, the OK button and the small switch of the testers' keys.
    auto knob = [&](const std::string& group, const std::string& stem, int x, int y, int size, Rgb base,
                    const std::function<void(cairo_t*, double)>& symbol) {
        options.AddFull(
            group + "/" + stem + "_sh", x, y, size + 6, size + 8,
            [=](cairo_t* cr) {
                GroundShadow(cr, size / 2.0 + 5, size / 2.0 + 6, size / 2.0, size / 2.0, 0.5);
            },
            false);
        for (bool active : {false, true})
            options.AddFull(
                group + "/" + stem + (active ? "_ac" : "_in"), x, y, size, size,
                [=](cairo_t* cr) { RoundKnob(cr, size, base, active, symbol); }, false);
    };
    knob("buttons/menu", "menu", 774, 106, 52, Hex(0x8a2a1a), [](cairo_t* cr, double c) {
        for (double a : {0.785, -0.785}) {
            cairo_save(cr);
            cairo_translate(cr, c, c);
            cairo_rotate(cr, a);
            RoundRect(cr, -13, -3.5, 26, 7, 3);
            Paint(cr, kCream, 1.5);
            cairo_restore(cr);
        }
    });
    knob("buttons/cheat", "cheat", 204, 598, 44, Hex(0x3a4a5a), [](cairo_t* cr, double c) {
        Ellipse(cr, c - 5, c, 6, 6);
        cairo_rectangle(cr, c, c - 2, 12, 4);
        cairo_rectangle(cr, c + 7, c + 2, 3, 5);
        Paint(cr, pal::kGold, 1.2);
    });
    for (int step = 0; step < 2; ++step) {
        const int y = step == 0 ? 252 : 316;
        const std::string kind = step == 0 ? "sound" : "music";
        knob("buttons/" + kind + "_dec", "b", 250, y, 48, Hex(0x5a3e2a),
             [](cairo_t* cr, double c) { Bar(cr, c, 11, 6, false); });
        knob("buttons/" + kind + "_inc", "b", 726, y, 48, Hex(0x5a3e2a), [](cairo_t* cr, double c) {
            Bar(cr, c, 11, 6, false);
            Bar(cr, c, 11, 6, true);
        });
    }
    options.AddFull(
        "buttons/close/ok_sh", 402, 570, 226, 92, [](cairo_t* cr) { BoxShadow(cr, 226, 92, 26); }, false);
    for (bool active : {false, true})
        options.AddFull(
            std::string("buttons/close/ok_") + (active ? "ac" : "in"), 402, 570, 220, 84,
            [active](cairo_t* cr) { Plate(cr, 220, 84, Hex(0x3f7a34), active); }, false);
    options.AddBox("buttons/close/close_caption", 402, 570, 220, 84);

    // The two sliders: track, bar and thumb.
    for (int s = 0; s < 2; ++s) {
        const std::string g = s == 0 ? "main_options/sound/sound" : "main_options/music/music";
        const int y = s == 0 ? 256 : 320;
        const Rgb colour = s == 0 ? Hex(0xe0962a) : Hex(0x3aa0a8);
        options.AddFull(
            g + "_back", 308, y, 408, 40, [](cairo_t* cr) { Groove(cr, 408, 40); }, false);
        options.AddFull(
            g + "_frame", 312, y + 5, 400, 30, [colour](cairo_t* cr) { Fill(cr, 400, 30, colour); }, false);
        options.AddFull(
            g + "_begunok", 320, y - 6, 44, 56,
            [colour](cairo_t* cr) { Thumb(cr, 44, 56, Lighter(colour, 0.2)); }, false);
    }

    // Window or full screen: one plate per choice, in three looks, on its shadow.
    const struct {
        const char* group;
        const char* shadow;
        const char* selected;
        const char* hover;
        const char* unselected;
        int x;
    } choices[] = {
        {"main_options/window", "window_sh", "window_in", "window_ac", "window_nonselected", 232},
        {"main_options/fullscreen", "main_menu_sh", "main_menu_in", "fullscreen_ac", "fullscreen_nonselected",
         522},
    };
    for (const auto& c : choices) {
        const std::string g = std::string(c.group) + "/";
        options.AddFull(
            g + c.shadow, c.x, 440, 276, 104, [](cairo_t* cr) { BoxShadow(cr, 276, 104, 34); }, false);
        options.AddFull(
            g + c.unselected, c.x, 440, 270, 96, [](cairo_t* cr) { ChoicePlate(cr, 270, 96, 0); }, false);
        options.AddFull(
            g + c.hover, c.x, 440, 270, 96, [](cairo_t* cr) { ChoicePlate(cr, 270, 96, 1); }, false);
        options.AddFull(
            g + c.selected, c.x, 440, 270, 96, [](cairo_t* cr) { ChoicePlate(cr, 270, 96, 2); }, false);
    }
    ok &= out.Psd(options, 1024, 768);

    // ---- The message box ----
    LayoutWriter box("vard/data/msgbox");
    box.AddFull(
        "back", 202, 296, 620, 300,
        [](cairo_t* cr) {
            Board(cr, 620, 300, 26, "msgbox");
            Rule(cr, 80, 540, 176);
        },
        false);
    box.AddBox("text/message", 252, 336, 520, 128);
    box.AddFull(
        "button/b1_ok/label", 402, 478, 226, 92, [](cairo_t* cr) { BoxShadow(cr, 226, 92, 26); }, false);
    box.AddBox("button/b1_cancel/label", 402, 478, 220, 84);
    for (bool over : {false, true})
        box.AddFull(
            over ? "button/b1_over" : "button/b1_normal", 402, 478, 220, 84,
            [over](cairo_t* cr) { Plate(cr, 220, 84, Hex(0x8a5a30), over); }, false);
    ok &= out.Psd(box, 1024, 768);

    // ---- Their animations ----
    const std::string folder = out.root + "/vard/data/anim/";
    ok &= WriteDialogAnims(folder, "options", 512, 384);
    ok &= WriteDialogAnims(folder, "msgbox", 512, 446);
    ok &= WriteMeshLibrary(folder + "dialog_panel.lib");
    ok &=
        out.Image("vard/data/anim/images/panel", 64, 64, [](cairo_t* cr) { Board(cr, 64, 64, 12, "panel"); });
    return ok;
}

}  // namespace art
