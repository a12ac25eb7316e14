/*
 * Checks which particle effects, pictures and animations the battle sends through its events, and
 * where they are placed. The tests cover muzzle points of rotating towers, a shot's muzzle, trail
 * and hit effects, trails stopped when a tower is sold, the teleport beam, spell effects with
 * their animation copies, and the marks of blocked towers. Further tests check the order of the
 * level-start events and the music track chosen for each episode. Each case builds its own
 * TestBattle, changes definition rows in place, steps the map and reads the RecordingEvents lists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattleSupport.h"

namespace {

// One wave at once holding one unit of definition 2, the 1000-health enemy, which lives long
// enough to be shot at for the whole test.
const char* const kOneTough = R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)";

// A sprite set with 32 muzzle points (point k at (100 + k, 10 + k)) and a base point at (50, 80).
VardSpriteSet Turret(int muzzles = 32, bool basePoint = true) {
    VardSpriteSet s;
    for (int k = 0; k < muzzles; ++k)
        s.groups["s_point"].push_back({100.0f + k, 10.0f + k, 1.0f, 1.0f, std::to_string(k)});
    if (basePoint)
        s.groups["base_point"].push_back({50.0f, 80.0f, 1.0f, 1.0f, "00"});
    s.groups[""].push_back({0.0f, 0.0f, 200.0f, 120.0f, "000"});
    s.ComputeBounds();
    return s;
}

TEST(BattleEffectTest, RotatingTowersShootFromTheMuzzleOfTheirDirection) {
    // Each dx, dy is the chosen muzzle point minus the base point. Direction d picks muzzle 32 -
    // d: direction 1 gives muzzle 31 at (131, 41), so the offset is (81, -39), and direction 8
    // gives muzzle 24. A frame outside the list falls back to muzzle 0. Without a base point, the
    // set's half size (100, 60) stands in for it.
    const struct {
        int muzzles;
        bool basePoint;
        int direction;
        float dx, dy;
    } cases[] = {
        {32, true, 1, 131 - 50, 41 - 80},  // frame 32 - 1
        {32, true, 8, 124 - 50, 34 - 80},
        {32, true, 0, 100 - 50, 10 - 80},    // frame 32 is beyond 31: the first
        {4, true, 1, 100 - 50, 10 - 80},     // frame 31 is beyond the list: the first
        {32, false, 8, 124 - 100, 34 - 60},  // no base point: the set's half size
    };
    for (const auto& c : cases) {
        TestBattle b(kOneTough);
        VardUnitDef* row = b.map.EditDefinitions().Find(10000);
        row->rotating = true;
        const VardSpriteSet set = Turret(c.muzzles, c.basePoint);
        // The row keeps a pointer to the local set, which must outlive every use of the row in
        // this iteration.
        row->sprites = &set;
        // Builds on spot 0, at (500, 250).
        VardTower* t = b.map.Build(10000, 0);
        ASSERT_TRUE(t);
        // Sets the direction straight, without waiting for the tower to turn.
        t->dirIndex = c.direction;
        float mx, my;
        t->Muzzle(mx, my);
        EXPECT_EQ(mx, t->x + c.dx) << c.muzzles << " " << c.direction;
        EXPECT_EQ(my, t->y + c.dy) << c.muzzles << " " << c.direction;
        row->rotating = false;  // other towers stand on their position
        t->Muzzle(mx, my);
        EXPECT_EQ(mx, t->x);
        EXPECT_EQ(my, t->y);
        // Frees the spot, because each iteration builds a new battle anyway.
        b.map.RemoveTower(*t);
    }
}

TEST(BattleEffectTest, ShotsPlayTheirMuzzleTrailAndHitEffects) {
    for (bool rotating : {false, true}) {
        SCOPED_TRACE(rotating ? "rotating" : "standing");
        TestBattle b(kOneTough);
        VardUnitDef* ammo = b.map.EditDefinitions().Find(2101);
        // The trailing carriage returns must not reach the events: the effects are later found
        // under their bare names.
        ammo->onFire = "bow_muzzle\r";
        ammo->onAmmo = "arrow_trail\r";
        ammo->onHit = "arrow_hit";
        VardUnitDef* row = b.map.EditDefinitions().Find(10000);
        const VardSpriteSet set = Turret();
        row->rotating = rotating;
        row->sprites = &set;
        VardTower* t = b.map.Build(10000, 0);
        ASSERT_TRUE(t);
        float fireAngle = 0.0f, muzzleX = 0.0f, muzzleY = 0.0f;
        bool fired = false;
        const float dt = 1.0f / 60.0f;
        // Steps until the hit effect shows up or 20 s have passed.
        for (float time = 0; time < 20.0f && !b.events.Find("arrow_hit"); time += dt) {
            b.map.FrameStep(dt);
            if (!b.events.Find("bow_muzzle"))
                continue;
            if (!fired) {
                fired = true;
                // Takes the angle and muzzle in the first frame the muzzle effect appears, before
                // the tower turns further.
                fireAngle = t->angle;
                t->Muzzle(muzzleX, muzzleY);
            }
            // While the arrow flies its trail is where it is.
            if (!b.map.Bullets().empty()) {
                const EffectRecord* trail = b.events.Find("arrow_trail");
                ASSERT_TRUE(trail);
                ASSERT_FALSE(trail->moves.empty());
                EXPECT_EQ(trail->moves.back().first, b.map.Bullets()[0]->x);
                EXPECT_EQ(trail->moves.back().second, b.map.Bullets()[0]->y);
                EXPECT_FALSE(trail->stopped);
            }
        }
        const EffectRecord* muzzle = b.events.Find("bow_muzzle");
        const EffectRecord* trail = b.events.Find("arrow_trail");
        const EffectRecord* hit = b.events.Find("arrow_hit");
        ASSERT_TRUE(muzzle && trail && hit);
        EXPECT_EQ(muzzle->x, muzzleX);
        EXPECT_EQ(muzzle->y, muzzleY);
        // The muzzle effect is turned half a turn from the tower's angle.
        EXPECT_EQ(muzzle->params.angle, fireAngle - 180.0f);
        EXPECT_FALSE(muzzle->params.loop);
        EXPECT_TRUE(trail->params.loop);
        EXPECT_EQ(trail->x, muzzleX);
        EXPECT_GT(trail->moves.size(), 1u);
        EXPECT_TRUE(trail->stopped);  // the arrow has hit
        // The trail ends within 20 units of where the hit effect played.
        EXPECT_LT(std::hypot(trail->moves.back().first - hit->x, trail->moves.back().second - hit->y), 20.0f);
        // Only a rotating tower fires off its own position; a standing one fires from it, as the
        // previous test shows.
        if (rotating) {
            EXPECT_NE(muzzle->x, t->x);
        }
    }
}

TEST(BattleEffectTest, SellingATowerStopsTheTrailsOfItsShots) {
    TestBattle b(kOneTough);
    b.map.EditDefinitions().Find(2101)->onAmmo = "arrow_trail";
    // The tower row's speed sets its arrows' speed; at 20 the arrow is still in flight when the
    // tower is sold.
    b.map.EditDefinitions().Find(10000)->speed = 20.0f;  // a slow arrow stays in the air
    VardTower* t = b.map.Build(10000, 0);
    ASSERT_TRUE(t);
    const float dt = 1.0f / 60.0f;
    // Steps only until the first bullet exists.
    for (float time = 0; time < 20.0f && b.map.Bullets().empty(); time += dt)
        b.map.FrameStep(dt);
    ASSERT_FALSE(b.map.Bullets().empty());
    const EffectRecord* trail = b.events.Find("arrow_trail");
    ASSERT_TRUE(trail);
    EXPECT_FALSE(trail->stopped);
    // Selling removes the tower's bullets and stops their trails in the same call.
    b.map.Sell(*t);
    EXPECT_TRUE(b.map.Bullets().empty());
    EXPECT_TRUE(b.events.Find("arrow_trail")->stopped);  // found again: the record list has grown
}

TEST(BattleEffectTest, TheTeleportBeamStretchesFromTheMuzzleToItsTarget) {
    TestBattle b(kOneTough);
    VardUnitDef* row = b.map.EditDefinitions().Find(10000);
    // With these settings the tower attacks with the beam effect "t_line", which holds an enemy as
    // `beamTarget`.
    row->speed = -1.0f;
    row->teleportEnemy = true;
    const VardSpriteSet set = Turret();
    row->rotating = true;
    row->sprites = &set;
    VardTower* t = b.map.Build(10000, 0);
    ASSERT_TRUE(t);
    const float dt = 1.0f / 60.0f;
    for (float time = 0; time < 20.0f && !b.events.Find("t_line"); time += dt)
        b.map.FrameStep(dt);
    const EffectRecord* beam = b.events.Find("t_line");
    ASSERT_TRUE(beam);
    const VardEnemy* held = b.map.Resolve(t->beamTarget);
    ASSERT_TRUE(held);
    float mx, my;
    t->Muzzle(mx, my);
    EXPECT_EQ(beam->x, mx);
    EXPECT_EQ(beam->y, my);
    // The far end is exactly the held enemy's position.
    EXPECT_EQ(beam->toX, held->x);
    EXPECT_EQ(beam->toY, held->y);
    EXPECT_TRUE(beam->params.loop);
    // After 0.3 s the beam has been renewed at least once and then stopped.
    b.Run(0.3f);
    beam = b.events.Find("t_line");  // the record list may have grown
    EXPECT_TRUE(beam->stopped);
    EXPECT_GT(beam->stretches, 1);  // renewed while it lasted
}

TEST(BattleEffectTest, SpellsPlayTheirEffectAtTheirTimeScaleAndTheirAnimationWithCopies) {
    for (int frames : {0, 3}) {
        TestBattle b(kOneTough);
        // Type 4 is a spell here, cast through slot 1. Its speed of 2 and fps of 12 are what the
        // upgrade hook changes.
        VardUnitDef meteor = Ammo(3001, 100, false);
        meteor.type = 4;
        meteor.strength = 5;
        meteor.speed = 2;
        meteor.cooldown = 10;
        meteor.fps = 12;
        meteor.onAmmo = "meteor";
        meteor.psd = "spell_meteor";
        b.map.AddDefinition(meteor);
        VardSpriteSet set;
        // With no frames in group "" the spell sends no animation.
        set.groups[""].resize(static_cast<size_t>(frames));
        b.map.EditDefinitions().Find(3001)->sprites = &set;
        b.map.EditRules().spellDefinitions[1] = 3001;
        // The upgrade turns speed 2 into 8 and fps 12 into 24, and the effect's time scale comes
        // out as 1/4, which is 0.25.
        b.map.EditRules().upgradeDefinition = [](VardUnitDef& d) {
            d.speed *= 4;  // a longer spell runs its effect slower
            d.fps = 24;
        };
        ASSERT_TRUE(b.map.CastSpell(1, 300, 200));
        const EffectRecord* effect = b.events.Find("meteor");
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->x, 300.0f);
        EXPECT_FLOAT_EQ(effect->params.timeScale, 0.25f);
        if (frames == 0) {
            EXPECT_TRUE(b.events.animations.empty());
            continue;
        }
        // The first animation is at the cast point with alpha 1. Four copies follow at alpha 0.5,
        // 25 units to the left, right, above and below, in that order, all at the upgraded 24 fps.
        EXPECT_EQ(b.events.animations,
                  (std::vector<std::string>{
                      "spell_meteor@300,200 fps 24 alpha 1", "spell_meteor@275,200 fps 24 alpha 0.5",
                      "spell_meteor@325,200 fps 24 alpha 0.5", "spell_meteor@300,175 fps 24 alpha 0.5",
                      "spell_meteor@300,225 fps 24 alpha 0.5"}));
    }
}

TEST(BattleEffectTest, BlockedAndWeakenedTowersShowTheirMarkOncePerSpell) {
    // The blocker, definition 3, comes at once; a walker follows after a timeout of 100 and keeps
    // the level going.
    TestBattle b(R"(<wave timeout="0" spawn="1"><u id="3" upgrade="1" x="0" y="-65"/></wave>
                    <wave timeout="100" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>)");
    // Speed near zero keeps the blocker close to the spawn, and its range of 2000 still covers the
    // spot at (500, 250).
    VardUnitDef blocker = Enemy(3, 1000, 0.0001f);
    blocker.blocktower = true;
    blocker.debufftower = 1;
    blocker.r = 2000;
    b.map.AddDefinition(blocker);
    VardTower* t = b.map.Build(10000, 0);
    ASSERT_TRUE(t);
    b.Run(1.0f);
    ASSERT_EQ(b.map.Enemies().size(), 1u);
    EXPECT_TRUE(t->disabled);
    // One disable mark and one weaken mark at the tower's spot, with no "~serial" since neither
    // follows an enemy.
    EXPECT_EQ(b.events.pictures,
              (std::vector<std::string>{"vard/disabletower@500,250", "vard/tower_debuff@500,250"}));
    // A dying blocker blocks no more, though its death still plays.
    VardSpriteSet set;
    // Ten death frames at 10 fps last one second, so the blocker is still dying after 0.5 s.
    set.groups["death"].resize(10);
    b.map.EditDefinitions().Find(3)->sprites = &set;
    b.map.EditDefinitions().Find(3)->fps = 10;
    b.map.Enemies()[0]->health = 0;
    b.Run(0.5f);
    ASSERT_EQ(b.map.Enemies().size(), 1u);
    EXPECT_TRUE(b.map.Enemies()[0]->Dying());
    EXPECT_FALSE(t->disabled);
    EXPECT_FALSE(t->debuffed);
    // No new mark was shown: the count stays at the two from the block.
    EXPECT_EQ(b.events.pictures.size(), 2u);
}

}  // namespace

namespace {

// The last case's -1 stands for every id, which is announced by nothing, while an empty unlock
// list shows the level name.
TEST(LevelStartTest, MusicTutorialResetAndUnlocksInTheirOrder) {
    const struct {
        int episode, level, mode;
        std::vector<int> unlocks;
        std::string shown;
    } cases[] = {
        {0, 0, 1, {}, "name"},
        {1, 4, 1, {14, 10}, "unlocks 14 10"},
        {6, 0, 3, {36, 37, 38}, "unlocks 36 37 38"},
        {9, 1, 1, {-1, 4}, ""},  // "every id" is announced by nothing
    };
    for (const auto& c : cases) {
        TestBattle b(kOneTough);
        // Level and mode are chosen before the restart below; `starts` is then cleared of the
        // events from the constructor's own start.
        b.map.ChooseLevel(c.episode, c.level);
        b.map.SetMode(c.mode);
        std::vector<int> asked;
        // The hook records what it is asked and answers the case's unlocks.
        b.map.EditRules().newUnlocks = [&](int e, int l, int m) {
            asked = {e, l, m};
            return c.unlocks;
        };
        b.events.starts.clear();
        b.map.StartLevel();
        EXPECT_EQ(asked, (std::vector<int>{c.episode, c.level, c.mode}));
        std::vector<std::string> expected = {"music " + base::ToUtf8(LevelMusicPath(c.episode)),
                                             "starting " + std::to_string(c.episode) + " " +
                                                 std::to_string(c.level) + " " + std::to_string(c.mode)};
        // The level-start event is the screens' to send, and only when a level is loaded, not at every
        // start of the battle (a restart).
        if (!c.shown.empty())
            expected.push_back(c.shown);
        EXPECT_EQ(b.events.starts, expected) << c.episode << "-" << c.level;
    }
    // Without an unlock table the level name shows.
    TestBattle b(kOneTough);
    EXPECT_EQ(b.events.Count(b.events.starts, "name"), 1);
}

// Episodes 0, 2 and 6 get tracks 1, 3 and 7; episodes 7 and -1 fall back to the first track.
TEST(LevelStartTest, MusicTrackByEpisode) {
    const struct {
        int episode;
        const char* track;
    } cases[] = {{0, "vard/data/music/ingame1.ogg"},
                 {2, "vard/data/music/ingame3.ogg"},
                 {6, "vard/data/music/ingame7.ogg"},
                 {7, "vard/data/music/ingame1.ogg"},
                 {-1, "vard/data/music/ingame1.ogg"}};
    for (const auto& c : cases)
        EXPECT_EQ(base::ToUtf8(LevelMusicPath(c.episode)), c.track) << c.episode;
}

}  // namespace
