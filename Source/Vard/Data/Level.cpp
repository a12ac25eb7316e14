/*
 * Reads one level's XML into LevelData and a level's binary path cache into PathCacheEntry
 * records, and derives the file paths, lane offsets and spot icon positions. ParseLevel fills
 * points first so that later links and waves can be checked with FindPoint; records naming missing
 * points are logged and kept. Waves own their units through unique_ptr, and each unit points back
 * at its wave. ParsePathCache reads little-endian 4-byte words through ByteReader and keeps the
 * entries read before the first damaged one.
 */
#include "Vard/Data/Level.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Data/SheetTokenizer.h"

// The unit is heap-allocated, so the returned reference stays valid when later AddUnit calls grow
// the vector.
WaveUnit& VardWaveProto::AddUnit(int id, int upgrade, float x, float y) {
    auto unit = std::make_unique<WaveUnit>();
    unit->id = id;
    unit->upgrade = upgrade;
    unit->x = x;
    unit->y = y;
    unit->wave = this;
    units.push_back(std::move(unit));
    return *units.back();
}

// Units still kNone, kCreated or kSpawned keep the wave running; with no units the loop never runs
// and the wave counts as finished.
bool VardWaveProto::Finished() const {
    for (const auto& u : units) {
        if (u->state != WaveUnit::kKilled && u->state != WaveUnit::kEscaped)
            return false;
    }
    return true;
}

bool VardWaveProto::Wiped() const {
    for (const auto& u : units) {
        if (u->state != WaveUnit::kKilled)
            return false;
    }
    return true;
}

// Linear scan; with duplicate ids the first point in file order is returned.
const VardPoint* LevelData::FindPoint(int id) const {
    for (const auto& p : points) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

namespace {

WString LevelName(const char* folder, const char* ext, int episode, int level) {
    char buffer[96];
    // Episode and level are written one-based with two digits: episode 0, level 4 gives
    // level_01_05. snprintf truncates anything past the buffer.
    std::snprintf(buffer, sizeof buffer, "vard/levels_%s/level_%02d_%02d.%s", folder, episode + 1, level + 1,
                  ext);
    return base::FromAscii(buffer);
}

const char* ModeFolder(int mode) {
    return mode == 3 ? "hardcore" : "normal";
}

float FloatAttr(const tinyxml2::XMLElement* e, const char* name) {
    float v = 0.0f;
    // The query leaves v untouched when the attribute is missing or not a number, so both cases
    // read as 0.
    e->QueryFloatAttribute(name, &v);
    return v;
}

int IntAttr(const tinyxml2::XMLElement* e, const char* name) {
    int v = 0;
    e->QueryIntAttribute(name, &v);
    return v;
}

// A point's properties: children with "name" and "value" attributes, or children named by the property
// with the value as their text ("<spawn>1</spawn>").
void ReadPointProps(const tinyxml2::XMLElement& point, PropertyBag& props) {
    // Name/value children come first; then any child without a name attribute but with text is
    // stored under its element name. A child with a name but no value attribute is taken by
    // neither pass.
    props.Read(point);
    for (auto* c = point.FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (!c->Attribute("name") && c->GetText())
            props.Set(c->Name(), c->GetText());
    }
}

}  // namespace

WString LevelFilePath(int mode, int episode, int level) {
    return LevelName(ModeFolder(mode), "xml", episode, level);
}

WString LevelCachePath(int mode, int episode, int level) {
    return LevelName(ModeFolder(mode), "cache", episode, level);
}

int LaneOffset(float y) {
    // Example: y = -130 gives (130 - 65) / 65 * 20 = 20, and y = 0 gives -20. The cast truncates,
    // so y = -100 gives 10.77 and so 10.
    return static_cast<int>((-y - 65.0f) / 65.0f * 20.0f);
}

bool SplitLevelPicture(std::string_view text, WString& layoutName, WString& pictureName) {
    // The last occurrence of the key is used. Example: "./gfx/vard/data/m1.png" gives the layout
    // "vard/data/m1.png" and, keeping the last folder and file name, the picture "data/m1.png".
    const std::string_view key = "/vard/data/";
    size_t at = text.rfind(key);
    if (at == std::string_view::npos)
        return false;
    layoutName = base::FromUtf8("vard/data/" + std::string(text.substr(at + key.size())));
    std::string_view pic = text;
    if (pic.substr(0, 2) == "./")
        pic.remove_prefix(2);
    size_t last = pic.rfind('/');
    if (last != std::string_view::npos && last > 0) {
        // last > 0 keeps last - 1 from wrapping when the only slash leads the text; a text with a
        // single slash keeps its whole path.
        size_t secondLast = pic.rfind('/', last - 1);
        if (secondLast != std::string_view::npos)
            pic.remove_prefix(secondLast);
    }
    if (!pic.empty() && pic.front() == '/')
        pic.remove_prefix(1);
    pictureName = base::FromUtf8(pic);
    return true;
}

void PlaceSpotIcons(BuildSpot& spot, float width, float height) {
    // Icons are rebuilt from scratch, so calling this again after a multiplier changes does not
    // duplicate them.
    spot.icons.clear();
    struct Candidate {
        float mult;
        SpotIcon::Kind kind;
        const char16_t* picture;
    };
    const Candidate candidates[] = {
        {spot.radiusMult, SpotIcon::kRadius, u"ui/radius_boost"},
        {spot.damageMult, SpotIcon::kDamage, u"ui/power_boost"},
        {spot.incomeMult, SpotIcon::kIncome, u"vard/data/context/small_icons/income"},
    };
    for (const auto& c : candidates) {
        // Only an exact 1 counts as no boost; any other value, 0 included, shows the icon.
        if (c.mult != 1.0f)
            spot.icons.push_back(SpotIcon{c.kind, c.picture, 0, 0});
    }
    const float left = spot.x - width / 2.0f;
    const float top = spot.y - height / 2.0f;
    const int n = static_cast<int>(spot.icons.size());
    for (int i = 0; i < n; ++i) {
        // left + width / 2 is the spot's x, so the icons sit 33 pixels apart and are centred on
        // it. With three icons and x = 100 they land at 67, 100 and 133, all 25 pixels below the
        // centre.
        spot.icons[i].x = static_cast<int>(left + width / 2.0f - (n - 1) * 33.0f / 2.0f + i * 33.0f);
        spot.icons[i].y = static_cast<int>(top + height / 2.0f + 25.0f);
    }
}

bool ParseLevel(std::string_view xml, LevelData& out) {
    // Reset first, so a failed parse leaves out default-constructed with parsed false.
    out = LevelData{};
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    if (!map)
        return false;
    // parsed is set once the root is found; every section below is optional, and a missing one
    // stays empty.
    out.parsed = true;

    if (auto* budget = map->FirstChildElement("budget"); budget && budget->GetText())
        out.budget = sheet::ToInt(budget->GetText());
    if (auto* li = map->FirstChildElement("li"); li && li->GetText()) {
        if (!SplitLevelPicture(li->GetText(), out.layoutName, out.pictureName)) {
            TW_LOG_ERROR(u"level picture '%s' names no vard/data layout\n", std::string(li->GetText()));
        }
    }

    if (auto* points = map->FirstChildElement("points")) {
        for (auto* e = points->FirstChildElement(); e; e = e->NextSiblingElement()) {
            VardPoint p;
            p.x = FloatAttr(e, "x");
            p.y = FloatAttr(e, "y");
            p.id = IntAttr(e, "id");
            ReadPointProps(*e, p.props);
            TW_LOG(u"new vard point (%g, %g)#%d!\n", p.x, p.y, p.id);
            out.points.push_back(std::move(p));
        }
    }
    if (auto* links = map->FirstChildElement("links")) {
        for (auto* e = links->FirstChildElement(); e; e = e->NextSiblingElement()) {
            VardLink l;
            l.sid = IntAttr(e, "sid");
            l.eid = IntAttr(e, "eid");
            l.anchorX = FloatAttr(e, "anchor_x");
            l.anchorY = FloatAttr(e, "anchor_y");
            TW_LOG(u"%s\n", u"link loaded!");
            // The link is kept even so, and indices into links follow the file's order.
            if (!out.FindPoint(l.sid) || !out.FindPoint(l.eid)) {
                TW_LOG_ERROR(u"link %d-%d names a missing point\n", l.sid, l.eid);
            }
            out.links.push_back(l);
        }
    }
    if (auto* spots = map->FirstChildElement("spots")) {
        for (auto* e = spots->FirstChildElement("spot"); e; e = e->NextSiblingElement()) {
            BuildSpot s;
            s.x = FloatAttr(e, "x");
            s.y = FloatAttr(e, "y");
            s.props.Read(*e);
            // Property values are floats, 0 when absent or not numeric; ClampToInt truncates them
            // and saturates at the int range.
            s.costGold = sheet::ClampToInt(s.props.Get("cost_gold"));
            s.costReal = sheet::ClampToInt(s.props.Get("cost_real"));
            s.type = sheet::ClampToInt(s.props.Get("type"));
            s.radiusMult = s.props.Get("radius_mult");
            s.damageMult = s.props.Get("damage_mult");
            s.incomeMult = s.props.Get("income_mult");
            s.towerId = sheet::ClampToInt(s.props.Get("tower_id"));
            out.spots.push_back(std::move(s));
        }
    }
    if (auto* waves = map->FirstChildElement("waves")) {
        const float common = FloatAttr(waves, "timeout");
        for (auto* e = waves->FirstChildElement("wave"); e; e = e->NextSiblingElement()) {
            auto w = std::make_unique<VardWaveProto>();
            w->timeout = IntAttr(e, "timeout");
            w->spawn = IntAttr(e, "spawn");
            w->wipeAward = IntAttr(e, "wipeAward");
            w->scale = FloatAttr(e, "scale");
            // A missing or zero scale reads as 1.
            if (w->scale == 0.0f)
                w->scale = 1.0f;
            // linked stays -1 when the attribute is absent.
            if (const char* linked = e->Attribute("linked")) {
                if (!sheet::ParseWholeInt(linked, w->linked))
                    w->linked = 0;  // present but not an integer
            }
            for (auto* u = e->FirstChildElement(); u; u = u->NextSiblingElement()) {
                w->AddUnit(IntAttr(u, "id"), IntAttr(u, "upgrade"), FloatAttr(u, "x"), FloatAttr(u, "y"));
            }
            // Any float may stand there (inf, 1e30): the sum is held to the int range.
            w->timeout = sheet::ClampToInt(static_cast<double>(w->timeout) + std::floor(common));
            TW_LOG(u"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)\n", w->timeout, w->spawn);
            if (w->units.empty())
                continue;
            // -1 is accepted as a spawn that names no point.
            if (w->spawn != -1 && !out.FindPoint(w->spawn)) {
                TW_LOG_ERROR(u"wave %d spawns at point %d, which the level does not have\n",
                             static_cast<int>(out.waves.size()), w->spawn);
            }
            out.waves.push_back(std::move(w));
        }
    }
    int goals = 0;
    for (const auto& p : out.points)
        goals += p.IsGoal() ? 1 : 0;
    // An empty point list is not reported as lacking a goal.
    if (!out.points.empty() && goals == 0)
        TW_LOG_ERROR(u"%s\n", u"level has no goal point");
    if (goals > 1)
        TW_LOG_ERROR(
            u"level has %d goal points: enemies walk to the first, paths are prepared for the last\n", goals);
    return true;
}

namespace {

// Reads successive 4-byte words from a borrowed vector, which must outlive the reader. Left counts
// the unread bytes.
class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}
    bool Read(int32_t& v) { return Take(&v); }
    bool Read(float& v) { return Take(&v); }
    size_t Left() const { return mBytes.size() - mPos; }

private:
    template <class T>
    bool Take(T* v) {
        if (Left() < 4)
            return false;
        // The word is assembled in little-endian order whatever the host's byte order, then copied
        // bitwise into the int32_t or float.
        uint32_t raw = static_cast<uint32_t>(mBytes[mPos]) | static_cast<uint32_t>(mBytes[mPos + 1]) << 8 |
                       static_cast<uint32_t>(mBytes[mPos + 2]) << 16 |
                       static_cast<uint32_t>(mBytes[mPos + 3]) << 24;
        std::memcpy(v, &raw, 4);
        mPos += 4;
        return true;
    }
    const std::vector<uint8_t>& mBytes;
    size_t mPos = 0;
};

}  // namespace

// Layout: an entry count, then per entry its link, a pair count and that many key/value pairs.
// Next come a lane count and, per lane, an offset, a sample count and five words per sample.
bool ParsePathCache(const std::vector<uint8_t>& bytes, size_t linkCount, std::vector<PathCacheEntry>& out) {
    out.clear();
    ByteReader r(bytes);
    int32_t count = 0;
    if (!r.Read(count) || count < 0)
        return false;
    for (int32_t e = 0; e < count; ++e) {
        PathCacheEntry entry;
        int32_t link = 0, pairs = 0, lanes = 0;
        // Each pair takes 8 bytes, so this bound lets the pair reads below run without checking
        // their results. A damaged entry ends the read, but the call still returns true with the
        // entries gathered so far.
        if (!r.Read(link) || !r.Read(pairs) || pairs < 0 || static_cast<size_t>(pairs) > r.Left() / 8) {
            TW_LOG_ERROR(u"path cache damaged at entry %d\n", e);
            return true;
        }
        entry.link = link;
        for (int32_t i = 0; i < pairs; ++i) {
            int32_t k = 0, v = 0;
            r.Read(k);
            r.Read(v);
            // A repeated key overwrites the earlier value.
            entry.values[k] = v;
        }
        if (!r.Read(lanes) || lanes < 0) {
            TW_LOG_ERROR(u"path cache damaged at entry %d\n", e);
            return true;
        }
        for (int32_t l = 0; l < lanes; ++l) {
            int32_t offset = 0, samples = 0;
            if (!r.Read(offset) || !r.Read(samples) || samples < 0 ||
                static_cast<size_t>(samples) > r.Left() / 20) {
                TW_LOG_ERROR(u"path cache damaged at entry %d lane %d\n", e, l);
                return true;
            }
            std::vector<PathSample> list(static_cast<size_t>(samples));
            for (auto& s : list) {
                r.Read(s.extra);
                r.Read(s.nx);
                r.Read(s.ny);
                r.Read(s.x);
                r.Read(s.y);
            }
            if (list.empty()) {
                TW_LOG_ERROR(u"path cache: link %d lane %d has no samples\n", link, offset);
                continue;
            }
            entry.lanes[offset] = std::move(list);
        }
        // The range check comes after the whole entry is read. A bad link index therefore skips
        // only this entry, and the reader stays aligned for the next one.
        if (link < 0 || static_cast<size_t>(link) >= linkCount) {
            TW_LOG_ERROR(u"path cache entry names link %d, the level has %d\n", link,
                         static_cast<int>(linkCount));
            continue;
        }
        out.push_back(std::move(entry));
    }
    return true;
}
