#include "Vard/Data/GameTables.h"

const char16_t* const VardGameTables::kTowersSheet = u"vard/towers_sheet.csv";
const char16_t* const VardGameTables::kUnitsSheet = u"vard/units_sheet.csv";
const char16_t* const VardGameTables::kAmmoSheet = u"vard/ammo_sheet.csv";
const char16_t* const VardGameTables::kSetupSheet = u"vard/setup_sheet.csv";
const char16_t* const VardGameTables::kSpellsSheet = u"vard/spells_sheet.csv";
const char16_t* const VardGameTables::kUnlocksFile = u"vard/unlocks.csv";
const char16_t* const VardGameTables::kUpgradesFile = u"vard/upgrades.xml";

void VardGameTables::LoadUnitSheets(const TextReader& read) {
    UnitSheetDocument document;
    document.AddSheet(UnitSheetDocument::kTowers, read(kTowersSheet));
    document.AddSheet(UnitSheetDocument::kUnits, read(kUnitsSheet));
    document.AddSheet(UnitSheetDocument::kAmmo, read(kAmmoSheet));
    document.BuildStore(store);
    episodes.Clear();
    episodes.Load(read(kSetupSheet));
}

void VardGameTables::LoadOnce(const TextReader& read) {
    spells.Load(read(kSpellsSheet));
    unlocks.Load(read(kUnlocksFile));
    upgrades.Load(read(kUpgradesFile));
}

void VardGameTables::StartLevel(const TextReader& read, const UpgradeContext& context) {
    globals = upgrades.ApplyGlobal(context);
    LoadUnitSheets(read);
}

std::optional<VardUnitDef> VardGameTables::UpgradedCopy(int id, const UpgradeContext& context) const {
    const VardUnitDef* def = store.Find(id);
    if (!def)
        return std::nullopt;
    VardUnitDef copy = *def;
    upgrades.ApplyToDefinition(copy, context);
    return copy;
}
