// What the battle does for the tutorial: the marked build spot, the menu events, and only events the
// tutorial's list knows.
#include <gtest/gtest.h>

#include "BattleSupport.h"
#include "Vard/Data/TutorialScript.h"

namespace {

const char* kWaves =
    R"(<wave timeout="5" spawn="1"><u id="1" upgrade="1" x="0" y="-65"/><u id="1" upgrade="1" x="20" y="0"/></wave>
<wave timeout="1" spawn="1"><u id="1" upgrade="1" x="0" y="0"/></wave>)";

// A third spot at the place that "tower_select_3" names.
void AddMarkedSpot(VardMap& map) {
    BuildSpot spot = map.Level().spots[0];
    spot.x = tutorial_events::kMarkedSpotX;
    spot.y = tutorial_events::kMarkedSpotY;
    spot.name = u"#2";
    map.EditLevel().spots.push_back(spot);
}

}  // namespace

TEST(TutorialSpotTest, WhileASpotIsMarkedOnlyItOpensABuildMenuAndTowersStayOpen) {
    TestBattle b(kWaves, 1000);
    AddMarkedSpot(b.map);
    b.events.tutorial.clear();
    b.map.SetTutorialSpot(2);
    b.map.Click(500, 250);  // the first spot: nothing
    EXPECT_FALSE(b.map.Menu().has_value());
    EXPECT_TRUE(b.events.tutorial.empty());
    b.map.Click(896, 563);  // the third spot
    ASSERT_TRUE(b.map.Menu().has_value());
    EXPECT_EQ(b.map.Menu()->kind, VardTowerMenu::kBuild);
    EXPECT_EQ(b.events.tutorial, std::vector<std::string>{"tower_select"});
    b.map.Click(b.map.Menu()->entries[0].x, b.map.Menu()->entries[0].y);
    ASSERT_EQ(b.map.Towers().size(), 1u);
    EXPECT_EQ(b.events.tutorial.back(), "tower_built");

    // The tower on the marked place opens its menu and says so.
    b.events.tutorial.clear();
    b.map.Click(900, 560);
    ASSERT_TRUE(b.map.Menu().has_value());
    EXPECT_EQ(b.map.Menu()->kind, VardTowerMenu::kTower);
    EXPECT_EQ(b.events.tutorial, (std::vector<std::string>{"tower_select", "tower_select_3"}));
    b.map.Click(0, 0);  // closes it

    // Towers elsewhere are not restricted, and only the exact place counts for "tower_select_3".
    ASSERT_NE(b.map.Build(10000, 0), nullptr);
    b.events.tutorial.clear();
    b.map.Click(500, 250);
    ASSERT_TRUE(b.map.Menu().has_value());
    EXPECT_EQ(b.events.tutorial, std::vector<std::string>{"tower_select"});
    b.map.Click(0, 0);

    // The marked spot may hold a tower: the free spots stay closed all the same.
    b.map.SetTutorialSpot(0);
    b.map.Click(500, 350);
    EXPECT_FALSE(b.map.Menu().has_value());

    // A spot number that names no spot closes every build spot; -1 opens them all.
    b.map.SetTutorialSpot(99);
    b.map.Click(500, 350);
    EXPECT_FALSE(b.map.Menu().has_value());
    b.map.SetTutorialSpot(-1);
    b.map.Click(500, 350);
    EXPECT_TRUE(b.map.Menu().has_value());
}

TEST(TutorialSpotTest, TheMarkedTowerEventNeedsTheExactPlace) {
    TestBattle b(kWaves, 1000);
    AddMarkedSpot(b.map);
    b.map.EditLevel().spots[2].x += 0.5f;
    ASSERT_NE(b.map.Build(10000, 2), nullptr);
    b.events.tutorial.clear();
    b.map.Click(896, 563);
    ASSERT_TRUE(b.map.Menu().has_value());
    EXPECT_EQ(b.events.tutorial, std::vector<std::string>{"tower_select"});
}

TEST(TutorialSpotTest, EveryEventTheBattleSendsIsOneTheTutorialKnows) {
    TestBattle b(kWaves, 1000);
    b.map.Click(500, 250);
    b.map.Click(b.map.Menu()->entries[0].x, b.map.Menu()->entries[0].y);
    b.Run(0.1f);  // the first wave starts and its hint shows
    ASSERT_TRUE(b.map.Hint().Shown());
    b.map.Click(b.map.Hint().frames.at(0).x + 1, b.map.Hint().frames.at(0).y + 1);  // an early wave
    b.RunToEnd(120.0f);
    ASSERT_TRUE(b.map.Won());
    for (const char* event : {"tower_select", "tower_built", "wave_forced", "wave_1_spawned_0",
                              "wave_1_spawned_2", "wave_vanish_1", "wave_vanish_2"})
        EXPECT_GT(b.events.Count(b.events.tutorial, event), 0) << event;
    for (const std::string& event : b.events.tutorial)
        EXPECT_NE(ClassifyTutorialEvent(base::FromUtf8(event)).kind, TutorialEventName::kUnknown) << event;
}
