#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Data/EpisodeSetup.h"
#include "Vard/Data/SpellSlot.h"
#include "Vard/Data/UnitDef.h"
#include "Vard/Data/UnitSheet.h"
#include "Vard/Data/UnlockTable.h"
#include "Vard/Data/Upgrade.h"

// Every table the battle counts with. The definition store, the episode table and the global upgrade
// values are rebuilt at every level start; the spell slots, unlocks and upgrades are read once.
class VardGameTables {
public:
    // Reads a data file whole ("" when it is missing).
    using TextReader = std::function<std::string(const base::WString& path)>;

    static const char16_t* const kTowersSheet;
    static const char16_t* const kUnitsSheet;
    static const char16_t* const kAmmoSheet;
    static const char16_t* const kSetupSheet;
    static const char16_t* const kSpellsSheet;
    static const char16_t* const kUnlocksFile;
    static const char16_t* const kUpgradesFile;

    // The file manager's reader (packs first, then the data root); a missing file is logged.
    static TextReader DataFileReader();

    // The unit sheets into the store, then the setup sheet.
    void LoadUnitSheets(const TextReader& read);
    // The spell sheet, the unlocks and the upgrade file.
    void LoadOnce(const TextReader& read);
    // Level start: the global upgrade values, then the sheets again.
    void StartLevel(const TextReader& read, const UpgradeContext& context);

    // A copy of a definition with the bought upgrades applied, or none for an unknown id.
    std::optional<VardUnitDef> UpgradedCopy(int id, const UpgradeContext& context) const;

    VardUnitDefStore store;
    EpisodeSetup episodes;
    SpellSlotTable spells;
    UnlockTable unlocks;
    UpgradeList upgrades;
    GlobalUpgradeValues globals;
};
