#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BattleSupport.h"

namespace {

// The first time (in seconds) at which the map holds `count` enemies.
float SpawnTime(TestBattle& b, size_t count, float limit = 30.0f) {
    const float dt = 1.0f / 60.0f;
    for (float t = dt; t < limit; t += dt) {
        b.map.FrameStep(dt);
        if (b.map.Enemies().size() >= count)
            return t;
    }
    return -1.0f;
}

TEST(WaveTimingTest, UnitsSpawnAtScaleTimesXOver45PlusTimeout) {
    const struct {
        const char* waves;
        float expected;
    } cases[] = {
        {R"(<wave timeout="5" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)", 5.0f},
        {R"(<wave timeout="5" spawn="1" scale="2"><u id="2" upgrade="1" x="90" y="-65"/></wave>)", 9.0f},
        {R"(<wave timeout="0" spawn="1" scale="0"><u id="2" upgrade="1" x="45" y="-65"/></wave>)", 1.0f},
        {R"(<wave timeout="2" spawn="-1"><u id="2" upgrade="1" x="90" y="-65"/></wave>)", 4.0f},
    };
    for (const auto& c : cases) {
        TestBattle b(c.waves);
        EXPECT_NEAR(SpawnTime(b, 1), c.expected, 0.05f) << c.waves;
    }
    // The common timeout of the waves element adds its whole seconds.
    TestBattle b(R"(<wave timeout="1" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)");
    b.map.Level().waves[0]->timeout = 1;
    EXPECT_NEAR(SpawnTime(b, 1), 1.0f, 0.05f);
}

TEST(WaveTimingTest, LinkedWavesStartTogetherAndAreSkipped) {
    TestBattle b(R"(<wave timeout="1" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>
                    <wave timeout="2" spawn="1" linked="0"><u id="1" upgrade="1" x="0" y="-65"/></wave>
                    <wave timeout="3" spawn="1" linked="0"><u id="1" upgrade="1" x="0" y="-65"/></wave>
                    <wave timeout="1" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>)");
    b.map.FrameStep(1.0f / 60.0f);
    EXPECT_EQ(b.map.Waves().active.size(), 3u);
    EXPECT_NEAR(SpawnTime(b, 3), 3.0f, 0.05f);
    // Kill everything: the manager then goes on with wave 3 alone.
    for (const auto& e : b.map.Enemies())
        e->health = 0;
    b.Run(0.1f);
    ASSERT_EQ(b.map.Waves().active.size(), 1u);
    EXPECT_EQ(b.map.Waves().active[0], b.map.Level().waves[3].get());
    EXPECT_EQ(b.map.Waves().current, 3);
}

TEST(WaveTimingTest, WipeAwardOnlyWhenEveryUnitWasKilled) {
    for (bool escape : {false, true}) {
        TestBattle b(R"(<wave timeout="0" spawn="1" wipeAward="40"><u id="2" upgrade="1" x="0" y="-65"/>
                        <u id="2" upgrade="1" x="0" y="-65"/></wave>)");
        b.Run(0.1f);
        ASSERT_EQ(b.map.Enemies().size(), 2u);
        const int before = b.map.Coins();
        b.map.Enemies()[0]->health = 0;
        if (escape) {
            b.map.ReachGoal(*b.map.Enemies()[1]);
        } else {
            b.map.Enemies()[1]->health = 0;
        }
        b.Run(0.1f);
        const int rewards = escape ? 5 : 10;
        EXPECT_EQ(b.map.Coins() - before, rewards + (escape ? 0 : 40)) << escape;
        EXPECT_TRUE(b.map.Won());
    }
}

TEST(WaveTimingTest, ForcingTheNextWavePaysTwoCoinsPerSecondLeft) {
    TestBattle b(R"(<wave timeout="0" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>
                    <wave timeout="10" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>)");
    b.Run(0.1f);
    b.map.Enemies()[0]->health = 0;
    b.Run(2.4f);  // wave 1 started 2.4 s ago minus a frame or two
    ASSERT_TRUE(b.map.Hint().Shown());
    b.map.EditWaves().timer = 2.4f;
    const int before = b.map.Coins();
    const auto& frame = b.map.Hint().frames[0];
    b.map.Click(frame.x + 1, frame.y + 1);
    EXPECT_EQ(b.map.Coins() - before, 15);  // 7.6 s left
    EXPECT_FALSE(b.map.Hint().Shown());
    b.map.FrameStep(1.0f / 60.0f);
    EXPECT_EQ(b.map.Enemies().size(), 1u);  // the forced wave's first unit appears at once
    EXPECT_EQ(b.events.Count(b.events.tutorial, "wave_forced"), 1);
}

// The call of the next wave belongs to a running battle: once the level is lost (or won) its hint goes, so
// that it neither shows beside the result nor calls a wave.
TEST(WaveTimingTest, TheNextWavesHintGoesWhenTheLevelEnds) {
    for (bool lose : {true, false}) {
        TestBattle b(R"(<wave timeout="0" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>
                        <wave timeout="10" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>)");
        b.Run(0.1f);
        b.map.Enemies()[0]->health = 0;
        b.Run(2.4f);
        ASSERT_TRUE(b.map.Hint().Shown()) << lose;
        const IncomingHint::Frame frame = b.map.Hint().frames[0];
        if (lose)
            b.map.Lose();
        else
            b.map.Win();
        b.map.FrameStep(1.0f / 60.0f);
        EXPECT_FALSE(b.map.Hint().Shown()) << lose;
        b.map.Click(frame.x + 1, frame.y + 1);
        EXPECT_EQ(b.events.Count(b.events.tutorial, "wave_forced"), 0) << lose;
    }
}

TEST(WaveTimingTest, HintPlacementStaysInsideTheField) {
    const struct {
        float x, y, left, top;
    } cases[] = {{-20, 50, 0, 100}, {2000, 300, 960, 300}, {500, 700, 500, 604}, {10, 650, 10, 604}};
    for (const auto& c : cases) {
        IncomingHint h;
        h.Add(c.x, c.y);
        EXPECT_FLOAT_EQ(h.frames[0].x, c.left);
        EXPECT_FLOAT_EQ(h.frames[0].y, c.top);
    }
}

TEST(EnemyTest, WalksItsLaneToTheGoalAndTakesLives) {
    TestBattle b(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-130"/></wave>)");
    b.Run(5.0f);
    ASSERT_EQ(b.map.Enemies().size(), 1u);
    const VardEnemy& e = *b.map.Enemies()[0];
    // 100 px/s along a straight link of 20 samples; t crosses 19 spacings while the place crosses 20.
    EXPECT_NEAR(e.x, 500.0f * 20.0f / 19.0f, 5.0f);
    EXPECT_NEAR(e.y, 300.0f + 20.0f, 0.1f);  // lane 20: the walker's right is +y
    EXPECT_FALSE(e.facingLeft);
    b.Run(5.5f);
    EXPECT_EQ(b.map.Score().escaped, 1);
    EXPECT_FLOAT_EQ(b.map.Lives(), 24.0f);
    EXPECT_EQ(b.map.Level().waves[0]->units[0]->state, WaveUnit::kEscaped);
    EXPECT_TRUE(b.map.Won());  // the only wave is over
}

TEST(EnemyTest, WalksEveryLinkOfItsRouteToTheGoalWithoutStopsOrJumps) {
    // Every frame moves the walker about speed x frame time, also where one link ends and the next begins,
    // on the middle lane and on the lanes beside it, and its last place is the end of its lane at the goal.
    // Smooth: spawn 1 -> 2 is a straight diagonal whose sampling once put a sample on its end, 2 -> 3 a bend
    // that leaves and meets its neighbours without a corner, 3 -> goal 4 a straight road.
    // Corners: straight roads that turn right by 127 degrees at 2 and back left at 3, so that each side lane
    // is once the outer lane of a corner (its two links' lanes leave a gap there) and once the inner one
    // (they cross before the corner).
    const struct {
        const char* name;
        const char* points;
        const char* links;
    } roads[] = {
        {"smooth", R"(<p x="130" y="260" id="2"/><p x="500" y="300" id="3"/>)",
         R"(<l sid="1" eid="2" anchor_x="70" anchor_y="180"/><l sid="2" eid="3" anchor_x="160" anchor_y="300"/>
            <l sid="3" eid="4" anchor_x="700" anchor_y="300"/>)"},
        {"corners", R"(<p x="400" y="100" id="2"/><p x="250" y="300" id="3"/>)",
         R"(<l sid="1" eid="2" anchor_x="205" anchor_y="100"/><l sid="2" eid="3" anchor_x="325" anchor_y="200"/>
            <l sid="3" eid="4" anchor_x="575" anchor_y="300"/>)"},
    };
    const struct {
        const char* y;
        float lane;
    } lanes[] = {{"-65", 0.0f}, {"0", -20.0f}, {"-130", 20.0f}};
    const std::string level = R"(<map><budget>0</budget><li>./vard/data/levels/test</li>
        <points><p x="10" y="100" id="1"><v name="spawn" value="1"/></p>POINTS
                <p x="900" y="300" id="4"><v name="goal" value="1"/></p></points>
        <links>LINKS</links><spots></spots>
        <waves><wave timeout="0" spawn="1"><u id="1" upgrade="1" x="0" y="LANE"/></wave></waves></map>)";
    const float dt = 1.0f / 60.0f;
    for (const auto& road : roads) {
        for (const auto& c : lanes) {
            std::string xml = level;
            for (const auto& [key, value] :
                 {std::pair{"POINTS", road.points}, {"LINKS", road.links}, {"LANE", c.y}})
                xml.replace(xml.find(key), std::string(key).size(), value);
            TestBattle b("");
            b.map.EditRules().readFile = [xml](const WString& path, std::string& out) {
                out = xml;
                return path.find(u".xml") != WString::npos;
            };
            b.map.StartLevel();
            std::vector<std::pair<float, float>> places;
            for (int frame = 0; frame < 60 * 30; ++frame) {
                b.map.FrameStep(dt);
                if (b.map.Enemies().empty()) {
                    if (!places.empty())
                        break;
                    continue;
                }
                places.emplace_back(b.map.Enemies()[0]->x, b.map.Enemies()[0]->y);
            }
            ASSERT_EQ(b.map.Score().escaped, 1) << road.name << " lane " << c.lane;
            const float speed = b.map.FindDef(1)->speed;
            // The first place is the spawn point itself; the walk starts on the lane from the next frame on.
            float longest = 0.0f;
            size_t at = 0;
            for (size_t i = 2; i < places.size(); ++i) {
                const float d = std::hypot(places[i].first - places[i - 1].first,
                                           places[i].second - places[i - 1].second);
                if (d > longest)
                    longest = d, at = i;
            }
            EXPECT_LE(longest, 1.5f * speed * dt) << road.name << " lane " << c.lane << " frame " << at
                                                  << " at " << places[at].first << "," << places[at].second;
            EXPECT_NEAR(places.back().first, 900.0f, 1.5f * speed * dt) << road.name << " lane " << c.lane;
            EXPECT_NEAR(places.back().second, 300.0f + c.lane, 0.5f) << road.name << " lane " << c.lane;
        }
    }
}

TEST(EnemyTest, LosingAndEscapesAtZeroLives) {
    TestBattle b(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/>
                    <u id="1" upgrade="1" x="0" y="-65"/></wave>)");
    b.map.SetLives(1);
    b.Run(0.1f);
    b.map.ReachGoal(*b.map.Enemies()[0]);
    EXPECT_TRUE(b.map.Lost());
    EXPECT_FLOAT_EQ(b.map.Lives(), 0.0f);
    b.map.ReachGoal(*b.map.Enemies()[1]);
    EXPECT_EQ(b.map.Score().escaped, 2);
    EXPECT_EQ(b.map.Score().livesLost, 2);
    EXPECT_FLOAT_EQ(b.map.Lives(), 0.0f);
    EXPECT_EQ(b.events.ended, (std::vector<bool>{false}));
}

TEST(EnemyTest, DamageHealingAndInvisibility) {
    TestBattle b(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)");
    b.Run(0.1f);
    VardEnemy& e = *b.map.Enemies()[0];
    e.MakeInvisible();
    e.ApplyDamage(b.map, -5);
    EXPECT_TRUE(e.Invisible());  // healing does not reveal
    EXPECT_FLOAT_EQ(e.health, 1005.0f);
    e.ApplyDamage(b.map, 10);
    EXPECT_FALSE(e.Invisible());
    EXPECT_FLOAT_EQ(e.hitTimer, 2.5f);
    EXPECT_EQ(b.events.Count(b.events.sounds, "enemy2hit"), 2);
    e.state = VardEnemy::kDying;
    e.ApplyDamage(b.map, 10);
    EXPECT_FLOAT_EQ(e.health, 995.0f);
}

TEST(EnemyTest, DifficultyScalesHealth) {
    const struct {
        int mode;
        float health;
    } cases[] = {{0, 900}, {1, 1000}, {2, 1100}, {3, 1000}};
    for (const auto& c : cases) {
        TestBattle b(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)");
        b.map.SetMode(c.mode);
        b.map.StartLevel();
        b.Run(0.1f);
        ASSERT_EQ(b.map.Enemies().size(), 1u);
        EXPECT_FLOAT_EQ(b.map.Enemies()[0]->health, c.health) << c.mode;
        EXPECT_FLOAT_EQ(b.map.StartLives(), c.mode == 3 ? 1.0f : 25.0f);
    }
}

TEST(EnemyTest, BadWaveDataIsSkippedWithoutEndingTheRun) {
    // Spawn at a missing point, and a unit naming no enemy: the waves still end.
    TestBattle b(R"(<wave timeout="0" spawn="77"><u id="2" upgrade="1" x="0" y="-65"/></wave>
                    <wave timeout="0" spawn="1"><u id="555" upgrade="1" x="0" y="-65"/></wave>)");
    b.RunToEnd(5.0f);
    EXPECT_TRUE(b.map.Won());
    EXPECT_TRUE(b.map.Enemies().empty());
}

TEST(ScoreTest, CombosPayAfterTheWindowCloses) {
    const struct {
        int kills;
        float gap;
        int bonus;
    } cases[] = {{5, 0.5f, 7}, {1, 0.5f, 0}, {2, 0.9f, 3}, {3, 1.2f, 0}};
    for (const auto& c : cases) {
        VardScore s;
        s.Clear(nullptr);
        for (int i = 0; i < c.kills; ++i) {
            s.BookKill(10, 0, 0);
            for (float t = 0; t < c.gap; t += 0.1f)
                s.Update(0.1f);
        }
        for (int i = 0; i < 12; ++i)
            s.Update(0.1f);
        EXPECT_EQ(s.comboTotal, c.bonus) << c.kills << " " << c.gap;
        EXPECT_EQ(s.killScore, 10 * c.kills);
        EXPECT_EQ(s.coins, 10 * c.kills + c.bonus);
    }
}

TEST(ScoreTest, ShownCoinsWalkTowardThePurse) {
    VardScore s;
    s.Clear(nullptr);
    s.coins = 10;
    const int expected[] = {4, 8, 9, 10, 10};
    for (int v : expected) {
        s.Update(0.01f);
        EXPECT_EQ(s.shownCoins, v);
    }
}

TEST(ScoreTest, ThePurseSaturatesInsteadOfOverflowing) {
    // An absurd budget, its bonus, kills, combos, income, a refund and payments: the purse and its
    // counters stop at the ends of the 32-bit range.
    const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const struct {
        int budget;
        float bonus;
        int coins;
    } cases[] = {{kMax, 0.0f, kMax},
                 {kMax, 0.5f, kMax},
                 {2000000000, 0.1f, kMax},
                 {kMin, 0.5f, kMin},
                 {1000, 0.5f, 1500}};
    for (const auto& c : cases) {
        TestBattle b(R"(<wave timeout="100" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/></wave>)",
                     c.budget);
        b.map.EditRules().reloadTables = [&c](VardMap& map) { map.SetTableBonuses(0, 0.0f, c.bonus); };
        b.map.StartLevel();
        EXPECT_EQ(b.map.Coins(), c.coins) << c.budget << " + " << c.bonus;
        EXPECT_EQ(b.map.Score().startBudget, c.coins) << c.budget << " + " << c.bonus;
        b.map.EditScore().coins = kMax - 3;
        for (int i = 0; i < 3; ++i)
            b.map.EditScore().BookKill(kMax, 0, 0);  // a chain of three: its combo is paid a second later
        b.map.AddCoins(kMax);
        for (int i = 0; i < 90; ++i)
            b.map.EditScore().Update(1.0f / 60.0f);
        EXPECT_EQ(b.map.Coins(), kMax);
        EXPECT_EQ(b.map.Score().killScore, kMax);
        EXPECT_EQ(b.map.Score().comboTotal, 4);
        EXPECT_EQ(b.map.Score().shownCoins, 90 * 4);
        b.map.PayCoins(kMin);
        EXPECT_EQ(b.map.Coins(), kMax);
        EXPECT_EQ(b.map.Score().spent, kMin);
        b.map.PayCoins(kMax);
        b.map.PayCoins(kMax);
        EXPECT_EQ(b.map.Coins(), -kMax);
        b.map.AddCoins(kMin);
        EXPECT_EQ(b.map.Coins(), kMin);
        for (int i = 0; i < 10; ++i)
            b.map.EditScore().Update(1.0f / 60.0f);  // the shown coins walk down from far above
        EXPECT_EQ(b.map.Score().shownCoins, 80 * 4);
    }
    // A kill reward beyond the range.
    TestBattle b(R"(<wave timeout="0" spawn="1"><u id="7" upgrade="1" x="0" y="-65"/></wave>)", 10);
    b.map.AddDefinition(Enemy(7, 10, 50, 3e9f));
    b.Run(0.1f);
    ASSERT_EQ(b.map.Enemies().size(), 1u);
    b.map.Enemies()[0]->health = 0.0f;
    b.Run(0.1f);
    EXPECT_EQ(b.map.Score().killScore, kMax);
    EXPECT_EQ(b.map.Coins(), kMax);
}

}  // namespace
