/*
 * Checks VardSim, the headless battle runner: the star rating from remaining lives, parsing of
 * timed action scripts, and whole-level runs by idle, scripted and bot players. It also covers
 * runs whose level or tables cannot be read, and the limit that ends a run. Every sim is built
 * around ReadData, and one VardSim object is run several times, its results compared field by
 * field or through Json.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Vard/Battle/VardSim.h"

namespace {

// Sheets from the game's content, levels from the test fixtures.
std::string ReadData(const base::WString& path) {
    const std::string p = base::ToUtf8(path);
    const std::string root =
        p.rfind("vard/levels_", 0) == 0 ? TW_TEST_DATA_DIR "/Battle/" : TW_SOURCE_DIR "/Content/root/";
    // A file that cannot be opened leaves the stream empty, so a missing path reads as an empty
    // string rather than an error.
    std::ifstream f(root + p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(SimTest, StarsFollowTheRemainingLives) {
    const struct {
        float lives, start;
        int stars;
    } cases[] = {{25, 25, 3},   {24, 25, 2}, {12.5f, 25, 2}, {12, 25, 1},
                 {0.5f, 25, 1}, {0, 25, 0},  {1, 1, 3},      {0, 0, 0}};
    // Full lives give three stars. From just below full down to exactly half gives two (24/25 and
    // 12.5/25), below half but above zero gives one, and zero gives none, even when the start is
    // zero too.
    for (const auto& c : cases)
        EXPECT_EQ(VardSim::Stars(c.lives, c.start), c.stars) << c.lives << "/" << c.start;
}

TEST(SimTest, ScriptsParseAndReportBadLines) {
    std::vector<SimAction> actions;
    std::string error;
    // Comment lines, trailing comments after # and blank lines are skipped. Each remaining line is
    // a time, a command and numeric arguments, and a command with no arguments still counts, which
    // gives three actions.
    ASSERT_TRUE(VardSim::ParseScript("# opening\n2 build 1 10000\n0.5 click 10 20 # note\n\n3 force\n",
                                     actions, error));
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].command, "click");  // sorted by time
    EXPECT_EQ(actions[1].args, (std::vector<float>{1, 10000}));
    for (const char* bad : {"x build 1 2", "1 fly 2", "1 build 1 two", "3"}) {
        actions.clear();
        EXPECT_FALSE(VardSim::ParseScript(bad, actions, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimTest, WholeLevelRunsAreDeterministicAndDependOnThePlayer) {
    VardSim sim(ReadData);
    // The idle player does nothing, so nothing is killed: all five units escape, 20 lives remain
    // and the level still counts as won.
    const SimResult idle = sim.Run(0, 0, 1, VardSim::kIdle, {}, 1);
    EXPECT_TRUE(idle.won);  // five small units cannot take every life
    EXPECT_EQ(idle.escaped, 5);
    EXPECT_EQ(idle.lives, 20.0f);
    EXPECT_EQ(idle.stars, 2);
    EXPECT_EQ(idle.killScore, 0);
    EXPECT_EQ(idle.waves, 3);

    std::vector<SimAction> script;
    std::string error;
    ASSERT_TRUE(VardSim::ParseScript("0 build 0 10000\n0 build 1 10000\n", script, error));
    const SimResult played = sim.Run(0, 0, 1, VardSim::kScript, script, 1);
    EXPECT_TRUE(played.won);
    EXPECT_EQ(played.escaped, 0);
    EXPECT_EQ(played.stars, 3);
    EXPECT_GT(played.killScore, 0);
    EXPECT_EQ(played.coins, 200 - 140 + played.killScore + played.comboTotal + 30);

    const SimResult again = sim.Run(0, 0, 1, VardSim::kScript, script, 1);
    EXPECT_EQ(again.Json(), played.Json());
    const SimResult fast = sim.Run(0, 0, 1, VardSim::kScript, script, 2);
    EXPECT_TRUE(fast.won);
    // At speed 2 each frame covers more game time, so the same win takes well under the frames it
    // takes at speed 1.
    EXPECT_LT(fast.frames, played.frames * 0.6);

    const SimResult bot = sim.Run(0, 0, 1, VardSim::kBot, {}, 1);
    EXPECT_TRUE(bot.won);
    EXPECT_EQ(bot.escaped, 0);
}

TEST(SimTest, MissingLevelEndsAtOnce) {
    VardSim sim(ReadData);
    const SimResult r = sim.Run(5, 5, 1, VardSim::kBot, {}, 1);
    EXPECT_TRUE(r.won);  // an empty battlefield has no waves left
    EXPECT_EQ(r.waves, 0);
    EXPECT_FALSE(r.levelRead);  // which the tool reports as a failure
    EXPECT_TRUE(r.tablesRead);
    const SimResult read = sim.Run(0, 0, 1, VardSim::kIdle, {}, 1);
    EXPECT_TRUE(read.levelRead);
    EXPECT_TRUE(read.tablesRead);
    // This reader returns the level fixtures and empty text for every other path, so the level
    // loads while the unit tables do not.
    VardSim bare([](const base::WString& path) {
        return base::ToUtf8(path).rfind("vard/levels_", 0) == 0 ? ReadData(path) : std::string();
    });
    const SimResult noTables = bare.Run(0, 0, 1, VardSim::kIdle, {}, 1);
    EXPECT_TRUE(noTables.levelRead);
    EXPECT_FALSE(noTables.tablesRead);
}

TEST(SimTest, RunsEndAtTheirLimitInFramesAsWellAsInGameTime) {
    // A script that pauses the game stops game time; the run still ends after the frames of its limit.
    const struct {
        const char* script;
        long long frames;
        double gameTime;
    } cases[] = {
        {"0 speed 0\n", 600, 0.0}, {"2 speed 0\n", 600, 2.0}, {"", 600, 10.0}, {"0 speed 2\n", 300, 10.0}};
    // Unpaused, 10 seconds of game time take 600 frames, 60 per second; at speed 2 they take 300.
    // A pause at 0 or at 2 s freezes game time there, while the run still goes on to 600 frames.
    VardSim sim(ReadData);
    for (const auto& c : cases) {
        std::vector<SimAction> script;
        std::string error;
        ASSERT_TRUE(VardSim::ParseScript(c.script, script, error));
        const SimResult r = sim.Run(0, 0, 1, VardSim::kScript, script, 1, 10.0);
        EXPECT_FALSE(r.won) << c.script;
        EXPECT_NEAR(static_cast<double>(r.frames), static_cast<double>(c.frames), 1.0) << c.script;
        EXPECT_NEAR(r.gameTime, c.gameTime, 0.05) << c.script;
    }
}

}  // namespace
