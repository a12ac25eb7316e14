/*
 * Tests towers, hits, modifiers, menus and spells on small TestBattle setups whose level holds one
 * wave of a single unit. AddFamily adds an upgrade tree whose require fields chain its levels.
 * SpawnAt places extra enemies by adding a unit to the first wave, spawning it and pinning it to a
 * point. Most tests construct the battle, sometimes run it briefly and clear the wave's enemies,
 * add definitions and build towers. They then step frames or call Hit directly and inspect coins,
 * targets, health, modifiers and the events TestBattle records.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattleSupport.h"

namespace {

// One wave holding a single unit of id 2; most tests start from it and add what they need.
const char* kOneWave = R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)";

// A family 30000 with levels 1 (require 0), 2 (require 1), 3 (require 2) and 4 (require 2).
void AddFamily(VardMap& map) {
    VardUnitDef base = Tower(30000, 10, 1, 200, 100, 2101);
    const int costs[] = {50, 70, 120, 150};
    const int needs[] = {0, 1, 2, 2};
    // Levels 1 and 2 form a chain, while levels 3 and 4 both require level 2, so the tree branches
    // after level 2.
    for (int i = 0; i < 4; ++i) {
        VardUnitDef child = Tower(30001 + i, 10.0f + 10 * i, 1, 220, static_cast<float>(costs[i]), 2101);
        child.type = 0;
        child.parent = 30000;
        child.levelid = i + 1;
        child.require = needs[i];
        base.children.push_back(child);
    }
    map.AddDefinition(base);
}

VardEnemy* SpawnAt(TestBattle& b, int id, float x, float y, float health = -1) {
    // The enemy needs a WaveUnit in a real wave to spawn from; the position given here is replaced
    // right after.
    WaveUnit& u = b.map.Level().waves[0]->AddUnit(id, 1, 0, -65);
    VardEnemy* e = b.map.Spawn(u, *b.map.FirstSpawn());
    e->x = x;
    e->y = y;
    e->link = -1;  // stands where it is put
    // A negative health argument keeps the definition's health.
    if (health >= 0)
        e->health = health;
    return e;
}

TEST(TowerTest, BuildPaysAndRefusesWhenThePurseIsShort) {
    // The purse starts at 100 and tower 10000 costs 70, which leaves 30.
    TestBattle b(kOneWave, 100);
    EXPECT_EQ(b.map.Build(10000, 5), nullptr);  // no such spot
    VardTower* t = b.map.Build(10000, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(b.map.Coins(), 30);
    EXPECT_EQ(b.map.Score().spent, 70);
    EXPECT_EQ(b.map.Build(10000, 1), nullptr);  // 70 > 30
    EXPECT_EQ(b.map.Build(10000, 0), nullptr);  // taken
    EXPECT_EQ(b.events.Count(b.events.sounds, "buildTower"), 1);
    EXPECT_EQ(b.events.Count(b.events.tutorial, "tower_built"), 1);
}

TEST(TowerTest, RangeUsesTheSpotRadiusMultiplier) {
    // A multiplier of 0 is read as 1, so the base range of 150 stays; 1.5 scales it to 225.
    const struct { float mult, range; } cases[] = {{0, 150}, {1, 150}, {1.5f, 225}};
    for (const auto& c : cases) {
        TestBattle b(kOneWave);
        b.map.EditLevel().spots[0].radiusMult = c.mult;
        VardTower* t = b.map.Build(10000, 0);
        EXPECT_FLOAT_EQ(t->Range(), c.range);
    }
}

TEST(TowerTest, UpgradePricesFollowTheRequireChain) {
    TestBattle b(kOneWave, 10000);
    AddFamily(b.map);
    VardTower* t = b.map.Build(30000, 0);
    VardTowerMenu menu = VardTowerMenu::ForTower(b.map, *t);
    ASSERT_EQ(menu.entries.size(), 5u);
    EXPECT_EQ(menu.entries[0].key, 0);
    // A price is the sum of costs along the require chain from the built tower. Level 1 is 50,
    // level 2 is 50 + 70 = 120, level 3 is 50 + 70 + 120 = 240, and level 4 is 50 + 70 + 150 =
    // 270.
    const float expected[] = {50, 120, 240, 270};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu.entries[i + 1].key, i + 1);
        EXPECT_FLOAT_EQ(menu.entries[i + 1].price, expected[i]);
    }
    ASSERT_TRUE(b.map.Upgrade(*t, 2, 120));
    EXPECT_EQ(t->Current().id, 30002);
    menu = VardTowerMenu::ForTower(b.map, *t);
    ASSERT_EQ(menu.entries.size(), 3u);  // sell, level 3 and level 4, each one step away
    // From level 2 the price covers only the one remaining step: 120 for level 3 and 150 for level
    // 4.
    EXPECT_FLOAT_EQ(menu.entries[1].price, 120);
    EXPECT_FLOAT_EQ(menu.entries[2].price, 150);
    EXPECT_FALSE(b.map.Upgrade(*t, 3, 1e9f));
    EXPECT_FALSE(b.map.Upgrade(*t, 9, 1));  // no such level
}

TEST(TowerTest, SellRefundsHalfOfTheRowAndItsParent) {
    const struct {
        int level;
        int refund;
    } cases[] = {{0, 50}, {2, 85}, {4, 125}};
    // Level 0 refunds half of the base's 100. Level 2 refunds (70 + 100) / 2 = 85, and level 4
    // refunds (150 + 100) / 2 = 125.
    for (const auto& c : cases) {
        TestBattle b(kOneWave, 10000);
        AddFamily(b.map);
        VardTower* t = b.map.Build(30000, 0);
        // Setting the level directly skips Upgrade and its payment, so only the refund moves the
        // coins.
        if (c.level)
            t->level = c.level;
        const int before = b.map.Coins();
        b.map.Sell(*t);
        EXPECT_EQ(b.map.Coins() - before, c.refund) << c.level;
        EXPECT_TRUE(b.map.Towers().empty());
        EXPECT_NE(b.map.Build(10000, 0), nullptr);  // the spot is free again
    }
}

TEST(TowerTest, TargetChoice) {
    TestBattle b(kOneWave, 10000);
    VardUnitDef flyer = Enemy(3, 500, 50);
    flyer.air = true;
    b.map.AddDefinition(flyer);
    // A short run spawns the wave's own unit, which is then cleared so only the enemies placed
    // below can be targets.
    b.Run(0.05f);
    b.map.EditWaves().ClearEnemies();
    VardTower* t = b.map.Build(10000, 0);  // at (500, 250), range 150
    // This enemy and weakNear share the lowest health, 50. weakNear is 50 px from the tower
    // against this one's 100 px, so the tie goes to weakNear.
    SpawnAt(b, 2, 600, 250, 50);
    VardEnemy* weakNear = SpawnAt(b, 2, 550, 250, 50);
    VardEnemy* strong = SpawnAt(b, 2, 510, 250, 80);
    b.map.FrameStep(0.01f);
    EXPECT_EQ(b.map.Resolve(t->target), weakNear);  // lowest health, then nearest
    // The current target is kept while it stays in range, even when a weaker one comes.
    SpawnAt(b, 2, 520, 250, 10);
    b.map.FrameStep(0.01f);
    EXPECT_EQ(b.map.Resolve(t->target), weakNear);
    // A selected enemy in range replaces it at once.
    b.map.Select(strong);
    b.map.FrameStep(0.01f);
    EXPECT_EQ(b.map.Resolve(t->target), strong);
    b.map.Select(nullptr);
    // Flying enemies come first whatever their health, for a tower that may aim at them.
    VardEnemy* fly = SpawnAt(b, 3, 560, 250);
    // Clearing the target forces a fresh choice, since a kept target would hide the ranking.
    t->target = {};
    b.map.FrameStep(0.01f);
    EXPECT_NE(b.map.Resolve(t->target), fly);
    // The definition is shared, so this turns air aiming on for every tower built from it.
    const_cast<VardUnitDef*>(t->base)->air = true;
    t->target = {};
    b.map.FrameStep(0.01f);
    EXPECT_EQ(b.map.Resolve(t->target), fly);
}

TEST(TowerTest, TurnsTowardEnemiesJustOutsideItsRangeButFiresOnlyInside) {
    TestBattle b(kOneWave, 10000);
    b.Run(0.05f);
    b.map.EditWaves().ClearEnemies();
    VardTower* t = b.map.Build(10000, 0);
    VardEnemy* e = SpawnAt(b, 2, 500, 250 + 200);  // 200 px: outside 150, inside 250
    for (int i = 0; i < 60; ++i) {
        b.map.FrameStep(1.0f / 60.0f);
        // The position is set again after each step, so the distance stays 200 px whatever the
        // step does.
        e->x = 500;
        e->y = 450;
    }
    EXPECT_EQ(t->state, VardTower::kAiming);
    EXPECT_EQ(b.map.Resolve(t->target), e);
    EXPECT_FLOAT_EQ(t->angle, 180.0f);  // facing down the screen
    EXPECT_TRUE(b.map.Bullets().empty());
    // At 50 px from the tower the enemy is inside its range, and a bullet must appear within five
    // steps.
    e->y = 300;
    for (int i = 0; i < 5; ++i) {
        b.map.FrameStep(1.0f / 60.0f);
        e->y = 300;
    }
    EXPECT_FALSE(b.map.Bullets().empty());
}

TEST(TowerTest, AngleSectors) {
    const struct {
        float angle;
        int sector;
    } cases[] = {{0, 0}, {5.6f, 0}, {5.7f, 1}, {180, 16}, {354, 31}, {359, 32}};
    // The cases match rounding angle / 11.25 into sectors: 5.6 gives 0, 5.7 gives 1, and 359 gives
    // 32 rather than wrapping to 0.
    for (const auto& c : cases)
        EXPECT_EQ(AngleSector(c.angle), c.sector) << c.angle;
}

// One row of ImmunitiesAndEffectOrder: the enemy's immunities, the tower's effect flags and ammo,
// and whether health should fall.
struct HitCase {
    const char* what;
    bool ice, stone, poisonImmun, fireOnly;
    bool dot, stun, hold;
    int ammo;
    bool damaged;
};

TEST(HitTest, ImmunitiesAndEffectOrder) {
    // A blocked hit does no damage at all, not just no effect. Ice blocks the poison flag, and
    // stone blocks stun but not a plain shot. Poison immunity blocks hold but lets the poison flag
    // through, and fire-only needs the fire ammo.
    const HitCase cases[] = {
        {"plain", false, false, false, false, false, false, false, 2101, true},
        {"ice vs poison", true, false, false, false, true, false, false, 2101, false},
        {"stone vs stun", false, true, false, false, false, true, false, 2101, false},
        {"stone vs plain", false, true, false, false, false, false, false, 2101, true},
        {"poison immune vs hold", false, false, true, false, false, false, true, 2101, false},
        {"poison immune vs poison", false, false, true, false, true, false, false, 2101, true},
        {"fire only vs arrow", false, false, false, true, false, false, false, 2101, false},
        {"fire only vs fire", false, false, false, true, false, false, false, 2002, true},
    };
    for (const auto& c : cases) {
        TestBattle b(kOneWave, 10000);
        b.Run(0.05f);
        VardUnitDef foe = Enemy(7, 100, 10);
        foe.ice = c.ice;
        foe.stone = c.stone;
        foe.poisonImmun = c.poisonImmun;
        foe.fire_dmg_only = c.fireOnly;
        b.map.AddDefinition(foe);
        VardUnitDef tower = Tower(50000, 10, 1, 300, 10, c.ammo);
        tower.dot = c.dot;
        tower.stun = c.stun;
        tower.hold = c.hold;
        b.map.AddDefinition(tower);
        b.map.AddDefinition(Ammo(2002, 30, false));
        VardTower* t = b.map.Build(50000, 0);
        VardEnemy* e = SpawnAt(b, 7, 500, 300);
        VardBullet shot(b.map, *t, *e);
        b.map.Hit(*e, shot, true);
        EXPECT_EQ(e->health < 100, c.damaged) << c.what;
        // A damaging hit from a tower with any effect flag adds exactly one modifier.
        EXPECT_EQ(e->modifiers.size(), c.damaged && (c.dot || c.stun || c.hold) ? 1u : 0u) << c.what;
        // Each blocked hit posts one text event containing "2:", and a damaging hit posts none.
        EXPECT_EQ(b.events.Count(b.events.texts, "2:"), c.damaged ? 0 : 1) << c.what;
    }
}

TEST(HitTest, OneEffectPerTowerAndTheFirstFlagWins) {
    TestBattle b(kOneWave, 10000);
    b.Run(0.05f);
    VardUnitDef tower = Tower(50000, 1, 1, 300, 10, 2101);
    // With all three flags set, only the dot effect is applied, as the first flag checked.
    tower.dot = tower.stun = tower.hold = true;
    b.map.AddDefinition(tower);
    VardTower* t1 = b.map.Build(50000, 0);
    VardTower* t2 = b.map.Build(50000, 1);
    VardEnemy* e = SpawnAt(b, 2, 500, 300);
    VardBullet s1(b.map, *t1, *e), s2(b.map, *t2, *e);
    b.map.Hit(*e, s1, true);
    // The repeated hit from t1 adds no second modifier; the hit from t2 adds its own.
    b.map.Hit(*e, s1, true);
    b.map.Hit(*e, s2, true);
    ASSERT_EQ(e->modifiers.size(), 2u);
    EXPECT_NE(dynamic_cast<DotModifier*>(e->modifiers[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<DotModifier*>(e->modifiers[1].get()), nullptr);
}

TEST(HitTest, DamageAddsSpotValueAndSplashFallsOff) {
    const struct {
        float distance;
        float damage;
    } cases[] = {{0, 10}, {15, 5}, {30, 0}, {45, 0}};
    // Splash damage falls from 10 at the impact point to 5 at 15 px, and is 0 from 30 px on. A
    // direct hit deals the full 10 at any distance.
    for (const auto& c : cases) {
        TestBattle b(kOneWave, 10000);
        b.Run(0.05f);
        b.map.EditLevel().spots[0].damageMult = 5;  // added, not multiplied
        VardTower* t = b.map.Build(10000, 0);
        VardEnemy* e = SpawnAt(b, 2, 500 + c.distance, 300);
        VardBullet shot(b.map, *t, *e);
        // The shot is placed at (500, 300), so the enemy's x offset is its distance from the
        // impact.
        shot.x = 500;
        shot.y = 300;
        b.map.Hit(*e, shot, false);
        // Enemies of id 2 start with 1000 health here, so the loss equals the damage.
        EXPECT_NEAR(1000 - e->health, c.damage, 1e-3) << c.distance;
        VardEnemy* d = SpawnAt(b, 2, 500 + c.distance, 300);
        b.map.Hit(*d, shot, true);
        EXPECT_NEAR(1000 - d->health, 10.0f, 1e-3);
    }
}

TEST(ModifierTest, PeriodsAndDurations) {
    const struct {
        float duration, period;
        int applies;
    } cases[] = {{2, 0.9f, 2}, {2, -1, 121}, {-1, 1, 9}, {0.5f, 1, 0}};
    // A period of 0.9 within 2 s applies at 0.9 and at 1.8. A period of -1 applies on every
    // update, 121 times in 2 s. A duration shorter than its period expires before the first apply,
    // and only a duration of -1 stays active.
    for (const auto& c : cases) {
        struct Counting : VardModifier {
            using VardModifier::VardModifier;
            int applies = 0;
            void Apply(VardMap&, VardEnemy*, VardTower*, float) override { ++applies; }
        } m(0.0f, c.duration, c.period);
        VardMap map;
        for (int i = 0; i < 600 && (i < 600); ++i) {
            m.Update(map, nullptr, nullptr, 1.0f / 60.0f);
            if (c.duration == -1 && i == 599)
                break;
        }
        const int expected = c.duration == -1 ? 9 : c.applies;
        EXPECT_EQ(m.applies, expected) << c.duration << " " << c.period;
        EXPECT_EQ(m.active, c.duration == -1);
    }
}

TEST(ModifierTest, StunHalvesSpeedHoldStops) {
    // Kind 0 walks freely, kind 1 carries a StunModifier and kind 2 carries a HoldModifier, each
    // measured over one second.
    for (int kind = 0; kind < 3; ++kind) {
        TestBattle b(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)");
        b.Run(0.05f);
        VardEnemy& e = *b.map.Enemies()[0];
        if (kind == 1)
            e.AddModifier(std::make_unique<StunModifier>(3.0f, nullptr));
        if (kind == 2)
            e.AddModifier(std::make_unique<HoldModifier>(nullptr));
        const float x0 = e.x;
        b.Run(1.0f);
        // A second at 100 px/s, 50 px/s and standing; walkers go 20/19 of their speed (see EnemyTest).
        const float expected[] = {100, 50, 0};
        EXPECT_NEAR(e.x - x0, expected[kind] * 20.0f / 19.0f, 3.0f) << kind;
    }
}

TEST(ModifierTest, ADeadSummonerNeitherSummonsNorDiesAgain) {
    // The summoning aura fires in the frame of the killing blow, or later while the body lies dying: either
    // way the summoner dies once, pays once and opens no portal.
    for (const bool sameFrame : {true, false}) {
        TestBattle b(R"(<wave timeout="0" spawn="1"><u id="5" upgrade="1" x="0" y="-65"/></wave>)");
        VardUnitDef shaman = Enemy(5, 80, 35, 14);
        shaman.summon = true;
        shaman.cooldown = 10;
        shaman.ammoid = 2201;
        shaman.fps = 12;
        b.map.AddDefinition(shaman);
        VardUnitDef portal = Ammo(2201, 0, false);
        portal.cooldown = 3;
        portal.speed = 0.5f;
        portal.onFire = "portal";
        b.map.AddDefinition(portal);
        b.map.AddDefinition(Enemy(0, 10, 50));
        VardSpriteSet set;
        set.groups["walk"].resize(4);
        set.groups["death"].resize(6);  // half a second of dying, then the fade
        set.groups["special"].resize(4);
        b.map.EditDefinitions().Find(5)->sprites = &set;
        b.Run(1.0f);
        ASSERT_EQ(b.map.Enemies().size(), 1u);
        VardEnemy& e = *b.map.Enemies()[0];
        VardModifier* aura = nullptr;
        // Keeps the last ShamanModifier found among the enemy's modifiers.
        for (const auto& m : e.modifiers)
            aura = dynamic_cast<ShamanModifier*>(m.get()) ? m.get() : aura;
        ASSERT_NE(aura, nullptr);
        e.health = 0.0f;  // a killing blow of this frame
        if (!sameFrame)
            b.Run(0.1f);
        // Pushing tick past the period makes the aura fire at its next update without waiting out
        // the cooldown.
        aura->tick = aura->period + 1.0f;  // fires at its next update
        b.Run(3.0f);
        // One kill score and one death sound show the summoner died once. No portal event and no
        // special sound show the aura did nothing.
        EXPECT_EQ(b.map.Score().killScore, 14) << sameFrame;
        EXPECT_EQ(b.events.Count(b.events.sounds, "enemy5die"), 1) << sameFrame;
        EXPECT_EQ(b.events.Find("portal"), nullptr) << sameFrame;
        EXPECT_EQ(b.events.Count(b.events.sounds, "enemy5special"), 0) << sameFrame;
        EXPECT_TRUE(b.map.Enemies().empty()) << sameFrame;
    }
}

TEST(ModifierTest, BoostersBoostOthersButNotEachOther) {
    TestBattle b(kOneWave, 10000);
    VardUnitDef booster = Tower(40000, -1, 0, 400, 10, 0);
    booster.boostTower = true;
    booster.speed = 25;
    b.map.AddDefinition(booster);
    // A third spot, a copy of spot 0 moved to x 600, holds the second booster.
    b.map.EditLevel().spots.push_back(b.map.Level().spots[0]);
    b.map.EditLevel().spots.back().x = 600;
    VardTower* plain = b.map.Build(10000, 0);
    VardTower* b1 = b.map.Build(40000, 1);
    VardTower* b2 = b.map.Build(40000, 2);
    EXPECT_EQ(b.map.Towers()[0].get(), b1);  // boosters update first
    b.map.FrameStep(0.01f);
    EXPECT_TRUE(plain->boosted);
    // The bonuses of the two boosters add up, giving twice 5 * 0.25.
    EXPECT_FLOAT_EQ(plain->bonus.strength, 5 * 0.25f * 2);
    // Neither booster takes a bonus from the other.
    EXPECT_FALSE(b1->boosted);
    EXPECT_FALSE(b2->boosted);
}

TEST(MenuTest, LayoutAndHits) {
    TestBattle b(kOneWave, 10000);
    AddFamily(b.map);
    VardTowerMenu menu = VardTowerMenu::Build(b.map, 0);  // centre (500, 250)
    ASSERT_EQ(menu.entries.size(), 2u);
    // 10000 sits at the fixed angle 270 (above); 30000 at 0 (right).
    EXPECT_NEAR(menu.entries[0].x, 500.0f, 0.2f);
    EXPECT_NEAR(menu.entries[0].y, 170.0f, 0.1f);
    EXPECT_NEAR(menu.entries[1].x, 580.0f, 0.1f);
    EXPECT_EQ(menu.Hit(500, 175), 10000);
    // The spot centre lies between the entries and hits none; a closed menu hits nothing at all.
    EXPECT_EQ(menu.Hit(500, 250), -1);
    menu.open = false;
    EXPECT_EQ(menu.Hit(500, 175), -1);
    // Near the top edge the arc becomes the lower half circle, 0..180, with a larger radius and (n - 1)
    // steps.
    b.map.EditLevel().spots[0].y = 100;
    menu = VardTowerMenu::Build(b.map, 0);
    // With two entries on the lower half circle of radius 104, they sit at its ends: angle 0 to
    // the right and 180 to the left.
    EXPECT_NEAR(menu.entries[0].x, 500 + 104.0f, 0.2f);
    EXPECT_NEAR(menu.entries[0].y, 100.0f, 0.2f);
    EXPECT_NEAR(menu.entries[1].x, 500 - 104.0f, 0.2f);
    EXPECT_NEAR(menu.entries[1].y, 100.0f, 0.3f);
    // One entry near an edge stays finite.
    VardTowerMenu one = VardTowerMenu::BuySpot(b.map, 0);
    EXPECT_TRUE(std::isfinite(one.entries[0].x));
}

TEST(MenuTest, EntriesWithTheirPricesStayOnTheFieldNearEveryEdge) {
    // A build menu of four towers, a tower menu of five entries (sell and four levels) and the one entry of a
    // spot to buy, on spots near each edge and in each corner: the entries open away from the edge (a single
    // one stands on the way into the field), and every entry with its marks above and its price below lies
    // on the battlefield.
    const struct {
        float x, y;
        float awayX, awayY;  // the way from the edge into the field
    } spots[] = {{512, 20, 0, 1},  {512, 750, 0, -1}, {15, 384, 1, 0},  {1010, 384, -1, 0},
                 {15, 20, 1, 1},   {1010, 20, -1, 1}, {15, 750, 1, -1}, {1010, 750, -1, -1},
                 {140, 384, 1, 0}, {512, 645, 0, 0},  {300, 300, 0, 0}};
    for (const auto& spot : spots) {
        TestBattle b(kOneWave, 100000);
        AddFamily(b.map);
        for (int id : {20000, 40000})
            b.map.AddDefinition(Tower(id, 5, 1.0f, 300, 70, 2101));
        b.map.EditLevel().spots[0].x = spot.x;
        b.map.EditLevel().spots[0].y = spot.y;
        VardTower* tower = b.map.Build(30000, 0);
        ASSERT_NE(tower, nullptr);
        for (const VardTowerMenu& menu :
             {VardTowerMenu::Build(b.map, 0), VardTowerMenu::ForTower(b.map, *tower),
              VardTowerMenu::BuySpot(b.map, 0)}) {
            const std::string where = std::to_string(static_cast<int>(spot.x)) + "," +
                                      std::to_string(static_cast<int>(spot.y)) + " menu kind " +
                                      std::to_string(menu.kind);
            const size_t entries[] = {5, 4, 1, 2};  // by kind: tower, build, buy, tier step
            ASSERT_EQ(menu.entries.size(), entries[menu.kind]) << where;
            float meanX = 0, meanY = 0;
            for (const auto& e : menu.entries) {
                // Each entry's box, kEntryHalfWidth on either side, kEntryAbove up and kEntryBelow
                // down, must fit the 1024 by 768 field with 0.01 of slack.
                EXPECT_GE(e.x - VardTowerMenu::kEntryHalfWidth, -0.01f) << where << " entry " << e.key;
                EXPECT_LE(e.x + VardTowerMenu::kEntryHalfWidth, 1024.01f) << where << " entry " << e.key;
                EXPECT_GE(e.y - VardTowerMenu::kEntryAbove, -0.01f) << where << " entry " << e.key;
                EXPECT_LE(e.y + VardTowerMenu::kEntryBelow, 768.01f) << where << " entry " << e.key;
                meanX += e.x / static_cast<float>(menu.entries.size());
                meanY += e.y / static_cast<float>(menu.entries.size());
            }
            // Entries lie on the side away from the edge (and, for the corners, from both edges).
            if (spot.awayX != 0) {
                // The mean entry must lie more than 10 px from the spot toward the field, along
                // each axis that has an edge.
                EXPECT_GT((meanX - spot.x) * spot.awayX, 10.0f) << where;
            }
            if (spot.awayY != 0) {
                EXPECT_GT((meanY - spot.y) * spot.awayY, 10.0f) << where;
            }
            // They stay apart: a click picks one.
            for (size_t i = 0; i < menu.entries.size(); ++i)
                for (size_t j = i + 1; j < menu.entries.size(); ++j)
                    EXPECT_GT(std::hypot(menu.entries[i].x - menu.entries[j].x,
                                         menu.entries[i].y - menu.entries[j].y),
                              64.0f)
                        << where << " entries " << i << " and " << j;
        }
    }
}

TEST(MenuTest, ClicksBuildUpgradeAndSell) {
    TestBattle b(kOneWave, 1000);
    b.map.Click(500, 250);
    ASSERT_TRUE(b.map.Menu().has_value());
    EXPECT_EQ(b.map.Menu()->kind, VardTowerMenu::kBuild);
    // Clicking the first entry of the build menu builds the tower and closes the menu.
    b.map.Click(b.map.Menu()->entries[0].x, b.map.Menu()->entries[0].y);
    ASSERT_EQ(b.map.Towers().size(), 1u);
    EXPECT_FALSE(b.map.Menu().has_value());
    b.map.Click(500, 250);
    ASSERT_EQ(b.map.Menu()->kind, VardTowerMenu::kTower);
    b.map.Click(b.map.Menu()->entries[0].x, b.map.Menu()->entries[0].y);  // sell
    EXPECT_TRUE(b.map.Towers().empty());
    // Building costs 70, and selling returns half of it, 35.
    EXPECT_EQ(b.map.Coins(), 1000 - 70 + 35);
}

TEST(MenuTest, PaidSpotsMustBeBoughtFirst) {
    TestBattle b(kOneWave, 100);
    b.map.EditLevel().spots[0].costGold = 60;
    b.map.EditLevel().spots[0].costReal = 1;
    EXPECT_EQ(b.map.Build(10000, 0), nullptr);
    // The spot asks for 60 gold and one gem; the purse holds the gold but not the gem.
    EXPECT_FALSE(b.map.BuySpot(0));  // no gems
    b.map.SetGems(1);
    EXPECT_TRUE(b.map.BuySpot(0));
    // Buying pays both: 100 - 60 leaves 40 coins and the one gem is spent. The spot's picture
    // changes, and a second purchase fails.
    EXPECT_EQ(b.map.Coins(), 40);
    EXPECT_EQ(b.map.Score().gems, 0);
    EXPECT_EQ(b.map.Level().spots[0].picture, u"spots/s");
    EXPECT_FALSE(b.map.BuySpot(0));
}

TEST(SpellTest, RechargeCountsBattleTime) {
    // The upgraded cooldown of 10 s runs down with the game speed: not at all while paused, twice as fast
    // at speed 2. The spell can be cast again only once it has run out.
    const struct {
        int speed;
        float seconds;
        float left;
    } cases[] = {{0, 30, 10}, {1, 4, 6}, {2, 4, 2}, {2, 5.5f, 0}, {1, 11, 0}};
    for (const auto& c : cases) {
        TestBattle b(R"(<wave timeout="100" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)");
        VardUnitDef bolt = Ammo(3001, 100, false);
        bolt.type = 4;
        bolt.strength = 5;
        bolt.speed = 1;
        bolt.cooldown = 20;
        b.map.AddDefinition(bolt);
        b.map.EditRules().spellDefinitions[1] = 3001;
        // The rules' upgrade halves the definition's 20 s cooldown to the 10 s checked next.
        b.map.EditRules().upgradeDefinition = [](VardUnitDef& d) { d.cooldown /= 2; };
        ASSERT_TRUE(b.map.CastSpell(1, 300, 200));
        EXPECT_FLOAT_EQ(b.map.SpellRecharge(1), 10.0f);
        b.map.SetGameSpeed(c.speed);
        // At game speed 0, 10 s still remain after 30 s; speed 2 for 4 s leaves 2. The recharge
        // stops at 0 rather than going negative.
        b.Run(c.seconds);
        EXPECT_NEAR(b.map.SpellRecharge(1), c.left, 0.05f)
            << "speed " << c.speed << ", " << c.seconds << " s";
        // Casting succeeds only once the recharge has reached 0.
        EXPECT_EQ(b.map.CastSpell(1, 300, 200), c.left == 0.0f) << "speed " << c.speed << ", " << c.seconds;
    }
}

}  // namespace
