/*
 * Tests the level loader: how file and cache paths are built, lane offsets taken from a unit's y,
 * the XML map parser that fills LevelData with points, links, spots and waves, how a picture name
 * is split off, where spot icons are placed and how the binary path cache is read. The shared text
 * kLevel feeds both parser tests, and the other tests build small documents or byte buffers of
 * their own. Each test starts with a fresh LevelData or entry vector, because a failed
 * ParsePathCache call leaves its vector empty.
 */
#include "Vard/Data/Level.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Holds one of each element the parser meets, plus odd cases: a point under a name other than p, a
// point whose upper value is a child element, a non-spot element before the first spot, a spot
// under another name, a wave with no units and a wave whose linked value is not an integer.
const char* kLevel = R"(<map>
  <budget>250</budget>
  <li>./art/vard/data/levels/level_01_01</li>
  <points>
    <p x="10" y="20" id="1"><property name="spawn" value="1"/></p>
    <q x="300" y="20" id="2"><upper>3</upper></q>
    <p x="300" y="400" id="3"><property name="goal" value="1"/><property name="upper" value="2"/></p>
  </points>
  <links>
    <link sid="1" eid="2" anchor_x="150" anchor_y="20"/>
    <link sid="2" eid="3" anchor_x="300" anchor_y="200"/>
  </links>
  <spots>
    <note/>
    <spot x="100" y="100"><p name="cost_gold" value="30.7"/><p name="type" value="1"/>
      <p name="radius_mult" value="1"/><p name="damage_mult" value="1"/><p name="income_mult" value="1"/></spot>
    <other x="200" y="100"/>
  </spots>
  <waves timeout="2.9">
    <wave timeout="5" spawn="1" wipeAward="20"><u id="3" upgrade="1" x="0" y="-65"/></wave>
    <wave timeout="1" spawn="1"/>
    <wave timeout="0" spawn="1" scale="2" linked="0"><u id="3" x="90" y="0"/></wave>
    <wave spawn="-1" linked="abc"><u id="3" x="0" y="-130"/></wave>
  </waves>
</map>)";

// Mode 3 picks the hardcore folder and modes 0 and 2 the normal one. Episode and level indexes are
// zero-based and are written one-based with two digits, so (0, 9, 11) becomes level_10_12.
TEST(LevelFileTest, PathsUseOneBasedTwoDigitNumbersAndTheModeFolder) {
    EXPECT_EQ(LevelFilePath(1, 0, 2), u"vard/levels_normal/level_01_03.xml");
    EXPECT_EQ(LevelFilePath(0, 9, 11), u"vard/levels_normal/level_10_12.xml");
    EXPECT_EQ(LevelFilePath(3, 9, 11), u"vard/levels_hardcore/level_10_12.xml");
    EXPECT_EQ(LevelCachePath(3, 0, 4), u"vard/levels_hardcore/level_01_05.cache");
    EXPECT_EQ(LevelCachePath(2, 0, 4), u"vard/levels_normal/level_01_05.cache");
}

// The cases fit lane = (-65 - y) * 20 / 65, cut toward zero: y = -65 gives 0, y = -40 gives -7.69,
// read as -7, and y = -90 gives 7.69, read as 7.
TEST(LevelFileTest, LaneOffsets) {
    const struct {
        float y;
        int lane;
    } cases[] = {{-65, 0}, {0, -20}, {-130, 20}, {-97.5f, 10}, {-40, -7}, {-90, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(LaneOffset(c.y), c.lane) << c.y;
}

TEST(LevelFileTest, ParsesEveryElement) {
    LevelData level;
    ASSERT_TRUE(ParseLevel(kLevel, level));
    EXPECT_EQ(level.budget, 250);
    // The layout name starts at "vard/data" and drops the leading "./art/", and the picture name
    // keeps the last two path segments.
    EXPECT_EQ(level.layoutName, u"vard/data/levels/level_01_01");
    EXPECT_EQ(level.pictureName, u"levels/level_01_01");

    ASSERT_EQ(level.points.size(), 3u);  // any element name is a point
    EXPECT_EQ(level.points[1].id, 2);
    // Spawn and goal come from property children, so the q point, which has neither, is no spawn.
    EXPECT_TRUE(level.points[0].IsSpawn());
    EXPECT_TRUE(level.points[2].IsGoal());
    EXPECT_EQ(level.points[2].Upper(), 2);
    EXPECT_EQ(level.points[1].Upper(), 3);  // a child named by the property also counts
    EXPECT_FALSE(level.points[1].IsSpawn());
    ASSERT_EQ(level.links.size(), 2u);
    EXPECT_EQ(level.links[1].sid, 2);
    EXPECT_FLOAT_EQ(level.links[1].anchorY, 200.0f);

    // Spots start at the first "spot"; later elements are spots whatever their names.
    ASSERT_EQ(level.spots.size(), 2u);
    // The cost 30.7 is cut to 30.
    EXPECT_EQ(level.spots[0].costGold, 30);
    EXPECT_EQ(level.spots[0].type, 1);
    // Spot 0 has type 1 and is not open. Spot 1, the "other" element, gives no type and is open,
    // and its multipliers stay 0 instead of defaulting to 1.
    EXPECT_FALSE(level.spots[0].IsOpen());
    EXPECT_TRUE(level.spots[1].IsOpen());
    EXPECT_FLOAT_EQ(level.spots[1].radiusMult, 0.0f);
}

TEST(LevelFileTest, WavesDropEmptyOnesAndReadTheirAttributes) {
    LevelData level;
    ASSERT_TRUE(ParseLevel(kLevel, level));
    // The file has four waves, but the one with timeout 1 has no units and is dropped, so the
    // indexes below move up by one.
    ASSERT_EQ(level.waves.size(), 3u);
    const auto& w0 = *level.waves[0];
    EXPECT_EQ(w0.timeout, 7);  // own 5 + floor(2.9)
    EXPECT_EQ(w0.wipeAward, 20);
    EXPECT_FLOAT_EQ(w0.scale, 1.0f);
    // An absent linked attribute reads as -1.
    EXPECT_EQ(w0.linked, -1);
    ASSERT_EQ(w0.units.size(), 1u);
    EXPECT_EQ(w0.units[0]->upgrade, 1);
    // Each unit points back at the wave that owns it, which is why waves are held through
    // pointers.
    EXPECT_EQ(w0.units[0]->wave, &w0);
    EXPECT_FLOAT_EQ(level.waves[1]->scale, 2.0f);
    EXPECT_EQ(level.waves[1]->linked, 0);
    EXPECT_EQ(level.waves[2]->linked, 0);  // present but not an integer
    EXPECT_EQ(level.waves[2]->spawn, -1);
    // The last wave has no timeout of its own, so it gets only the common 2 that the floored 2.9
    // gives.
    EXPECT_EQ(level.waves[2]->timeout, 2);
}

TEST(LevelFileTest, LinkedIsAWholeIntegerOrZero) {
    const struct {
        const char* attribute;  // null: absent
        int linked;
    } cases[] = {{nullptr, -1}, {"2", 2}, {"-1", -1}, {" 3 ", 3},         {"1x", 0},  {"0x1", 0},
                 {"abc", 0},    {"", 0},  {"1.5", 0}, {"99999999999", 0}, {"2 2", 0}, {"+", 0}};
    // Each case sits in a minimal map with one unit so that the wave is kept. Spaces around the
    // number are allowed (" 3 " gives 3). Trailing text, hex, a decimal, an empty value or a
    // number past the int range all give 0, while leaving the attribute out gives -1.
    for (const auto& c : cases) {
        const std::string linked = c.attribute ? std::string(" linked=\"") + c.attribute + "\"" : "";
        LevelData level;
        ASSERT_TRUE(
            ParseLevel("<map><waves><wave spawn='1'" + linked + "><u id='1'/></wave></waves></map>", level));
        ASSERT_EQ(level.waves.size(), 1u);
        EXPECT_EQ(level.waves[0]->linked, c.linked) << (c.attribute ? c.attribute : "(absent)");
    }
}

// A budget too large in either direction is held at the int limit, and text that is not a number
// gives 0.
TEST(LevelFileTest, BudgetsBeyondThe32BitRangeAreClamped) {
    const struct {
        const char* text;
        int budget;
    } cases[] = {{"250", 250},
                 {"2147483647", 2147483647},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1},
                 {"abc", 0}};
    for (const auto& c : cases) {
        LevelData level;
        ASSERT_TRUE(ParseLevel(std::string("<map><budget>") + c.text + "</budget></map>", level));
        EXPECT_EQ(level.budget, c.budget) << c.text;
    }
}

// The common timeout is floored and added to the wave's own timeout, and the sum is held inside
// the int range. For example, inf + 5 stops at the maximum, 1e30 - 3 does too, and 2147483647 +
// 2147483647 stays at 2147483647 instead of wrapping. NaN gives 0.
TEST(LevelFileTest, CommonWaveTimeoutsOfAnySizeAreClamped) {
    const struct {
        const char* common;
        const char* own;
        int timeout;
    } cases[] = {{"2.9", "5", 7}, {"inf", "5", 2147483647},   {"-inf", "5", -2147483647 - 1},
                 {"nan", "5", 0}, {"1e30", "-3", 2147483647}, {"2147483647", "2147483647", 2147483647}};
    for (const auto& c : cases) {
        LevelData level;
        ASSERT_TRUE(ParseLevel(std::string("<map><waves timeout=\"") + c.common + "\"><wave timeout=\"" +
                                   c.own + "\" spawn=\"0\"><u id=\"3\"/></wave></waves></map>",
                               level));
        ASSERT_EQ(level.waves.size(), 1u) << c.common;
        EXPECT_EQ(level.waves[0]->timeout, c.timeout) << c.common << " + " << c.own;
    }
}

TEST(LevelFileTest, UnparsableOrForeignDocumentsGiveAnEmptyLevel) {
    // Empty text, an unclosed document, a root that is not map and bytes that form no document all
    // fail and leave no points or waves.
    for (const char* text : {"", "<map><points>", "<other/>", "\xff\xfe"}) {
        LevelData level;
        EXPECT_FALSE(ParseLevel(text, level)) << text;
        EXPECT_TRUE(level.points.empty());
        EXPECT_TRUE(level.waves.empty());
    }
    LevelData level;
    EXPECT_TRUE(ParseLevel("<map><waves><wave spawn='77'><u id='1'/></wave></waves></map>", level));
    EXPECT_EQ(level.waves.size(), 1u);  // kept; the battle logs and skips it
}

TEST(LevelFileTest, PictureNameCuts) {
    const struct {
        const char* text;
        const char16_t* layout;
        const char16_t* picture;
    } cases[] = {
        {"./art/vard/data/levels/l1", u"vard/data/levels/l1", u"levels/l1"},
        {"/vard/data/x", u"vard/data/x", u"data/x"},
        {"a/vard/data/b/vard/data/c/d", u"vard/data/c/d", u"c/d"},
    };
    for (const auto& c : cases) {
        WString layout, picture;
        // The split needs "vard/data" somewhere in the text, and when it appears twice the last
        // one counts.
        ASSERT_TRUE(SplitLevelPicture(c.text, layout, picture)) << c.text;
        EXPECT_EQ(layout, c.layout);
        EXPECT_EQ(picture, c.picture);
    }
    WString layout, picture;
    EXPECT_FALSE(SplitLevelPicture("levels/l1", layout, picture));
}

// One icon is made for each multiplier that is not 1, at y = 225, 25 below the spot's 200. Icons
// sit 33 apart, centred on x = 100: one icon is at 100, two are at 83 and 116, three at 67, 100
// and 133.
TEST(LevelFileTest, SpotIconsForEveryMultiplierNotOneCentredUnderTheSpot) {
    const struct {
        float radius, damage, income;
        std::vector<int> xs;
    } cases[] = {
        {1, 1, 1, {}},
        {1.5f, 1, 1, {100}},
        {0, 0, 0, {67, 100, 133}},
        {1, 5, 2, {83, 116}},
    };
    for (const auto& c : cases) {
        BuildSpot spot;
        spot.x = 100;
        spot.y = 200;
        spot.radiusMult = c.radius;
        spot.damageMult = c.damage;
        spot.incomeMult = c.income;
        PlaceSpotIcons(spot, 64, 64);
        ASSERT_EQ(spot.icons.size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(spot.icons[i].x, c.xs[i]);
            EXPECT_EQ(spot.icons[i].y, 225);
        }
    }
    BuildSpot spot;
    spot.radiusMult = 1;
    spot.damageMult = 2;
    spot.incomeMult = 1;
    // Only the damage multiplier is off 1, so the one icon must be the damage icon.
    PlaceSpotIcons(spot, 64, 64);
    ASSERT_EQ(spot.icons.size(), 1u);
    EXPECT_EQ(spot.icons[0].kind, SpotIcon::kDamage);
    EXPECT_EQ(spot.icons[0].picture, u"ui/power_boost");
}

// Appends the four bytes of v in the machine's own byte order, the layout ParsePathCache reads
// here.
void Put(std::vector<uint8_t>& b, int32_t v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
}
// Writes a float's bit pattern as an int, so that the bytes match what a float field in the cache
// holds.
void PutF(std::vector<uint8_t>& b, float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    Put(b, i);
}

TEST(PathCacheFileTest, ReadsEntriesAndSkipsBadOnes) {
    std::vector<uint8_t> b;
    // The buffer holds an entry count, then per entry a link index, a count of int pairs and the
    // pairs, a lane count and, per lane, its key, a sample count and samples of one int and four
    // floats.
    Put(b, 3);
    // entry 0: link 1, one pair, one lane with two samples, one empty lane
    Put(b, 1);
    Put(b, 1);
    Put(b, 7);
    Put(b, 8);
    Put(b, 2);
    Put(b, -20);
    Put(b, 2);
    // The sample fields are extra, an unchecked float, ny, x and y. The second sample's x is 11.
    for (int s = 0; s < 2; ++s) {
        Put(b, 5);
        PutF(b, 0.0f);
        PutF(b, 1.0f);
        PutF(b, 10.0f + s);
        PutF(b, 20.0f);
    }
    // The second lane, key 0 with no samples, is dropped, which leaves one lane.
    Put(b, 0);
    Put(b, 0);
    // entry 1: link 9, beyond the level's links
    Put(b, 9);
    Put(b, 0);
    Put(b, 1);
    Put(b, 0);
    Put(b, 1);
    for (int i = 0; i < 5; ++i)
        Put(b, 0);
    // entry 2: truncated
    Put(b, 0);
    Put(b, 0);
    Put(b, 1);
    Put(b, 0);
    // The sample count of 1000000 runs past the end of the data, so this entry is discarded.
    Put(b, 1000000);

    std::vector<PathCacheEntry> entries;
    // The 2 is the level's link count, so the entry for link 9 is skipped and reading goes on.
    ASSERT_TRUE(ParsePathCache(b, 2, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].link, 1);
    EXPECT_EQ(entries[0].values.at(7), 8);
    ASSERT_EQ(entries[0].lanes.size(), 1u);
    const auto& lane = entries[0].lanes.at(-20);
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_EQ(lane[1].extra, 5);
    EXPECT_FLOAT_EQ(lane[1].ny, 1.0f);
    EXPECT_FLOAT_EQ(lane[1].x, 11.0f);
    EXPECT_FLOAT_EQ(lane[1].y, 20.0f);

    // Two bytes cannot hold the entry count, so the call fails and clears the entries left from
    // the call before.
    EXPECT_FALSE(ParsePathCache({1, 2}, 2, entries));
    EXPECT_TRUE(entries.empty());
    std::vector<uint8_t> hugeCount;
    // A count far beyond the data still succeeds, with no entries, because no entry follows it.
    Put(hugeCount, 0x7fffffff);
    EXPECT_TRUE(ParsePathCache(hugeCount, 2, entries));
    EXPECT_TRUE(entries.empty());
}

}  // namespace
