// What a player may open: the progression rules over a small episode table and a handful of records.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Vard/Data/Progression.h"

namespace {

// Each row gives an episode's normal level count, hardcore level count and the stars that open it:
// episode 1 opens at 10 stars and episode 2 at 20.
EpisodeSetup Table() {
    EpisodeSetup setup;
    setup.Load(
        "episode;levels;hardcore;stars;x\n"
        "0;4;2;0;0\n"
        "1;3;0;10;0\n"
        "2;3;1;20;0\n"
        "3;0;2;0;0\n");  // hardcore levels but no normal ones: never open, not in the star total
    return setup;
}

}  // namespace

// Records are {episode, level, mode, stars}. Mode 3 is hardcore with its own level count, and the
// other modes share the normal count. NextLevel is the first level in that mode with no starred
// record, the last level when all are won, and -1 when the mode has no levels. A level is playable
// only up to NextLevel.
TEST(Progression, NextAndPlayableLevelsPerMode) {
    const EpisodeSetup setup = Table();
    struct Case {
        const char* name;
        std::vector<LevelStars> records;
        int episode, mode;
        int next;
        std::vector<bool> playable;  // per level index
    };
    // In the gap case, level 2 of mode 1 has stars, but level 1 has none, so only levels 0 and 1
    // are playable.
    const Case cases[] = {
        {"nothing played: only the first level", {}, 0, 1, 0, {true, false, false, false}},
        {"first level won", {{0, 0, 1, 2}}, 0, 1, 1, {true, true, false, false}},
        {"other difficulties do not count",
         {{0, 0, 0, 3}, {0, 1, 2, 3}},
         0,
         1,
         0,
         {true, false, false, false}},
        {"a gap: the first level without stars",
         {{0, 0, 1, 1}, {0, 2, 1, 3}},
         0,
         1,
         1,
         {true, true, false, false}},
        {"a record with 0 stars is no win", {{0, 0, 1, 0}}, 0, 1, 0, {true, false, false, false}},
        {"all won: the last level",
         {{0, 0, 2, 1}, {0, 1, 2, 1}, {0, 2, 2, 1}, {0, 3, 2, 1}},
         0,
         2,
         3,
         {true, true, true, true}},
        {"hardcore counts its own levels", {{0, 0, 3, 1}}, 0, 3, 1, {true, true, false, false}},
        {"an episode without a row", {}, 9, 1, -1, {false, false}},
        {"a mode without levels", {}, 1, 3, -1, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Progression p(setup, c.records);
        EXPECT_EQ(p.NextLevel(c.episode, c.mode), c.next);
        for (size_t level = 0; level < c.playable.size(); ++level)
            EXPECT_EQ(p.LevelPlayable(c.episode, static_cast<int>(level), c.mode), c.playable[level])
                << level;
        EXPECT_FALSE(p.LevelPlayable(c.episode, -1, c.mode));
        // Index 4 is past episode 0's four normal levels and every other count in the table.
        EXPECT_FALSE(p.LevelPlayable(c.episode, 4, c.mode));  // beyond every count of the table
    }
}

// Episodes open on the stars from every episode and mode together. Three 3-star records give 9,
// one short of episode 1's 10. Hardcore looks only at the episode's own stars.
TEST(Progression, EpisodesAndHardcoreOpenByStars) {
    const EpisodeSetup setup = Table();
    struct Case {
        const char* name;
        std::vector<LevelStars> records;
        std::vector<bool> open;  // episodes 0..4
        bool hardcore0;
    };
    const Case cases[] = {
        {"a new player", {}, {true, false, false, false, false}, false},
        {"9 stars", {{0, 0, 0, 3}, {0, 0, 1, 3}, {0, 0, 2, 3}}, {true, false, false, false, false}, false},
        {"10 stars open episode 1",
         {{0, 0, 0, 3}, {0, 0, 1, 3}, {0, 0, 2, 3}, {0, 1, 1, 1}},
         {true, true, false, false, false},
         false},
        // Hardcore: the episode's stars over every mode reach 3 per normal level (12 here).
        {"11 stars of episode 0 are not enough for its hardcore",
         {{0, 0, 0, 3}, {0, 1, 0, 3}, {0, 2, 0, 3}, {0, 3, 0, 2}},
         {true, true, false, false, false},
         false},
        {"12 stars over three difficulties",
         {{0, 0, 0, 3}, {0, 1, 0, 3}, {0, 2, 1, 3}, {0, 3, 2, 3}},
         {true, true, false, false, false},
         true},
        {"hardcore stars count too",
         {{0, 0, 0, 3}, {0, 1, 0, 3}, {0, 2, 1, 3}, {0, 0, 3, 3}},
         {true, true, false, false, false},
         true},
        {"stars of other episodes do not open hardcore",
         {{0, 0, 0, 3}, {1, 0, 0, 3}, {1, 1, 0, 3}, {1, 2, 0, 3}, {2, 0, 0, 3}, {2, 1, 1, 3}, {2, 2, 1, 3}},
         {true, true, true, false, false},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Progression p(setup, c.records);
        for (size_t e = 0; e < c.open.size(); ++e)
            EXPECT_EQ(p.EpisodeOpen(static_cast<int>(e)), c.open[e]) << e;
        EXPECT_EQ(p.HardcoreOpen(0), c.hardcore0);
        EXPECT_FALSE(p.HardcoreOpen(1));  // no hardcore levels
        // Every record here names a real level, mode and star count, so none is set aside.
        EXPECT_TRUE(p.Ignored().empty());
    }
}

TEST(Progression, StarTotalsCountNinePerLevelOfEveryEpisodeWithNormalLevels) {
    const EpisodeSetup setup = Table();
    const Progression p(setup, {{0, 0, 0, 3}, {0, 0, 1, 2}, {0, 1, 3, 1}, {2, 2, 2, 3}});
    // 3 + 2 + 1 + 3: stars add up over every mode, hardcore included. Episode 0 takes the first
    // three records and so has 6.
    EXPECT_EQ(p.TotalStars(), 9);
    EXPECT_EQ(p.EpisodeStars(0), 6);
    EXPECT_EQ(p.EpisodeStars(2), 3);
    EXPECT_EQ(p.EpisodeStars(1), 0);
    EXPECT_EQ(p.Stars(0, 0, 1), 2);
    // Level 0 has no record for mode 2, so it has 0 stars there.
    EXPECT_EQ(p.Stars(0, 0, 2), 0);
    // (4 + 2) + (3 + 0) + (3 + 1) levels, 9 stars each; episode 3 has no normal levels.
    EXPECT_EQ(p.StarsPossible(), 9 * 13);
}

TEST(Progression, NewLevelsAreThoseNotSeenYet) {
    const struct {
        int level, seen;
        bool isNew;
    } cases[] = {{0, 0, true}, {0, 1, false}, {3, 3, true}, {2, 3, false}, {5, 6, false}, {0, -4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Progression::IsNew(c.level, c.seen), c.isNew) << c.level << " seen " << c.seen;
}

TEST(Progression, DamagedRecordsAreLeftOutAndNamed) {
    const EpisodeSetup setup = Table();
    const Progression p(setup, {
                                   {0, 0, 1, 3},   // counted
                                   {7, 0, 1, 3},   // no such episode
                                   {0, 9, 1, 3},   // no such level
                                   {0, 2, 3, 3},   // episode 0 has two hardcore levels only
                                   {0, 1, 5, 3},   // no such mode
                                   {0, 1, -1, 3},  // no such mode
                                   {0, 1, 1, -2},  // negative stars
                                   {0, 0, 1, 1},   // a second copy of the first record
                                   {0, 3, 0, 40},  // too many stars: 3
                                   {5, 0, 0, 0},   // nothing to count: not worth a word
                               });
    // Only the first record and the clamped one count, 3 + 3. The duplicate keeps the first copy's
    // 3 stars instead of its own 1.
    EXPECT_EQ(p.TotalStars(), 6);
    EXPECT_EQ(p.Stars(0, 0, 1), 3);
    EXPECT_EQ(p.Stars(0, 3, 0), 3);
    // Level 0 has a starred record in mode 1, so level 1 comes next.
    EXPECT_EQ(p.NextLevel(0, 1), 1);
    // Messages follow the order of the records, one per named record. The clamped record is
    // counted and also listed, which makes it the eighth message.
    ASSERT_EQ(p.Ignored().size(), 8u);
    EXPECT_NE(p.Ignored()[0].find("episode=7"), std::string::npos) << p.Ignored()[0];
    EXPECT_NE(p.Ignored()[5].find("negative"), std::string::npos) << p.Ignored()[5];
    EXPECT_NE(p.Ignored()[7].find("counted as 3"), std::string::npos) << p.Ignored()[7];
}

TEST(Progression, ReadsTheLevelRecordsOfAProfile) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<Profile name=\"a\"><gems amount=\"3\"/><levels>"
                        "<level n=\"2\" episode=\"1\" mode=\"3\" stars=\"2\" high=\"9\"/>"
                        "<level n=\"0\" episode=\"0\" mode=\"1\"/>"
                        "<other/><level n=\"x\" episode=\"0\" mode=\"0\" stars=\"1\"/>"
                        "</levels></Profile>"),
              tinyxml2::XML_SUCCESS);
    // Reads each level child of levels and skips other elements. The attribute n gives the level,
    // and an n that is not a number reads as 0.
    const std::vector<LevelStars> records = ReadLevelStars(*doc.RootElement());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].episode, 1);
    EXPECT_EQ(records[0].level, 2);
    EXPECT_EQ(records[0].mode, 3);
    EXPECT_EQ(records[0].stars, 2);
    EXPECT_EQ(records[1].stars, 0);  // missing attributes read as 0
    EXPECT_EQ(records[2].level, 0);
    tinyxml2::XMLDocument empty;
    ASSERT_EQ(empty.Parse("<Profile/>"), tinyxml2::XML_SUCCESS);
    // A profile with no levels element gives no records.
    EXPECT_TRUE(ReadLevelStars(*empty.RootElement()).empty());
}

TEST(Progression, AnEpisodeTableOfAbsurdSizesIsReadAsAtMostNinetyNineLevels) {
    EpisodeSetup setup;
    // Episode 0 claims two billion levels in each mode, and episode 1 claims -7 normal levels.
    setup.Load("0;2000000000;2000000000;0;0\n1;-7;3;0;0\n");
    std::vector<LevelStars> records;
    for (int level = 0; level < 150; ++level)
        records.push_back({0, level, 1, 1});
    const Progression p(setup, records);
    // Counts over the limit are cut to kMaxLevels in both modes, while the negative count is kept
    // as it was given.
    EXPECT_EQ(p.LevelCount(0, 1), Progression::kMaxLevels);
    EXPECT_EQ(p.LevelCount(0, 3), Progression::kMaxLevels);
    EXPECT_EQ(p.LevelCount(1, 1), -7);
    EXPECT_EQ(p.TotalStars(), Progression::kMaxLevels);  // records beyond the 99th level name no level
    // All 99 levels that count are won, so NextLevel is the last one, index 98.
    EXPECT_EQ(p.NextLevel(0, 1), Progression::kMaxLevels - 1);
    EXPECT_TRUE(p.LevelPlayable(0, 98, 1));
    EXPECT_FALSE(p.LevelPlayable(0, 99, 1));
    // Episode 0 has 99 normal and 99 hardcore levels, so 9 × (99 + 99) stars are possible. Episode
    // 1 adds nothing.
    EXPECT_EQ(p.StarsPossible(), 9 * 2 * Progression::kMaxLevels);
    EXPECT_FALSE(p.HardcoreOpen(0));  // three stars per level of two billion are far away
    EXPECT_EQ(p.NextLevel(1, 1), -1);
    EXPECT_FALSE(p.EpisodeOpen(1));
    ASSERT_FALSE(p.Ignored().empty());
    // The note about the oversized table comes before any note about the records.
    EXPECT_NE(p.Ignored().front().find("more than 99 levels"), std::string::npos) << p.Ignored().front();
}
