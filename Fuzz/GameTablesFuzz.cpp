// Every text table of the game from arbitrary bytes: sheets, episodes, spells, unlocks, upgrades, strings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Vard/Data/EpisodeSetup.h"
#include "Vard/Data/SpellSlot.h"
#include "Vard/Data/UnitSheet.h"
#include "Vard/Data/UnlockTable.h"
#include "Vard/Data/Upgrade.h"
#include "Vard/Shell/LocalStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bytes go to every loader, so each parser meets the input as its own format.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    UnitSheetDocument doc;
    // Both the towers and units sheets get the same text, and BuildStore turns them into rows.
    doc.AddSheet(UnitSheetDocument::kTowers, text);
    doc.AddSheet(UnitSheetDocument::kUnits, text);
    VardUnitDefStore store;
    doc.BuildStore(store);
    for (const auto& row : store.Rows()) {
        store.Find(row.id);
        row.Tier(row.levelid);
    }

    EpisodeSetup setup;
    setup.Load(text);
    setup.EpisodeCount();
    SpellSlotTable spells;
    spells.Load(text);
    UnlockTable unlocks;
    unlocks.Load(text);
    unlocks.IsUnlocked(1, 0, 0, 1);

    UpgradeList upgrades;
    upgrades.Load(text);
    // The callbacks are fixed functions of the id, so a crash reproduces from the same input.
    UpgradeContext context{[](int id) { return id % 5 - 1; }, [](int id) { return id % 2 == 0; }};
    upgrades.ApplyGlobal(context);
    for (const auto& row : store.Rows()) {
        // Upgrades go onto a copy, leaving the store's rows as built for the tower bonus pass on
        // the original row.
        VardUnitDef copy = row;
        upgrades.ApplyToDefinition(copy, context);
        TowerBonus bonus;
        upgrades.AddTowerBonus(row, bonus, context);
    }

    LocalStrings strings;
    strings.SetAppendPath(u"");
    strings.Load(text);
    strings.GetString(u"game_caption");
    return 0;
}
