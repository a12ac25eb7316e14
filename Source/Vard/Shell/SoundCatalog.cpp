/*
 * Lists every sound tag the game can play: the fixed tags first, then tags made by putting ids
 * from the tower, unit and spell sheets into the formats, each tag kept once in the order it is
 * first met. Rows parses one sheet and flattens it, so child rows are visited like top-level ones.
 */
#include "Vard/Shell/SoundCatalog.h"

#include <cstdio>
#include <set>

#include "Vard/Data/UnitSheet.h"

namespace sound_catalog {

const char* const kFixedTags[10] = {"simple",    "context_in", "context_out",   "buildTower", "upgradeTower",
                                    "sellTower", "buySpot",    "teleportEnemy", "winSound",   "loseSound"};
const char* const kTowerShot = "tower%dshot";
const char* const kAmmoHit = "ammo%dhit";
const char* const kEnemyHit = "enemy%dhit";
const char* const kEnemyDie = "enemy%ddie";
const char* const kEnemySpecial = "enemy%dspecial";
const char* const kSpell = "spell%d";

namespace {

// The unit raised from the dead; it rises in its special state.
constexpr int kRisenUnitId = 39;

// Every row of one sheet, top-level rows with their children, in file order.
std::vector<VardUnitDef> Rows(UnitSheetDocument::Category category, const std::string& text) {
    UnitSheetDocument doc;
    doc.AddSheet(category, text);
    VardUnitDefStore store;
    doc.BuildStore(store);
    std::vector<VardUnitDef> rows;
    // A child row follows its parent: top rows A and B, where A has children A1 and A2, give A,
    // A1, A2, B.
    for (const VardUnitDef& top : store.Rows()) {
        rows.push_back(top);
        rows.insert(rows.end(), top.children.begin(), top.children.end());
    }
    return rows;
}

}  // namespace

std::string TagOf(const char* format, int id) {
    char buffer[64];
    // The buffer holds 63 characters and snprintf cuts anything longer; TagOf(kTowerShot, 12)
    // gives "tower12shot".
    std::snprintf(buffer, sizeof buffer, format, id);
    return buffer;
}

std::vector<std::string> GameSoundTags(const VardGameTables::TextReader& read) {
    std::vector<std::string> tags(std::begin(kFixedTags), std::end(kFixedTags));
    // Seeded with the fixed tags, so a made tag equal to one of them is not added again; two
    // towers with ammoid 5 add "ammo5hit" once.
    std::set<std::string> seen(tags.begin(), tags.end());
    auto add = [&](const char* format, int id) {
        std::string tag = TagOf(format, id);
        if (seen.insert(tag).second)
            tags.push_back(std::move(tag));
    };
    const std::vector<VardUnitDef> towers =
        Rows(UnitSheetDocument::kTowers, read(VardGameTables::kTowersSheet));
    for (const VardUnitDef& t : towers)
        add(kTowerShot, t.id);
    // Ammunition tags come after all shot tags, and an ammoid of 0 adds none.
    for (const VardUnitDef& t : towers)
        if (t.ammoid != 0)
            add(kAmmoHit, t.ammoid);
    for (const VardUnitDef& e : Rows(UnitSheetDocument::kUnits, read(VardGameTables::kUnitsSheet))) {
        add(kEnemyHit, e.id);
        add(kEnemyDie, e.id);
        if (e.healer || e.summon || e.raiseDead || e.id == kRisenUnitId)
            add(kEnemySpecial, e.id);
    }
    SpellSlotTable spells;
    spells.Load(read(VardGameTables::kSpellsSheet));
    for (const SpellSlot& slot : spells.Slots())
        add(kSpell, slot.spellNumber);
    return tags;
}

}  // namespace sound_catalog
