// Towers, bullets and the selection keep enemies by handle: an enemy that leaves the battle is reached by
// none of them afterwards (the sanitizer build turns a stale reach into a failure), and its handle never
// names the enemy that takes its slot later.
#include <gtest/gtest.h>

#include "BattleSupport.h"

namespace {

// A walker at once and a second one 30 seconds later, which keeps the level going after the first left.
const char* kOneWalker =
    R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="0"/><u id="2" upgrade="1" x="1350" y="0"/></wave>)";

bool BulletFliesAt(const VardMap& map, const VardEnemy& enemy) {
    for (const auto& bullet : map.Bullets())
        if (bullet->alive && map.Resolve(bullet->target) == &enemy)
            return true;
    return false;
}

TEST(EnemyHandleTest, AnEnemyLeavingWhileAimedAtShotAtAndSelectedIsReachedByNothingAfterwards) {
    // A homing shot sees its target gone in the frame it leaves and bursts; a straight one flies on with
    // the handle of an enemy that is no more.
    const struct {
        const char* name;
        bool homing;
    } cases[] = {{"homing", true}, {"straight", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBattle b(kOneWalker, 10000);
        // A tower beside the goal (1000, 300) whose shots are too slow to catch the walker: one is still in
        // flight when the walker leaves through the goal.
        b.map.AddDefinition(Ammo(2102, 30, c.homing));
        VardUnitDef slow = Tower(10001, 5, 0.5f, 300, 70, 2102);
        slow.speed = 40.0f;
        b.map.AddDefinition(slow);
        b.map.EditLevel().spots[0].x = 900.0f;
        b.map.EditLevel().spots[0].y = 300.0f;
        VardTower* tower = b.map.Build(10001, 0);
        ASSERT_TRUE(tower);
        b.Run(0.05f);
        ASSERT_EQ(b.map.Enemies().size(), 1u);
        VardEnemy* walker = b.map.Enemies().front().get();
        b.map.Select(walker);
        const EnemyHandle handle = walker->Handle();

        const float dt = 1.0f / 60.0f;
        bool aimedShotAndSelectedInItsLastFrame = false;
        for (float time = 0.0f; time < 20.0f && b.map.Resolve(handle); time += dt) {
            aimedShotAndSelectedInItsLastFrame = b.map.Resolve(tower->target) == walker &&
                                                 BulletFliesAt(b.map, *walker) &&
                                                 b.map.SelectedEnemy() == walker;
            b.map.FrameStep(dt);
        }
        walker = nullptr;
        ASSERT_EQ(b.map.Resolve(handle), nullptr) << "the walker never left";
        EXPECT_TRUE(aimedShotAndSelectedInItsLastFrame);
        EXPECT_EQ(b.map.Score().escaped, 1);
        EXPECT_TRUE(b.map.Enemies().empty());

        // Every holder that still has the handle resolves it to nothing.
        EXPECT_EQ(tower->target, handle);
        EXPECT_EQ(b.map.Resolve(tower->target), nullptr);
        EXPECT_EQ(b.map.SelectedEnemy(), nullptr);
        int flyingOn = 0;
        for (const auto& bullet : b.map.Bullets()) {
            flyingOn += bullet->target == handle;
            EXPECT_EQ(b.map.Resolve(bullet->target), nullptr);
        }
        EXPECT_EQ(flyingOn > 0, !c.homing);
        // The battle goes on: the shots burst or fly out, the tower looks for another enemy.
        b.Run(3.0f);
        EXPECT_TRUE(b.map.Bullets().empty());
        EXPECT_EQ(b.map.Resolve(tower->target), nullptr);
    }
}

TEST(EnemyHandleTest, AFreedSlotTakenByANewEnemyDoesNotResolveTheOldHandle) {
    TestBattle b(kOneWalker, 10000);
    b.Run(0.05f);
    ASSERT_EQ(b.map.Enemies().size(), 1u);
    VardEnemy* first = b.map.Enemies().front().get();
    const EnemyHandle old = first->Handle();
    b.map.Select(first);
    b.map.ReachGoal(*first);
    b.map.FrameStep(1.0f / 60.0f);
    ASSERT_TRUE(b.map.Enemies().empty());

    WaveUnit& unit = b.map.Level().waves[0]->AddUnit(2, 1, 0, 0);
    VardEnemy* next = b.map.Spawn(unit, *b.map.FirstSpawn());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->slot, old.slot);
    EXPECT_NE(next->serial, old.serial);
    EXPECT_EQ(b.map.Resolve(old), nullptr);
    EXPECT_EQ(b.map.SelectedEnemy(), nullptr);
    EXPECT_EQ(b.map.Resolve(next->Handle()), next);
    EXPECT_EQ(b.map.Resolve(EnemyHandle{}), nullptr);
    EXPECT_EQ(b.map.Resolve(EnemyHandle{old.slot + 5, next->serial}), nullptr);
}

}  // namespace
