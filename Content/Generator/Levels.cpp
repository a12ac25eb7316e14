// Level pictures: the battlefield of a level drawn from its own file: terrain, roads along the quadratic
// links wide enough for every lane the waves use, the spawn and goal points marked, decorations kept off
// the roads, the build spots and the edges.
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Content.h"
#include "Paint.h"

namespace art {

namespace {

// Picture size; the spawn marks, gates and decoration positions are clamped or drawn within it.
constexpr int kW = 1024, kH = 768;

struct P {
    double x = 0, y = 0;
};

// Points are keyed by their id; spawns, goals and link ends refer to those ids.
struct Level {
    std::map<int, P> points;
    std::vector<int> spawns;
    std::vector<int> goals;
    // One road: a quadratic curve from point s to point e, bent toward anchor.
    struct Link {
        int s, e;
        P anchor;
    };
    std::vector<Link> links;
    std::vector<P> spots;
    double maxLane = 0;  // largest lane offset in pixels
    std::string layout;  // "vard/data/..." or empty
};

// Returns 0 when the attribute is absent or not a number, since tinyxml2 leaves v unchanged then.
double Attr(const tinyxml2::XMLElement* e, const char* name) {
    double v = 0;
    e->QueryDoubleAttribute(name, &v);
    return v;
}

// True only when the point has a child of this name whose text reads as 1.
bool Flag(const tinyxml2::XMLElement* point, const char* name) {
    const tinyxml2::XMLElement* c = point->FirstChildElement(name);
    return c && c->GetText() && std::atoi(c->GetText()) == 1;
}

bool Parse(const std::string& xml, Level& level) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    if (!map)
        return false;
    // Keeps what follows the last "/vard/data/" (11 characters): text ending in
    // "/vard/data/levels/a" gives "vard/data/levels/a"; without that marker the layout stays empty
    // and parsing fails.
    if (const tinyxml2::XMLElement* li = map->FirstChildElement("li"); li && li->GetText()) {
        const std::string text = li->GetText();
        const size_t at = text.rfind("/vard/data/");
        if (at != std::string::npos)
            level.layout = "vard/data/" + text.substr(at + 11);
    }
    if (auto* points = map->FirstChildElement("points")) {
        for (auto* p = points->FirstChildElement(); p; p = p->NextSiblingElement()) {
            // A repeated id overwrites the earlier position, but its spawn and goal flags are
            // still appended.
            const int id = p->IntAttribute("id");
            level.points[id] = {Attr(p, "x"), Attr(p, "y")};
            if (Flag(p, "spawn"))
                level.spawns.push_back(id);
            if (Flag(p, "goal"))
                level.goals.push_back(id);
        }
    }
    if (auto* links = map->FirstChildElement("links")) {
        for (auto* l = links->FirstChildElement(); l; l = l->NextSiblingElement()) {
            level.links.push_back(
                {l->IntAttribute("sid"), l->IntAttribute("eid"), {Attr(l, "anchor_x"), Attr(l, "anchor_y")}});
        }
    }
    if (auto* spots = map->FirstChildElement("spots")) {
        for (auto* s = spots->FirstChildElement("spot"); s; s = s->NextSiblingElement()) {
            level.spots.push_back({Attr(s, "x"), Attr(s, "y")});
        }
    }
    if (auto* waves = map->FirstChildElement("waves")) {
        for (auto* w = waves->FirstChildElement("wave"); w; w = w->NextSiblingElement()) {
            for (auto* u = w->FirstChildElement(); u; u = u->NextSiblingElement()) {
                // Each unit's y becomes a lane offset: y = -130 gives 20, y = -65 gives 0 and y =
                // 0 gives -20; only the magnitude is kept.
                const double lane = std::trunc((-Attr(u, "y") - 65.0) / 65.0 * 20.0);
                level.maxLane = std::max(level.maxLane, std::fabs(lane));
            }
        }
    }
    // Success needs only the layout name; points, links and waves may all be empty.
    return !level.layout.empty();
}

// Quadratic Bézier at t in [0, 1]: t = 0 gives s, t = 1 gives e, and the anchor pulls the middle
// toward itself.
P Curve(const P& s, const P& a, const P& e, double t) {
    const double u = 1 - t;
    return {u * u * s.x + 2 * t * u * a.x + t * t * e.x, u * u * s.y + 2 * t * u * a.y + t * t * e.y};
}

void RoadPath(cairo_t* cr, const Level& level, const Level::Link& l) {
    auto s = level.points.find(l.s), e = level.points.find(l.e);
    if (s == level.points.end() || e == level.points.end())
        return;
    // The quadratic curve as the equivalent cubic.
    const P& S = s->second;
    const P& E = e->second;
    const P& A = l.anchor;
    cairo_move_to(cr, S.x, S.y);
    // Cairo has no quadratic segment; control points two thirds of the way from each end toward
    // the anchor trace the same curve.
    cairo_curve_to(cr, S.x + 2.0 / 3 * (A.x - S.x), S.y + 2.0 / 3 * (A.y - S.y), E.x + 2.0 / 3 * (A.x - E.x),
                   E.y + 2.0 / 3 * (A.y - E.y), E.x, E.y);
}

void StrokeRoads(cairo_t* cr, const Level& level, double width, Rgb c, double alpha) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // All links go into one path stroked once, so where roads cross or overlap a translucent layer
    // is not laid twice.
    for (const auto& l : level.links)
        RoadPath(cr, level, l);
    SetColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Tree(cairo_t* cr, double x, double y, double s, Rng& rng) {
    GroundShadow(cr, x + 6 * s, y + 2, 16 * s, 6 * s, 0.35);
    RoundRect(cr, x - 3 * s, y - 14 * s, 6 * s, 15 * s, 2 * s);
    Paint(cr, pal::kWood, 1.5);
    // Each tree takes one value from the shared generator for its leaf colour.
    const Rgb leaf = Mix(Hex(0x3a7a2a), Hex(0x5a9a3a), rng.Uniform());
    for (int i = 0; i < 3; ++i) {
        Ellipse(cr, x + (i - 1) * 8 * s, y - 22 * s - (i == 1 ? 8 * s : 0), 12 * s, 11 * s);
        Paint(cr, leaf, 1.8);
    }
}

void Rock(cairo_t* cr, double x, double y, double s) {
    GroundShadow(cr, x + 3 * s, y + 2, 12 * s, 4 * s, 0.3);
    cairo_move_to(cr, x - 10 * s, y);
    cairo_line_to(cr, x - 7 * s, y - 9 * s);
    cairo_line_to(cr, x + 2 * s, y - 12 * s);
    cairo_line_to(cr, x + 10 * s, y - 5 * s);
    cairo_line_to(cr, x + 9 * s, y);
    cairo_close_path(cr);
    Paint(cr, pal::kStone, 1.6);
}

void Bush(cairo_t* cr, double x, double y, double s) {
    for (int i = 0; i < 3; ++i) {
        Ellipse(cr, x + (i - 1) * 6 * s, y - 5 * s - (i == 1 ? 3 * s : 0), 7 * s, 6 * s);
        Paint(cr, Hex(0x4a8a32), 1.4);
    }
}

void Gate(cairo_t* cr, double x, double y) {
    // The keep the enemies walk to, kept inside the picture.
    x = std::clamp(x, 60.0, kW - 60.0);
    y = std::clamp(y, 90.0, kH - 20.0);
    GroundShadow(cr, x + 8, y + 4, 60, 14, 0.4);
    RoundRect(cr, x - 46, y - 70, 92, 72, 4);
    Paint(cr, Mix(pal::kStone, Hex(0xe8dcc0), 0.3), 2.5);
    for (int i = 0; i < 5; ++i) {
        RoundRect(cr, x - 46 + i * 20, y - 80, 12, 12, 2);
        Paint(cr, Mix(pal::kStone, Hex(0xe8dcc0), 0.3), 2.0);
    }
    cairo_move_to(cr, x - 18, y + 2);
    cairo_line_to(cr, x - 18, y - 30);
    cairo_arc(cr, x, y - 30, 18, kPi, 2 * kPi);
    cairo_line_to(cr, x + 18, y + 2);
    cairo_close_path(cr);
    Paint(cr, Hex(0x4a3020), 2.0);
    Limb(cr, x, y - 80, x, y - 110, 2, pal::kWood);
    cairo_move_to(cr, x, y - 110);
    cairo_line_to(cr, x + 22, y - 104);
    cairo_line_to(cr, x, y - 98);
    cairo_close_path(cr);
    Paint(cr, Hex(0x3a70d0), 1.5);
}

void SpawnMark(cairo_t* cr, double x, double y) {
    // Clamped 30 pixels in from each edge, the same margin the decoration check uses around
    // points.
    x = std::clamp(x, 30.0, kW - 30.0);
    y = std::clamp(y, 30.0, kH - 30.0);
    Glow(cr, x, y, 46, Hex(0x9a3020), 0.55);
    Ellipse(cr, x, y, 30, 16);
    Paint(cr, Hex(0x2a1a1a), 3.0);
    // Six spikes, one every 60 degrees around the ellipse, each reaching out a quarter radian
    // further round.
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        cairo_move_to(cr, x + std::cos(a) * 30, y + std::sin(a) * 16);
        cairo_line_to(cr, x + std::cos(a + 0.25) * 40, y + std::sin(a + 0.25) * 22 - 6);
        cairo_line_to(cr, x + std::cos(a + 0.5) * 30, y + std::sin(a + 0.5) * 16);
        cairo_close_path(cr);
        Paint(cr, Hex(0x6a5a50), 1.5);
    }
}

double DistanceToRoads(const std::vector<P>& samples, double x, double y) {
    // With no samples the distance stays 1e9, so every position counts as clear of roads.
    double best = 1e9;
    for (const P& p : samples)
        best = std::min(best, std::hypot(p.x - x, p.y - y));
    return best;
}

}  // namespace

bool WriteLevelPicture(const Output& out, const std::string& levelXml, const std::string& sourceName) {
    Level level;
    if (!Parse(levelXml, level)) {
        // A level without a usable picture name is the level's fault, not the build's: say so and go on.
        std::fprintf(stderr,
                     "ostvarren-content: warning: %s: no level picture to draw (unreadable file or no "
                     "\"li\" naming vard/data/...)\n",
                     sourceName.c_str());
        return true;
    }
    // Example: units at lane 20 give half = 40 and a dirt road 80 pixels wide; with no waves half
    // stays 30.
    const double half = std::max(30.0, level.maxLane + 20.0);  // half the road: the outer lanes plus a body
    std::vector<P> samples;
    for (const auto& l : level.links) {
        auto s = level.points.find(l.s), e = level.points.find(l.e);
        if (s == level.points.end() || e == level.points.end())
            continue;
        // 201 samples per link, t from 0 to 1 in steps of 1/200, used for pebbles and for keeping
        // decorations off the roads; links with unknown ends are skipped as in RoadPath.
        for (int i = 0; i <= 200; ++i)
            samples.push_back(Curve(s->second, l.anchor, e->second, i / 200.0));
    }
    // Every random value below comes from this one generator in a fixed order, so adding or
    // removing a draw shifts all later patterns.
    Rng rng(sourceName);
    LayoutWriter layout(level.layout);
    layout.AddFull(
        "back", 0, 0, kW, kH,
        [&](cairo_t* cr) {
            // Grass with soft patches.
            cairo_set_source_rgb(cr, 0.40, 0.60, 0.27);
            cairo_paint(cr);
            for (int i = 0; i < 160; ++i) {
                const double x = rng.Uniform(-40, kW + 40), y = rng.Uniform(-40, kH + 40),
                             r = rng.Uniform(20, 70);
                Glow(cr, x, y, r, rng.Uniform() < 0.5 ? Hex(0x5a8a36) : Hex(0x3a6a2a), 0.35);
            }
            for (int i = 0; i < 900; ++i) {
                const double x = rng.Uniform(0, kW), y = rng.Uniform(0, kH);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + rng.Uniform(-2, 2), y - rng.Uniform(3, 7));
                SetColor(cr, Hex(0x7aa848), 0.5);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
            // Roads: a dark verge, the dirt, a worn lighter middle.
            StrokeRoads(cr, level, 2 * half + 14, Hex(0x3a4a22), 0.5);
            StrokeRoads(cr, level, 2 * half + 6, Hex(0x6a5030), 1.0);
            StrokeRoads(cr, level, 2 * half, Hex(0xb89a68), 1.0);
            StrokeRoads(cr, level, half, Hex(0xd0b482), 0.6);
            // Every third sample gets a pebble at a random point up to half - 4 from the road's
            // centre line.
            for (size_t i = 0; i < samples.size(); i += 3) {
                const double a = rng.Uniform(0, 2 * kPi), r = rng.Uniform(0, half - 4);
                Ellipse(cr, samples[i].x + std::cos(a) * r, samples[i].y + std::sin(a) * r, 1.6, 1.2);
                PaintFlat(cr, Hex(0x8a7450), 0, 0.8);
            }
            // Decorations off the roads, the spots and the ends, drawn from the top down.
            struct Deco {
                double x, y, s;
                int kind;
            };
            std::vector<Deco> decos;
            // Stops at 70 decorations or 1500 attempts, whichever comes first, so crowded levels
            // simply get fewer.
            for (int tries = 0; tries < 1500 && decos.size() < 70; ++tries) {
                const double x = rng.Uniform(10, kW - 10), y = rng.Uniform(20, kH - 5);
                // A first draw below 5 makes a tree (kind 0); otherwise a second draw picks a rock
                // (1) or a bush (2).
                const int kind = rng.Int(0, 9) < 5 ? 0 : rng.Int(0, 1) + 1;
                const double s = rng.Uniform(0.8, 1.3);
                // Larger decorations keep farther from the road: at s = 1.3 and half = 40 the
                // centre must be at least 79 pixels from every sample.
                if (DistanceToRoads(samples, x, y) < half + 30 * s)
                    continue;
                bool clear = true;
                for (const P& p : level.spots)
                    clear &= std::hypot(p.x - x, p.y - y) > 70;
                for (const auto& [id, p] : level.points) {
                    const double px = std::clamp(p.x, 30.0, kW - 30.0), py = std::clamp(p.y, 30.0, kH - 30.0);
                    // Checks the point's own position and its position clamped 30 pixels inside
                    // the edges, so points outside the picture still keep their clamped area
                    // clear.
                    clear &= std::hypot(p.x - x, p.y - y) > 80 && std::hypot(px - x, py - y) > 80;
                }
                for (const Deco& d : decos)
                    clear &= std::hypot(d.x - x, d.y - y) > 34;
                if (clear)
                    decos.push_back({x, y, s, kind});
            }
            // Lower decorations are drawn later and overlap the ones above them; stable_sort keeps
            // placement order for equal y.
            std::stable_sort(decos.begin(), decos.end(),
                             [](const Deco& a, const Deco& b) { return a.y < b.y; });
            // Spawn marks go under the decorations, gates over them.
            for (const int id : level.spawns)
                SpawnMark(cr, level.points[id].x, level.points[id].y);
            for (const Deco& d : decos) {
                if (d.kind == 0)
                    Tree(cr, d.x, d.y, d.s, rng);
                else if (d.kind == 1)
                    Rock(cr, d.x, d.y, d.s);
                else
                    Bush(cr, d.x, d.y, d.s);
            }
            for (const int id : level.goals)
                Gate(cr, level.points[id].x, level.points[id].y);
            // A soft vignette holds the eye on the field.
            cairo_pattern_t* v = cairo_pattern_create_radial(kW / 2, kH / 2, 300, kW / 2, kH / 2, 700);
            cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
            cairo_set_source(cr, v);
            cairo_paint(cr);
            cairo_pattern_destroy(v);
        },
        true);
    return out.Folder(layout);
}

}  // namespace art
