#pragma once

#include "Vard/Battle/VardMap.h"
#include "Vard/Data/GameTables.h"

// The tables of a data root wired into a battle: level files read through the reader, definitions rebuilt
// at every level start with the upgrades that `context` says are bought, unlocks, spells. Both the game and
// the headless runs start their battles through it.
class BattleSetup {
public:
    // Reads the tables (the unit sheets again at every level start); the context starts with nothing bought
    // and the unlock table's answers.
    explicit BattleSetup(VardGameTables::TextReader read);
    BattleSetup(const BattleSetup&) = delete;
    BattleSetup& operator=(const BattleSetup&) = delete;

    VardMap& Map() { return mMap; }
    const VardGameTables& Tables() const { return mTables; }
    // What the player has bought (by upgrade id; negative: nothing). Set before a level starts.
    void SetBoughtStep(std::function<int(int upgradeId)> boughtStep) {
        mContext.boughtStep = std::move(boughtStep);
    }

private:
    VardGameTables::TextReader mRead;
    VardGameTables mTables;
    UpgradeContext mContext;
    VardMap mMap;
};
