// The battle on screen through a real GL window: a fixed battle with towers of every family, enemies of
// every row, shots, a spell, a recharging spell button and an open tower menu; the result window after a win
// and after a loss; and damaged data that leaves the rest drawn. Pictures are compared with stored
// references (half size) and kept in build/test-output/scene for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Random.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Field/BattleView.h"
#include "Vard/Screens/Flow/GameWindow.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Windows/HUDLevelResultWindow.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/TMobShader.h"

using namespace scene;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 30.0f;

class LineCapture : public base::LogOutput {
public:
    explicit LineCapture(std::vector<std::string>* lines) : mLines(lines) {}
    void Write(const base::WString& text) override { mLines->push_back(base::ToUtf8(text)); }

private:
    std::vector<std::string>* mLines;
};

// The GL window's renderer, the game's enemy shader and effects, as the game gives them to its screens.
class GLHost : public GameHost {
public:
    explicit GLHost(render::Render& render) : mRender(render) {}
    render::Render* Renderer() const override { return &mRender; }
    TMobShader* MobShader() const override { return shader.Get(); }
    resource::ResourceHandle<TMobShader> shader;

private:
    render::Render& mRender;
};

// Level 1-1's roads and spots with a start tower of each family and one enemy of every row a second apart.
std::string ShowcaseLevel() {
    std::string xml = R"(<map><li>./art/vard/data/levels/level_01_01</li><budget>5000</budget><points>
        <p id="0" x="-30" y="200"><spawn>1</spawn></p><p id="1" x="400" y="250"/><p id="2" x="620" y="560"/>
        <p id="3" x="1054" y="470"><goal>1</goal></p></points><links>
        <l sid="0" eid="1" anchor_x="200" anchor_y="110"/><l sid="1" eid="2" anchor_x="600" anchor_y="300"/>
        <l sid="2" eid="3" anchor_x="860" anchor_y="660"/></links><spots>)";
    const struct {
        int x, y, tower;
        const char* extra;
    } spots[] = {{201, 241, 10000, ""},
                 {373, 149, 0, ""},
                 {548, 242, 20000, ""},
                 {504, 406, 30000, ""},
                 {675, 447, 40000, ""},
                 {764, 522, 20000, ""},
                 {916, 643, 0, R"(<p name="cost_gold" value="150"/>)"},
                 {918, 485, 10000, R"(<p name="radius_mult" value="1.5"/>)"},
                 {112, 238, 0, R"(<p name="type" value="2"/><p name="cost_real" value="5"/>)"}};
    for (const auto& s : spots) {
        xml += "<spot x=\"" + std::to_string(s.x) + "\" y=\"" + std::to_string(s.y) + "\">";
        for (const char* p : {"radius_mult", "damage_mult", "income_mult"})
            if (std::string(s.extra).find(p) == std::string::npos)
                xml += std::string("<p name=\"") + p + "\" value=\"1\"/>";
        xml += s.extra;
        if (s.tower)
            xml += "<p name=\"tower_id\" value=\"" + std::to_string(s.tower) + "\"/>";
        xml += "</spot>";
    }
    xml += R"(</spots><waves timeout="1"><wave timeout="1" spawn="0" wipeAward="10">)";
    const int rows[] = {0,  1,  2,  3,  4,  6,  13, 11, 5,  7,  8,  9,  12,
                        14, 10, 15, 16, 17, 18, 19, 20, 21, 39, 36, 37, 38};
    const char* lanes[] = {"-65", "0", "-130", "-40", "-90"};
    int i = 0;
    for (int id : rows) {
        xml += "<u id=\"" + std::to_string(id) + "\" upgrade=\"1\" x=\"" + std::to_string(i * 40) +
               "\" y=\"" + lanes[i % 5] + "\"/>";
        ++i;
    }
    return xml + "</wave></waves></map>";
}

class BattleShot : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>(&mLog));
        std::string skip;
        mScene = std::make_unique<SceneWindow>(kWidth, kHeight, skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        mFolder = (std::filesystem::temp_directory_path() /
                   ("ostvarren-battleshot-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        std::ofstream(mFolder + "profiles.xml") << "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" "
                                                   "version=\"4\"><tutorial avail=\"false\"/>"
                                                   "</Profile></Profiles>";
        LocalStrings::Instance().SetAppendPath(u"");
        file::Profiles& profiles = file::Profiles::Instance();
        profiles.SetFolder(base::FromUtf8(mFolder));
        profiles.SetSaveAtExit(false);
        profiles.LoadProfiles();
        render::Render& r = mScene->Render();
        mHost = std::make_unique<GLHost>(r);
        ASSERT_EQ(render::LoadShader(r, TMobShader::kFolder, mHost->shader), TW_OK);
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.SetFolder("vard/fx/");
        particles.LoadParticleFile("fx2.ptc", r);
        ASSERT_GT(particles.TemplateCount(), 0u);
        mWindow = std::make_unique<GameWindow>(*mHost);
        ASSERT_EQ(mWindow->InitFrame(), TW_OK);
    }
    void TearDown() override {
        mWindow.reset();
        if (mHost)
            mHost->shader.Reset();
        if (render::ParticleSystem::Exists())
            render::ParticleSystem::Instance().ReleaseAtlases();
        base::singletones::DestroyAll();
        mHost.reset();
        mScene.reset();
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder);
    }
    ScreenFlow& Flow() { return mWindow->Flow(); }
    VardMap& Map() { return Flow().Battle(); }
    void Step(float dt = kDt) { mWindow->OnUpdate(mWindow.get(), dt); }
    void Click(float x, float y) {
        mWindow->OnWidgetMouseMove(x, y);
        mWindow->PointerDown(static_cast<int>(x), static_cast<int>(y));
        mWindow->PointerUp(static_cast<int>(x), static_cast<int>(y));
    }
    Picture Shot() {
        return mScene->Frame(0xFF000000u, [&](render::Graphics& g) {
            mWindow->OnPreDraw(mWindow.get(), g, *mWindow->GetRootLayer());
            mWindow->OnPostDraw(mWindow.get(), g, *mWindow->GetRootLayer());
        });
    }
    // The showcase on the field of the last level of the second episode (every tower and spell open).
    void StartShowcase() {
        base::RandomFloat(1u);
        Flow().StartLevelDirect(1, 5, 1);
        Step();
        if (Flow().screenState == kStateUnlockMessage) {
            Flow().HandleCommand(u"ok", 0, 0);
            Step();
        }
        ASSERT_EQ(Flow().screenState, kStateBattle);
        mWindow->SetOverlay(nullptr);  // the level's name has been read
        VardMap& map = Map();
        map.LoadLevel(ShowcaseLevel());
        map.PrepareSamples(nullptr);
        Flow().LevelStarting(1, 5, 1);
        Flow().RefreshHud();
        ASSERT_EQ(map.Towers().size(), 6u);
        // A higher level for two of them.
        for (int spot : {2, 7}) {
            VardTower& tower = *map.Towers()[static_cast<size_t>(map.TowerOnSpot(spot))];
            const VardTowerMenu menu = VardTowerMenu::ForTower(map, tower);
            ASSERT_GT(menu.entries.size(), 1u);
            map.Upgrade(tower, menu.entries[1].key, menu.entries[1].price);
        }
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : mLog)
            n += line.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> mLog;  // outlives the log's outputs
    std::unique_ptr<SceneWindow> mScene;
    std::unique_ptr<GLHost> mHost;
    std::unique_ptr<GameWindow> mWindow;
    std::string mFolder;
};

TEST_F(BattleShot, ABattleWithEveryTowerEnemyShotSpellAndAnOpenMenu) {
    StartShowcase();
    VardMap& map = Map();
    for (float t = 0; t < 21.0f; t += kDt)
        Step();
    // A firestorm on the thickest part of the road, then the game stands for the picture.
    const HUDSpellButton& storm = *Flow().Hud().SpellButtons()[1];
    Click(storm.centreX, storm.centreY);
    Click(560, 330);
    ASSERT_TRUE(storm.cooling);
    for (float t = 0; t < 1.5f; t += kDt)
        Step();
    Flow().HandleCommand(u"pause_btn", 0, 0);
    // The menu of the cannon on spot 2, its first upgrade under the pointer.
    const VardTower& cannon = *map.Towers()[static_cast<size_t>(map.TowerOnSpot(5))];
    Click(cannon.x, cannon.y);
    for (int i = 0; i < 10; ++i)
        Step();
    ASSERT_TRUE(map.Menu() && map.Menu()->open);
    const VardTowerMenu::Entry& upgrade = map.Menu()->entries.back();
    mWindow->OnWidgetMouseMove(upgrade.x, upgrade.y);
    Step();
    const Picture shot = Shot();
    EXPECT_EQ(CompareWithReference(shot.Half(), "battle", 32, 0.03), "");

    // What the picture holds: every family standing, enemies of many rows alive, shots in the air.
    std::set<int> families, rows;
    for (const auto& t : map.Towers())
        families.insert(t->base->id);
    for (const auto& e : map.Enemies())
        if (e->alive && !e->Dying())
            rows.insert(e->unit->id);
    EXPECT_EQ(families, (std::set<int>{10000, 20000, 30000, 40000}));
    EXPECT_GE(rows.size(), 12u);
    EXPECT_GT(map.Bullets().size(), 0u);
    // The sorted list: boost icons first, then ascending keys; the battle's pictures share few textures.
    const BattleDrawList& list = Flow().View().SortedList();
    ASSERT_GT(list.size(), 20u);
    size_t first = 0;
    while (first < list.size() && list[first].key == -1.0f && !list[first].enemy)
        ++first;
    for (size_t i = first + 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].key, list[i].key) << i;
    EXPECT_LE(Flow().View().Sprites().PageCount(), 3);
    EXPECT_LE(Flow().View().Sprites().TextureCount(), 3 + 4);
    // The HUD: the recharging spell's seconds, the coins, the health.
    EXPECT_GT(storm.SecondsShown(), 0);
    EXPECT_EQ(*Flow().Hud().GetText(u"text/mana"), u"25/25");
}

TEST_F(BattleShot, ResultWindowsAfterAWinAndALoss) {
    struct Case {
        const char* name;
        bool won;
        float lives;
    };
    for (const Case& c : {Case{"result-win", true, 19.0f}, Case{"result-loss", false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        StartShowcase();
        for (float t = 0; t < 8.0f; t += kDt)
            Step();
        Map().SetLives(c.lives);
        Map().EditScore().killScore = 420;
        if (c.won)
            Map().Win();
        else
            Flow().LevelEnded(false);
        for (float t = 0; t < 4.5f; t += kDt)
            Step();
        ASSERT_NE(dynamic_cast<HUDLevelResultWindow*>(Flow().Hud().Top()), nullptr);
        const Picture shot = Shot();
        EXPECT_EQ(CompareWithReference(shot.Half(), c.name, 32, 0.03), "");
    }
}

TEST_F(BattleShot, MissingPicturesEffectsAndLayoutsAreLoggedOnceAndTheRestDraws) {
    StartShowcase();
    BattleView& view = Flow().View();
    EffectParams once;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.PlayEffect(u"no_such_effect", 100, 100, once), -1);
        view.ShowPicture(u"vard/no_such_picture", 100, 100, {});
        view.PlayAnimation(u"no_such_set", 100, 100, 10, 1);
    }
    EXPECT_EQ(Logged("no_such_effect"), 1);
    EXPECT_EQ(Logged("vard/no_such_picture"), 1);
    EXPECT_EQ(Logged("no_such_set"), 1);
    // A level whose picture is missing: one line, the field still draws.
    Map().EditLevel().layoutName = u"vard/data/levels/no_such_level";
    view.LevelLoaded(Map());
    EXPECT_EQ(Logged("no_such_level"), 1);
    for (int i = 0; i < 30; ++i)
        Step();
    const Picture shot = Shot();
    // The towers and the HUD are there over the plain ground.
    int lit = 0;
    for (uint32_t p : shot.argb)
        lit += ChannelDistance(p, shot.At(kWidth / 2, kHeight - 2)) > 60;
    EXPECT_GT(lit, kWidth * kHeight / 50);
}

// The picture that follows an enemy and the selection's mark: the enemy leaves through the goal, and in the
// frame it is removed the picture stays where it last saw it, the mark goes and nothing of the enemy is
// drawn.
TEST_F(BattleShot, AFollowedAndSelectedEnemyThatLeavesIsFollowedAndDrawnNoMore) {
    StartShowcase();
    VardMap& map = Map();
    BattleView& view = Flow().View();
    // The first enemy well inside the field.
    VardEnemy* walker = nullptr;
    for (float t = 0; t < 20.0f && !walker; t += kDt) {
        Step();
        for (const auto& e : map.Enemies())
            if (e->alive && !e->Dying() && e->x > 150.0f && e->x < 900.0f && !walker)
                walker = e.get();
    }
    ASSERT_TRUE(walker);
    const EnemyHandle handle = walker->Handle();
    const VardUnitDef* row = walker->def;
    map.Select(walker);
    view.ShowPicture(u"vard/mob_heal", walker->x - 40.0f, walker->y, handle);
    auto following = [&]() -> const VardAnimatedSprite* {
        for (const auto& p : view.Pictures())
            if (p->follow == handle)
                return p.get();
        return nullptr;
    };
    ASSERT_TRUE(following());
    Step();
    ASSERT_TRUE(following());
    EXPECT_EQ(following()->x, walker->x);
    EXPECT_EQ(following()->y, walker->y);
    auto rowDrawnAt = [&](float x, float y) {
        view.BuildList(map);
        int n = 0;
        for (const BattlePicture& p : view.SortedList())
            n += p.enemy == row && std::abs(p.x - x) < 150.0f && std::abs(p.y - y) < 150.0f;
        return n;
    };
    const float lastX = walker->x, lastY = walker->y;
    const int drawnBefore = rowDrawnAt(lastX, lastY);
    EXPECT_GE(drawnBefore, 1);
    ASSERT_TRUE(SavePng(Shot(), OutputFolder() / "enemy-leaves-before.png"));

    map.ReachGoal(*walker);  // gone from the battle at the end of the next frame
    walker = nullptr;
    Step();
    EXPECT_EQ(map.Resolve(handle), nullptr);
    EXPECT_EQ(map.SelectedEnemy(), nullptr);
    ASSERT_TRUE(following());
    EXPECT_EQ(following()->x, lastX);
    EXPECT_EQ(following()->y, lastY);
    EXPECT_LT(rowDrawnAt(lastX, lastY), drawnBefore);
    const Picture after = Shot();
    ASSERT_TRUE(SavePng(after, OutputFolder() / "enemy-leaves-after.png"));
    // The picture plays out in place and goes; the battle runs on.
    for (int i = 0; i < 60 && following(); ++i)
        Step();
    EXPECT_FALSE(following());
}

}  // namespace
