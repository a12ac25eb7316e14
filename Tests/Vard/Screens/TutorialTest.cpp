// The tutorial engine against a small script and layout of its own: events and conditions, commands, hints,
// pausing, skipping, the level-start reset and the profile as the truth.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/Layer.h"
#include "Vard/Screens/Tutorial/TutorialButton.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/Profiles.h"

namespace {

// Steps:
//  0  level_1_1_start twice (the same event activates and completes); level 1-1 (no "shop": episode 0,
//     level 0); pauses, blocks, marks spot 2; its completion undoes them.
//  1  game_play -> tower_built, bound to episode 1, level 2 (0-based).
//  3  wave_vanish_1 -> tower_select_3, any level; every other command, an unknown one among them.
//  4  tower_select_3 -> tower_upgraded, any level; completes itself at once.
//  5  unlock_window_close -> buildspot_bought, any level.
//  51 buildspot_bought -> tower_built, any level.
//  9  spell_casted -> wave_forced, any level; its folder has a text place without a text and one the
//     layout lacks.
const char kScript[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="0" activate="level_1_1_start" complete="level_1_1_start">
    <condition/>
    <show folder="first"><text place="first/text" string="hint_first"/></show>
    <cmds><cmd param="pause" value="1"/><cmd param="blockUI" value="2"/><cmd param="spot" value="2"/></cmds>
    <onComplete><cmd param="pause" value="0"/><cmd param="blockUI" value="0"/></onComplete>
  </step>
  <step id="1" activate="game_play" complete="tower_built">
    <condition episode="1" level="2"/>
    <show folder="second"/>
  </step>
  <step id="3" activate="wave_vanish_1" complete="tower_select_3">
    <condition shop="-1"/>
    <show folder="second"/>
    <cmds>
      <cmd param="pause" value="2"/><cmd param="addMoney" value="90"/><cmd param="addGems" value="3"/>
      <cmd param="resetSpell"/><cmd param="dropChanceOverride" value="40"/><cmd param="blockShop" value="1"/>
      <cmd param="noSuchCommand" value="5"/><cmd param="Pause" value="0"/>
    </cmds>
  </step>
  <step id="4" activate="tower_select_3" complete="tower_upgraded">
    <condition shop="-1"/>
    <show folder="first"/>
    <cmds><cmd param="completeStep" value="4"/></cmds>
    <onComplete><cmd param="addMoney" value="1000"/></onComplete>
  </step>
  <step id="5" activate="unlock_window_close" complete="buildspot_bought">
    <condition shop="-1"/>
    <show folder="second"/>
  </step>
  <step id="51" activate="buildspot_bought" complete="tower_built">
    <condition shop="-1"/>
    <show folder="first"/>
  </step>
  <step id="9" activate="spell_casted" complete="wave_forced">
    <condition shop="-1"/>
    <show folder="third">
      <text place="third/missing" string="hint_first"/>
    </show>
  </step>
</tutorial>
)";

// Pictures are atlas entries (nothing is drawn here, so the pages need not exist); texts are rectangles.
const char kLayout[] = R"(<?xml version="1.0"?>
<Layers>
  <Layer name="first/panel" x="100" y="200" width="300" height="100" atlas="atlas0" tu1="0" tv1="0" tu2="1" tv2="1"/>
  <Layer name="first/arrow" x="10" y="20" width="30" height="40" atlas="atlas0" tu1="0" tv1="0" tu2="1" tv2="1"/>
  <Layer name="first/text" x="110" y="210" width="280" height="80"/>
  <Layer name="second/arrow" x="0" y="0" width="8" height="8" atlas="atlas0" tu1="0" tv1="0" tu2="1" tv2="1"/>
  <Layer name="third/empty" x="0" y="0" width="50" height="50"/>
</Layers>
)";

const char kSkipLayout[] = R"(<?xml version="1.0"?>
<Layers>
  <Layer name="button/b4_over" x="400" y="10" width="200" height="50" atlas="atlas0" tu1="0" tv1="0" tu2="1" tv2="1"/>
  <Layer name="button/b4_normal" x="405" y="12" width="190" height="46" atlas="atlas0" tu1="0" tv1="0" tu2="1" tv2="1"/>
</Layers>
)";

class FakeTutorialHost : public TutorialHost {
public:
    int TutorialEpisode() const override { return episode; }
    int TutorialLevel() const override { return level; }
    void SetBattleSpeed(float s) override { speed = s; }
    void UpdateSpeedButtons() override { ++speedButtonUpdates; }
    void SetShopBlock(int block) override { shopBlock = block; }
    void SetUIBlock(int block) override { uiBlock = block; }
    void AddGems(int gems_) override { gems += gems_; }
    void AddMoney(int coins) override { money += coins; }
    void SetTutorialSpot(int s) override { spot = s; }
    void ResetSpellCooldowns() override { ++spellResets; }
    void ResetBattleView() override { ++viewResets; }
    render::Render* Renderer() override { return nullptr; }
    layer::Layer* HintParent() override { return &root; }
    void OpenSkipDialog() override { ++skipDialogs; }

    int episode = 0, level = 0;
    float speed = 1.0f;
    int speedButtonUpdates = 0;
    int shopBlock = 7, uiBlock = 7, spot = 7;  // the tutorial's construction frees them
    int gems = 0, money = 0;
    int spellResets = 0, viewResets = 0, skipDialogs = 0;
    layer::Layer root;
};

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        mFolder = (std::filesystem::temp_directory_path() /
                   ("ostvarren-tutorial-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        std::filesystem::remove_all(mFolder);
        Write("vard/tutorial.xml", kScript);
        Write("vard/data/tutorial/layers.xml", kLayout);
        Write("vard/data/tutorial/skip/layers.xml", kSkipLayout);
        Write("vard/strings_en.csv", "hint_first;Build here!\ntutorial_skip_label;Skip it\n");
        Write("user/.keep", "");
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mFolder)), TW_OK);
        LocalStrings::Instance().SetAppendPath(u"");
        file::Profiles& profiles = file::Profiles::Instance();
        profiles.SetFolder(base::FromUtf8(mFolder + "user/"));
        profiles.SetSaveAtExit(false);
        profiles.LoadProfiles();
        profile = std::make_unique<ProfileData>(profiles);
        profile->Bind();
    }

    void TearDown() override {
        tutorial.reset();
        profile.reset();
        base::singletones::DestroyAll();
        std::filesystem::remove_all(mFolder);
    }

    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(mFolder + path).parent_path());
        std::ofstream(mFolder + path, std::ios::binary) << text;
    }

    VardTutorial& Make() {
        tutorial = std::make_unique<VardTutorial>(host, *profile);
        return *tutorial;
    }

    int State(int id) { return profile->TutorialStepState(id); }
    void SetStates(const std::map<int, int>& states) {
        for (const auto& [id, state] : states)
            profile->SetTutorialStepState(id, state);
    }
    // The layers the root holds, in drawing order.
    std::vector<const layer::Layer*> Shown() const {
        return std::vector<const layer::Layer*>(host.root.Children().begin(), host.root.Children().end());
    }

    std::string mFolder;
    FakeTutorialHost host;
    std::unique_ptr<ProfileData> profile;
    std::unique_ptr<VardTutorial> tutorial;
};

}  // namespace

TEST_F(TutorialTest, TheScriptIsReadWithTheProfilesStatesAndTheBattleIsFreed) {
    profile->SetTutorialStepState(51, 2);
    VardTutorial& t = Make();
    ASSERT_EQ(t.Steps().size(), 7u);
    EXPECT_EQ(t.Steps()[0]->id, 0);
    EXPECT_EQ(t.Steps()[6]->id, 9);
    EXPECT_EQ(t.FindStep(51)->state, 2);
    EXPECT_EQ(t.FindStep(3)->state, 0);
    EXPECT_EQ(t.FindStep(0)->hintTexts.at(u"first/text"), u"Build here!");  // looked up when read
    EXPECT_TRUE(t.Available());
    EXPECT_FALSE(t.HintsShown());
    EXPECT_EQ(host.shopBlock, 0);
    EXPECT_EQ(host.uiBlock, 0);
    EXPECT_EQ(host.spot, -1);
    // Every step is in the profile now, waiting.
    EXPECT_NE(profile->Element()->FirstChildElement("tutorial"), nullptr);
    EXPECT_EQ(State(9), 0);
    // The skip button sits at the centre of its "over" picture.
    EXPECT_FLOAT_EQ(t.SkipButton().PositionX(), 500.0f);
    EXPECT_FLOAT_EQ(t.SkipButton().PositionY(), 35.0f);
}

TEST_F(TutorialTest, TheSameEventActivatesOnceAndCompletesOnTheNextOccurrence) {
    VardTutorial& t = Make();
    t.SendEvent(u"level_1_1_start");
    EXPECT_EQ(State(0), 1);
    EXPECT_TRUE(t.HintsShown());
    EXPECT_TRUE(t.HintsActive());
    EXPECT_EQ(host.speed, 0.0f);
    EXPECT_EQ(host.uiBlock, 2);
    EXPECT_EQ(host.spot, 2);
    t.SendEvent(u"level_1_1_start");
    EXPECT_EQ(State(0), 2);
    EXPECT_FALSE(t.HintsShown());
    EXPECT_FALSE(t.HintsActive());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(host.speed, 1.0f);
    EXPECT_EQ(host.uiBlock, 0);
    t.SendEvent(u"level_1_1_start");
    EXPECT_EQ(State(0), 2);
    EXPECT_FALSE(t.HintsShown());
}

TEST_F(TutorialTest, TheConditionBindsAStepToItsLevelUnlessShopIsMinusOne) {
    const struct {
        int episode, level;
        const char16_t* event;
        int step;
        bool reacts;
    } cases[] = {
        {0, 0, u"level_1_1_start", 0, true},   // no "shop": episode 0, level 0
        {0, 1, u"level_1_1_start", 0, false},  // the name matches, the level does not
        {1, 0, u"level_1_1_start", 0, false}, {1, 2, u"game_play", 1, true},  // bound to episode 1, level 2
        {0, 0, u"game_play", 1, false},       {1, 1, u"game_play", 1, false},
        {0, 0, u"wave_vanish_1", 3, true},  // shop -1: any level
        {6, 9, u"wave_vanish_1", 3, true},    {6, 9, u"wave_vanish_2", 3, false},
    };
    for (const auto& c : cases) {
        SetStates({{c.step, 0}});
        VardTutorial& t = Make();
        host.episode = c.episode;
        host.level = c.level;
        t.SendEvent(c.event);
        EXPECT_EQ(State(c.step), c.reacts ? 1 : 0)
            << base::ToUtf8(c.event) << " " << c.episode << "/" << c.level;
        EXPECT_EQ(t.HintsShown(), c.reacts);
        // Completion is bound the same way.
        if (c.reacts && c.step == 1) {
            host.level = 0;
            t.SendEvent(u"tower_built");
            EXPECT_EQ(State(1), 1);
            host.level = 2;
            t.SendEvent(u"tower_built");
            EXPECT_EQ(State(1), 2);
        }
    }
}

TEST_F(TutorialTest, CommandsRunInOrderAndUnknownNamesDoNothing) {
    VardTutorial& t = Make();
    host.speed = 2.0f;
    t.SendEvent(u"wave_vanish_1");
    EXPECT_EQ(State(3), 1);
    // "pause" 2 keeps the speed but still refreshes the speed buttons; "Pause" is no command.
    EXPECT_EQ(host.speed, 2.0f);
    EXPECT_EQ(host.speedButtonUpdates, 1);
    EXPECT_EQ(host.money, 90);
    EXPECT_EQ(host.gems, 3);
    EXPECT_EQ(host.spellResets, 1);
    EXPECT_EQ(host.shopBlock, 1);
    EXPECT_EQ(profile->TutorialParameter(u"dropChanceOverride"), 40);

    const struct {
        int value;
        float before, after;
    } pauses[] = {{0, 0.0f, 1.0f}, {1, 2.0f, 0.0f}, {2, 2.0f, 2.0f}, {-1, 0.0f, 0.0f}, {3, 1.0f, 1.0f}};
    for (const auto& p : pauses) {
        const std::string script =
            R"(<tutorial><step id="20" activate="game_play" complete="x"><condition shop="-1"/>)"
            R"(<show folder="none"/><cmds><cmd param="pause" value=")" +
            std::to_string(p.value) + R"("/></cmds></step></tutorial>)";
        profile->SetTutorialStepState(20, 0);
        VardTutorial own(host, *profile, script, nullptr);
        host.speed = p.before;
        const int updates = host.speedButtonUpdates;
        own.SendEvent(u"game_play");
        EXPECT_EQ(host.speed, p.after) << p.value;
        EXPECT_EQ(host.speedButtonUpdates, updates + 1) << p.value;
    }
}

TEST_F(TutorialTest, CompleteStepOnTheActiveStepKeepsItsHintsAndTheNextEventFindsItComplete) {
    VardTutorial& t = Make();
    t.SendEvent(u"tower_select_3");
    EXPECT_EQ(State(4), 2);              // completed by its own activation command
    EXPECT_TRUE(t.HintsShown());         // but its hints stay
    EXPECT_EQ(t.FindStep(4)->state, 1);  // the step learns it at the next event
    t.SendEvent(u"tower_upgraded");
    EXPECT_EQ(host.money, 0);  // its completion commands never run
    EXPECT_TRUE(t.HintsShown());
    EXPECT_EQ(t.FindStep(4)->state, 2);
}

TEST_F(TutorialTest, OneEventMovesEachStepOnceAndACompletionClearsHintsShownEarlierInThePass) {
    VardTutorial& t = Make();
    // 5 completes and 51 activates on the same event, in file order: 51's hints are up.
    SetStates({{5, 1}});
    t.SendEvent(u"buildspot_bought");
    EXPECT_EQ(State(5), 2);
    EXPECT_EQ(State(51), 1);
    EXPECT_TRUE(t.HintsShown());
    // 3 activates on wave_vanish_1; if a later step completed on the same event, nothing would stay shown.
    const char script[] = R"(<tutorial>
      <step id="30" activate="e" complete="f"><condition shop="-1"/><show folder="first"/></step>
      <step id="31" activate="x" complete="e"><condition shop="-1"/><show folder="second"/></step>
    </tutorial>)";
    SetStates({{30, 0}, {31, 1}});
    VardTutorial own(host, *profile, script, nullptr);
    own.SendEvent(u"e");
    EXPECT_EQ(State(30), 1);
    EXPECT_EQ(State(31), 2);
    EXPECT_FALSE(own.HintsShown());
}

TEST_F(TutorialTest, HintsArePicturesAndTextsOfTheStepsFolderAboveEverything) {
    VardTutorial& t = Make();
    layer::Layer screen;
    host.root.AddChild(&screen);
    t.SendEvent(u"level_1_1_start");
    EXPECT_EQ(host.viewResets, 1);
    // The pictures, then the texts, then the skip button join the root last, in that order.
    const std::vector<const layer::Layer*> shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], &screen);
    EXPECT_EQ(shown[1], &t.ImageContainer());
    EXPECT_EQ(shown[2], &t.TextContainer());
    EXPECT_EQ(shown[3], &t.SkipButton());
    ASSERT_EQ(t.ImageHints().size(), 2u);
    EXPECT_FLOAT_EQ(t.ImageHints()[0]->PositionX(), 100.0f);  // first/panel at its place
    EXPECT_FLOAT_EQ(t.ImageHints()[0]->PositionY(), 200.0f);
    EXPECT_FLOAT_EQ(t.ImageHints()[1]->PositionX(), 10.0f);  // first/arrow
    ASSERT_EQ(t.TextHints().size(), 1u);
    const layer::TextLayer& text = *t.TextHints()[0];
    EXPECT_EQ(text.GetText(), u"Build here!");
    EXPECT_FLOAT_EQ(text.PositionX(), 250.0f);  // the centre of its place
    EXPECT_FLOAT_EQ(text.PositionY(), 250.0f);
    EXPECT_FLOAT_EQ(text.GetSettings().wrapWidth, 280.0f);
    EXPECT_EQ(text.GetSettings().alignment, 2);
    EXPECT_EQ(t.ImageContainer().Children().size(), 2u);
    EXPECT_EQ(t.TextContainer().Children().size(), 1u);

    // Another step's hints replace them; a text place without a text shows an empty text, a place the
    // layout lacks shows nothing.
    t.SendEvent(u"spell_casted");
    EXPECT_EQ(t.ImageHints().size(), 0u);
    ASSERT_EQ(t.TextHints().size(), 1u);
    EXPECT_EQ(t.TextHints()[0]->GetText(), u"");
    EXPECT_EQ(Shown().size(), 4u);

    t.ClearHints();
    EXPECT_TRUE(t.ImageContainer().Children().empty());
    EXPECT_TRUE(t.TextContainer().Children().empty());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(t.HintsActive());
    host.root.RemoveChild(&screen);
}

TEST_F(TutorialTest, PausedHintsAreHiddenAndInertAndComeBackAsTheyWere) {
    VardTutorial& t = Make();
    t.SendEvent(u"level_1_1_start");
    ASSERT_TRUE(t.HintsActive());
    t.PauseHints();
    EXPECT_FALSE(t.HintsActive());
    EXPECT_FALSE(t.ImageContainer().IsVisible());
    EXPECT_FALSE(t.TextContainer().IsVisible());
    EXPECT_FALSE(t.SkipButton().IsVisible());
    t.Click(500, 35);  // the skip button's middle
    EXPECT_EQ(host.skipDialogs, 0);
    t.PauseHints();  // a second pause does not forget what the first one saw
    t.ResumeHints();
    EXPECT_TRUE(t.HintsActive());
    EXPECT_TRUE(t.ImageContainer().IsVisible());
    EXPECT_TRUE(t.SkipButton().IsVisible());
    EXPECT_EQ(Shown().size(), 3u);
    t.ResumeHints();  // without a pause: nothing
    EXPECT_TRUE(t.HintsActive());

    // Without hints up, a pause and a resume leave the skip button dead.
    t.ClearHints();
    t.PauseHints();
    t.ResumeHints();
    EXPECT_FALSE(t.HintsActive());
    t.Click(500, 35);
    EXPECT_EQ(host.skipDialogs, 0);
}

TEST_F(TutorialTest, TheSkipButtonAsksAndAConfirmedSkipEndsTheTutorialForTheProfile) {
    VardTutorial& t = Make();
    t.SendEvent(u"level_1_1_start");
    // Hover grows the button; only the inside of its first picture counts, bounds excluded.
    t.MouseMove(500, 35);
    EXPECT_TRUE(t.SkipButton().hovered);
    t.Update(0.05f);
    EXPECT_FLOAT_EQ(t.SkipButton().scale, 1.05f);
    t.Update(1.0f);
    EXPECT_FLOAT_EQ(t.SkipButton().scale, 1.1f);
    t.MouseMove(400, 35);
    EXPECT_FALSE(t.SkipButton().hovered);
    t.Update(0.1f);
    EXPECT_FLOAT_EQ(t.SkipButton().scale, 1.05f);
    t.Click(600, 35);
    EXPECT_EQ(host.skipDialogs, 0);
    t.Click(599, 59);
    EXPECT_EQ(host.skipDialogs, 1);
    EXPECT_FALSE(t.HintsActive());  // the button stops reacting while the question is open
    t.Click(500, 35);
    EXPECT_EQ(host.skipDialogs, 1);
    // Declined: the button reacts again.
    t.SetHintsActive(true);
    EXPECT_TRUE(t.HintsActive());

    // Confirmed: everything the steps held is freed, the battle speed stays.
    host.speed = 0.0f;
    profile->SetTutorialParameter(u"dropChanceOverride", 40);
    t.SkipTutorial();
    EXPECT_FALSE(t.Available());
    EXPECT_FALSE(t.HintsShown());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(host.shopBlock, 0);
    EXPECT_EQ(host.uiBlock, 0);
    EXPECT_EQ(host.spot, -1);
    EXPECT_EQ(host.speed, 0.0f);
    EXPECT_EQ(profile->TutorialParameter(u"dropChanceOverride"), 0);
    EXPECT_FALSE(profile->TutorialAvailable());
    t.SetHintsActive(true);  // nothing to show: stays inactive
    EXPECT_FALSE(t.HintsActive());

    // Events do nothing, a level start leaves it off, and so does a new tutorial for this profile.
    t.SendEvent(u"level_1_1_start");  // would complete step 0
    EXPECT_EQ(State(0), 1);
    t.SendEvent(u"wave_vanish_1");
    EXPECT_EQ(State(3), 0);
    t.ResetUnfinishedSteps();
    t.SendEvent(u"wave_vanish_1");
    EXPECT_EQ(State(3), 0);
    VardTutorial again(host, *profile);
    EXPECT_FALSE(again.Available());
    // Until the profile offers it again.
    profile->SetTutorialAvailable(true);
    t.ReloadState();
    EXPECT_TRUE(t.Available());
    t.SendEvent(u"wave_vanish_1");
    EXPECT_EQ(State(3), 1);
}

TEST_F(TutorialTest, TheLevelStartResetSendsUnfinishedLessonsBack) {
    const struct {
        const char* name;
        std::map<int, int> before;
        std::map<int, int> after;
    } cases[] = {
        {"step 4 active: 3 and 4 wait again", {{3, 2}, {4, 1}}, {{3, 0}, {4, 0}}},
        {"step 4 complete: 3 stays", {{3, 1}, {4, 2}}, {{3, 1}, {4, 2}}},
        {"step 1 not complete: a complete 0 waits again", {{0, 2}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"step 1 complete: 0 stays", {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}},
        {"2, 6, 7, 8 each on their own", {{2, 1}, {6, 2}, {7, 1}, {8, 1}}, {{2, 0}, {6, 2}, {7, 0}, {8, 0}}},
        {"51 unfinished, 5 complete: 5 stays", {{5, 2}, {51, 1}}, {{5, 2}, {51, 0}}},
        {"51 unfinished, 5 active: both wait", {{5, 1}, {51, 0}}, {{5, 0}, {51, 0}}},
        {"51 complete: 5 stays active", {{5, 1}, {51, 2}}, {{5, 1}, {51, 2}}},
        {"other steps are not touched", {{9, 1}, {12, 1}}, {{9, 1}, {12, 1}}},
        {"an inert state counts as unfinished", {{1, 7}, {0, 2}}, {{1, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        for (int id : {0, 1, 2, 3, 4, 5, 51, 6, 7, 8, 9, 12})
            profile->SetTutorialStepState(id, 2);
        SetStates(c.before);
        VardTutorial& t = Make();  // construction resets too
        SetStates(c.before);
        host.shopBlock = host.uiBlock = host.spot = 3;
        t.ResetUnfinishedSteps();
        for (const auto& [id, state] : c.after)
            EXPECT_EQ(State(id), state) << c.name << ": step " << id;
        EXPECT_EQ(host.shopBlock, 0) << c.name;
        EXPECT_EQ(host.uiBlock, 0) << c.name;
        EXPECT_EQ(host.spot, -1) << c.name;
    }
}

TEST_F(TutorialTest, ALevelStartKeepsHintsOfARunningStepAndDropsThoseOfAStepThatWaitsAgain) {
    VardTutorial& t = Make();
    SetStates({{3, 0}, {4, 2}});
    t.SendEvent(u"wave_vanish_1");  // step 3 runs, 4 is complete
    ASSERT_TRUE(t.HintsShown());
    t.ResetUnfinishedSteps();
    EXPECT_TRUE(t.HintsShown());   // 3 is still running
    t.SendEvent(u"spell_casted");  // step 9: not in the table
    t.ResetUnfinishedSteps();
    EXPECT_TRUE(t.HintsShown());
    SetStates({{0, 0}, {1, 0}});
    t.SendEvent(u"level_1_1_start");
    ASSERT_EQ(State(0), 1);
    t.ResetUnfinishedSteps();  // step 1 unfinished: 0 waits again, its hints go
    EXPECT_FALSE(t.HintsShown());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(TutorialTest, ReloadingForAnotherProfileReadsItsStatesAndDropsForeignHints) {
    VardTutorial& t = Make();
    t.SendEvent(u"level_1_1_start");
    ASSERT_TRUE(t.HintsShown());
    // The other profile already finished step 0.
    file::Profiles::Instance().SelectProfile(u"other");
    profile->Bind();
    profile->SetTutorialStepState(0, 2);
    t.ReloadState();
    EXPECT_TRUE(t.Available());
    EXPECT_EQ(t.FindStep(0)->state, 2);
    EXPECT_FALSE(t.HintsShown());
    t.SendEvent(u"level_1_1_start");
    EXPECT_EQ(State(0), 2);
}

TEST_F(TutorialTest, AMissingOrBrokenScriptGivesNoStepsButAButton) {
    for (const char* script : {"", "<tutorial><step id=", "<notatutorial/>"}) {
        Write("vard/tutorial.xml", script);
        VardTutorial t(host, *profile);
        EXPECT_TRUE(t.Steps().empty()) << script;
        t.SendEvent(u"level_1_1_start");
        EXPECT_FALSE(t.HintsShown()) << script;
        EXPECT_FLOAT_EQ(t.SkipButton().PositionX(), 500.0f);
    }
    // Without any layout the steps still run; they show nothing but the skip button.
    std::filesystem::remove_all(mFolder + "vard/data");
    Write("vard/tutorial.xml", kScript);
    VardTutorial t(host, *profile);
    ASSERT_EQ(t.Steps().size(), 7u);
    t.SendEvent(u"level_1_1_start");
    EXPECT_TRUE(t.HintsShown());
    EXPECT_TRUE(t.ImageHints().empty());
    EXPECT_TRUE(t.TextHints().empty());
    EXPECT_EQ(host.uiBlock, 2);
}
