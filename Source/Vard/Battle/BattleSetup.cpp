/*
 * Loads the tables of a data root and wires the map's battle rules to them through lambdas that
 * capture this, which is why copying is deleted. At each level start, reloadTables re-reads the
 * tables with the current UpgradeContext and hands the rebuilt definitions and table bonuses to
 * the map. Unlock questions are answered from the map's current episode, level and mode.
 */
#include "Vard/Battle/BattleSetup.h"

BattleSetup::BattleSetup(VardGameTables::TextReader read) : mRead(std::move(read)) {
    mTables.LoadOnce(mRead);
    // The episode table (level counts, stars needed) is wanted before any level starts.
    mTables.LoadUnitSheets(mRead);
    // −1 for every upgrade: nothing counts as bought until SetBoughtStep replaces this.
    mContext.boughtStep = [](int) { return -1; };
    mContext.isUnlocked = [this](int id) {
        return mTables.unlocks.IsUnlocked(id, mMap.Episode(), mMap.LevelIndex(), mMap.Mode());
    };
    BattleRules& rules = mMap.EditRules();
    rules.readFile = [this](const WString& path, std::string& bytes) {
        bytes = mRead(path);
        // An empty text counts as a failed read.
        return !bytes.empty();
    };
    rules.reloadTables = [this](VardMap& map) {
        mTables.StartLevel(mRead, mContext);
        map.SetDefinitions(mTables.store);
        map.SetTableBonuses(mTables.globals.extraLives, mTables.globals.killRewardBonus,
                            mTables.globals.startBudgetBonus);
    };
    rules.isUnlocked = [this](int id) { return mContext.isUnlocked(id); };
    rules.upgradeDefinition = [this](VardUnitDef& def) { mTables.upgrades.ApplyToDefinition(def, mContext); };
    rules.addTowerBonus = [this](const VardUnitDef& def, TowerBonus& bonus) {
        mTables.upgrades.AddTowerBonus(def, bonus, mContext);
    };
    rules.newUnlocks = [this](int episode, int level, int mode) {
        return mTables.unlocks.NewUnlocks(episode, level, mode);
    };
    // The spell number of each slot maps to that slot's definition id.
    for (const auto& slot : mTables.spells.Slots())
        rules.spellDefinitions[slot.spellNumber] = slot.definitionId;
}
