/*
 * Loads the battle tables through a caller-supplied TextReader and hands out upgraded unit
 * definitions. LoadOnce fills the spell slots, unlocks and upgrade list. StartLevel recomputes the
 * global upgrade values from that list, then rebuilds the definition store and the episode setup
 * from the sheets. UpgradedCopy reads the store and the upgrade list together, so it needs both a
 * sheet load and LoadOnce before it gives upgraded definitions.
 */
#include "Vard/Data/GameTables.h"

#include "Tarnwell/Core/Base/Log.h"

const char16_t* const VardGameTables::kTowersSheet = u"vard/towers_sheet.csv";
const char16_t* const VardGameTables::kUnitsSheet = u"vard/units_sheet.csv";
const char16_t* const VardGameTables::kAmmoSheet = u"vard/ammo_sheet.csv";
const char16_t* const VardGameTables::kSetupSheet = u"vard/setup_sheet.csv";
const char16_t* const VardGameTables::kSpellsSheet = u"vard/spells_sheet.csv";
const char16_t* const VardGameTables::kUnlocksFile = u"vard/unlocks.csv";
const char16_t* const VardGameTables::kUpgradesFile = u"vard/upgrades.xml";

void VardGameTables::LoadUnitSheets(const TextReader& read) {
    UnitSheetDocument document;
    document.AddSheet(UnitSheetDocument::kTowers, read(kTowersSheet), "towers_sheet.csv");
    document.AddSheet(UnitSheetDocument::kUnits, read(kUnitsSheet), "units_sheet.csv");
    document.AddSheet(UnitSheetDocument::kAmmo, read(kAmmoSheet), "ammo_sheet.csv");
    document.BuildStore(store);
    // Cleared first so the setup sheet is read into an empty table on every reload.
    episodes.Clear();
    episodes.Load(read(kSetupSheet));
}

void VardGameTables::LoadOnce(const TextReader& read) {
    spells.Load(read(kSpellsSheet));
    unlocks.Load(read(kUnlocksFile));
    const std::string upgradeText = read(kUpgradesFile);
    // An empty text is not reported here, since DataFileReader already logs a missing or empty
    // file.
    if (!upgrades.Load(upgradeText) && !upgradeText.empty())
        TW_LOG_ERROR(u"'%s' is not a readable upgrade file: the shop is empty\n", kUpgradesFile);
}

void VardGameTables::StartLevel(const TextReader& read, const UpgradeContext& context) {
    globals = upgrades.ApplyGlobal(context);
    LoadUnitSheets(read);
}

std::optional<VardUnitDef> VardGameTables::UpgradedCopy(int id, const UpgradeContext& context) const {
    const VardUnitDef* def = store.Find(id);
    if (!def)
        return std::nullopt;
    // The stored definition stays as the sheets gave it; only the copy gets the upgrades.
    VardUnitDef copy = *def;
    upgrades.ApplyToDefinition(copy, context);
    return copy;
}
