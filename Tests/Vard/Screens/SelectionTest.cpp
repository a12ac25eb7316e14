// The screens between the main menu and a battle, driven like a player drives them: the episode carousel,
// the level grid, the shop and the unlock message, on the game's own layouts and tables.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Screens/Windows/HUDEpisodeSelect.h"
#include "Vard/Screens/Windows/HUDLevelSelect.h"
#include "Vard/Screens/Windows/HUDModal.h"
#include "Vard/Screens/Windows/HUDShopWindow.h"
#include "Vard/Screens/Windows/HUDUnlockMessage.h"
#include "Vard/Shell/LocalStrings.h"

namespace {

// Level records as a profile file holds them: (episode, level, mode, stars).
std::string Records(const std::vector<std::vector<int>>& records) {
    std::string xml = "<levels>";
    for (const auto& r : records)
        xml += "<level n=\"" + std::to_string(r[1]) + "\" episode=\"" + std::to_string(r[0]) + "\" mode=\"" +
               std::to_string(r[2]) + "\" stars=\"" + std::to_string(r[3]) + "\"/>";
    return xml + "</levels>";
}

std::string Profile(const std::string& inside, int gems = 20, const std::string& attributes = "") {
    return "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"" + attributes +
           "><gems amount=\"" + std::to_string(gems) + "\"/>" + inside + "</Profile></Profiles>";
}

// Episode 0 won at 3 stars on its first four normal levels: 12 stars, so episode 1 opens (12 needed) and
// episode 2 (28 needed) and the hardcore levels of episode 0 (18 needed) stay closed.
const std::vector<std::vector<int>> kTwelveStars = {{0, 0, 1, 3}, {0, 1, 1, 3}, {0, 2, 1, 3}, {0, 3, 1, 3}};

}  // namespace

// ---- the carousel -----------------------------------------------------------------------------------------

TEST(EpisodeCarousel, ReleaseTurnsThePageByDistanceOrSpeed) {
    struct Case {
        const char* name;
        int pages, start;
        float from, to;  // the pointer's x at the drag's start and end
        float seconds;   // the drag's length in time
        int page;        // where the release settles
    };
    const Case cases[] = {
        {"81 px to the left turns to the next page", 3, 1, 500, 419, 0.5f, 2},
        {"79 px slowly stays", 3, 1, 500, 421, 0.5f, 1},
        {"79 px in a flick turns", 3, 1, 500, 421, 0.2f, 2},
        {"81 px to the right turns back", 3, 1, 419, 500, 0.5f, 0},
        {"79 px to the right slowly stays", 3, 1, 421, 500, 0.5f, 1},
        {"79 px to the right in a flick turns back", 3, 1, 421, 500, 0.2f, 0},
        {"a flick of a few pixels turns too", 3, 1, 500, 497, 0.1f, 2},
        {"the first page does not move right", 3, 0, 300, 700, 0.5f, 0},
        {"the first page flicked right stays", 3, 0, 421, 500, 0.1f, 0},
        {"the last page does not move left", 3, 2, 700, 300, 0.5f, 2},
        {"the last page flicked left stays", 3, 2, 500, 421, 0.1f, 2},
        {"one page: nothing moves", 1, 0, 700, 100, 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodeCarousel carousel;
        carousel.pages = c.pages;
        carousel.current = c.start;
        int changes = 0, stops = 0, starts = 0;
        carousel.pageChanged = [&](int) { ++changes; };
        carousel.motionStopped = [&] { ++stops; };
        carousel.dragStarted = [&] { ++starts; };
        carousel.BeginDrag(c.from);
        carousel.Update(c.seconds);
        carousel.DragTo(c.to);
        carousel.Release();
        EXPECT_EQ(carousel.current, c.page);
        EXPECT_EQ(changes, c.page != c.start ? 1 : 0);
        EXPECT_EQ(starts, 1);
        // The row glides to rest at 800 px a second and says so once.
        for (int i = 0; i < 100 && carousel.motion != EpisodeCarousel::kIdle; ++i)
            carousel.Update(0.05f);
        EXPECT_EQ(carousel.motion, EpisodeCarousel::kIdle);
        EXPECT_EQ(carousel.shift, 0.0f);
        EXPECT_EQ(stops, 1);
    }
}

TEST(EpisodeCarousel, DragLimitsArrowsAndPageSizes) {
    EpisodeCarousel carousel;
    carousel.pages = 3;
    carousel.current = 1;
    carousel.BeginDrag(900);
    carousel.DragTo(-400);  // 1300 px: the row stops two pages on
    EXPECT_EQ(carousel.shift, 640.0f);
    carousel.DragTo(2000);
    EXPECT_EQ(carousel.shift, -640.0f);
    carousel.DragTo(1940);
    // Sixty pixels on: the middle page is smaller, the next one still at the side's size.
    EXPECT_FLOAT_EQ(carousel.PageScale(1), 0.55f);
    carousel.shift = 60;
    EXPECT_FLOAT_EQ(carousel.PageScale(1), 1.0f - 0.5f * 0.45f);
    EXPECT_FLOAT_EQ(carousel.PageX(2), 512.0f + 320.0f - 60.0f);
    carousel.shift = 0;
    carousel.motion = EpisodeCarousel::kIdle;
    EXPECT_FLOAT_EQ(carousel.PageScale(1), 1.0f);

    // The arrows glide a page at a time and refuse while the row moves or at the ends.
    EXPECT_TRUE(carousel.Next());
    EXPECT_EQ(carousel.current, 2);
    EXPECT_EQ(carousel.shift, -320.0f);
    EXPECT_FALSE(carousel.Previous());  // still gliding
    carousel.Update(0.5f);
    EXPECT_EQ(carousel.motion, EpisodeCarousel::kIdle);
    EXPECT_FALSE(carousel.Next());
    EXPECT_TRUE(carousel.Previous());
    EXPECT_EQ(carousel.shift, 320.0f);
    carousel.Update(0.5f);
    EXPECT_TRUE(carousel.Previous());
    carousel.Update(0.5f);
    EXPECT_EQ(carousel.current, 0);
    EXPECT_FALSE(carousel.Previous());
}

// ---- the episode select -----------------------------------------------------------------------------------

TEST_F(ScreensTest, EpisodeSelectShowsLocksStarsAndOpensOnlyOpenEpisodes) {
    WriteProfiles(Profile(Records(kTwelveStars), 20, " lastEpisode=\"1\""));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenEpisodeSelect();
    Step();
    HUDEpisodeSelectIOS* select = Top<HUDEpisodeSelectIOS>();
    ASSERT_NE(select, nullptr);
    LocalStrings& strings = LocalStrings::Instance();
    // It starts on the last episode played; 12 of 9 x (6 + 2) x 3 stars.
    EXPECT_EQ(select->carousel.current, 1);
    EXPECT_EQ(select->carousel.pages, 3);
    EXPECT_EQ(*select->GetText(u"stars"), u"12/216");
    EXPECT_EQ(*select->GetText(u"levelName"), strings.GetString("episode1"));
    EXPECT_EQ(*select->GetText(u"caption"), strings.GetString("episodes_caption"));

    // A slow drag of 81 px to the left, pressed on the middle plate: the next page, a locked one.
    mWindow->PointerDown(600, 384);
    mWindow->OnWidgetMouseMove(600.0f, 384.0f);
    Step(0.5f);
    mWindow->OnWidgetMouseMove(519.0f, 384.0f);
    EXPECT_EQ(select->fade, 1);  // the play button fades out while the row moves
    mWindow->PointerUp(519, 384);
    EXPECT_EQ(flow.screenState, kStateEpisodeSelect);  // a drag chooses nothing
    EXPECT_EQ(select->carousel.current, 2);
    EXPECT_EQ(*select->GetText(u"levelName"), strings.GetString("episode2"));
    for (int i = 0; i < 20; ++i)
        Step(0.05f);
    EXPECT_EQ(select->fade, 3);
    EXPECT_EQ(select->playAlpha, 1.0f);
    EXPECT_FALSE(select->FindButton(u"arrow_right")->visible);  // the last page
    EXPECT_TRUE(select->FindButton(u"arrow_left")->visible);

    // The middle of a locked plate and the play button under it do nothing.
    EXPECT_EQ(select->HitIndex(512, 384), -1);
    mWindow->PointerDown(512, 384);
    mWindow->PointerUp(512, 384);
    Step();
    EXPECT_EQ(flow.screenState, kStateEpisodeSelect);
    ASSERT_TRUE(mWindow->Input().PressButton({u"play"}));
    Step();
    EXPECT_EQ(flow.screenState, kStateEpisodeSelect);

    // The left arrow, then a click on the open episode's plate: its levels.
    const VardButtonFrame* left = select->FindButton(u"arrow_left");
    mWindow->PointerDown(static_cast<int>(left->CentreX()), static_cast<int>(left->CentreY()));
    mWindow->PointerUp(static_cast<int>(left->CentreX()), static_cast<int>(left->CentreY()));
    EXPECT_EQ(select->carousel.current, 1);
    for (int i = 0; i < 20; ++i)
        Step(0.05f);
    EXPECT_EQ(select->HitIndex(512, 384), 1);
    mWindow->PointerDown(512, 384);
    mWindow->PointerUp(512, 384);
    Step();
    EXPECT_EQ(flow.screenState, kStateLevelSelect);
    EXPECT_EQ(flow.episodeIndex, 1);
    EXPECT_NE(Top<HUDLevelSelect>(), nullptr);
}

TEST_F(ScreensTest, EpisodeSelectKeysTurnPagesAndEnterPlays) {
    WriteProfiles(Profile(Records(kTwelveStars)));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenEpisodeSelect();
    Step();
    HUDEpisodeSelectIOS* select = Top<HUDEpisodeSelectIOS>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->carousel.current, 0);
    mWindow->KeyDown(276);  // Left on the first page: nothing
    EXPECT_EQ(select->carousel.current, 0);
    mWindow->KeyDown(275);  // Right
    EXPECT_EQ(select->carousel.current, 1);
    for (int i = 0; i < 20; ++i)
        Step(0.05f);
    mWindow->KeyDown(13);  // Enter: the play button
    Step();
    EXPECT_EQ(flow.screenState, kStateLevelSelect);
    EXPECT_EQ(flow.episodeIndex, 1);
    mWindow->KeyDown(27);  // Esc: back to the episodes
    Step();
    EXPECT_EQ(flow.screenState, kStateEpisodeSelect);
}

// ---- the level select -------------------------------------------------------------------------------------

TEST_F(ScreensTest, LevelSelectPlatesFollowTheRecordsOfTheChosenDifficulty) {
    // Normal: won 3, 2 and 1 stars; easy: the first level only.
    WriteProfiles(Profile(Records({{0, 0, 1, 3}, {0, 1, 1, 2}, {0, 2, 1, 1}, {0, 0, 0, 1}}) +
                          "<mode v=\"1\"/><episodeVisited episode0n=\"2\"/>"));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.episodeIndex = 0;
    flow.OpenLevelSelect();
    Step();
    HUDLevelSelect* select = Top<HUDLevelSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(*select->GetText(u"gems"), u"20");
    struct Expect {
        bool playable, completed, next, isNew;
        int stars;
    };
    const Expect normal[] = {{true, true, false, false, 3},   {true, true, false, false, 2},
                             {true, true, false, true, 1},    {true, false, true, true, 0},
                             {false, false, false, false, 0}, {false, false, false, false, 0}};
    ASSERT_EQ(select->Plates().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const HUDLevelSelect::Plate& p = select->Plates()[i];
        EXPECT_EQ(p.playable, normal[i].playable);
        EXPECT_EQ(p.completed, normal[i].completed);
        EXPECT_EQ(p.next, normal[i].next);
        EXPECT_EQ(p.isNew, normal[i].isNew);
        EXPECT_EQ(p.stars, normal[i].stars);
        EXPECT_EQ(p.x, 80 + 125 * static_cast<int>(i));
        EXPECT_EQ(p.y, 220);
    }
    // The player has now seen all six.
    EXPECT_EQ(flow.Profile().EpisodeMarker(0, 1), 6);
    EXPECT_EQ(select->Tabs().selected, 1);

    // The easy tab: the plates follow its records and the choice is stored.
    float tx = 0, ty = 0, tw = 0, th = 0;
    ASSERT_TRUE(select->Tabs().TabRect(0, tx, ty, tw, th));
    mWindow->PointerDown(static_cast<int>(tx + tw / 2), static_cast<int>(ty + th / 2));
    mWindow->PointerUp(static_cast<int>(tx + tw / 2), static_cast<int>(ty + th / 2));
    Step();
    EXPECT_EQ(flow.tab, 0);
    EXPECT_EQ(flow.Profile().Mode(), 0);
    EXPECT_NE(ProfilesFile().find("<mode v=\"0\"/>"), std::string::npos);
    EXPECT_EQ(select->Plates()[0].stars, 1);
    EXPECT_TRUE(select->Plates()[1].playable);
    EXPECT_TRUE(select->Plates()[1].next);
    EXPECT_FALSE(select->Plates()[2].playable);

    // A click on a locked plate does nothing; one on a playable plate starts its level.
    auto clickPlate = [&](size_t i) {
        const HUDLevelSelect::Plate& p = select->Plates()[i];
        const int x = p.x + p.width / 2, y = p.y + p.height / 2;
        mWindow->PointerDown(x, y);
        mWindow->PointerUp(x, y);
        Step();
    };
    clickPlate(3);
    EXPECT_EQ(flow.screenState, kStateLevelSelect);
    EXPECT_EQ(Top<HUDLevelSelect>(), select);
    clickPlate(1);
    EXPECT_EQ(flow.levelIndex, 1);
    EXPECT_EQ(flow.levelPath, u"vard/levels_normal/level_01_02.xml");
    EXPECT_TRUE(flow.screenState == kStateBattle || flow.screenState == kStateUnlockMessage);
}

TEST_F(ScreensTest, LevelSelectKeysMarkAPlateAndEnterPlaysIt) {
    WriteProfiles(Profile(Records({{0, 0, 1, 3}, {0, 1, 1, 2}}) + "<mode v=\"1\"/>"));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenLevelSelect();
    Step();
    HUDLevelSelect* select = Top<HUDLevelSelect>();
    ASSERT_NE(select, nullptr);
    mWindow->KeyDown(275);  // the first key marks the next level
    EXPECT_EQ(select->focus, 2);
    mWindow->KeyDown(275);  // nothing playable beyond it
    EXPECT_EQ(select->focus, 2);
    mWindow->KeyDown(276);
    EXPECT_EQ(select->focus, 1);
    mWindow->KeyDown(13);
    Step();
    EXPECT_EQ(flow.levelIndex, 1);
    EXPECT_NE(flow.screenState, kStateLevelSelect);
}

TEST_F(ScreensTest, HardcoreButtonsFollowTheEpisodeStars) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> records;
        bool open;
    };
    // Episode 0 has 6 normal levels: its hardcore levels open at 18 stars over every difficulty.
    const Case cases[] = {
        {"17 stars",
         {{0, 0, 0, 3}, {0, 1, 0, 3}, {0, 2, 1, 3}, {0, 3, 1, 3}, {0, 4, 2, 3}, {0, 5, 2, 2}},
         false},
        {"18 stars",
         {{0, 0, 0, 3}, {0, 1, 0, 3}, {0, 2, 1, 3}, {0, 3, 1, 3}, {0, 4, 2, 3}, {0, 5, 2, 3}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteProfiles(Profile(Records(c.records)));
        MakeWindow();
        ScreenFlow& flow = Flow();
        flow.Hud().ClearStack();
        flow.OpenLevelSelect();
        Step();
        HUDLevelSelect* select = Top<HUDLevelSelect>();
        ASSERT_NE(select, nullptr);
        const VardButtonFrame* locked = select->FindButton(u"locked_d");
        const VardButtonFrame* unlocked = select->FindButton(u"unlocked_d");
        ASSERT_TRUE(locked && unlocked);
        EXPECT_EQ(locked->visible, !c.open);
        EXPECT_EQ(unlocked->visible, c.open);
        EXPECT_EQ(locked->x, HUDLevelSelect::kHardcoreX);
        EXPECT_EQ(unlocked->y, HUDLevelSelect::kHardcoreY);
        const VardButtonFrame* shown = c.open ? unlocked : locked;
        mWindow->PointerDown(static_cast<int>(shown->CentreX()), static_cast<int>(shown->CentreY()));
        mWindow->PointerUp(static_cast<int>(shown->CentreX()), static_cast<int>(shown->CentreY()));
        Step();
        if (c.open) {
            // The hardcore levels, with the description shown once per profile.
            EXPECT_EQ(flow.tab, 3);
            ASSERT_NE(Top<HUDLevelSelect>(), nullptr);
            EXPECT_EQ(Top<HUDLevelSelect>()->Plates().size(), 2u);
            EXPECT_FALSE(Top<HUDLevelSelect>()->FindButton(u"upgrade")->visible);
            Step();
            EXPECT_EQ(flow.screenState, kStateModalMessage);
            EXPECT_TRUE(flow.Profile().Event(0));
            flow.HandleCommand(u"ok", 0, 0);
            Step();
            EXPECT_EQ(flow.screenState, kStateLevelSelect);
            flow.HandleCommand(u"back", 0, 0);  // back to the stored difficulty
            Step();
            EXPECT_EQ(flow.tab, 0);
            flow.HandleCommand(u"unlocked_d", 0, 0);
            Step();
            Step();
            EXPECT_EQ(flow.screenState, kStateLevelSelect);  // not a second time
        } else {
            // The reason, and the hardcore levels count as seen.
            EXPECT_EQ(flow.screenState, kStateModalMessage);
            EXPECT_EQ(flow.Profile().EpisodeMarker(0, 3), 2);
            EXPECT_NE(flow.tab, 3);
        }
    }
}

// ---- the shop ---------------------------------------------------------------------------------------------

namespace {

void ClickCentre(GameWindow& window, float x, float y, float w, float h) {
    window.PointerDown(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
    window.PointerUp(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
}

}  // namespace

TEST_F(ScreensTest, ShopBuysWithGemsUpToTheLastStep) {
    // The archer upgrade costs 2, 4 and 7 gems; the player holds 12.
    WriteProfiles(Profile("", 12));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenShop(false);
    Step();
    HUDShopWindow* shop = Top<HUDShopWindow>();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->Plates().empty());
    ASSERT_EQ(shop->Plates()[0].upgradeId, 1);
    EXPECT_FALSE(shop->FindButton(u"return_ac")->visible);
    EXPECT_TRUE(shop->FindButton(u"back_ac")->visible);
    LocalStrings& strings = LocalStrings::Instance();
    const int prices[] = {2, 4, 7};
    int gems = 12;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const HUDShopWindow::ItemPlate& plate = shop->Plates()[0];
        EXPECT_EQ(plate.price, prices[step]);
        EXPECT_EQ(plate.description, strings.GetString("upgrade_1_step" + std::to_string(step)));
        float x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(shop->BuyArea(0, x, y, w, h));
        ClickCentre(*mWindow, x, y, w, h);
        Step();
        if (gems < prices[step]) {
            // Too dear: the price shows red and nothing is bought.
            EXPECT_FALSE(plate.affordable);
            EXPECT_EQ(plate.bought, step - 1);
            EXPECT_EQ(flow.walletGems, gems);
            break;
        }
        gems -= prices[step];
        EXPECT_EQ(flow.walletGems, gems);
        EXPECT_EQ(plate.bought, step);
        EXPECT_NE(ProfilesFile().find("<gems amount=\"" + std::to_string(gems) + "\"/>"), std::string::npos);
        EXPECT_NE(ProfilesFile().find("<upgrade id=\"1\" level=\"" + std::to_string(step) + "\"/>"),
                  std::string::npos)
            << ProfilesFile();
        EXPECT_EQ(*shop->GetText(u"gems"), base::FromUtf8(std::to_string(gems)));
    }
    // 12 gems pay for two steps (2 + 4); the third (7) is beyond the 6 left.
    EXPECT_EQ(flow.walletGems, 6);

    // With enough gems the last step is bought and the plate shows the upgrade as complete.
    flow.walletGems = 7;
    shop->Refresh();
    EXPECT_TRUE(shop->Buy(0));
    EXPECT_TRUE(shop->Plates()[0].maxed);
    EXPECT_EQ(shop->Plates()[0].description, strings.GetString("upgrade_1_complete"));
    float x = 0, y = 0, w = 0, h = 0;
    EXPECT_FALSE(shop->BuyArea(0, x, y, w, h));
    EXPECT_FALSE(shop->Buy(0));
    EXPECT_EQ(flow.walletGems, 0);
    EXPECT_EQ(flow.Profile().BoughtUpgradeLevel(1), 2);
}

TEST_F(ScreensTest, ShopListsWhatTheProgressUnlocksAndScrollsFromFivePlates) {
    struct Case {
        const char* name;
        std::string profile;
        size_t towers;  // plates of the towers tab
        bool scrolled;
    };
    const Case cases[] = {
        // A new player has the archers and the three upgrades that name them.
        {"new player", Profile(""), 4, false},
        // Having won the second level brings the cannons' upgrade.
        {"second level won", Profile(Records({{0, 0, 1, 3}, {0, 1, 1, 3}}) + "<mode v=\"1\"/>"), 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteProfiles(c.profile);
        MakeWindow();
        ScreenFlow& flow = Flow();
        flow.Hud().ClearStack();
        flow.OpenShop(false);
        Step();
        HUDShopWindow* shop = Top<HUDShopWindow>();
        ASSERT_NE(shop, nullptr);
        std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(HUDShopWindow::kLayout);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(shop->Plates().size(), c.towers);
        EXPECT_EQ(shop->ScrollShown(), c.scrolled);
        EXPECT_EQ(shop->FindButton(u"down_in")->visible, c.scrolled);
        EXPECT_EQ(shop->FindButton(u"up_in")->visible, c.scrolled);
        shop->Wheel(-120);
        const VardButtonFrame* down = shop->FindButton(u"down_in");
        if (!c.scrolled) {
            EXPECT_EQ(shop->scrollPosition, 0.0f);
            EXPECT_EQ(shop->ListOffset(), 0.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(shop->scrollPosition, 120.0f / 1024.0f);
        shop->ScrollTo(0);
        // Asking which command lies under the arrow moves nothing; a click on it scrolls a quarter, and the
        // shop keeps the command to itself.
        const int ax = static_cast<int>(down->CentreX()), ay = static_cast<int>(down->CentreY());
        EXPECT_EQ(shop->CommandAt(ax, ay), u"down_in");
        EXPECT_EQ(shop->scrollPosition, 0.0f);
        auto clickArrow = [&] {
            mWindow->PointerDown(ax, ay);
            mWindow->PointerUp(ax, ay);
        };
        clickArrow();
        EXPECT_FLOAT_EQ(shop->scrollPosition, 0.25f);
        EXPECT_EQ(Top<HUDShopWindow>(), shop);
        for (int i = 0; i < 6; ++i)
            clickArrow();
        EXPECT_FLOAT_EQ(shop->scrollPosition, 1.0f);
        // At the bottom the last plate ends as far above the list's lower edge as the first one starts below
        // its upper edge at the top: the list moves no further than its end.
        const std::vector<HUDShopWindow::ItemPlate>& plates = shop->Plates();
        const float plateHeight = layout->FindEntry(u"item_plate/Layer_1")->rect.height;
        const float margin = plates.front().top - HUDShopWindow::kListTop;
        auto lastPlateBottom = [&] { return plates.back().top + plateHeight + shop->ListOffset(); };
        EXPECT_FLOAT_EQ(lastPlateBottom(), HUDShopWindow::kListBottom - margin);
        // The slider dragged to the middle of its way.
        mWindow->PointerDown(887, 260);
        mWindow->OnWidgetMouseMove(887.0f, 372.0f);
        EXPECT_EQ(shop->dragState, 2);
        EXPECT_NEAR(shop->scrollPosition, (372.0f - 251.0f) / 243.0f, 1e-5);
        mWindow->PointerUp(887, 372);
        EXPECT_EQ(shop->dragState, 0);
        // Dragged past its end, it stops there and so does the list.
        mWindow->PointerDown(887, 372);
        mWindow->OnWidgetMouseMove(887.0f, 700.0f);
        mWindow->PointerUp(887, 700);
        EXPECT_FLOAT_EQ(shop->scrollPosition, 1.0f);
        EXPECT_FLOAT_EQ(lastPlateBottom(), HUDShopWindow::kListBottom - margin);
        // The down arrow stands in the slider's column: pressed, moved a pixel and released, it is a click
        // of the arrow, not a drag of the slider.
        shop->ScrollTo(0);
        mWindow->PointerDown(ax, ay);
        mWindow->OnWidgetMouseMove(static_cast<float>(ax), static_cast<float>(ay + 1));
        EXPECT_EQ(shop->dragState, 0);
        mWindow->PointerUp(ax, ay + 1);
        EXPECT_FLOAT_EQ(shop->scrollPosition, 0.25f);
        // The spells and kingdom tabs: a tab is chosen on the press and starts at the top.
        float tx = 0, ty = 0, tw = 0, th = 0;
        ASSERT_TRUE(shop->Tabs().TabRect(2, tx, ty, tw, th));
        ClickCentre(*mWindow, tx, ty, tw, th);
        Step();
        EXPECT_EQ(shop->currentTab, 2);
        EXPECT_EQ(shop->Plates().size(), 3u);
        EXPECT_EQ(shop->scrollPosition, 0.0f);
        EXPECT_FALSE(shop->ScrollShown());
    }
}

// A buy button buys on the release of a press it took, once per click: a double click buys one step, and a
// press elsewhere released on the button buys nothing.
TEST_F(ScreensTest, ShopBuysOneStepPerClickOfItsButton) {
    WriteProfiles(Profile("", 50));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenShop(false);
    Step();
    HUDShopWindow* shop = Top<HUDShopWindow>();
    ASSERT_NE(shop, nullptr);
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(shop->BuyArea(0, x, y, w, h));
    const int bx = static_cast<int>(x + w / 2), by = static_cast<int>(y + h / 2);
    struct Press {
        const char* what;
        int fromX, fromY;  // where the press is
        bool secondOfDouble;
        int bought;  // the level after the release on the button
    };
    const Press presses[] = {
        {"a click", bx, by, false, 0},
        {"the second press of a double click", bx, by, true, 0},
        {"a press beside the button", bx, by - static_cast<int>(h), false, 0},
        {"another click", bx, by, false, 1},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        mHost.doublePress = p.secondOfDouble;
        mWindow->PointerDown(p.fromX, p.fromY);
        mHost.doublePress = false;
        mWindow->PointerUp(bx, by);
        Step();
        EXPECT_EQ(shop->Plates()[0].bought, p.bought);
        EXPECT_EQ(flow.Profile().BoughtUpgradeLevel(1), p.bought);
    }
    EXPECT_EQ(flow.walletGems, 50 - 2 - 4);
}

TEST_F(ScreensTest, ABlockedShopTakesNoClick) {
    WriteProfiles(Profile("", 50));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenShop(false);
    flow.shopReturnTarget = u"mmenu";
    Step();
    HUDShopWindow* shop = Top<HUDShopWindow>();
    ASSERT_NE(shop, nullptr);
    flow.Hud().shopBlock = 1;
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(shop->BuyArea(0, x, y, w, h));
    ClickCentre(*mWindow, x, y, w, h);
    ASSERT_TRUE(shop->Tabs().TabRect(1, x, y, w, h));
    ClickCentre(*mWindow, x, y, w, h);
    const VardButtonFrame* back = shop->FindButton(u"back_ac");
    ClickCentre(*mWindow, back->x, back->y, back->width, back->height);
    Step();
    EXPECT_EQ(Top<HUDShopWindow>(), shop);
    EXPECT_EQ(shop->currentTab, 0);
    EXPECT_EQ(flow.walletGems, 50);
    EXPECT_EQ(shop->Plates()[0].bought, -1);
    // Unblocked, the same click buys.
    flow.Hud().shopBlock = 0;
    ASSERT_TRUE(shop->BuyArea(0, x, y, w, h));
    ClickCentre(*mWindow, x, y, w, h);
    EXPECT_EQ(flow.walletGems, 48);
}

TEST_F(ScreensTest, AShopAfterAHardcoreResultShowsAndSellsTheRealLevels) {
    WriteProfiles(Profile("<upgrades><upgrade id=\"1\" level=\"1\"/></upgrades>", 30));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.tab = 3;
    flow.OpenShop(true);
    Step();
    HUDShopWindow* shop = Top<HUDShopWindow>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->FindButton(u"back_ac")->visible);
    EXPECT_TRUE(shop->FindButton(u"return_ac")->visible);
    EXPECT_EQ(shop->Plates()[0].bought, 1);
    EXPECT_EQ(shop->Plates()[0].price, 7);
    EXPECT_TRUE(shop->Buy(0));
    EXPECT_EQ(flow.Profile().BoughtUpgradeLevel(1), 2);
    EXPECT_EQ(flow.walletGems, 23);
    EXPECT_EQ(flow.Profile().UpgradeLevel(1), -1);  // bought upgrades still do not apply in hardcore
}

// A price that cannot be paid (a negative one in upgrades.xml) buys nothing: the gems are paid first and the
// bought level is stored only once they are.
TEST_F(ScreensTest, ShopStoresABoughtLevelOnlyOnceItIsPaid) {
    // The built game's data root, but for an upgrade file whose first step has a negative price.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(mFolder) / "data-root";
    fs::create_directories(root / "vard");
    for (const fs::path& folder : {fs::path(), fs::path("vard")})
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TW_BIN_DIR) / folder))
            if (entry.path().filename() != "vard" && entry.path().filename() != "upgrades.xml")
                fs::create_symlink(entry.path(), root / folder / entry.path().filename());
    std::ofstream(root / "vard" / "upgrades.xml")
        << "<upgrades><upgrade id=\"1\" section=\"0\" icon=\"archer\"><targets><target id=\"-1\"/></targets>"
           "<steps><step cost_r=\"-5\"/><step cost_r=\"3\"/></steps></upgrade></upgrades>";
    ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(root.string())), TW_OK);
    WriteProfiles(Profile("", 10));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.OpenShop(false);
    Step();
    HUDShopWindow* shop = Top<HUDShopWindow>();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Plates().size(), 1u);
    EXPECT_EQ(shop->Plates()[0].price, -5);
    EXPECT_FALSE(shop->Plates()[0].affordable);
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(shop->BuyArea(0, x, y, w, h));
    ClickCentre(*mWindow, x, y, w, h);
    Step();
    EXPECT_FALSE(shop->Buy(0));
    EXPECT_EQ(flow.walletGems, 10);
    EXPECT_LT(flow.Profile().BoughtUpgradeLevel(1), 0);
    EXPECT_EQ(shop->Plates()[0].bought, -1);
    EXPECT_EQ(ProfilesFile().find("<upgrade id=\"1\" level=\"0\"/>"), std::string::npos) << ProfilesFile();
}

// ---- the unlock message -----------------------------------------------------------------------------------

TEST_F(ScreensTest, AnUnlockMessageOfThreeItemsClosesOnTheThirdOk) {
    // Without the tutorial, which would pause the battle when the message closes.
    WriteProfiles(Profile("<tutorial avail=\"false\"/>"));
    MakeWindow();
    ScreenFlow& flow = Flow();
    flow.Hud().ClearStack();
    flow.screenState = kStateBattle;
    flow.OpenUnlockMessage({10000, 1, 3001});
    Step();
    HUDUnlockMessage* message = Top<HUDUnlockMessage>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(flow.screenState, kStateUnlockMessage);
    EXPECT_EQ(flow.speed, 0.0f);
    ASSERT_EQ(message->Icons().size(), 3u);
    LocalStrings& strings = LocalStrings::Instance();
    const char* texts[] = {"unlock_10000", "unlock_1", "unlock_3001"};
    const VardButtonFrame* ok = message->FindButton(u"ok");
    ASSERT_NE(ok, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Top<HUDUnlockMessage>(), message);
        EXPECT_EQ(message->Current(), static_cast<size_t>(i));
        EXPECT_EQ(*message->GetText(u"message"), strings.GetString(texts[i]));
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(message->Icons()[k]->visible, k == static_cast<size_t>(i));
        EXPECT_EQ(message->HitIndex(static_cast<int>(ok->CentreX()), static_cast<int>(ok->CentreY())), -1);
        // The button answers its command and the question shows no other arrival.
        EXPECT_EQ(message->CommandAt(static_cast<int>(ok->CentreX()), static_cast<int>(ok->CentreY())),
                  u"ok");
        EXPECT_EQ(message->Current(), static_cast<size_t>(i));
        mWindow->PointerDown(static_cast<int>(ok->CentreX()), static_cast<int>(ok->CentreY()));
        mWindow->PointerUp(static_cast<int>(ok->CentreX()), static_cast<int>(ok->CentreY()));
        Step();
    }
    EXPECT_EQ(Top<HUDUnlockMessage>(), nullptr);
    EXPECT_EQ(flow.screenState, kStateBattle);
    EXPECT_EQ(flow.speed, 1.0f);
}

TEST_F(ScreensTest, TheMessageLayoutHasAPictureForEveryAnnouncedId) {
    MakeWindow();
    const VardGameTables& tables = Flow().Tables();
    std::vector<int> ids = tables.unlocks.NewUnlocks(0, 0, 3);
    for (const auto& [episode, entry] : tables.episodes.Entries())
        for (int level = 0; level < entry.normalLevels; ++level)
            for (int id : tables.unlocks.New(episode, level))
                ids.push_back(id);
    HUDUnlockMessage message(&mHost, ids);
    EXPECT_EQ(message.Icons().size(), ids.size());
}

// ---- damaged profiles -------------------------------------------------------------------------------------

TEST_F(ScreensTest, DamagedProgressIsShownAsValidAndKeptInTheFile) {
    // Records of a missing episode, a missing level, an unknown mode, negative stars; negative gems; a
    // bought level beyond the last step.
    const std::string damaged =
        Records({{0, 0, 1, 3}, {9, 0, 1, 3}, {0, 40, 1, 3}, {0, 1, 7, 3}, {0, 1, 1, -5}}) +
        "<mode v=\"9\"/><upgrades><upgrade id=\"1\" level=\"9\"/></upgrades>";
    WriteProfiles(Profile(damaged, -40, " lastEpisode=\"12\""));
    MakeWindow();
    ScreenFlow& flow = Flow();
    EXPECT_EQ(flow.walletGems, 0);
    EXPECT_EQ(flow.tab, 0);
    flow.Hud().ClearStack();
    flow.OpenEpisodeSelect();
    Step();
    HUDEpisodeSelectIOS* episodes = Top<HUDEpisodeSelectIOS>();
    ASSERT_NE(episodes, nullptr);
    EXPECT_EQ(*episodes->GetText(u"stars"), u"3/216");
    EXPECT_EQ(episodes->carousel.current, 2);
    flow.Hud().ClearStack();
    flow.tab = 1;
    flow.OpenLevelSelect();
    Step();
    HUDLevelSelect* levels = Top<HUDLevelSelect>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(*levels->GetText(u"gems"), u"0");
    EXPECT_TRUE(levels->Plates()[1].playable);
    EXPECT_FALSE(levels->Plates()[1].completed);
    EXPECT_FALSE(levels->Plates()[2].playable);
    flow.Hud().ClearStack();
    flow.OpenShop(false);
    Step();
    HUDShopWindow* shop = Top<HUDShopWindow>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->Plates()[0].maxed);
    EXPECT_FALSE(shop->Buy(1));  // no gems
    // Saving again (the marker the level select wrote) kept every record the player had.
    const std::string file = ProfilesFile();
    for (const char* kept : {"episode=\"9\"", "n=\"40\"", "mode=\"7\"", "stars=\"-5\"", "level=\"9\""})
        EXPECT_NE(file.find(kept), std::string::npos) << kept << "\n" << file;
}

TEST_F(ScreensTest, TheLayoutsHaveAPlateForEveryEpisodeAndAnIconForEveryUpgrade) {
    MakeWindow();
    const VardGameTables& tables = Flow().Tables();
    std::unique_ptr<layer::ImageContainer> episodes = OpenScreenLayout(HUDEpisodeSelectIOS::kLayout);
    ASSERT_NE(episodes, nullptr);
    for (const auto& [episode, entry] : tables.episodes.Entries())
        EXPECT_NE(episodes->FindEntry(u"plates/chapter_0" + base::FromUtf8(std::to_string(episode + 1))),
                  nullptr)
            << episode;
    std::unique_ptr<layer::ImageContainer> shop = OpenScreenLayout(HUDShopWindow::kLayout);
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(tables.upgrades.Upgrades().empty());
    for (const VardUpgrade& u : tables.upgrades.Upgrades()) {
        const render::ImageInfo* icon = shop->FindEntry(u"icons/" + u.icon);
        ASSERT_NE(icon, nullptr) << u.id;
        EXPECT_TRUE(icon->hasImage) << u.id;
        // Three steps shown as stars need as many star places.
        EXPECT_NE(
            shop->FindEntry(u"item_plate/stars/star_0" + base::FromUtf8(std::to_string(u.steps.size()))),
            nullptr)
            << u.id;
    }
}
