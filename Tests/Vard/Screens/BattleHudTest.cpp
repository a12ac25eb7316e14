// The battle on screen without a window: the HUD's spell buttons, speed buttons, UI blocks, texts and map
// clicks, the result window's rules and the level arguments, on the game's own data.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Flow/BattleAutoPlay.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"
#include "Vard/Screens/Windows/HUDLevelResultWindow.h"
#include "Vard/Screens/Windows/HUDScreens.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// A player who skipped the tutorial: its steps would pause the battle and block the HUD.
const char kPlayer[] =
    "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"><tutorial avail=\"false\"/>"
    "</Profile></Profiles>";

WString L(const char* key) {
    return LocalStrings::Instance().GetString(key);
}

}  // namespace

class BattleHudTest : public ScreensTest {
protected:
    // A named player, the game window, and a level started as "--level" starts it, past its unlock message.
    void Start(int episode, int level) {
        WriteProfiles(kPlayer);
        MakeWindow();
        Flow().StartLevelDirect(episode, level, 1);
        PastUnlocks();
    }
    // The level start may show the level's unlocks first.
    void PastUnlocks() {
        Step();
        if (Flow().screenState == kStateUnlockMessage) {
            Flow().HandleCommand(u"ok", 0, 0);
            Step();
        }
        ASSERT_EQ(Flow().screenState, kStateBattle);
        ASSERT_TRUE(Flow().BattleShown());
    }
    VardMap& Map() { return Flow().Battle(); }
    HUD& Hud() { return Flow().Hud(); }
    // A click as the game window routes it: press, release.
    void Click(float x, float y) {
        mWindow->PointerDown(static_cast<int>(x), static_cast<int>(y));
        mWindow->PointerUp(static_cast<int>(x), static_cast<int>(y));
    }
    void StepFor(float seconds, float dt = 1.0f / 30.0f) {
        for (float t = 0; t < seconds; t += dt)
            Step(dt);
    }
    const WString& Text(const char16_t* name) {
        static const WString none;
        const WString* text = Hud().GetText(name);
        return text ? *text : none;
    }
};

TEST(SpellButtonTest, BoxClickabilityAndTheRechargeNumber) {
    // Without an icon the button is a 70 x 70 box around its centre.
    struct Case {
        const char* what;
        int id;
        bool cooling;
        bool towers;
        float x, y;
        bool contains, clickable;
    };
    const Case cases[] = {
        {"centre", 0, false, true, 100, 100, true, true},
        {"left edge, bounds included", 0, false, true, 65, 100, true, true},
        {"just outside", 0, false, true, 64.9f, 100, false, false},
        {"bottom edge", 0, false, true, 100, 135, true, true},
        {"cooling", 0, true, true, 100, 100, true, false},
        {"the tower boost without a tower", 4, false, false, 100, 100, true, false},
        {"the tower boost with a tower", 4, false, true, 100, 100, true, true},
        {"another spell without a tower", 1, false, false, 100, 100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HUDSpellButton button(nullptr, c.id, 0, u"slot0", 100, 100, u"", u"");
        button.mapHasTowers = c.towers;
        if (c.cooling)
            button.StartCooldown(5);
        EXPECT_EQ(button.Contains(c.x, c.y), c.contains);
        EXPECT_EQ(button.Clickable(c.x, c.y), c.clickable);
    }
    // The number shows the whole seconds left rounded up: 1 in the last second; the recharge ends at 0.
    HUDSpellButton button(nullptr, 0, 0, u"slot0", 100, 100, u"", u"");
    button.StartCooldown(3);
    for (auto [remaining, shown] :
         std::vector<std::pair<float, int>>{{3.0f, 4}, {2.5f, 3}, {0.99f, 1}, {0.01f, 1}}) {
        button.remaining = remaining;
        EXPECT_EQ(button.SecondsShown(), shown) << remaining;
    }
    button.remaining = 0;
    button.Update(0.01f);
    EXPECT_FALSE(button.cooling);
}

TEST_F(BattleHudTest, SpellSlotsAnswerTheirIndexAndMinusTwoWhileCooling) {
    Start(1, 5);  // every spell is open in the last level of the second episode
    const auto& buttons = Hud().SpellButtons();
    ASSERT_EQ(buttons.size(), 5u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->spellId, static_cast<int>(i));
        EXPECT_EQ(buttons[i]->index, static_cast<int>(i));
        const VardFrameEntry* slot = Hud().SpellSlot(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(buttons[i]->centreX, slot->CentreX());
    }
    HUDSpellButton& first = *buttons[0];
    const int x = static_cast<int>(first.centreX), y = static_cast<int>(first.centreY);
    EXPECT_EQ(Hud().HitIndex(x, y), 0);
    EXPECT_EQ(Hud().CommandAt(x, y), first.command);
    // The fifth boosts towers: not while the field has none.
    EXPECT_EQ(Hud().HitIndex(static_cast<int>(buttons[4]->centreX), static_cast<int>(buttons[4]->centreY)),
              -2);
    // Armed, then cast on the field: the button recharges for the spell's recharge and answers -2.
    Click(first.centreX, first.centreY);
    EXPECT_EQ(Hud().SelectedSpell(), &first);
    Click(first.centreX, first.centreY);  // a second click disarms
    EXPECT_EQ(Hud().SelectedSpell(), nullptr);
    Click(first.centreX, first.centreY);
    const size_t bullets = Map().Bullets().size();
    Click(500, 380);
    EXPECT_EQ(Hud().SelectedSpell(), nullptr);
    EXPECT_EQ(Map().Bullets().size(), bullets + 1);  // the spell object
    Step();
    EXPECT_TRUE(first.cooling);
    EXPECT_GT(first.remaining, 0.0f);
    EXPECT_EQ(Hud().HitIndex(x, y), -2);
    EXPECT_EQ(Hud().CommandAt(x, y), u"");
    Click(first.centreX, first.centreY);  // a click on a recharging spell does nothing
    EXPECT_EQ(Hud().SelectedSpell(), nullptr);
    // The recharge counts battle time: it stands while paused and ends with the battle's.
    Flow().HandleCommand(u"pause_btn", 0, 0);
    const float left = first.remaining;
    StepFor(1.0f);
    EXPECT_EQ(first.remaining, left);
    Flow().HandleCommand(u"speed_btn", 0, 0);
    StepFor(left / 2 + 0.2f);
    EXPECT_FALSE(first.cooling);
    EXPECT_EQ(Hud().HitIndex(x, y), 0);
}

TEST_F(BattleHudTest, TheFifthSpellIsCastAtOnce) {
    Start(1, 5);
    HUDSpellButton& boost = *Hud().SpellButtons()[4];
    const BuildSpot& spot = Map().Level().spots[0];
    Map().AddCoins(1000);
    ASSERT_NE(Map().Build(10000, 0), nullptr);
    (void)spot;
    Step();
    Click(boost.centreX, boost.centreY);
    EXPECT_EQ(Hud().SelectedSpell(), nullptr);
    Step();
    EXPECT_TRUE(boost.cooling);
    EXPECT_GT(Map().SpellRecharge(4), 0.0f);
}

TEST_F(BattleHudTest, UiBlocksLimitTheBattleControls) {
    Start(1, 5);
    struct Case {
        int block;
        bool play, fast, spell, waveCall;
    };
    const Case cases[] = {
        {0, true, true, true, true},
        {1, true, false, false, false},
        {2, false, false, false, false},
        {3, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("UI block " + std::to_string(c.block));
        // A restart makes the spell buttons anew.
        ASSERT_FALSE(Hud().SpellButtons().empty());
        const HUDSpellButton& first = *Hud().SpellButtons()[0];
        Hud().uiBlock = c.block;
        Flow().HandleCommand(u"pause_btn", 0, 0);  // pause always works
        EXPECT_EQ(Flow().speed, 0.0f);
        Flow().HandleCommand(u"play_btn", 0, 0);
        EXPECT_EQ(Flow().speed == 1.0f, c.play);
        Flow().speed = 1.0f;
        Flow().HandleCommand(u"speed_btn", 0, 0);
        EXPECT_EQ(Flow().speed == 2.0f, c.fast);
        Flow().speed = 1.0f;
        Click(first.centreX, first.centreY);
        EXPECT_EQ(Hud().SelectedSpell() != nullptr, c.spell);
        Hud().ClearSpellSelection();
        // A press on the incoming-wave marker calls the wave early.
        Step();
        ASSERT_TRUE(Map().Hint().Shown());
        const IncomingHint::Frame f = Map().Hint().frames[0];
        const int waves = Map().Waves().current, coins = Map().Coins();
        mWindow->PointerDown(static_cast<int>(f.x + 2), static_cast<int>(f.y + 2));
        mWindow->PointerUp(static_cast<int>(f.x + 2), static_cast<int>(f.y + 2));
        EXPECT_EQ(!Map().Hint().Shown(), c.waveCall);
        EXPECT_EQ(Map().Coins() > coins, c.waveCall);
        if (c.waveCall) {
            // The next level start shows the first wave's marker again.
            Flow().RestartLevel();
            PastUnlocks();
        }
        (void)waves;
    }
}

TEST_F(BattleHudTest, SpeedButtonsShowTheSpeed) {
    Start(0, 0);
    struct Case {
        const char16_t* command;
        float speed;
        const char16_t* shown[3];
        const char16_t* hidden[4];
    };
    const Case cases[] = {
        {u"pause_btn",
         0.0f,
         {u"pause_btn_ac", u"play_btn", u"speed_btn"},
         {u"pause_btn", u"play_btn_ac", u"speed_btn_ac", u"options_btn_ac"}},
        {u"speed_btn",
         2.0f,
         {u"speed_btn_ac", u"play_btn", u"pause_btn"},
         {u"speed_btn", u"play_btn_ac", u"pause_btn_ac", u"options_btn_ac"}},
        {u"play_btn",
         1.0f,
         {u"play_btn_ac", u"speed_btn", u"pause_btn"},
         {u"play_btn", u"speed_btn_ac", u"pause_btn_ac", u"options_btn_ac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::ToUtf8(c.command));
        Flow().HandleCommand(c.command, 0, 0);
        EXPECT_EQ(Flow().speed, c.speed);
        for (const char16_t* name : c.shown) {
            ASSERT_NE(Hud().OwnButton(name), nullptr) << base::ToUtf8(name);
            EXPECT_TRUE(Hud().OwnButton(name)->visible) << base::ToUtf8(name);
        }
        for (const char16_t* name : c.hidden)
            EXPECT_FALSE(Hud().OwnButton(name)->visible) << base::ToUtf8(name);
    }
    EXPECT_TRUE(Hud().OwnButton(u"options_btn")->visible);
    // The in-game menu pauses; resuming leaves the battle paused.
    Flow().HandleCommand(u"options_btn", 0, 0);
    Step();
    EXPECT_EQ(Flow().screenState, kStateIngameMenu);
    EXPECT_EQ(Flow().speed, 0.0f);
    EXPECT_TRUE(Hud().OwnButton(u"pause_btn_ac")->visible);
}

TEST_F(BattleHudTest, TextsShowCoinsGemsHealthAndACappedWaveCounter) {
    Start(0, 0);
    const VardMap& map = Map();
    EXPECT_EQ(Text(u"text/mana"), u"25/25");
    EXPECT_EQ(Text(u"text/coins"), base::FromUtf8(std::to_string(map.Score().shownCoins)));
    EXPECT_EQ(Text(u"text/crystals"), u"0");
    const int count = map.Waves().WaveCount();
    ASSERT_GT(count, 1);
    const WString wave = L("game_wave") + u" ";
    struct Case {
        int current;
        int shown;
    };
    for (const Case& c : {Case{0, 1}, Case{count - 1, count}, Case{count, count}, Case{count + 3, count}}) {
        Map().EditWaves().current = c.current;
        Hud().RefreshTexts(map, 0);
        EXPECT_EQ(Text(u"text/waves"),
                  wave + base::FromUtf8(std::to_string(c.shown) + "/" + std::to_string(count)))
            << c.current;
    }
}

TEST_F(BattleHudTest, DisplayedCoinsReachANewTotalInStepsOfFourThenOne) {
    Start(0, 0);
    Flow().HandleCommand(u"pause_btn", 0, 0);  // the purse counts in real time, the battle stands
    for (int i = 0; i < 1000 && Map().Score().shownCoins != Map().Coins(); ++i)
        Step();
    const int start = Map().Score().shownCoins;
    ASSERT_EQ(start, Map().Coins());
    Map().AddCoins(10);
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
        Step();
        shown.push_back(std::stoi(base::ToUtf8(Text(u"text/coins"))) - start);
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 8, 9, 10, 10}));
    Map().PayCoins(6);
    shown.clear();
    for (int i = 0; i < 3; ++i) {
        Step();
        shown.push_back(std::stoi(base::ToUtf8(Text(u"text/coins"))) - start);
    }
    EXPECT_EQ(shown, (std::vector<int>{6, 5, 4}));
}

TEST_F(BattleHudTest, ClicksOpenBuildCloseAndSwapTowerMenus) {
    Start(0, 0);
    VardMap& map = Map();
    const BuildSpot a = map.Level().spots[0];
    const BuildSpot b = map.Level().spots[1];
    // A click near a free spot opens its build menu; it takes clicks once fully open.
    Click(a.x + 30, a.y + 20);
    ASSERT_TRUE(map.Menu().has_value());
    EXPECT_EQ(map.Menu()->kind, VardTowerMenu::kBuild);
    EXPECT_FALSE(map.Menu()->open);
    Step(0.3f);
    EXPECT_TRUE(map.Menu()->open);
    // Its own spot again: it closes.
    Click(a.x, a.y);
    ASSERT_TRUE(map.Menu().has_value());
    EXPECT_TRUE(map.Menu()->Closing());
    Step(0.3f);
    EXPECT_FALSE(map.Menu().has_value());
    // Another spot while one is open: the open one goes at once and no other opens.
    Click(a.x, a.y);
    Step(0.3f);
    Click(b.x, b.y);
    EXPECT_FALSE(map.Menu().has_value());
    // Too far from any spot: nothing.
    Click(a.x + 60, a.y + 60);
    EXPECT_FALSE(map.Menu().has_value());
    // Building: the first entry, paid; the release that built it opens nothing.
    Click(a.x, a.y);
    Step(0.3f);
    ASSERT_TRUE(map.Menu().has_value());
    const VardTowerMenu::Entry entry = map.Menu()->entries.front();
    const int coins = map.Coins();
    Click(entry.x, entry.y);
    ASSERT_EQ(map.Towers().size(), 1u);
    EXPECT_EQ(map.Coins(), coins - static_cast<int>(entry.price));
    EXPECT_FALSE(map.Menu().has_value());
    // The tower's own menu: sell, then the refund.
    Click(a.x, a.y);
    ASSERT_TRUE(map.Menu().has_value());
    EXPECT_NE(map.Menu()->tower, nullptr);
    Step(0.3f);
    const VardTowerMenu::Entry sell = *map.Menu()->Find(0);
    const int refund = map.SellRefund(*map.Towers()[0]);
    Click(sell.x, sell.y);
    EXPECT_TRUE(map.Towers().empty());
    EXPECT_EQ(map.Coins(), coins - static_cast<int>(entry.price) + refund);
}

// A right click and Esc take back an open tower menu (with its closing and its sound); only the next Esc
// opens the in-game menu.
TEST_F(BattleHudTest, RightClickAndEscCloseTheTowerMenuFirst) {
    Start(0, 0);
    VardMap& map = Map();
    const BuildSpot spot = map.Level().spots[0];
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"right click",
         [&] {
             mWindow->OnWidgetMouseDown(spot.x + 300, spot.y, 3);
             mWindow->OnWidgetMouseUp(spot.x + 300, spot.y, 3);
         }},
        {"Esc", [&] { mWindow->KeyDown(input::kKeyEscape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(spot.x, spot.y);
        Step(0.3f);
        ASSERT_TRUE(map.Menu().has_value());
        ASSERT_TRUE(map.Menu()->open);
        c.close();
        ASSERT_TRUE(map.Menu().has_value());
        EXPECT_TRUE(map.Menu()->Closing());
        Step(0.3f);
        EXPECT_FALSE(map.Menu().has_value());
        EXPECT_EQ(Flow().screenState, kStateBattle);
        EXPECT_EQ(Hud().StackSize() + Hud().PendingCount(), 0u);
        EXPECT_EQ(Flow().speed, 1.0f);
    }
    // Without a menu a right click does nothing, and Esc opens the in-game menu.
    mWindow->OnWidgetMouseDown(spot.x, spot.y, 3);
    mWindow->OnWidgetMouseUp(spot.x, spot.y, 3);
    Step();
    EXPECT_FALSE(map.Menu().has_value());
    EXPECT_EQ(Flow().screenState, kStateBattle);
    mWindow->KeyDown(input::kKeyEscape);
    Step();
    EXPECT_EQ(Flow().screenState, kStateIngameMenu);
}

// Ending the recharges (the tutorial, the cheat key "4") lasts: the next frames do not bring them back.
TEST_F(BattleHudTest, ResetSpellCooldownsOutlastsTheNextFrame) {
    Start(1, 5);
    HUDSpellButton& first = *Hud().SpellButtons()[0];
    Click(first.centreX, first.centreY);
    Click(500, 380);
    Step();
    ASSERT_TRUE(first.cooling);
    ASSERT_GT(Map().SpellRecharge(first.spellId), 0.0f);
    Hud().ResetSpellCooldowns();
    Step();
    Step();
    EXPECT_FALSE(first.cooling);
    EXPECT_EQ(first.remaining, 0.0f);
    EXPECT_EQ(Map().SpellRecharge(first.spellId), 0.0f);
    EXPECT_EQ(Hud().HitIndex(static_cast<int>(first.centreX), static_cast<int>(first.centreY)), 0);
}

// A digit key arms its spell, unless the cheats are on: then the digits 1-4 are the cheats' alone (the key
// press and the character it makes come from one press).
TEST_F(BattleHudTest, WithTheCheatsOnTheDigitsOnlyToggleTheCheats) {
    Start(1, 5);
    struct Case {
        bool cheats;
        int key;
        int selected;      // spell slot armed afterwards, -1 none
        bool debugSecond;  // the second debug drawing afterwards
    };
    const Case cases[] = {
        {false, '2', 1, false}, {true, '2', -1, true},  {true, '2', -1, false},
        {true, '3', -1, false}, {false, '3', 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cheats ? "cheats, " : "no cheats, ") + static_cast<char>(c.key));
        Hud().ClearSpellSelection();
        Map().SetCheatMode(c.cheats);
        mWindow->KeyDown(c.key);
        mWindow->Character(c.key);
        Step();
        const HUDSpellButton* selected = Hud().SelectedSpell();
        EXPECT_EQ(selected ? selected->index : -1, c.selected);
        EXPECT_EQ(Map().DebugDraw(1), c.debugSecond);
    }
    EXPECT_TRUE(Map().DebugDraw(2));  // the one "3" with the cheats on
}

TEST_F(BattleHudTest, KeysPressTheSameButtonsAsClicks) {
    Start(1, 5);
    struct Case {
        int key;
        int state;
        float speed;
        int selected;  // spell slot selected afterwards, -1 none
    };
    const Case cases[] = {
        {input::kKeySpace, kStateBattle, 0.0f, -1},
        {input::kKeySpace, kStateBattle, 1.0f, -1},
        {'f', kStateBattle, 2.0f, -1},
        {'f', kStateBattle, 1.0f, -1},
        {'2', kStateBattle, 1.0f, 1},
        {'2', kStateBattle, 1.0f, -1},
        {'3', kStateBattle, 1.0f, 2},
        {input::kKeyEscape, kStateIngameMenu, 0.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        mWindow->KeyDown(c.key);
        Step();
        EXPECT_EQ(Flow().screenState, c.state);
        EXPECT_EQ(Flow().speed, c.speed);
        const HUDSpellButton* selected = Hud().SelectedSpell();
        EXPECT_EQ(selected ? selected->index : -1, c.selected);
    }
    mWindow->KeyDown(input::kKeyEscape);  // the in-game menu's own button: resume, still paused
    Step();
    EXPECT_EQ(Flow().screenState, kStateBattle);
    EXPECT_EQ(Flow().speed, 0.0f);
}

TEST_F(BattleHudTest, VictoryAndDefeatOpenTheResultWindow) {
    struct Case {
        bool won;
        int state;
        int afterShop;
    };
    for (const Case c : {Case{true, kStateLevelWon, 2}, Case{false, kStateLevelLost, 1}}) {
        SCOPED_TRACE(c.won ? "victory" : "defeat");
        TearDown();
        SetUp();
        Start(0, 0);
        Map().AddGems(2);
        if (c.won) {
            Map().Win();
        } else {
            Map().SetLives(3);
            Flow().LevelEnded(false);
            Map().SetLives(0);
        }
        Step();
        EXPECT_EQ(Flow().screenState, c.state);
        EXPECT_EQ(Flow().speed, 0.0f);
        EXPECT_EQ(Flow().afterShopAction, c.afterShop);
        // The music stops at once and no track list is left to follow it.
        EXPECT_EQ(SoundSystem::Instance().CurrentTrack(), "");
        EXPECT_TRUE(SoundSystem::Instance().Playlist().empty());
        Step();
        auto* window = dynamic_cast<HUDLevelResultWindow*>(Hud().Top());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(*window->GetText(u"levelResult"), L(c.won ? "game_win" : "game_lose"));
        EXPECT_EQ(*window->GetText(u"gameName"), L("diff_normal"));
        EXPECT_EQ(window->stars, c.won ? 3 : 0);
        for (const char16_t* star : {u"star0", u"star1", u"star2"}) {
            ASSERT_NE(window->FindImage(star), nullptr);
            EXPECT_EQ(window->FindImage(star)->visible, c.won);
        }
        EXPECT_FALSE(window->FindImage(u"victory_label")->visible);
        EXPECT_FALSE(window->FindImage(u"defeat_label")->visible);
        EXPECT_EQ(window->FindImage(u"back_win")->visible, c.won);
        EXPECT_EQ(window->FindImage(u"back_lose")->visible, !c.won);
        EXPECT_EQ(*window->GetText(u"gems"), L("gems") + (c.won ? u": 13" : u": 2"));
        const LevelResult record = Flow().Profile().GetLevelResult(0, 0, 1);
        EXPECT_EQ(record.stars, c.won ? 3 : 0);
        EXPECT_EQ(record.healthBonus, c.won ? 2500 : 0);
        EXPECT_NE(ProfilesFile().find("stars=\"" + std::to_string(c.won ? 3 : 0) + "\""), std::string::npos);
        // The window's buttons lead on.
        Flow().HandleCommand(u"restart", 0, 0);
        PastUnlocks();
    }
}

TEST(LevelResultRulesTest, StarsFromHealth) {
    struct Case {
        float health, max;
        int stars;
    };
    const Case cases[] = {{25, 25, 3}, {24.9f, 25, 2}, {12.5f, 25, 2}, {12.4f, 25, 1}, {0.1f, 25, 1},
                          {0, 25, 0},  {-2, 25, 0},    {1, 1, 3},      {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HUDLevelResultWindow::Stars(c.health, c.max), c.stars) << c.health << "/" << c.max;
}

TEST(LevelResultRulesTest, GemsForNewStars) {
    struct Case {
        int previous, stars, gems;
    };
    const Case cases[] = {{0, 1, 3}, {0, 2, 8}, {0, 3, 13}, {1, 2, 5}, {1, 3, 10},
                          {2, 3, 5}, {3, 3, 0}, {3, 1, 0},  {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HUDLevelResultWindow::GemsForStars(c.previous, c.stars), c.gems)
            << c.previous << "->" << c.stars;
}

TEST_F(BattleHudTest, ResultsPayNewStarsAndKeepTheBest) {
    WriteProfiles(kPlayer);
    MakeWindow();
    auto result = [&](float health, int kills) {
        HUDLevelResultWindow::Outcome o;
        o.won = true;
        o.health = health;
        o.maxHealth = 25;
        o.killScore = kills;
        o.mode = 1;
        o.episode = 0;
        o.level = 1;
        return std::make_unique<HUDLevelResultWindow>(Flow(), o);
    };
    struct Case {
        float health;
        int kills;
        int stars, gems, wallet;
        const char* best;
    };
    const Case cases[] = {
        {13, 500, 2, 8, 8, "1800"},   // 0 -> 2 stars
        {25, 100, 3, 5, 13, "2600"},  // 2 -> 3 stars: the third star's 5 gems
        {25, 100, 3, 0, 13, "2600"},  // 3 again: nothing
        {1, 9000, 1, 0, 13, "9100"},  // fewer stars: none paid, the stored stars stay, a better score
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        auto window = result(c.health, c.kills);
        EXPECT_EQ(window->stars, c.stars);
        EXPECT_EQ(window->gemsPaid, c.gems);
        EXPECT_EQ(Flow().walletGems, c.wallet);
        EXPECT_EQ(Flow().Profile().Gems(), c.wallet);
        EXPECT_EQ(*window->GetText(u"bestScore"), L("game_best_score") + base::FromUtf8(c.best));
    }
    EXPECT_EQ(Flow().Profile().GetLevelResult(0, 1, 1).stars, 3);
}

TEST_F(BattleHudTest, TheEpisodeBonusIsPaidOnceWhenItsLastLevelGetsStars) {
    Start(0, 0);
    ProfileData& profile = Flow().Profile();
    const int levels = Flow().LevelCount(0, 1);
    ASSERT_GT(levels, 1);
    LevelResult starred;
    starred.stars = 1;
    for (int l = 0; l < levels - 1; ++l)
        profile.StoreLevelResult(0, l, 1, starred);
    auto finish = [&](int level, int mode, float health) {
        HUDLevelResultWindow::Outcome o;
        o.won = health > 0;
        o.health = health;
        o.maxHealth = 25;
        o.mode = mode;
        o.episode = 0;
        o.level = level;
        return HUDLevelResultWindow(Flow(), o).bonusPaid;
    };
    EXPECT_EQ(finish(levels - 1, 2, 25), 0);  // stars in another difficulty do not complete the episode
    EXPECT_EQ(finish(levels - 1, 1, 0), 0);   // a defeat gives no stars
    EXPECT_EQ(finish(levels - 1, 1, 25), HUDLevelResultWindow::kEpisodeBonus);
    EXPECT_TRUE(profile.Event(HUDLevelResultWindow::EpisodeBonusEvent(0)));
    EXPECT_EQ(finish(levels - 1, 1, 25), 0);  // once
    EXPECT_EQ(finish(0, 1, 25), 0);
}

TEST_F(BattleHudTest, TheResultWindowGrowsInAndCountsItsLinesUp) {
    WriteProfiles(kPlayer);
    MakeWindow();
    struct Case {
        int kills;
        std::vector<int> phases;  // after 0.1, 0.5, 0.8, 1.6, 2.6, 3.6 s
    };
    const Case cases[] = {{400, {0, 1, 1, 3, 4, 5}}, {0, {0, 3, 3, 4, 5, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        HUDLevelResultWindow::Outcome o;
        o.won = true;
        o.health = 20;
        o.maxHealth = 25;
        o.killScore = c.kills;
        HUDLevelResultWindow window(Flow(), o);
        EXPECT_EQ(window.scale, 0.0f);
        std::vector<int> phases;
        float t = 0;
        for (float at : {0.1f, 0.5f, 0.8f, 1.6f, 2.6f, 3.6f}) {
            for (; t < at; t += 0.05f)
                window.Update(0.05f);
            phases.push_back(window.phase);
            if (at == 0.8f && c.kills > 0) {
                // Half a second into the kill line: about half of the kills.
                const int shown = std::stoi(
                    base::ToUtf8(window.GetText(u"killScore")->substr(L("game_kill_score").size())));
                EXPECT_NEAR(shown, c.kills / 2, c.kills / 5);
            }
        }
        EXPECT_EQ(phases, c.phases);
        EXPECT_EQ(window.scale, 1.0f);
        EXPECT_EQ(*window.GetText(u"lifeBonus"), L("game_life_bonus") + u"2000");
        EXPECT_EQ(*window.GetText(u"totalScore"),
                  L("game_total_score") + base::FromUtf8(std::to_string(2000 + c.kills)));
        EXPECT_EQ(*window.GetText(u"goldBonus"), u"");
    }
}

TEST(LevelChoiceTest, CommandLineLevels) {
    struct Case {
        const char16_t* text;
        bool ok;
        int episode, level, mode;
    };
    const Case cases[] = {
        {u"1-1", true, 0, 0, -1},     {u"2-3-0", true, 1, 2, 0}, {u"1-6-3", true, 0, 5, 3},
        {u"10-12", true, 9, 11, -1},  {u"", false, 0, 0, 0},     {u"1", false, 0, 0, 0},
        {u"0-1", false, 0, 0, 0},     {u"1-0", false, 0, 0, 0},  {u"1-1-4", false, 0, 0, 0},
        {u"a-1", false, 0, 0, 0},     {u"1--1", false, 0, 0, 0}, {u"-1-1", false, 0, 0, 0},
        {u"1-1-1-1", false, 0, 0, 0}, {u"1-1-", false, 0, 0, 0}, {u" 1-1", false, 0, 0, 0},
        {u"99999-1", false, 0, 0, 0}, {u"1-1x", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LevelChoice choice;
        EXPECT_EQ(ParseLevelChoice(c.text, choice), c.ok) << base::ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(choice.episode, c.episode);
            EXPECT_EQ(choice.level, c.level);
            EXPECT_EQ(choice.mode, c.mode);
        }
    }
}

TEST_F(BattleHudTest, TheBotWinsTheFirstLevelThroughClicks) {
    WriteProfiles(kPlayer);
    MakeWindow();
    BattleAutoPlay autoplay(*mWindow);
    autoplay.Start(LevelChoice{0, 0, -1});
    int clicksSeen = 0;
    int frame = 0;
    for (; frame < 60 * 60 * 20 && !autoplay.Done(); ++frame) {
        autoplay.Update(1.0f / 60.0f);
        clicksSeen += autoplay.Busy();
        Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(autoplay.Done()) << "state " << Flow().screenState << " time " << Flow().Battle().GameTime()
                                 << " towers " << Flow().Battle().Towers().size() << " frames " << frame;
    EXPECT_GT(clicksSeen, 0);
    EXPECT_EQ(Flow().screenState, kStateLevelWon);
    EXPECT_GT(Flow().Battle().Towers().size(), 0u);
    const LevelResult record = Flow().Profile().GetLevelResult(0, 0, Flow().Battle().Mode());
    EXPECT_GE(record.stars, 1);
    EXPECT_LE(record.stars, 3);
}

// Playing on to the episode's end: the last two levels of episode 1, each through the result window and the
// shop's return to the next (past the last one, the episode select), then back to the main menu. The bot
// starts each level afresh.
TEST_F(BattleHudTest, TheBotPlaysToTheEpisodesEndAndReturnsToTheMainMenu) {
    WriteProfiles(kPlayer);
    MakeWindow();
    const int last = Flow().LevelCount(0, 1) - 1;
    ASSERT_GT(last, 0);
    BattleAutoPlay autoplay(*mWindow);
    autoplay.Start(LevelChoice{0, last - 1, 1}, true);
    bool shopSeen = false;
    int frame = 0;
    for (; frame < 60 * 60 * 30 && !autoplay.Done(); ++frame) {
        autoplay.Update(1.0f / 60.0f);
        shopSeen = shopSeen || Flow().screenState == kStateShop;
        Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(autoplay.Done()) << "state " << Flow().screenState << " frames " << frame;
    EXPECT_TRUE(shopSeen);
    EXPECT_EQ(Flow().screenState, kStateMainMenu);
    EXPECT_GE(Flow().Profile().GetLevelResult(0, last - 1, 1).stars, 1);
    EXPECT_GE(Flow().Profile().GetLevelResult(0, last, 1).stars, 1);
}

// A new player (the first start's profile, the tutorial on): the bot does what each lesson of level 1-1
// waits for, or skips the tutorial through its button and question, and wins the level.
TEST_F(BattleHudTest, TheBotFollowsANewPlayersTutorialToTheResult) {
    MakeWindow();
    ASSERT_TRUE(Flow().Tutorial().Available());
    BattleAutoPlay autoplay(*mWindow);
    autoplay.Start(LevelChoice{0, 0, -1});
    bool lessonSeen = false;
    int frame = 0;
    for (; frame < 60 * 60 * 20 && !autoplay.Done() && !autoplay.Failed(); ++frame) {
        autoplay.Update(1.0f / 60.0f);
        lessonSeen = lessonSeen || !Flow().Tutorial().AwaitedEvents().empty();
        Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(autoplay.Done()) << "state " << Flow().screenState << " speed " << Flow().speed << " block "
                                 << Hud().uiBlock << " frames " << frame;
    EXPECT_TRUE(lessonSeen);
    EXPECT_EQ(Flow().screenState, kStateLevelWon);
    // Lessons the bot followed are complete; a tutorial it skipped is off for the player.
    int complete = 0;
    for (const auto& step : Flow().Tutorial().Steps())
        complete += Flow().Profile().TutorialStepState(step->id) == 2;
    EXPECT_TRUE(complete > 0 || !Flow().Tutorial().Available());
    const LevelResult record = Flow().Profile().GetLevelResult(0, 0, Flow().Battle().Mode());
    EXPECT_GE(record.stars, 1);
}

// A bot that finds nothing to do (a level without its file leaves the level select and its message on
// screen) gives up after a minute of frames instead of waiting forever.
TEST_F(BattleHudTest, TheBotThatCannotActGivesUpAfterAMinute) {
    WriteProfiles(kPlayer);
    MakeWindow();
    BattleAutoPlay autoplay(*mWindow);
    autoplay.Start(LevelChoice{0, 40, -1});
    float time = 0.0f;
    for (; time < 2 * BattleAutoPlay::kStallSeconds && !autoplay.Failed(); time += 0.5f) {
        autoplay.Update(0.5f);
        Step(0.5f);
    }
    EXPECT_TRUE(autoplay.Failed());
    EXPECT_FALSE(autoplay.Done());
    EXPECT_GE(time, BattleAutoPlay::kStallSeconds);
}
