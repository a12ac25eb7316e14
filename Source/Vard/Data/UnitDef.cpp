/*
 * Reads one unit-sheet row element into a VardUnitDef through per-type tables of column names and
 * member pointers, so one loop per type fills every listed field. GetUnitColumnKind consults the
 * same tables, so the sheet loader can check values by type. The "parent", "air", "fillColor" and
 * "addons" columns are read apart, each with its own default or format.
 */
#include "Vard/Data/UnitDef.h"

#include <tinyxml2.h>

#include "Vard/Data/SheetTokenizer.h"

namespace {

// A member pointer lets one loop assign the field named by the column for every row.
template <class T>
struct Column {
    const char* name;
    T VardUnitDef::*field;
};

const Column<int> kIntColumns[] = {
    {"id", &VardUnitDef::id},
    {"type", &VardUnitDef::type},
    {"levelid", &VardUnitDef::levelid},
    {"level", &VardUnitDef::level},
    {"require", &VardUnitDef::require},
    {"tierUpdates", &VardUnitDef::tierUpdates},
    {"ammoid", &VardUnitDef::ammoid},
    {"goldIncome", &VardUnitDef::goldIncome},
    {"dropChance", &VardUnitDef::dropChance},
    {"stars", &VardUnitDef::stars},
};

const Column<float> kFloatColumns[] = {
    {"strength", &VardUnitDef::strength},
    {"cooldown", &VardUnitDef::cooldown},
    {"health", &VardUnitDef::health},
    {"speed", &VardUnitDef::speed},
    {"r", &VardUnitDef::r},
    {"cost", &VardUnitDef::cost},
    {"tierK", &VardUnitDef::tierK},
    {"tierCost", &VardUnitDef::tierCost},
    {"fps", &VardUnitDef::fps},
    {"timeout", &VardUnitDef::timeout},
    {"explodeStr", &VardUnitDef::explodeStr},
    {"explodeRadius", &VardUnitDef::explodeRadius},
    {"debufftower", &VardUnitDef::debufftower},
};

const Column<std::string> kTextColumns[] = {
    {"special", &VardUnitDef::special}, {"psd", &VardUnitDef::psd},     {"onFire", &VardUnitDef::onFire},
    {"onAmmo", &VardUnitDef::onAmmo},   {"onHit", &VardUnitDef::onHit},
};

const Column<bool> kBoolColumns[] = {
    {"rotating", &VardUnitDef::rotating},
    {"aimed", &VardUnitDef::aimed},
    {"haste_buff", &VardUnitDef::haste_buff},
    {"fire_dmg_only", &VardUnitDef::fire_dmg_only},
    {"poisonImmun", &VardUnitDef::poisonImmun},
    {"regen", &VardUnitDef::regen},
    {"raiseDead", &VardUnitDef::raiseDead},
    {"invisible", &VardUnitDef::invisible},
    {"invisibleArea", &VardUnitDef::invisibleArea},
    {"blocktower", &VardUnitDef::blocktower},
    {"healer", &VardUnitDef::healer},
    {"commander", &VardUnitDef::commander},
    {"summon", &VardUnitDef::summon},
    {"carrier", &VardUnitDef::carrier},
    {"straight", &VardUnitDef::straight},
    {"ice", &VardUnitDef::ice},
    {"stone", &VardUnitDef::stone},
    {"pierce", &VardUnitDef::pierce},
    {"splash", &VardUnitDef::splash},
    {"firesplash", &VardUnitDef::firesplash},
    {"dot", &VardUnitDef::dot},
    {"aoe", &VardUnitDef::aoe},
    {"hold", &VardUnitDef::hold},
    {"stun", &VardUnitDef::stun},
    {"boostTower", &VardUnitDef::boostTower},
    {"showInvisible", &VardUnitDef::showInvisible},
    {"teleportEnemy", &VardUnitDef::teleportEnemy},
};

// Any non-hex character counts as 0, so "#ff00ff" adds a zero digit for "#" and still gives
// 0xff00ff.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

}  // namespace

// Tables are searched in order int, float, bool, then the special columns and text; a name in none
// is kUnknown, which the loader never flags as malformed.
UnitColumnKind GetUnitColumnKind(const std::string& column) {
    for (const auto& c : kIntColumns)
        if (column == c.name)
            return UnitColumnKind::kInt;
    for (const auto& c : kFloatColumns)
        if (column == c.name)
            return UnitColumnKind::kFloat;
    for (const auto& c : kBoolColumns)
        if (column == c.name)
            return UnitColumnKind::kBool;
    if (column == "parent" || column == "air")
        return UnitColumnKind::kInt;
    if (column == "fillColor" || column == "addons")
        return UnitColumnKind::kText;
    for (const auto& c : kTextColumns)
        if (column == c.name)
            return UnitColumnKind::kText;
    return UnitColumnKind::kUnknown;
}

uint32_t ParseFillColor(const std::string& text) {
    uint32_t v = 0;
    // Unsigned shifting drops the oldest digits: nine or more characters keep only the last eight.
    for (char c : text)
        v = (v << 4) + static_cast<uint32_t>(HexDigit(c));
    return v;
}

// Every field is assigned, present or not, so reading into a used def leaves nothing of the
// previous row; children and sprites are not touched.
void VardUnitDef::ReadRow(const tinyxml2::XMLElement& row) {
    for (const auto& c : kIntColumns) {
        const char* text = row.Attribute(c.name);
        // ToInt reads the leading number, and 0 when there is none.
        this->*c.field = text ? sheet::ToInt(text) : 0;
    }
    const char* parentText = row.Attribute("parent");
    // An absent parent stays -1, the value that marks a top-level row.
    parent = -1;
    if (parentText)
        sheet::ParseInt(parentText, parent);
    for (const auto& c : kFloatColumns) {
        const char* text = row.Attribute(c.name);
        this->*c.field = text ? sheet::ToFloat(text) : 0.0f;
    }
    for (const auto& c : kTextColumns) {
        const char* text = row.Attribute(c.name);
        this->*c.field = text ? text : "";
    }
    for (const auto& c : kBoolColumns) {
        const char* text = row.Attribute(c.name);
        bool v = false;
        if (text)
            sheet::ParseBool(text, v);
        this->*c.field = v;
    }
    const char* airText = row.Attribute("air");
    // Only exactly 1 counts: "2" or "true" leaves air false.
    air = airText && sheet::ToInt(airText) == 1;

    // An empty cell counts as a missing one, so that a gap never makes a picture transparent.
    const char* color = row.Attribute("fillColor");
    fillColor = (color && *color) ? ParseFillColor(color) : 0xffffffffu;

    addons.clear();
    if (const char* text = row.Attribute("addons"))
        addons = SheetTokenizer(text, '/', true).Rest();
}

const VardUnitDef* VardUnitDef::Tier(int n) const {
    // The first child with that levelid wins; later duplicates are never returned.
    for (const auto& child : children)
        if (child.levelid == n)
            return &child;
    return nullptr;
}

const VardUnitDef* VardUnitDefStore::Find(int id) const {
    // Only one level of children is searched; the first id in this order wins, so a child of an
    // early row hides a later top-level row with the same id.
    for (const auto& row : mRows) {
        if (row.id == id)
            return &row;
        for (const auto& child : row.children)
            if (child.id == id)
                return &child;
    }
    return nullptr;
}

VardUnitDef* VardUnitDefStore::Find(int id) {
    // Reuses the const search; the cast only removes a const this non-const object never had.
    return const_cast<VardUnitDef*>(static_cast<const VardUnitDefStore&>(*this).Find(id));
}
