#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Data/PropertyBag.h"

class VardUnitDef;

// One purchasable step of a shop upgrade: its prices and the values it sets.
struct UpgradeStep {
    int costCoins = 0;  // "cost_g"
    int costGems = 0;   // "cost_r"
    PropertyBag values;
};

struct VardUpgrade {
    int id = 0;
    int section = 0;  // the shop tab
    base::WString icon;
    int unlockEpisode = 0;
    int unlockLevel = 0;
    std::vector<int> targets;  // definition ids; a first target of -1 marks a global upgrade
    std::vector<UpgradeStep> steps;

    bool IsGlobal() const { return !targets.empty() && targets.front() == -1; }
};

// What the upgrade rules need to know about the player and the level.
struct UpgradeContext {
    // The bought step of an upgrade (by upgrade id); negative: none bought.
    std::function<int(int upgradeId)> boughtStep;
    // Whether a definition id is unlocked for the level being played.
    std::function<bool(int id)> isUnlocked;
};

// The three level values that global upgrades set.
struct GlobalUpgradeValues {
    int extraLives = 0;          // "maxHP"
    float killRewardBonus = 0;   // "enemyCost" / 100
    float startBudgetBonus = 0;  // "startBudget" / 100
};

// The part of a tower's bonus record that the shop upgrades add to. "cooldown" is the reduction of the
// reload time (the tower reloads in definition cooldown - bonus cooldown), so it grows with the upgrade.
struct TowerBonus {
    float strength = 0;
    float cooldown = 0;
    float r = 0;
    float cost = 0;
    float goldIncome = 0;
};

// The shop upgrades of "upgrades.xml", in file order.
class UpgradeList {
public:
    // Parses the upgrade file; false (and an empty list) when the text is not a readable document.
    bool Load(std::string_view xmlText);
    const std::vector<VardUpgrade>& Upgrades() const { return mUpgrades; }
    const VardUpgrade* Find(int id) const;
    std::vector<int> Ids() const;

    // The step the player bought, or null when none is bought or the list has no such step.
    static const UpgradeStep* BoughtStep(const VardUpgrade& upgrade, const UpgradeContext& context);
    // The upgrade applies to the id when the id is among its targets and the first target that is
    // unlocked (or -1) exists.
    static bool AppliesTo(const VardUpgrade& upgrade, int id, const UpgradeContext& context);

    // Values of the bought global upgrades (the later upgrade wins for each value).
    GlobalUpgradeValues ApplyGlobal(const UpgradeContext& context) const;
    // Changes a copy of a definition by every applying bought upgrade, compounding in file order.
    void ApplyToDefinition(VardUnitDef& def, const UpgradeContext& context) const;
    // Adds the bonuses of the applying bought upgrades for a tower's current definition.
    void AddTowerBonus(const VardUnitDef& def, TowerBonus& bonus, const UpgradeContext& context) const;

private:
    std::vector<VardUpgrade> mUpgrades;
};
