/*
 * Tests the upgrade list: reading an upgrades XML text, picking the upgrades that apply to a unit,
 * and turning bought steps into unit changes and global values. A World stands in for the player's
 * progress and hands the list an UpgradeContext that answers which step of an upgrade is bought
 * and whether a unit id is unlocked. Per-unit values act as percentages of the unit's stat, and a
 * bought step index selects exactly one step, not the steps before it.
 */
#include "Vard/Data/Upgrade.h"

#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "Vard/Data/UnitDef.h"

namespace {

// Four upgrades: two for towers 100/101/200 and two global ones (target -1). Step 1 of upgrade 1
// names its values with b elements; the tests read them like a elements.
const char* kUpgrades = R"(<upgrades>
  <upgrade id="1" section="0" icon="archer">
    <unlock episode="1" level="2"/>
    <targets><target id="100"/><target id="101"/></targets>
    <steps>
      <step cost_g="5" cost_r="2"><attributes><a name="strength" value="10"/><a name="radius" value="50"/></attributes></step>
      <step cost_g="0" cost_r="4"><attributes><b name="strength" value="50"/><b name="cost" value="-10"/>
        <b name="cooldown" value="20"/><b name="goldIncome" value="50"/><b name="speed" value="10"/></attributes></step>
    </steps>
  </upgrade>
  <upgrade id="2" section="0" icon="all">
    <targets><target id="100"/><target id="200"/></targets>
    <steps><step cost_r="1"><attributes><a name="strength" value="10"/></attributes></step></steps>
  </upgrade>
  <upgrade id="3" section="2" icon="walls">
    <targets><target id="-1"/></targets>
    <steps><step cost_r="3"><attributes><a name="maxHP" value="5.7"/><a name="startBudget" value="20"/></attributes></step>
           <step cost_r="3"><attributes><a name="maxHP" value="8"/></attributes></step></steps>
  </upgrade>
  <upgrade id="4" section="2" icon="bounty">
    <targets><target id="-1"/></targets>
    <steps><step cost_r="3"><attributes><a name="maxHP" value="2"/><a name="enemyCost" value="25"/><a name="startBudget" value="-5"/></attributes></step></steps>
  </upgrade>
</upgrades>)";

// The context's lambdas capture this, so a World must outlive every context it returns.
struct World {
    std::map<int, int> bought;
    std::set<int> unlocked;
    UpgradeContext Context() {
        return {[this](int id) {
                    auto it = bought.find(id);
                    // Not bought reads as -1; a bought entry holds the index of the one step in
                    // effect.
                    return it == bought.end() ? -1 : it->second;
                },
                [this](int id) { return unlocked.count(id) != 0; }};
    }
};

// A base tower whose round numbers make the percentage results easy to trace.
VardUnitDef Tower(int id) {
    VardUnitDef d;
    d.id = id;
    d.strength = 15;
    d.r = 200;
    d.cost = 75;
    d.cooldown = 2;
    d.goldIncome = 5;
    d.speed = 300;
    return d;
}

}  // namespace

TEST(UpgradeList, ReadsTheFile) {
    UpgradeList list;
    ASSERT_TRUE(list.Load(kUpgrades));
    ASSERT_EQ(list.Upgrades().size(), 4u);
    const VardUpgrade& u = list.Upgrades()[0];
    EXPECT_EQ(u.id, 1);
    EXPECT_EQ(u.icon, u"archer");
    EXPECT_EQ(u.unlockEpisode, 1);
    EXPECT_EQ(u.unlockLevel, 2);
    EXPECT_EQ(u.targets, (std::vector<int>{100, 101}));
    ASSERT_EQ(u.steps.size(), 2u);
    EXPECT_EQ(u.steps[0].costCoins, 5);
    EXPECT_EQ(u.steps[0].costGems, 2);
    EXPECT_FLOAT_EQ(u.steps[1].values.Get("cost"), -10);
    EXPECT_EQ(u.steps[1].values.Get("missing"), 0);
    EXPECT_EQ(list.Upgrades()[1].unlockEpisode, 0);  // no unlock element
    EXPECT_TRUE(list.Upgrades()[2].IsGlobal());
    EXPECT_EQ(list.Ids(), (std::vector<int>{1, 2, 3, 4}));

    // A failed parse also drops the upgrades loaded before it.
    EXPECT_FALSE(list.Load("<upgrades><upgrade"));
    EXPECT_TRUE(list.Upgrades().empty());
}

TEST(UpgradeList, TargetingNeedsAnUnlockedTarget) {
    UpgradeList list;
    ASSERT_TRUE(list.Load(kUpgrades));
    World w;
    const VardUpgrade& u = list.Upgrades()[0];
    EXPECT_FALSE(UpgradeList::AppliesTo(u, 100, w.Context()));  // nothing of it is unlocked yet
    w.unlocked = {101};
    // Upgrade 1's targets are 100 and 101, so unlocking 101 alone is enough for 100.
    EXPECT_TRUE(UpgradeList::AppliesTo(u, 100, w.Context()));   // any unlocked target opens the list
    EXPECT_FALSE(UpgradeList::AppliesTo(u, 200, w.Context()));  // not a target
    EXPECT_TRUE(UpgradeList::AppliesTo(list.Upgrades()[2], -1, w.Context()));
}

TEST(UpgradeList, DefinitionUpgradesCompoundInFileOrder) {
    UpgradeList list;
    ASSERT_TRUE(list.Load(kUpgrades));
    World w;
    w.unlocked = {100, 200};
    w.bought = {{1, 1}, {2, 0}};
    VardUnitDef d = Tower(100);
    list.ApplyToDefinition(d, w.Context());
    // Upgrade 1 step 1: strength 15 + ceil(7.5) = 23; then upgrade 2: 23 + ceil(2.3) = 26.
    EXPECT_FLOAT_EQ(d.strength, 26);
    // -10% of 75 is -7.5, rounded down to -8.
    EXPECT_FLOAT_EQ(d.cost, 75 + std::floor(-7.5f));  // 67
    // 20% off a cooldown of 2.
    EXPECT_FLOAT_EQ(d.cooldown, 1.6f);
    EXPECT_EQ(d.goldIncome, 7);  // 5 + int(2.5)
    // 10% more than 300.
    EXPECT_FLOAT_EQ(d.speed, 330);
    EXPECT_FLOAT_EQ(d.r, 200);  // step 1 has no radius

    // Step 0 alone: +10% strength and +50% radius (200 becomes 300).
    w.bought = {{1, 0}};
    d = Tower(100);
    list.ApplyToDefinition(d, w.Context());
    EXPECT_FLOAT_EQ(d.strength, 17);  // 15 + ceil(1.5)
    EXPECT_FLOAT_EQ(d.r, 300);
}

TEST(UpgradeList, BoughtStepBeyondTheListCountsAsNone) {
    UpgradeList list;
    ASSERT_TRUE(list.Load(kUpgrades));
    World w;
    w.unlocked = {100};
    // Upgrade 1 has 2 steps and upgrade 3 has 2, so indices 7 and 2 both fall outside and count as
    // not bought.
    w.bought = {{1, 7}, {3, 2}};
    VardUnitDef d = Tower(100);
    list.ApplyToDefinition(d, w.Context());
    EXPECT_FLOAT_EQ(d.strength, 15);
    TowerBonus bonus;
    list.AddTowerBonus(Tower(100), bonus, w.Context());
    EXPECT_EQ(bonus.strength, 0);
    GlobalUpgradeValues g = list.ApplyGlobal(w.Context());
    EXPECT_EQ(g.extraLives, 0);
}

TEST(UpgradeList, GlobalValuesTakeTheLaterUpgradeAndOnlyPositiveValues) {
    UpgradeList list;
    ASSERT_TRUE(list.Load(kUpgrades));
    World w;
    w.bought = {{3, 0}};
    GlobalUpgradeValues g = list.ApplyGlobal(w.Context());
    // maxHP 5.7 becomes 5 lives, and startBudget 20 becomes the fraction 0.2.
    EXPECT_EQ(g.extraLives, 5);  // integer part of 5.7
    EXPECT_FLOAT_EQ(g.startBudgetBonus, 0.2f);
    EXPECT_FLOAT_EQ(g.killRewardBonus, 0);

    w.bought = {{3, 0}, {4, 0}};
    g = list.ApplyGlobal(w.Context());
    // Upgrade 4 comes later in the file, so its maxHP 2 replaces upgrade 3's value instead of
    // adding to it.
    EXPECT_EQ(g.extraLives, 2);  // the later upgrade wins
    EXPECT_FLOAT_EQ(g.killRewardBonus, 0.25f);
    // Upgrade 4's startBudget of -5 leaves upgrade 3's 0.2 in place.
    EXPECT_FLOAT_EQ(g.startBudgetBonus, 0.2f);  // a negative value sets nothing

    w.bought.clear();
    g = list.ApplyGlobal(w.Context());
    EXPECT_EQ(g.extraLives, 0);
}

TEST(UpgradeList, TowerBonusesUseTheDefinitionAsBase) {
    UpgradeList list;
    ASSERT_TRUE(list.Load(kUpgrades));
    World w;
    w.unlocked = {100};
    w.bought = {{1, 1}, {2, 0}};
    TowerBonus bonus;
    list.AddTowerBonus(Tower(100), bonus, w.Context());
    // Each upgrade takes its percentage of the base 15 (8 + 2 = 10), whereas ApplyToDefinition
    // compounds to 26.
    EXPECT_FLOAT_EQ(bonus.strength, std::ceil(7.5f) + std::ceil(1.5f));  // both from the base 15
    // 20% of the base cooldown 2.
    EXPECT_FLOAT_EQ(bonus.cooldown, 0.4f);  // the reload gets shorter by this much
    EXPECT_FLOAT_EQ(bonus.goldIncome, 2);
    EXPECT_FLOAT_EQ(bonus.cost, -7.5f);  // not rounded
    EXPECT_FLOAT_EQ(bonus.r, 0);
}
