/*
 * Drives the game's screen flow through the ScreensTest fixture: the splash logos, the main menu,
 * profile creation, renaming and deletion, name entry rules, the HUD window stack, the way back
 * from a level's result, and how clicks are routed. Most tests write a profiles XML with
 * WriteProfiles before MakeWindow. They then act on the flow by calling HandleCommand directly or
 * by sending pointer and key events to mWindow, and call Step after each action so the next update
 * can carry it out. Table-driven tests call TearDown and SetUp for each case so every case starts
 * from a fresh fixture. The checks read screenState, the top window of the HUD stack, the host's
 * counters and the saved profiles file.
 */
#include <functional>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Windows/HUDEpisodeSelect.h"
#include "Vard/Screens/Windows/HUDLevelResultWindow.h"
#include "Vard/Screens/Windows/HUDLevelSelect.h"
#include "Vard/Screens/Windows/HUDMainMenu.h"
#include "Vard/Screens/Windows/HUDModal.h"
#include "Vard/Screens/Windows/HUDProfiles.h"
#include "Vard/Screens/Windows/HUDScreens.h"
#include "Vard/Screens/Windows/HUDShopWindow.h"
#include "Vard/Screens/Windows/VardSplashScreens.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// Two named profiles with "anna" current. Later tests rely on "anna" being the name a rename
// offers and on "bo" being another player's name.
const char kTwoPlayers[] =
    "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"><gems amount=\"7\"/></Profile>"
    "<Profile name=\"bo\" version=\"4\"/></Profiles>";
// A player without the tutorial, whose lessons would pause the battle and block its buttons.
const char kNoTutorial[] =
    "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"><tutorial avail=\"false\"/>"
    "</Profile></Profiles>";

}  // namespace

TEST_F(ScreensTest, TheGameStartsWithTheLogosAndTheirEndOpensTheMainMenu) {
    MakeWindow();
    // A fresh window starts in the splash state with the logo window on top of the stack.
    EXPECT_EQ(Flow().screenState, kStateSplash);
    ASSERT_NE(Top<VardSplashScreens>(), nullptr);
    // Guards the timing below: with no entries, total would be zero and the loop would prove
    // nothing.
    ASSERT_GT(Top<VardSplashScreens>()->EntryCount(), 0u);
    // Each logo takes 2.5 s; after all of them the window closes itself and the main menu follows.
    const float total = 2.5f * static_cast<float>(Top<VardSplashScreens>()->EntryCount());
    // Runs half a second past the sum in 0.1 s steps, so float rounding in t cannot stop the loop
    // short. With 3 logos, total is 7.5 and the loop runs about 80 steps.
    for (float t = 0; t < total + 0.5f; t += 0.1f)
        Step(0.1f);
    EXPECT_EQ(Flow().screenState, kStateMainMenu);
    EXPECT_NE(Top<HUDMainMenu>(), nullptr);
    // The splash window has closed itself, so only the main menu is left on the stack.
    EXPECT_EQ(Flow().Hud().StackSize(), 1u);
}

TEST_F(ScreensTest, AClickSkipsOneLogoAndTheLastOneOpensTheMainMenu) {
    MakeWindow();
    // Every click but the last moves one logo on. The last click gives "done" and opens the main
    // menu.
    const size_t logos = Top<VardSplashScreens>()->EntryCount();
    // Starting at 1 makes logos - 1 clicks here. With 3 logos, Current goes 0 to 1 to 2, and the
    // click at the end of the test handles the last logo.
    for (size_t i = 1; i < logos; ++i) {
        // Asking which command a click there gives moves no logo on.
        for (int ask = 0; ask < 2; ++ask)
            EXPECT_EQ(Top<VardSplashScreens>()->CommandAt(10, 10), u"next");
        // Current is still the previous index, so the two CommandAt calls above had no side
        // effect.
        EXPECT_EQ(Top<VardSplashScreens>()->Current(), i - 1);
        mWindow->PointerDown(10, 10);
        mWindow->PointerUp(10, 10);
        // The flow acts on the click in this update; without it Current would not have moved yet.
        Step();
        ASSERT_NE(Top<VardSplashScreens>(), nullptr);
        EXPECT_EQ(Top<VardSplashScreens>()->Current(), i);  // one logo per click, not two
    }
    EXPECT_EQ(Top<VardSplashScreens>()->CommandAt(10, 10), u"done");
    mWindow->PointerDown(10, 10);
    mWindow->PointerUp(10, 10);
    Step();
    EXPECT_EQ(Flow().screenState, kStateMainMenu);
    EXPECT_NE(Top<HUDMainMenu>(), nullptr);
}

// ParseList reads lines of the form number;names. Names are split on commas, and spaces and CR are
// trimmed. Blank lines and lines without a semicolon are skipped, a third field is ignored, and an
// empty name field adds no name.
TEST(SplashListTest, LogoListFileRules) {
    struct Case {
        const char* text;
        std::vector<WString> names;
    };
    // For example, "no fields\n1;x;y\n" gives only x: the first line has no semicolon, and y sits
    // in the third field.
    const Case cases[] = {
        {"1;a,b\n2;c\n", {u"a", u"b", u"c"}},
        {"1 ; a , b\r\n\n\n2;c\r\n", {u"a", u"b", u"c"}},
        {"", {}},
        {"no fields\n1;x;y\n", {u"x"}},
        {"1;\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VardSplashScreens::ParseList(c.text), c.names) << c.text;
}

// Every command of every state: the state, the top window and the stack it leaves.
TEST_F(ScreensTest, CommandsOfEachState) {
    // One command sent in one prepared state, with the expected state, a predicate on the top
    // window and an extra check.
    struct Case {
        const char* name;
        bool named;                           // the current profile has a name
        std::function<void(ScreenFlow&)> at;  // puts the flow into the state
        const char16_t* command;
        int state;  // expected
        std::function<bool(HUDWindow*)> top;
        // The extra check also receives the fake host, so a case can count quits.
        std::function<bool(ScreenFlow&, FakeHost&)> more;
    };
    // Builds a type test from a typed null pointer. Only the pointer's static type is used,
    // through decltype, and the value is never read.
    auto is = [](auto* probe) {
        return
            [](HUDWindow* w) { return dynamic_cast<std::remove_pointer_t<decltype(probe)>*>(w) != nullptr; };
    };
    // Used for states whose top window type does not matter to the case.
    auto any = [](HUDWindow*) { return true; };
    auto none = [](ScreenFlow&, FakeHost&) { return true; };
    auto mainMenu = [](ScreenFlow& f) { f.OpenMainMenu(); };
    auto profiles = [](ScreenFlow& f) { f.OpenProfiles(); };
    // Opens a window and then forces screenState to s, so the command is handled as in state s
    // whatever window is on top.
    auto state = [](int s, std::function<void(ScreenFlow&)> open) {
        return [s, open](ScreenFlow& f) {
            open(f);
            f.screenState = s;
        };
    };
    // Notes on some cases. "menu quit" sends "cloze", which leaves the main menu in place and must
    // reach the host exactly once. "menu play, named" expects one window counting both stacked and
    // pending ones. "hardcore levels back" stays in the level select but leaves tab 3. "shop back
    // after a result" resets afterShopAction to -1. "in-game resume" keeps speed at zero.
    const Case cases[] = {
        {"menu play, no name", false, mainMenu, u"play", kStateNewProfileName, is((HUDModalInput*)nullptr),
         [](ScreenFlow& f, FakeHost&) { return f.nameEntryOrigin == u"mmenu"; }},
        {"menu play, named", true, mainMenu, u"play", kStateEpisodeSelect, any,
         [](ScreenFlow& f, FakeHost&) { return f.Hud().StackSize() + f.Hud().PendingCount() == 1; }},
        {"menu shop, no name", false, mainMenu, u"shop", kStateNewProfileName, is((HUDModalInput*)nullptr),
         [](ScreenFlow& f, FakeHost&) { return f.nameEntryOrigin == u"shop"; }},
        {"menu shop, named", true, mainMenu, u"shop", kStateShop, any,
         [](ScreenFlow& f, FakeHost&) { return f.shopReturnTarget == u"mmenu"; }},
        {"menu profile", true, mainMenu, u"profile", kStateProfileList, is((HUDProfiles*)nullptr), none},
        {"menu quit", true, mainMenu, u"cloze", kStateMainMenu, is((HUDMainMenu*)nullptr),
         [](ScreenFlow&, FakeHost& h) { return h.quits == 1; }},
        {"menu unknown", true, mainMenu, u"nothing", kStateMainMenu, is((HUDMainMenu*)nullptr), none},
        {"profiles create", true, profiles, u"create", kStateNewProfileName, is((HUDModalInput*)nullptr),
         none},
        {"profiles back", true, profiles, u"back", kStateMainMenu, is((HUDMainMenu*)nullptr), none},
        {"profiles confirm", true, profiles, u"confirm", kStateMainMenu, is((HUDMainMenu*)nullptr), none},
        {"profiles rename, named", true, profiles, u"rename", kStateRenameProfile,
         is((HUDModalInput*)nullptr), none},
        {"profiles rename, no name", false, profiles, u"rename", kStateProfileList, is((HUDProfiles*)nullptr),
         none},
        {"new name cancel from menu", false,
         [](ScreenFlow& f) {
             // Setting the origin to "mmenu" is what makes "cancel" lead back to the main menu
             // instead of the profile list.
             f.OpenMainMenu();
             f.nameEntryOrigin = u"mmenu";
             f.screenState = kStateNewProfileName;
             f.OpenNameInput();
         },
         u"cancel", kStateMainMenu, is((HUDMainMenu*)nullptr), none},
        {"new name cancel from profiles", false,
         [](ScreenFlow& f) {
             // nameEntryOrigin keeps the fresh fixture's value here, and "cancel" returns to the
             // profile list.
             f.OpenProfiles();
             f.screenState = kStateNewProfileName;
             f.OpenNameInput();
         },
         u"cancel", kStateProfileList, is((HUDProfiles*)nullptr), none},
        {"modal ok", true, [](ScreenFlow& f) { f.OpenModalMessage(u"c", u"m", kStateProfileList); }, u"ok",
         kStateProfileList, [](HUDWindow* w) { return w == nullptr; }, none},
        {"episodes back", true, state(kStateEpisodeSelect, [](ScreenFlow& f) { f.OpenEpisodeSelect(); }),
         u"back", kStateMainMenu, is((HUDMainMenu*)nullptr), none},
        {"episodes shop", true, [](ScreenFlow& f) { f.OpenEpisodeSelect(); }, u"shop", kStateShop, any,
         [](ScreenFlow& f, FakeHost&) { return f.shopReturnTarget == u"episodes"; }},
        {"levels back", true, [](ScreenFlow& f) { f.OpenLevelSelect(); }, u"back", kStateEpisodeSelect, any,
         none},
        {"hardcore levels back", true,
         [](ScreenFlow& f) {
             // Tab 3 is the tab that the "unlocked_d" command selects, as the "levels hardcore
             // tab" case checks.
             f.tab = 3;
             f.OpenLevelSelect();
         },
         u"back", kStateLevelSelect, any, [](ScreenFlow& f, FakeHost&) { return f.tab != 3; }},
        {"levels upgrade", true, [](ScreenFlow& f) { f.OpenLevelSelect(); }, u"upgrade", kStateShop, any,
         [](ScreenFlow& f, FakeHost&) { return f.shopReturnTarget == u"levels"; }},
        {"levels hardcore tab", true, [](ScreenFlow& f) { f.OpenLevelSelect(); }, u"unlocked_d",
         kStateLevelSelect, any, [](ScreenFlow& f, FakeHost&) { return f.tab == 3; }},
        {"shop back to menu", true,
         [](ScreenFlow& f) {
             // The shop is opened with false here and with true in the next case. Only the return
             // target decides where "back_ac" goes.
             f.OpenShop(false);
             f.shopReturnTarget = u"mmenu";
         },
         u"back_ac", kStateMainMenu, is((HUDMainMenu*)nullptr), none},
        {"shop back after a result", true,
         [](ScreenFlow& f) {
             // The test expects afterShopAction to be reset to -1 once "back_ac" leads to the
             // level select.
             f.OpenShop(true);
             f.shopReturnTarget = u"game";
             f.afterShopAction = 1;
         },
         u"back_ac", kStateLevelSelect, is((HUDLevelSelect*)nullptr),
         [](ScreenFlow& f, FakeHost&) {
             return f.afterShopAction == -1 && f.Hud().StackSize() + f.Hud().PendingCount() == 1;
         }},
        {"in-game resume stays paused", true,
         [](ScreenFlow& f) {
             // The battle state is set before the in-game menu opens, so "resume" returns to the
             // battle.
             f.screenState = kStateBattle;
             f.OpenIngameMenu();
         },
         u"resume", kStateBattle, [](HUDWindow* w) { return w == nullptr; },
         [](ScreenFlow& f, FakeHost&) { return f.speed == 0.0f; }},
        {"result done", true, state(kStateLevelWon, [](ScreenFlow& f) { f.OpenModalMessage(u"", u"", -1); }),
         u"done", kStateShop, any, [](ScreenFlow& f, FakeHost&) { return f.shopReturnTarget == u"game"; }},
        {"won result close", true,
         state(kStateLevelWon, [](ScreenFlow& f) { f.OpenModalMessage(u"", u"", -1); }), u"close",
         kStateLevelSelect, any, none},
        {"lost result close", true,
         state(kStateLevelLost, [](ScreenFlow& f) { f.OpenModalMessage(u"", u"", -1); }), u"close",
         kStateLevelSelect, any, none},
        {"result menu", true, state(kStateLevelLost, [](ScreenFlow& f) { f.OpenModalMessage(u"", u"", -1); }),
         u"menu", kStateLevelSelect, any, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own fixture: profiles, stack and host counters would otherwise carry
        // over from the previous case.
        TearDown();
        SetUp();
        // Without written profiles the current profile has no name, which the "no name" cases
        // need.
        if (c.named)
            WriteProfiles(kTwoPlayers);
        MakeWindow();
        // Removes the splash window, so each case builds its screen from an empty stack.
        Flow().Hud().ClearStack();
        c.at(Flow());
        // Moves the windows pushed by c.at onto the stack before the command is read.
        Step();
        Flow().HandleCommand(c.command, 0, 0);
        // Lets the windows opened or closed by the command settle before the checks.
        Step();
        EXPECT_EQ(Flow().screenState, c.state);
        EXPECT_TRUE(c.top(Flow().Hud().Top()));
        EXPECT_TRUE(c.more(Flow(), mHost));
    }
}

// A profile that exists without a player name is renamed by the first name entry, not joined by a
// second profile, so its settings survive.
TEST_F(ScreensTest, TheFirstNameGoesToTheStartingProfileAndKeepsItsSettings) {
    // A first start saved the screen mode before the player had a name.
    WriteProfiles(
        "<Profiles currentProfile=\"Player01234567890123456789\"><Profile "
        "name=\"Player01234567890123456789\" version=\"4\"><fs v=\"false\"/><music v=\"0.25\"/>"
        "</Profile></Profiles>");
    MakeWindow();
    // The starting profile counts as unnamed and is left out of ProfileNames.
    EXPECT_FALSE(Flow().HasProfileName());
    EXPECT_TRUE(Flow().ProfileNames().empty());
    Flow().Hud().ClearStack();
    Flow().OpenMainMenu();
    Step();
    Flow().HandleCommand(u"play", 0, 0);
    Step();
    ASSERT_NE(Top<HUDModalInput>(), nullptr);
    // The offered name is the localized default_player string with "0" appended.
    EXPECT_EQ(Top<HUDModalInput>()->Text(), LocalStrings::Instance().GetString("default_player") + u"0");
    // Sets the name the way the input window would while typing, then confirms it.
    Flow().pendingProfileName = u"anna";
    Flow().ConfirmNameEntry();
    Step();
    EXPECT_EQ(Flow().screenState, kStateEpisodeSelect);
    // Exactly one profile exists, so the starting profile took the name instead of a new one being
    // added.
    EXPECT_EQ(file::Profiles::Instance().ListProfileNames(), std::vector<WString>{u"anna"});
    // The screen mode saved before the name still appears in the written file.
    EXPECT_NE(ProfilesFile().find("<fs v=\"false\"/>"), std::string::npos) << ProfilesFile();
}

TEST_F(ScreensTest, ProfilesAreCreatedPickedRenamedAndDeleted) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenProfiles();
    Step();
    // A third profile from the profiles screen: the screen stays and shows it.
    flow.HandleCommand(u"create", 0, 0);
    Step();
    flow.pendingProfileName = u"cy";
    flow.ConfirmNameEntry();
    Step();
    EXPECT_EQ(flow.screenState, kStateProfileList);
    // A newly created profile becomes the current one and is appended after the existing names.
    EXPECT_EQ(flow.CurrentProfileName(), u"cy");
    EXPECT_EQ(flow.ProfileNames(), (std::vector<WString>{u"anna", u"bo", u"cy"}));
    // Picking the first row, then renaming it.
    flow.SelectProfile(0);
    EXPECT_EQ(flow.CurrentProfileName(), u"anna");
    flow.HandleCommand(u"rename", 0, 0);
    Step();
    ASSERT_NE(Top<HUDModalInput>(), nullptr);
    // A rename offers the current profile's name as the starting text.
    EXPECT_EQ(Top<HUDModalInput>()->Text(), u"anna");
    flow.pendingProfileName = u"ann";
    flow.ConfirmNameEntry();
    Step();
    EXPECT_EQ(flow.screenState, kStateProfileList);
    EXPECT_EQ(flow.ProfileNames(), (std::vector<WString>{u"ann", u"bo", u"cy"}));
    // The new name is written to the profiles file at once.
    EXPECT_NE(ProfilesFile().find("name=\"ann\""), std::string::npos);
    // Deleting asks first; confirming removes the current profile.
    flow.OpenProfileDeletionDialog();
    ASSERT_NE(mWindow->Modals().Window(), nullptr);
    // Calls the dialog's confirm handler directly, as its confirm button would.
    static_cast<HUDModalDialog*>(mWindow->Modals().Window())->OnConfirm();
    Step();
    EXPECT_EQ(mWindow->Modals().Window(), nullptr);
    // The current profile, "ann", is the one removed, and the other two keep their order.
    EXPECT_EQ(flow.ProfileNames(), (std::vector<WString>{u"bo", u"cy"}));
    EXPECT_EQ(ProfilesFile().find("name=\"ann\""), std::string::npos);
}

TEST_F(ScreensTest, ASixthProfileIsRefusedWithAMessageAndTheScreenStays) {
    // Five named profiles fill the list, so "create" must refuse.
    std::string xml = "<Profiles currentProfile=\"p1\">";
    for (int i = 1; i <= 5; ++i)
        xml += "<Profile name=\"p" + std::to_string(i) + "\" version=\"4\"/>";
    WriteProfiles(xml + "</Profiles>");
    MakeWindow();
    Flow().Hud().ClearStack();
    Flow().OpenProfiles();
    Step();
    Flow().HandleCommand(u"create", 0, 0);
    Step();
    // A message replaces the name entry, and the flow waits in the modal message state.
    EXPECT_EQ(Flow().screenState, kStateModalMessage);
    ASSERT_NE(Top<HUDModalMessage>(), nullptr);
    Flow().HandleCommand(u"ok", 0, 0);
    Step();
    EXPECT_EQ(Flow().screenState, kStateProfileList);
    EXPECT_NE(Top<HUDProfiles>(), nullptr);
    // Dismissing the message creates no profile.
    EXPECT_EQ(Flow().NamedProfileCount(), 5);
}

TEST_F(ScreensTest, NameEntryTakesLettersAndDigitsUpToSixteen) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    Flow().Hud().ClearStack();
    Flow().OpenProfiles();
    Flow().screenState = kStateNewProfileName;
    // The input window is built directly and never pushed. It still writes into this flow's
    // pendingProfileName.
    auto input = std::make_unique<HUDModalInput>(Flow());
    // Backspace clears the offered name character by character, and does nothing once it is empty.
    for (int i = 0; i < 40; ++i)
        input->Character(8);
    EXPECT_EQ(input->Text(), u"");
    EXPECT_FALSE(input->IsValid());
    // KeyDown accepts only letters and digits. Space, punctuation and key 273 are dropped, which
    // leaves "Az09".
    for (int key : std::vector<int>{' ', '.', '-', '!', 273 /* up */, 'A', 'z', '0', '9'})
        input->KeyDown(key);
    EXPECT_EQ(input->Text(), u"Az09");
    // Four letters plus twenty would be 24, so the text stops at kMaxLength.
    for (int i = 0; i < 20; ++i)
        input->KeyDown('x');
    EXPECT_EQ(input->Text().size(), HUDModalInput::kMaxLength);
    EXPECT_TRUE(input->IsValid());
    // Every accepted key updates the flow's pending name along with the window's text.
    EXPECT_EQ(Flow().pendingProfileName, input->Text());
    while (!input->Text().empty())
        input->Character(8);
    for (int key : std::vector<int>{'b', 'o'})
        input->KeyDown(key);
    // "bo" is already a profile in kTwoPlayers, so it is refused even though it is not empty.
    EXPECT_FALSE(input->IsValid());  // an existing name
    input->KeyDown('b');
    // "bob" is free, so the entry accepts it.
    EXPECT_TRUE(input->IsValid());
}

TEST_F(ScreensTest, WindowStackOrderPendingAndClosing) {
    MakeWindow();
    HUD& hud = Flow().Hud();
    hud.ClearStack();
    // Popping an empty stack is a no-op rather than an error.
    hud.PopWindow();  // nothing happens on an empty stack
    EXPECT_EQ(hud.StackSize(), 0u);

    // Logs each lifecycle event with the window's name, so the order of close and delete can be
    // checked.
    struct Probe : HUDWindow {
        explicit Probe(std::vector<std::string>& log, std::string name)
            : HUDWindow(nullptr), mLog(log), mName(std::move(name)) {}
        ~Probe() override { mLog.push_back("deleted " + mName); }
        void OnClosed() override { mLog.push_back("closed " + mName); }
        void MouseDown(int, int) override { mLog.push_back("down " + mName); }
        std::vector<std::string>& mLog;
        std::string mName;
    };
    std::vector<std::string> log;
    hud.PushWindow(std::make_unique<Probe>(log, "a"));
    // A pushed window stays pending until the next Update, so it receives no input.
    hud.MouseDown(1, 1);  // not on the stack yet: nobody hears it
    EXPECT_TRUE(log.empty());
    // This update moves "a" onto the stack. "b" follows after the next one.
    hud.Update(0);
    hud.PushWindow(std::make_unique<Probe>(log, "b"));
    hud.Update(0);
    // Input goes only to the top window, "b", and never to "a" beneath it.
    hud.MouseDown(1, 1);  // only the top window
    EXPECT_EQ(log, (std::vector<std::string>{"down b"}));
    // A zero alive value marks the window for closing. The next Update calls OnClosed and only
    // then deletes it.
    hud.Stack()[0]->alive = 0;
    hud.Update(0);
    EXPECT_EQ(log, (std::vector<std::string>{"down b", "closed a", "deleted a"}));
    // PopWindow deletes the top window immediately and skips OnClosed, so the log gains only
    // "deleted b".
    hud.PopWindow();  // at once, without OnClosed
    EXPECT_EQ(log.back(), "deleted b");
    EXPECT_EQ(hud.StackSize(), 0u);
}

TEST_F(ScreensTest, EscapeAndEnterPressTheSameButtonsAsClicks) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    Flow().Hud().ClearStack();
    Flow().OpenProfiles();
    Step();
    ASSERT_NE(Top<HUDProfiles>(), nullptr);
    // Esc is handled by pressing one of these buttons, so the screen must have at least one of
    // them.
    ASSERT_TRUE(Top<HUDProfiles>()->FindOverButton(u"back") || Top<HUDProfiles>()->FindOverButton(u"confirm"))
        << "Esc needs the profiles screen's back button";
    mWindow->KeyDown(27);  // Esc: back to the main menu
    Step();
    EXPECT_EQ(Flow().screenState, kStateMainMenu);
    // Reopens the profile list, then the name entry, to test Enter.
    Flow().HandleCommand(u"profile", 0, 0);
    Step();
    Flow().HandleCommand(u"create", 0, 0);
    Step();
    ASSERT_NE(Top<HUDModalInput>(), nullptr);
    // Two profiles plus the offered name make three, and the flow returns to the profile list.
    mWindow->KeyDown(13);  // Enter: the offered name is taken
    Step();
    EXPECT_EQ(Flow().screenState, kStateProfileList);
    EXPECT_EQ(Flow().NamedProfileCount(), 3);
}

// The way back from a level's end, by key and by click: Esc and the corner cross of the result window, and
// Esc and the back button of the shop that "done" opens, all lead to the level select of the level's episode.
TEST_F(ScreensTest, AResultAndItsShopLeadBackToTheLevelSelect) {
    // Covers won and lost results, with or without the shop that "done" opens, and Esc or a click
    // on the way back.
    struct Case {
        const char* name;
        bool won;
        bool throughShop;  // "done" first
        bool byKey;        // Esc instead of a click on the way back
    };
    const Case cases[] = {
        {"won, Esc", true, false, true},          {"lost, Esc", false, false, true},
        {"won, cross", true, false, false},       {"lost, cross", false, false, false},
        {"won, shop, Esc", true, true, true},     {"lost, shop, Esc", false, true, true},
        {"lost, shop, back", false, true, false},
    };
    // Clicks at the centre of a visible button through the game window's pointer events. A failed
    // ASSERT returns from the lambda only, and the case goes on.
    auto click = [this](HUDWindow& window, const char16_t* button) {
        const VardButtonFrame* b = window.FindButton(button);
        ASSERT_NE(b, nullptr) << base::ToUtf8(button);
        ASSERT_TRUE(b->visible) << base::ToUtf8(button);
        mWindow->PointerDown(static_cast<int>(b->CentreX()), static_cast<int>(b->CentreY()));
        mWindow->PointerUp(static_cast<int>(b->CentreX()), static_cast<int>(b->CentreY()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // This profile has no tutorial, so lessons cannot pause the battle or block its buttons.
        WriteProfiles(kNoTutorial);
        MakeWindow();
        ScreenFlow& flow = Flow();
        // Starts episode index 1 directly. The check at the end expects this index to be the one
        // whose level select opens.
        flow.StartLevelDirect(1, 2, 1);
        Step();
        // A level may first announce an unlock. Dismissing it with "ok" lets the battle show.
        if (flow.screenState == kStateUnlockMessage)
            flow.HandleCommand(u"ok", 0, 0);
        Step();
        ASSERT_EQ(flow.screenState, kStateBattle);
        // Ends the battle directly. The following steps bring up the result window for the
        // outcome.
        if (c.won)
            flow.Battle().Win();
        else
            flow.Battle().Lose();
        Step();
        Step();
        ASSERT_EQ(flow.screenState, c.won ? kStateLevelWon : kStateLevelLost);
        HUDLevelResultWindow* result = Top<HUDLevelResultWindow>();
        ASSERT_NE(result, nullptr);
        HUDWindow* from = result;
        if (c.throughShop) {
            click(*result, u"done");
            Step();
            ASSERT_EQ(flow.screenState, kStateShop);
            HUDShopWindow* shop = Top<HUDShopWindow>();
            ASSERT_NE(shop, nullptr);
            // A shop opened from a result knows it, and shows its return button.
            EXPECT_TRUE(shop->afterResult);
            EXPECT_TRUE(shop->FindButton(u"return_ac")->visible);
            from = shop;
        }
        if (c.byKey)
            mWindow->KeyDown(input::kKeyEscape);
        else
            click(*from, c.throughShop ? u"back_ac" : u"close");
        Step();
        EXPECT_EQ(flow.screenState, kStateLevelSelect);
        EXPECT_NE(Top<HUDLevelSelect>(), nullptr);
        // Only the level select is left, so neither the result window nor the shop stays below it.
        EXPECT_EQ(flow.Hud().StackSize(), 1u);
        EXPECT_EQ(flow.episodeIndex, 1);
        // No action waits for the shop's closing, and the battle is no longer shown.
        EXPECT_EQ(flow.afterShopAction, -1);
        EXPECT_FALSE(flow.BattleShown());
    }
}

// LevelPath turns zero-based indices into one-based, two-digit file names. For example, (0, 4)
// gives level_01_05 and (9, 11) gives level_10_12. The flag chooses the hardcore folder over the
// normal one.
TEST(LevelPathTest, PathsOfLevels) {
    EXPECT_EQ(ScreenFlow::LevelPath(0, 4, false), u"vard/levels_normal/level_01_05.xml");
    EXPECT_EQ(ScreenFlow::LevelPath(9, 11, true), u"vard/levels_hardcore/level_10_12.xml");
}

TEST_F(ScreensTest, ARefusedNameKeepsTheEntryOpenWithTheReason) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenProfiles();
    Step();
    // Renaming anna offers "anna". Taking bo's name must be refused.
    flow.HandleCommand(u"rename", 0, 0);
    Step();
    ASSERT_NE(Top<HUDModalInput>(), nullptr);
    flow.pendingProfileName = u"bo";  // another player's name
    // ConfirmNameEntry returns the localized reason when it refuses.
    EXPECT_EQ(flow.ConfirmNameEntry(), LocalStrings::Instance().GetString("profile_name_taken"));
    Step();
    // The refusal keeps the rename state, the entry window stays on top and no profile name
    // changes.
    EXPECT_EQ(flow.screenState, kStateRenameProfile);
    EXPECT_NE(Top<HUDModalInput>(), nullptr);
    EXPECT_EQ(flow.ProfileNames(), (std::vector<WString>{u"anna", u"bo"}));
}

// While the name cannot be confirmed the entry hides OK and says why in the field under the entry; typed and
// erased with the keys as the game window hands them on.
TEST_F(ScreensTest, TheNameEntrySaysWhyANameCannotBeTaken) {
    struct Case {
        const char* name;
        bool rename;       // otherwise a new profile
        // Erasing uses as many backspaces as the offered text has characters, so "" leaves the
        // field empty.
        const char* type;  // typed after erasing the offered name; null: the offered name stays
        const char* reason;
    };
    const Case cases[] = {
        {"rename, unchanged", true, nullptr, "profile_name_unchanged"},
        {"rename, empty", true, "", "profile_name_empty"},
        {"rename, another's name", true, "bo", "profile_name_taken"},
        {"rename, a new name", true, "ann", nullptr},
        {"new, taken", false, "anna", "profile_name_taken"},
        {"new, empty", false, "", "profile_name_empty"},
        {"new, a new name", false, "cy", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteProfiles(kTwoPlayers);
        MakeWindow();
        ScreenFlow& flow = Flow();
        flow.Hud().ClearStack();
        flow.OpenProfiles();
        Step();
        flow.HandleCommand(c.rename ? u"rename" : u"create", 0, 0);
        Step();
        HUDModalInput* input = Top<HUDModalInput>();
        ASSERT_NE(input, nullptr);
        // The entry must have a "hint" text frame to show the reason in.
        EXPECT_NE(input->FindTextFrame(u"hint"), nullptr);  // the reason has a place to show
        if (c.type) {
            // Each backspace goes through the game window's Character path and each letter through
            // KeyDown, as the window hands keys on.
            for (size_t i = input->Text().size(); i > 0; --i)
                mWindow->Character(8);
            for (const char* k = c.type; *k; ++k)
                mWindow->KeyDown(*k);
        }
        // With no typed text, the rename keeps the current profile's name, "anna".
        EXPECT_EQ(base::ToUtf8(input->Text()), c.type ? c.type : "anna");
        const WString* hint = input->GetText(u"hint");
        ASSERT_NE(hint, nullptr);
        // A name that can be taken leaves the hint empty.
        EXPECT_EQ(*hint, c.reason ? LocalStrings::Instance().GetString(c.reason) : WString());
        // OK is enabled exactly when there is no reason to show.
        EXPECT_EQ(input->FindOverButton(u"ok")->enabled, c.reason == nullptr);
    }
}

TEST_F(ScreensTest, NextLevelLoadsTheFollowingLevelOrGoesBackToTheEpisodes) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    ScreenFlow& flow = Flow();
    // LevelCount takes an episode and a tab: tab 1 counts normal levels and tab 3 hardcore ones.
    const int normal = flow.LevelCount(0, 1), hardcore = flow.LevelCount(0, 3);
    ASSERT_GT(normal, 1);
    ASSERT_GT(hardcore, 0);
    struct Case {
        const char* name;
        int tab, level;
        int state, levelAfter, tabAfter;
        const char16_t* path;
    };
    // In the first case, level 0 of the normal tab is followed by index 1, whose file is
    // level_01_02. Past the last level, levelIndex becomes the count and the flow returns to the
    // episode select. After the hardcore tab, tab is set to the profile's Mode().
    const Case cases[] = {
        {"normal, next level", 1, 0, kStateBattle, 1, 1, u"vard/levels_normal/level_01_02.xml"},
        {"normal, after the last", 1, normal - 1, kStateEpisodeSelect, normal, 1, nullptr},
        {"hardcore, after the last", 3, hardcore - 1, kStateEpisodeSelect, hardcore, flow.Profile().Mode(),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flow.Hud().ClearStack();
        flow.tab = c.tab;
        flow.episodeIndex = 0;
        flow.levelIndex = c.level;
        // Clearing the path means the check below only sees a path NextLevel set itself.
        flow.levelPath.clear();
        // Counts loading screens before the call, so each case checks exactly one more for a level
        // start.
        const int before = mHost.loadingScreens;
        flow.NextLevel();
        Step();
        EXPECT_EQ(flow.levelIndex, c.levelAfter);
        EXPECT_EQ(flow.tab, c.tabAfter);
        if (c.path) {
            // A level start: the loading picture, then the battle (or the unlock message it announces).
            EXPECT_EQ(mHost.loadingScreens, before + 1);
            EXPECT_EQ(flow.levelPath, c.path);
            EXPECT_TRUE(flow.screenState == kStateBattle || flow.screenState == kStateUnlockMessage);
            // The loaded level has points, so the file really was read.
            EXPECT_FALSE(flow.Battle().Level().points.empty());
        } else {
            EXPECT_EQ(flow.screenState, c.state);
        }
    }
}

TEST_F(ScreensTest, MusicPlaysAtTheStoredVolumeFromTheStart) {
    WriteProfiles(
        "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"><music v=\"0.25\"/>"
        "<sound v=\"0.5\"/></Profile></Profiles>");
    // Raises the volume first, so the check proves that opening the window applied the stored
    // 0.25.
    SoundSystem::Instance().SetMusicVolume(1.0f);
    MakeWindow();
    Step();
    // The logos' music starts at the player's volume.
    EXPECT_FLOAT_EQ(SoundSystem::Instance().GetMusicVolume(), 0.25f);
}

// The battle's own buttons and spell buttons answer a click only in the battle: another screen whose stack
// is empty for a moment (after a pop, before the next update) must not take a battle button's index for an
// episode or a level.
TEST_F(ScreensTest, TheBattleHudAnswersOnlyInTheBattle) {
    WriteProfiles(kNoTutorial);
    MakeWindow();
    // Level index 5 of episode 1 is started so that spell buttons exist.
    Flow().StartLevelDirect(1, 5, 1);  // every spell is open there
    Step();
    HUD& hud = Flow().Hud();
    // The HUD's own buttons are found without any window on its stack.
    const VardButtonFrame* options = hud.OwnButton(u"options_btn");
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(hud.SpellButtons().empty());
    const HUDSpellButton& spell = *hud.SpellButtons()[0];
    struct Case {
        int state;
        bool answers;
    };
    const Case cases[] = {
        {kStateBattle, true},          {kStateEpisodeSelect, false}, {kStateLevelSelect, false},
        {kStateMainMenu, false},       {kStateShop, false},          {kStateProfileList, false},
        {kStateNewProfileName, false}, {kStateLevelWon, false},      {kStateIngameMenu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // An empty stack in each state reproduces the moment after a pop, before the next update.
        hud.ClearStack();
        Flow().screenState = c.state;
        const int ox = static_cast<int>(options->CentreX()), oy = static_cast<int>(options->CentreY());
        const int sx = static_cast<int>(spell.centreX), sy = static_cast<int>(spell.centreY);
        // HitIndex gives -1 for a miss. Outside the battle, the same points must miss and give no
        // command.
        EXPECT_EQ(hud.HitIndex(ox, oy) != -1, c.answers);
        EXPECT_EQ(hud.CommandAt(ox, oy), c.answers ? WString(u"options_btn") : WString());
        EXPECT_EQ(hud.HitIndex(sx, sy), c.answers ? spell.index : -1);
        EXPECT_EQ(hud.CommandAt(sx, sy), c.answers ? spell.command : WString());
    }
}

// The name entry only answers what lies under the point; the flow acts on "ok" and "cancel" after the call,
// so the window is still there when its answer is read.
TEST_F(ScreensTest, TheNameEntryAnswersItsCommandsWithoutActing) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    Flow().Hud().ClearStack();
    Flow().OpenProfiles();
    Step();
    for (const char16_t* command : {u"ok", u"cancel"}) {
        SCOPED_TRACE(base::ToUtf8(command));
        Flow().HandleCommand(u"rename", 0, 0);
        Step();
        auto* input = Top<HUDModalInput>();
        ASSERT_NE(input, nullptr);
        // The typed x makes the name valid. Both "ok" and "cancel" are then ready to act.
        input->KeyDown('x');  // "annax": a name that may be taken
        float x = 0, y = 0;
        // Finds a point that lies on the command's button, so CommandAt can be read there.
        ASSERT_TRUE(input->FindCommandPoint({command}, x, y));
        EXPECT_EQ(input->CommandAt(static_cast<int>(x), static_cast<int>(y)), command);
        // Reading the command left the window on top, the rename state in place and every name
        // unchanged.
        EXPECT_EQ(Top<HUDModalInput>(), input);
        EXPECT_EQ(Flow().screenState, kStateRenameProfile);
        EXPECT_EQ(Flow().ProfileNames(), (std::vector<WString>{u"anna", u"bo"}));
        // Cancels for real, so the next loop pass starts again from the profile list.
        Flow().HandleCommand(u"cancel", 0, 0);
        Step();
        ASSERT_NE(Top<HUDProfiles>(), nullptr);
    }
}

// Clicks the way the game takes them: the frame manager hands the press and the release to the game
// window, a frame runs between them and after them, and the point is where the button is drawn. The flow
// reads the command from the top window, acts on it (popping and opening windows) and the next update
// brings the new screen.
TEST_F(ScreensTest, ClicksTakeThePathOfARealClick) {
    struct Case {
        const char* name;
        const char* profiles;
        std::function<void(ScreenFlow&)> at;  // brings the flow to the screen the click is on
        const char16_t* button;               // the command of the button clicked
        int state;                            // expected afterwards
        std::function<bool(HUDWindow*)> top;
        std::function<bool(ScreenFlow&)> more;
    };
    auto is = [](auto* probe) {
        return
            [](HUDWindow* w) { return dynamic_cast<std::remove_pointer_t<decltype(probe)>*>(w) != nullptr; };
    };
    auto empty = [](HUDWindow* w) { return w == nullptr; };
    // Exactly one window on the stack and none pending. noWindow below demands an empty stack and
    // no pending window.
    auto oneWindow = [](ScreenFlow& f) { return f.Hud().StackSize() == 1 && f.Hud().PendingCount() == 0; };
    auto noWindow = [](ScreenFlow& f) { return f.Hud().StackSize() == 0 && f.Hud().PendingCount() == 0; };
    auto mainMenu = [](ScreenFlow& f) { f.OpenMainMenu(); };
    auto profiles = [](ScreenFlow& f) { f.OpenProfiles(); };
    // Opens a screen, updates once so its window is on the stack, then sends a command. This
    // reaches screens two steps deep, such as the name entry from the menu.
    auto then = [](std::function<void(ScreenFlow&)> first, const char16_t* command) {
        return [first, command](ScreenFlow& f) {
            first(f);
            f.Hud().Update(0);
            f.HandleCommand(command, 0, 0);
        };
    };
    // Starts the first level directly and clears any unlock message, so the battle buttons are
    // live.
    auto battle = [](ScreenFlow& f) {
        f.StartLevelDirect(0, 0, 1);
        f.Hud().Update(0);
        if (f.screenState == kStateUnlockMessage)
            f.HandleCommand(u"ok", 0, 0);
    };
    // "menu play without a name" leaves the menu under the name entry, hence two windows. "battle
    // pause" and "in-game menu resume" end with no window and speed zero. "battle options" opens
    // the in-game menu with speed zero.
    const Case cases[] = {
        {"menu play without a name", nullptr, mainMenu, u"play", kStateNewProfileName,
         is((HUDModalInput*)nullptr), [](ScreenFlow& f) { return f.Hud().StackSize() == 2; }},
        {"new name from the menu, ok", nullptr, then(mainMenu, u"play"), u"ok", kStateEpisodeSelect,
         is((HUDEpisodeSelectIOS*)nullptr),
         [&](ScreenFlow& f) { return oneWindow(f) && f.NamedProfileCount() == 1; }},
        {"new name from the menu, cancel", nullptr, then(mainMenu, u"play"), u"cancel", kStateMainMenu,
         is((HUDMainMenu*)nullptr),
         [&](ScreenFlow& f) { return oneWindow(f) && f.NamedProfileCount() == 0; }},
        {"new name from the shop, ok", nullptr, then(mainMenu, u"shop"), u"ok", kStateShop,
         is((HUDShopWindow*)nullptr),
         [&](ScreenFlow& f) { return oneWindow(f) && f.NamedProfileCount() == 1; }},
        {"new name from the profiles, ok", kTwoPlayers, then(profiles, u"create"), u"ok", kStateProfileList,
         is((HUDProfiles*)nullptr),
         [&](ScreenFlow& f) { return oneWindow(f) && f.NamedProfileCount() == 3; }},
        {"new name from the profiles, cancel", kTwoPlayers, then(profiles, u"create"), u"cancel",
         kStateProfileList, is((HUDProfiles*)nullptr),
         [&](ScreenFlow& f) { return oneWindow(f) && f.NamedProfileCount() == 2; }},
        {"rename, ok", kTwoPlayers,
         [&](ScreenFlow& f) {
             // Updates once more so the rename entry is on top before the x is typed, which gives
             // "annax".
             then(profiles, u"rename")(f);
             f.Hud().Update(0);
             f.Hud().Top()->KeyDown('x');
         },
         u"ok", kStateProfileList, is((HUDProfiles*)nullptr),
         [&](ScreenFlow& f) {
             return oneWindow(f) && f.ProfileNames() == std::vector<WString>{u"annax", u"bo"};
         }},
        {"rename, cancel", kTwoPlayers, then(profiles, u"rename"), u"cancel", kStateProfileList,
         is((HUDProfiles*)nullptr),
         [&](ScreenFlow& f) {
             return oneWindow(f) && f.ProfileNames() == std::vector<WString>{u"anna", u"bo"};
         }},
        {"profiles back", kTwoPlayers, profiles, u"back", kStateMainMenu, is((HUDMainMenu*)nullptr),
         oneWindow},
        {"a message's ok", kTwoPlayers,
         [](ScreenFlow& f) {
             // The message opens over the profiles screen. Its "ok" must leave only the profile
             // list.
             f.OpenProfiles();
             f.OpenModalMessage(u"c", u"m", kStateProfileList);
         },
         u"ok", kStateProfileList, is((HUDProfiles*)nullptr), oneWindow},
        {"battle options", kNoTutorial, battle, u"options_btn", kStateIngameMenu, is((HUDIngameMenu*)nullptr),
         [](ScreenFlow& f) { return f.speed == 0.0f; }},
        {"battle pause", kNoTutorial, battle, u"pause_btn", kStateBattle, empty,
         [&](ScreenFlow& f) { return noWindow(f) && f.speed == 0.0f; }},
        {"in-game menu resume", kNoTutorial, then(battle, u"options_btn"), u"resume", kStateBattle, empty,
         [&](ScreenFlow& f) { return noWindow(f) && f.speed == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.profiles)
            WriteProfiles(c.profiles);
        MakeWindow();
        Flow().Hud().ClearStack();
        c.at(Flow());
        Step();
        // Where the button is drawn: on the top window, or on the battle's own buttons.
        HUDWindow* target = Flow().Hud().Top() ? Flow().Hud().Top() : &Flow().Hud();
        float fx = 0, fy = 0;
        ASSERT_TRUE(target->FindCommandPoint({c.button}, fx, fy));
        // Moves the pointer there first, then presses. A frame runs between press and release and
        // again after the release, as in the game.
        mWindow->OnWidgetMouseMove(fx, fy);
        mWindow->OnWidgetMouseDown(fx, fy, 1);
        Step();
        mWindow->OnWidgetMouseUp(fx, fy, 1);
        Step();
        EXPECT_EQ(Flow().screenState, c.state);
        EXPECT_TRUE(c.top(Flow().Hud().Top()));
        EXPECT_TRUE(c.more(Flow()));
    }
}

TEST_F(ScreensTest, ADirectStartsDifficultyEndsWhereTheMenusChooseALevel) {
    // The stored difficulty is 1. The direct start asks for 2.
    WriteProfiles(
        "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"><mode v=\"1\"/></Profile>"
        "</Profiles>");
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.StartLevelDirect(0, 0, 2);
    Step();
    EXPECT_EQ(flow.Battle().Mode(), 2);
    // A restart replays the same level in the mode of the direct start.
    flow.RestartLevel();
    Step();
    EXPECT_EQ(flow.Battle().Mode(), 2);  // the same level again, in the same difficulty
    // Back in the menus the level select shows the stored difficulty, and its level is played in it.
    flow.Hud().ClearStack();
    flow.OpenLevelSelect();
    Step();
    HUDLevelSelect* select = Top<HUDLevelSelect>();
    ASSERT_NE(select, nullptr);
    // The level select shows the stored difficulty, not the one the direct start used.
    EXPECT_EQ(select->Mode(), 1);
    ASSERT_FALSE(select->Plates().empty());
    const HUDLevelSelect::Plate& plate = select->Plates()[0];
    // Clicks the middle of the first level plate.
    mWindow->PointerDown(plate.x + plate.width / 2, plate.y + plate.height / 2);
    mWindow->PointerUp(plate.x + plate.width / 2, plate.y + plate.height / 2);
    Step();
    ASSERT_TRUE(flow.screenState == kStateBattle || flow.screenState == kStateUnlockMessage);
    // A level chosen from the menus is played in the stored mode, so the direct start's mode did
    // not replace it.
    EXPECT_EQ(flow.Battle().Mode(), 1);
}

TEST_F(ScreensTest, ALevelWithoutItsFileLeadsBackToTheLevelSelectWithAMessage) {
    WriteProfiles(kTwoPlayers);
    MakeWindow();
    ScreenFlow& flow = Flow();
    // Remembers the gems, so the test can check that a failed start awards none.
    const int gems = flow.walletGems;
    // No episode has a 41st level: its file is missing.
    flow.StartLevelDirect(0, 40, -1);
    // Several steps give the failed load time to turn into the message.
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(flow.screenState, kStateModalMessage);
    ASSERT_NE(Top<HUDModalMessage>(), nullptr);
    ASSERT_NE(Top<HUDModalMessage>()->GetText(u"message"), nullptr);
    EXPECT_EQ(*Top<HUDModalMessage>()->GetText(u"message"),
              LocalStrings::Instance().GetString("level_missing_message"));
    // The battle was never shown for the missing level.
    EXPECT_FALSE(flow.BattleShown());
    flow.HandleCommand(u"ok", 0, 0);
    Step();
    EXPECT_EQ(flow.screenState, kStateLevelSelect);
    EXPECT_NE(Top<HUDLevelSelect>(), nullptr);
    // Nothing was won: no stars, no gems, no record.
    EXPECT_EQ(flow.walletGems, gems);
    // The file has no entry with n="40", the level index that was started.
    EXPECT_EQ(ProfilesFile().find("n=\"40\""), std::string::npos) << ProfilesFile();
}

TEST_F(ScreensTest, FiveNamedProfilesBesideAnUnnamedOneTakeNoSixthName) {
    // Five named profiles fill the list, so no other profile may take a name.
    std::string named;
    for (int i = 1; i <= 5; ++i)
        named += "<Profile name=\"p" + std::to_string(i) + "\" version=\"4\"/>";
    struct Case {
        const char* name;
        std::string file;
        const char16_t* command;
    };
    // Two cases have no current profile. The third has the first start's unnamed profile beside
    // the five.
    const Case cases[] = {
        {"no current profile, play", "<Profiles>" + named + "</Profiles>", u"play"},
        {"no current profile, shop", "<Profiles>" + named + "</Profiles>", u"shop"},
        {"first start's profile, play",
         "<Profiles currentProfile=\"Player01234567890123456789\">" + named +
             "<Profile name=\"Player01234567890123456789\" version=\"4\"/></Profiles>",
         u"play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteProfiles(c.file);
        MakeWindow();
        ScreenFlow& flow = Flow();
        // Each file leaves the flow without a player name, so play and shop would ask for one.
        ASSERT_FALSE(flow.HasProfileName());
        flow.Hud().ClearStack();
        flow.OpenMainMenu();
        Step();
        flow.HandleCommand(c.command, 0, 0);
        Step();
        // A message replaces the name entry, so no input window is on top.
        EXPECT_EQ(flow.screenState, kStateModalMessage);
        EXPECT_EQ(Top<HUDModalInput>(), nullptr);
        // If an entry did open, confirming a sixth name lets the count check below show the
        // failure.
        if (Top<HUDModalInput>()) {  // what the player would do next
            flow.pendingProfileName = u"sixth";
            flow.ConfirmNameEntry();
        } else {
            flow.HandleCommand(u"ok", 0, 0);
        }
        Step();
        // After the message, the flow is back at the main menu and the five names are unchanged.
        EXPECT_EQ(flow.screenState, kStateMainMenu);
        EXPECT_EQ(flow.NamedProfileCount(), 5);
    }
}
