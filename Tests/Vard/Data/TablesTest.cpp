#include <gtest/gtest.h>

#include "Vard/Data/EpisodeSetup.h"
#include "Vard/Data/SpellSlot.h"
#include "Vard/Data/UnlockTable.h"

TEST(EpisodeSetup, UsesOnlyFiveFieldLinesAndTheLastLineOfAKey) {
    EpisodeSetup setup;
    setup.Load(
        "episode;levels;hardcore;stars;x\n"
        "0; 6 ;2;0;0\r\n"
        "1;6;2;12\n"      // four fields: ignored
        "1;6;2;12;0;9\n"  // six fields: ignored
        "\n"
        "2;5;x;30;0\n"
        "2;4;1;28;0\n");
    EXPECT_EQ(setup.LevelCount(0), 6);
    EXPECT_EQ(setup.HardcoreLevelCount(0), 2);
    EXPECT_EQ(setup.StarsNeeded(0), 0);
    EXPECT_EQ(setup.LevelCount(1), -1);
    EXPECT_EQ(setup.StarsNeeded(1), -1);
    EXPECT_EQ(setup.LevelCount(2), 4);
    EXPECT_EQ(setup.HardcoreLevelCount(2), 1);
    EXPECT_EQ(setup.LevelCountForMode(2, 3), 1);
    EXPECT_EQ(setup.LevelCountForMode(2, 1), 4);
    EXPECT_EQ(setup.EpisodeCount(), 1);
}

TEST(EpisodeSetup, HeaderAloneLandsOnEpisodeZero) {
    EpisodeSetup setup;
    setup.Load("episode;levels;hardcore;stars;x\n");
    EXPECT_EQ(setup.LevelCount(0), 0);
}

TEST(SpellSlotTable, SkipsMarkedLinesAndFindsByNumber) {
    SpellSlotTable spells;
    spells.Load(
        "#;def;icon;grey;spell\n"
        ";3001;a/icon;a/grey;0\r\n"
        "note;3004;b/icon;b/grey;4\n"
        ";3009;c/icon;c/grey;4\n"
        "\n");
    ASSERT_EQ(spells.Slots().size(), 3u);
    const SpellSlot* zero = spells.FindBySpellNumber(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->definitionId, 3001);
    EXPECT_EQ(zero->imagePath, "a/icon");
    EXPECT_EQ(zero->secondImagePath, "a/grey");
    EXPECT_EQ(spells.FindBySpellNumber(4)->definitionId, 3004);  // the first with that number
    EXPECT_EQ(spells.FindBySpellNumber(2), nullptr);
}

TEST(UnlockTable, CumulativeAndNewLists) {
    UnlockTable unlocks;
    unlocks.Load(
        "0;0;10000, 1\r\n"
        "0;1;20000,,2\n"
        "0;1;30000\n"  // a repeated key: its lists replace the earlier ones
        "0;2;\r\n"
        "1;0;-1\n");
    EXPECT_EQ(unlocks.New(0, 0), (std::vector<int>{10000, 1}));
    EXPECT_EQ(unlocks.New(0, 1), (std::vector<int>{30000}));
    EXPECT_EQ(unlocks.Cumulative(0, 1), (std::vector<int>{10000, 1, 20000, 2, 30000}));
    EXPECT_TRUE(unlocks.New(0, 2).empty());
    EXPECT_EQ(unlocks.Cumulative(0, 2).size(), 5u);

    struct Case {
        int id, episode, level, mode;
        bool unlocked;
    };
    const Case cases[] = {
        {10000, 0, 0, 1, true}, {20000, 0, 0, 1, false},
        {20000, 0, 1, 1, true}, {10000, 5, 5, 1, false},  // a level without a line opens nothing ...
        {10000, 5, 5, 3, true},                           // ... except in hardcore
        {12345, 1, 0, 0, true},                           // -1 opens everything
    };
    for (const auto& c : cases)
        EXPECT_EQ(unlocks.IsUnlocked(c.id, c.episode, c.level, c.mode), c.unlocked)
            << c.id << " at " << c.episode << "/" << c.level << " mode " << c.mode;

    EXPECT_EQ(unlocks.NewUnlocks(0, 0, 3), (std::vector<int>{36, 37, 38}));
    EXPECT_TRUE(unlocks.NewUnlocks(0, 1, 3).empty());
    EXPECT_EQ(unlocks.NewUnlocks(0, 0, 1), (std::vector<int>{10000, 1}));
    EXPECT_TRUE(unlocks.IsUnlockedInProgress(2, 0, 1));
    EXPECT_FALSE(unlocks.IsUnlockedInProgress(2, 0, 0));
}

// The same file with Windows line endings means the same: a carriage return after a trailing comma is no
// id (id 0 is an enemy that would be announced as new), and an empty line is no line for episode 0,
// level 0 (it would clear that level's announcement and open every id read so far there). A line without
// a level index names no level and changes nothing.
TEST(UnlockTable, LineEndingsAndIncompleteLinesChangeNothing) {
    const std::string lf =
        "0;0;10000,\n"
        "0;1;20000,1\n"
        "\n"
        "0;2;3,\n"
        "0\n"
        "0;3;4\n";
    std::string crlf;
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& text : {lf, crlf}) {
        SCOPED_TRACE(text.size() == lf.size() ? "LF" : "CRLF");
        UnlockTable unlocks;
        unlocks.Load(text);
        EXPECT_EQ(unlocks.New(0, 0), (std::vector<int>{10000}));
        EXPECT_EQ(unlocks.Cumulative(0, 0), (std::vector<int>{10000}));
        EXPECT_EQ(unlocks.NewUnlocks(0, 2, 1), (std::vector<int>{3}));
        EXPECT_EQ(unlocks.Cumulative(0, 3), (std::vector<int>{10000, 20000, 1, 3, 4}));
        EXPECT_FALSE(unlocks.IsUnlocked(0, 0, 3, 1));
    }
}

TEST(EpisodeSetup, ProgressionOpensEpisodesAndHardcoreByStars) {
    EpisodeSetup setup;
    setup.Load(
        "episode;levels;hardcore;stars;x\n"
        "0;6;2;0;0\n"
        "1;6;0;12;0\n"
        "2;6;2;30;0\n"
        "3;0;0;30;0\n");  // no levels: never open
    const struct {
        int before, after;
        std::vector<int> opened;
    } cases[] = {{0, 3, {}}, {11, 12, {1}}, {12, 14, {}}, {11, 30, {1, 2}}, {29, 31, {2}}, {30, 30, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(setup.EpisodesOpenedBy(c.before, c.after), c.opened) << c.before << " -> " << c.after;
    EXPECT_TRUE(setup.EpisodeOpen(0, 0));
    EXPECT_FALSE(setup.EpisodeOpen(3, 100));
    EXPECT_FALSE(setup.EpisodeOpen(7, 100));  // no row
    EXPECT_FALSE(setup.HardcoreOpen(0, 17));
    EXPECT_TRUE(setup.HardcoreOpen(0, 18));
    EXPECT_FALSE(setup.HardcoreOpen(1, 18));  // an episode without hardcore levels
    EXPECT_FALSE(setup.HardcoreOpen(5, 18));
}
