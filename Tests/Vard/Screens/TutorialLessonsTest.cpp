// The shipped tutorial against the real flow and battle: level 1-1 and level 1-4 played headless, the
// player doing what each hint asks; every lesson starts, blocks what it must and ends as the script says.
#include <functional>
#include <string>

#include "ScreensSupport.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Screens/Tutorial/TutorialButton.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"
#include "Vard/Screens/Windows/HUDUnlockMessage.h"
#include "Vard/Shell/LocalStrings.h"

namespace {

class LessonsTest : public ScreensTest {
protected:
    void Start(int episode, int level) {
        if (!mWindow)
            MakeWindow();
        Flow().episodeIndex = episode;
        Flow().levelIndex = level;
        Flow().LoadLevel();
        Step();
    }
    VardMap& Map() { return Flow().Battle(); }
    VardTutorial& Tutorial() { return Flow().Tutorial(); }
    int State(int id) { return Flow().Profile().TutorialStepState(id); }
    // The text the hints show now ("" when none is up).
    WString HintText() {
        const auto& texts = Tutorial().TextHints();
        return texts.empty() ? WString() : texts[0]->GetText();
    }
    static WString Text(const char* key) { return LocalStrings::Instance().GetString(key); }

    // Runs the battle at the flow's speed, as the screen does, until `done` or `seconds` of frames.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30) {
            if (done())
                return true;
            Map().SetGameSpeed(static_cast<int>(Flow().speed));
            Map().FrameStep(1.0f / 30);
        }
        return done();
    }
    // A click on the battlefield (the view is not moved in these levels).
    void ClickMap(float x, float y) { Map().Click(x, y); }
    void ClickEntry(int key) {
        ASSERT_TRUE(Map().Menu().has_value());
        const VardTowerMenu::Entry* entry = Map().Menu()->Find(key);
        ASSERT_NE(entry, nullptr) << key;
        ClickMap(entry->x, entry->y);
    }
};

}  // namespace

TEST_F(LessonsTest, LevelOneOneTeachesBuildingPlayingUpgradingSpellsEarlyWavesAndTheShop) {
    Start(0, 0);
    // The level opens with the unlock message and the welcome.
    EXPECT_EQ(Flow().screenState, kStateUnlockMessage);
    EXPECT_EQ(State(0), 1);
    EXPECT_EQ(HintText(), Text("tutorial_welcome"));

    // Reading it to the end: the battle holds, only the marked spot (9, at 896, 563) opens a menu.
    Flow().HandleCommand(u"ok", 0, 0);
    EXPECT_EQ(State(0), 2);
    EXPECT_EQ(State(1), 1);
    EXPECT_EQ(HintText(), Text("tutorial_build"));
    EXPECT_EQ(Flow().speed, 0.0f);
    EXPECT_EQ(Flow().Hud().uiBlock, 2);
    EXPECT_EQ(Map().TutorialSpot(), 9);
    ASSERT_EQ(Map().Level().spots.size(), 10u);
    EXPECT_EQ(Map().Level().spots[9].x, 896.0f);
    EXPECT_EQ(Map().Level().spots[9].y, 563.0f);
    ClickMap(201, 241);
    EXPECT_FALSE(Map().Menu().has_value());
    ClickMap(896, 563);
    ClickEntry(10000);
    ASSERT_EQ(Map().Towers().size(), 1u);

    // Built: press play.
    EXPECT_EQ(State(1), 2);
    EXPECT_EQ(State(2), 1);
    EXPECT_EQ(HintText(), Text("tutorial_play"));
    EXPECT_EQ(Map().TutorialSpot(), -1);
    EXPECT_EQ(Flow().Hud().uiBlock, 1);
    Flow().HandleCommand(u"play_btn", 0, 0);
    EXPECT_EQ(State(2), 2);
    EXPECT_EQ(Flow().speed, 1.0f);
    EXPECT_FALSE(Tutorial().HintsShown());
    // More towers, so that the level is held whatever the lessons ask.
    Map().AddCoins(600);
    for (int spot : {5, 7, 4})
        ASSERT_NE(Map().Build(10000, spot), nullptr);

    // The first enemies: lives.
    ASSERT_TRUE(RunUntil([&] { return State(9) == 1; }, 40));
    EXPECT_EQ(HintText(), Text("tutorial_lives"));

    // The first wave is gone: 90 coins, the battle holds, click the tower on the marked spot.
    const int coins = Map().Coins();
    ASSERT_TRUE(RunUntil([&] { return State(3) == 1; }, 120));
    EXPECT_EQ(State(9), 2);
    EXPECT_EQ(HintText(), Text("tutorial_tower"));
    EXPECT_GE(Map().Coins(), coins + 90);
    EXPECT_EQ(Flow().speed, 0.0f);
    // The speed buttons follow the lesson's command at once, not at the HUD's next update.
    EXPECT_TRUE(Flow().Hud().OwnButton(u"pause_btn_ac")->visible);
    EXPECT_FALSE(Flow().Hud().OwnButton(u"play_btn_ac")->visible);
    ClickMap(896, 563);
    EXPECT_EQ(State(3), 2);
    EXPECT_EQ(State(4), 1);
    EXPECT_EQ(HintText(), Text("tutorial_upgrade"));
    ClickEntry(1);  // the tower's level 1
    EXPECT_EQ(State(4), 2);
    EXPECT_EQ(Flow().speed, 1.0f);
    EXPECT_TRUE(Flow().Hud().OwnButton(u"play_btn_ac")->visible);
    EXPECT_FALSE(Flow().Hud().OwnButton(u"pause_btn_ac")->visible);
    EXPECT_EQ(Flow().Hud().uiBlock, 0);
    EXPECT_EQ(Map().TutorialSpot(), -1);

    // A crowd: the spell is ready and the battle holds until it is cast.
    ASSERT_TRUE(RunUntil([&] { return State(6) == 1; }, 200));
    EXPECT_EQ(HintText(), Text("tutorial_spell"));
    EXPECT_EQ(Flow().speed, 0.0f);
    EXPECT_EQ(Map().SpellRecharge(0), 0.0f);
    ASSERT_FALSE(Map().Enemies().empty());
    const VardEnemy& target = *Map().Enemies().front();
    ASSERT_TRUE(Map().CastSpell(0, target.x, target.y));
    EXPECT_EQ(State(6), 2);
    EXPECT_EQ(Flow().speed, 1.0f);

    // Between waves: call the next one early from its marker.
    ASSERT_TRUE(RunUntil([&] { return State(7) == 1; }, 200));
    EXPECT_EQ(HintText(), Text("tutorial_early"));
    EXPECT_EQ(Flow().speed, 0.0f);
    EXPECT_EQ(Flow().Hud().uiBlock, 3);
    ASSERT_TRUE(Map().Hint().Shown());
    ClickMap(Map().Hint().frames[0].x + 20, Map().Hint().frames[0].y + 20);
    EXPECT_EQ(State(7), 2);
    EXPECT_EQ(Flow().speed, 1.0f);

    // The last wave: gems for the shop, which ends the lesson when it is left.
    const int gems = Flow().walletGems;
    ASSERT_TRUE(RunUntil([&] { return State(8) == 1; }, 400));
    EXPECT_EQ(HintText(), Text("tutorial_shop"));
    EXPECT_EQ(Flow().walletGems, gems + 5);
    EXPECT_EQ(Flow().Profile().Gems(), gems + 5);
    EXPECT_TRUE(Map().Won());
    Flow().OpenShop(true);
    Step();
    Flow().HandleCommand(u"return_ac", 0, 0);
    EXPECT_EQ(State(8), 2);
    EXPECT_FALSE(Tutorial().HintsShown());
    for (int id : {0, 1, 2, 3, 4, 6, 7, 8, 9})
        EXPECT_EQ(State(id), 2) << id;
    EXPECT_EQ(State(5), 0);

    // Played again, level 1-1 teaches nothing more.
    Start(0, 0);
    Flow().HandleCommand(u"ok", 0, 0);
    EXPECT_FALSE(Tutorial().HintsShown());
    EXPECT_EQ(Flow().speed, 1.0f);
}

TEST_F(LessonsTest, LevelOneFourTeachesBuyingASpotAndARestartBringsBackOnlyTheUnfinishedPart) {
    Start(0, 3);
    EXPECT_EQ(Flow().screenState, kStateUnlockMessage);
    EXPECT_FALSE(Tutorial().HintsShown());
    Flow().HandleCommand(u"ok", 0, 0);
    EXPECT_EQ(State(5), 1);
    EXPECT_EQ(HintText(), Text("tutorial_buy_spot"));
    EXPECT_EQ(Map().TutorialSpot(), 6);
    ASSERT_EQ(Map().Level().spots[6].costGold, 60);
    ClickMap(793, 601);
    ASSERT_TRUE(Map().Menu().has_value());
    EXPECT_EQ(Map().Menu()->kind, VardTowerMenu::kBuySpot);
    ClickMap(Map().Menu()->entries.at(0).x, Map().Menu()->entries.at(0).y);
    EXPECT_TRUE(Map().Level().spots[6].IsOpen());
    EXPECT_EQ(State(5), 2);
    EXPECT_EQ(State(51), 1);
    EXPECT_EQ(HintText(), Text("tutorial_buy_build"));

    // Restarted before building: the spot stays bought, no unlock message comes, and only the building
    // lesson comes back, at once.
    Flow().OpenIngameMenu();
    Step();
    Flow().RestartLevel();
    Step();
    EXPECT_EQ(Flow().screenState, kStateBattle);
    EXPECT_TRUE(Map().Level().spots[6].IsOpen());
    EXPECT_EQ(State(5), 2);
    EXPECT_EQ(State(51), 1);
    EXPECT_EQ(HintText(), Text("tutorial_buy_build"));
    EXPECT_EQ(Map().TutorialSpot(), 6);

    // Chosen again from the level select: the unlock message's close says the spot is bought.
    Start(0, 3);
    EXPECT_TRUE(Map().Level().spots[6].IsOpen());
    EXPECT_EQ(State(51), 0);
    EXPECT_FALSE(Tutorial().HintsShown());
    Flow().HandleCommand(u"ok", 0, 0);
    EXPECT_EQ(State(51), 1);
    EXPECT_EQ(HintText(), Text("tutorial_buy_build"));
    EXPECT_EQ(Map().TutorialSpot(), 6);
    ClickMap(793, 601);
    ASSERT_TRUE(Map().Menu().has_value());
    EXPECT_EQ(Map().Menu()->kind, VardTowerMenu::kBuild);
    ClickEntry(10000);
    EXPECT_EQ(State(51), 2);
    EXPECT_FALSE(Tutorial().HintsShown());
    EXPECT_EQ(Map().TutorialSpot(), -1);
    EXPECT_EQ(Flow().speed, 1.0f);
}

TEST_F(LessonsTest, ASkippedTutorialStaysOffAtTheNextLevelStart) {
    Start(0, 0);
    ASSERT_TRUE(Tutorial().HintsShown());
    Flow().OpenTutorialCancelDialog();
    ASSERT_NE(mWindow->Modals().Window(), nullptr);
    Flow().SkipTutorial();
    EXPECT_FALSE(Tutorial().HintsShown());
    EXPECT_FALSE(Flow().Profile().TutorialAvailable());
    Start(0, 0);
    Flow().HandleCommand(u"ok", 0, 0);
    EXPECT_FALSE(Tutorial().HintsShown());
    EXPECT_EQ(State(1), 0);
    EXPECT_EQ(Map().TutorialSpot(), -1);
    EXPECT_EQ(Flow().speed, 1.0f);
}

namespace {

// The icons an unlock message shows, by id.
std::vector<std::string> Announced(const HUDUnlockMessage& message) {
    std::vector<std::string> ids;
    for (const VardFrameEntry* icon : message.Icons())
        ids.push_back(base::ToUtf8(icon->name).substr(std::string("icons/id").size()));
    return ids;
}

}  // namespace

TEST_F(LessonsTest, ARestartShowsNoArrivalsAndSendsNoLevelStartButTheUnfinishedLessonComesBack) {
    Start(0, 0);
    auto* message = Top<HUDUnlockMessage>();
    ASSERT_NE(message, nullptr);
    // A tower's second tier is reached by upgrading, not built: it is no arrival.
    EXPECT_EQ(Announced(*message), (std::vector<std::string>{"10000", "1", "3001"}));
    Flow().HandleCommand(u"ok", 0, 0);
    ASSERT_EQ(State(0), 2);
    ASSERT_EQ(State(1), 1);

    // Restarted from the in-game menu before the first tower: no cards, no welcome (the level did not start
    // anew), the build lesson again at once.
    Flow().OpenIngameMenu();
    Step();
    Flow().RestartLevel();
    Step();
    EXPECT_EQ(Flow().screenState, kStateBattle);
    EXPECT_EQ(Flow().Hud().Top(), nullptr);
    EXPECT_EQ(State(0), 0);
    EXPECT_EQ(State(1), 1);
    EXPECT_EQ(HintText(), Text("tutorial_build"));
    EXPECT_TRUE(Tutorial().HintsActive());
    EXPECT_EQ(Flow().speed, 0.0f);
    EXPECT_EQ(Map().TutorialSpot(), 9);
    EXPECT_NE(mWindow->Overlay(), nullptr);  // the level's name

    // Chosen again, the level shows its arrivals and the welcome.
    Start(0, 0);
    EXPECT_EQ(Flow().screenState, kStateUnlockMessage);
    EXPECT_EQ(State(0), 1);
    EXPECT_EQ(HintText(), Text("tutorial_welcome"));
}

TEST_F(LessonsTest, ArrivalsAreWhatALevelOpensWithoutTheHigherTiersOfTowers) {
    Start(0, 0);
    const struct {
        int episode, level;
        std::vector<int> shown;
    } cases[] = {
        {0, 0, {10000, 1, 3001}},  // 10001: the archer post's second tier
        {0, 2, {3}},               // 10002, 20002: third tiers
        {0, 5, {40000, 3004}},     // 40001 and the archers' two branches
        {1, 0, {5, 0}},            // a mortar's third tier and a cannon's branch
        {2, 5, {21, 39}},          // enemies only
    };
    for (const auto& c : cases)
        EXPECT_EQ(Flow().Arrivals(Flow().Tables().unlocks.New(c.episode, c.level)), c.shown)
            << c.episode + 1 << "-" << c.level + 1;
}

TEST_F(LessonsTest, AClickOnTheSkipButtonReachesNothingUnderIt) {
    // What lies under the skip button when its click comes: an armed spell, a tower, an open tower menu.
    enum Under { kArmedSpell, kTower, kOpenMenu };
    for (const Under under : {kArmedSpell, kTower, kOpenMenu}) {
        SCOPED_TRACE(under);
        TearDown();
        SetUp();
        Start(0, 0);
        Flow().HandleCommand(u"ok", 0, 0);
        Map().AddCoins(500);
        VardTower* tower = Map().Build(10000, 9);
        ASSERT_NE(tower, nullptr);
        // Built: the next lesson's hints are up; every control is let free for the test.
        ASSERT_EQ(HintText(), Text("tutorial_play"));
        ASSERT_TRUE(Tutorial().HintsActive());
        Flow().Hud().uiBlock = 0;
        const TutorialButton& skip = Tutorial().SkipButton();
        const int x = static_cast<int>(skip.PositionX()), y = static_cast<int>(skip.PositionY());
        if (under == kArmedSpell) {
            const VardFrameEntry* slot = Flow().Hud().SpellSlot(0);
            ASSERT_NE(slot, nullptr);
            mWindow->PointerDown(static_cast<int>(slot->CentreX()), static_cast<int>(slot->CentreY()));
            mWindow->PointerUp(static_cast<int>(slot->CentreX()), static_cast<int>(slot->CentreY()));
            ASSERT_NE(Flow().Hud().SelectedSpell(), nullptr);
        } else {
            // The tower and its spot moved under the skip button.
            Map().EditLevel().spots[9].x = tower->x = static_cast<float>(x);
            Map().EditLevel().spots[9].y = tower->y = static_cast<float>(y);
        }
        if (under == kOpenMenu) {
            ClickMap(static_cast<float>(x), static_cast<float>(y));
            ASSERT_TRUE(Map().Menu().has_value());
        }
        mWindow->PointerDown(x, y);
        mWindow->PointerUp(x, y);
        // The question is asked, and the click did nothing else.
        EXPECT_NE(mWindow->Modals().Window(), nullptr);
        EXPECT_FALSE(Tutorial().HintsActive());
        EXPECT_EQ(Map().SpellRecharge(0), 0.0f);
        EXPECT_EQ(Flow().Hud().SelectedSpell() != nullptr, under == kArmedSpell);
        EXPECT_EQ(Map().Menu().has_value() && !Map().Menu()->Closing(), under == kOpenMenu);
        EXPECT_EQ(Map().Towers().size(), 1u);
    }
}
