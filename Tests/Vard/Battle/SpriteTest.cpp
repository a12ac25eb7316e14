/*
 * Tests how VardResources turns layer layouts into named sprite sets, links them to unit
 * definitions and changes battle timing with them. Layer names of the form set/group/frame become
 * frames in a set's groups, and Attach then looks up each row's psd name. AnimatedBattle gives
 * every row of a TestBattle a set with chosen frame counts, so the death and blast tests can
 * measure how animation length delays a corpse's removal and a tower's shot. GameSpritesTest
 * points the file manager at the build's generated data, and its two tests check the real layouts
 * and unit sheets.
 */
#include <gtest/gtest.h>

#include "BattleSupport.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/PsdFolder.h"
#include "Vard/Battle/VardSim.h"
#include "Vard/Data/GameTables.h"

namespace {

std::unique_ptr<layer::PsdFolder> Layout(const std::string& layers) {
    auto layout = std::make_unique<layer::PsdFolder>(u"test", nullptr);
    EXPECT_TRUE(layout->ReadLayersXml("<Layers>" + layers + "</Layers>"));
    return layout;
}

// Names are inserted without escaping, so they must not contain quotes or angle brackets.
std::string Layer(const std::string& name, int x, int y, int w, int h) {
    return "<Layer name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>";
}

std::vector<std::string> Names(const VardSpriteSet& set, const std::string& group) {
    std::vector<std::string> names;
    if (const auto* frames = set.Group(group)) {
        for (const auto& f : *frames)
            names.push_back(f.name);
    }
    return names;
}

TEST(SpriteSetTest, LayoutFoldersBecomeSetsWithTheirGroupsInReadingOrder) {
    auto first = Layout(Layer("imp/walk/01", 2, 0, 40, 52) + Layer("imp/walk/00", 0, 0, 40, 50) +
                        Layer("imp/death/00", 0, 10, 60, 40) + Layer("imp/icon", 0, 0, 30, 30) +
                        Layer("imp/base_point/00", 20, 48, 1, 1) + Layer("imp/cape/00", 0, 0, 500, 500) +
                        Layer("imp/walk/deep/00", 0, 0, 900, 900) + Layer("loose", 0, 0, 800, 800) +
                        Layer("tower/idle/00", 0, 0, 10, 10));
    auto second = Layout(Layer("imp/walk/00", 0, 0, 1, 1) + Layer("bolt/shot/00", -8, -8, 16, 16));
    VardResources res;
    // The first layout yields imp and tower; loose has no folder part and becomes no set.
    EXPECT_EQ(res.AddLayout(*first), 2);
    EXPECT_EQ(res.AddLayout(*second), 1);  // "imp" keeps its first reading
    ASSERT_EQ(res.Size(), 3u);

    const VardSpriteSet* imp = res.Find("imp");
    ASSERT_TRUE(imp);
    // Frames keep the order of the XML, 01 before 00, not the order of their names.
    EXPECT_EQ(Names(*imp, "walk"), (std::vector<std::string>{"01", "00"}));
    EXPECT_EQ(Names(*imp, "death"), (std::vector<std::string>{"00"}));
    // A layer placed directly in the set's folder goes to the unnamed group "".
    EXPECT_EQ(Names(*imp, ""), (std::vector<std::string>{"icon"}));
    // Groups the battle does not read and entries below a group are not frames.
    EXPECT_EQ(imp->Group("cape"), nullptr);
    EXPECT_EQ(imp->FrameCount("walk"), 2);
    EXPECT_EQ(imp->FrameCount("special"), 0);
    const VardSpriteFrame* base = imp->First("base_point");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->x, 20.0f);
    EXPECT_EQ(base->y, 48.0f);
    EXPECT_EQ(imp->First("shot"), nullptr);
    // Bounds: the largest right and bottom edges of the set's own frames.
    EXPECT_EQ(imp->boundsWidth, 60.0f);
    // imp's walk/01 reaches y 0 + 52 and death/00 reaches x 0 + 60. The 500 px cape layer and the
    // 900 px deep layer add nothing, since they are not frames.
    EXPECT_EQ(imp->boundsHeight, 52.0f);
    // Length is frame count over fps: 2 / 8 = 0.25 s. Zero fps or a missing group gives 0 rather
    // than a division by zero.
    EXPECT_FLOAT_EQ(imp->Length("walk", 8.0f), 0.25f);
    EXPECT_EQ(imp->Length("walk", 0.0f), 0.0f);
    EXPECT_EQ(imp->Length("special", 8.0f), 0.0f);

    const VardSpriteSet* bolt = res.Find("bolt");
    ASSERT_TRUE(bolt);
    EXPECT_EQ(bolt->FrameCount("shot"), 1);
    EXPECT_EQ(res.Find("loose"), nullptr);
}

class LineCapture : public base::LogOutput {
public:
    void Write(const WString& text) override { Lines().push_back(base::ToUtf8(text)); }
    // Outlives the log, which writes its closing line at teardown.
    static std::vector<std::string>& Lines() {
        static auto* lines = new std::vector<std::string>;
        return *lines;
    }
    // Lines collect across all tests in the process, so a count includes whatever earlier tests
    // logged.
    static int Count(const std::string& part) {
        int n = 0;
        for (const auto& l : Lines())
            n += l.find(part) != std::string::npos;
        return n;
    }
};

TEST(SpriteSetTest, RowsWithoutASetAreLoggedOnceAndKeepNone) {
    // The output is added once per process; otherwise each repetition of this test would add
    // another output and record every line again.
    static bool added = false;
    if (!added) {
        base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>());
        added = true;
    }
    VardResources res;
    res.AddLayout(*Layout(Layer("imp/walk/00", 0, 0, 10, 10)));
    VardUnitDefStore store;
    VardUnitDef imp = Enemy(1, 10, 10), ghost = Enemy(2, 10, 10), tier = Enemy(2, 10, 10),
                plain = Enemy(3, 1, 1);
    imp.psd = "imp";
    // ghost and its child tier name a set that does not exist, while plain names none at all.
    ghost.psd = tier.psd = "no_such_set";
    ghost.children.push_back(tier);
    store.Add(imp);
    store.Add(ghost);
    store.Add(plain);
    res.Attach(store);
    // The single count below covers both rows and both Attach calls: the missing name is logged
    // only once.
    res.Attach(store);
    EXPECT_EQ(store.Find(1)->sprites, res.Find("imp"));
    EXPECT_EQ(store.Find(2)->sprites, nullptr);
    EXPECT_EQ(store.Find(2)->children[0].sprites, nullptr);
    EXPECT_EQ(LineCapture::Count("'no_such_set'"), 1);
    EXPECT_EQ(LineCapture::Count("row 3 "), 0);  // no "psd" at all: nothing to report
}

// A battle whose rows have sprite sets with the given frame counts (fps 10).
struct AnimatedBattle {
    // grunt gets four walk frames and deathFrames death frames; bow gets two idle frames and
    // blastFrames blast frames. Rows of type 1 take bow and every other row takes grunt, all at 10
    // fps.
    AnimatedBattle(const std::string& waves, int deathFrames, int blastFrames) : battle(waves) {
        VardSpriteSet grunt, bow;
        grunt.groups["walk"].resize(4);
        grunt.groups["death"].resize(static_cast<size_t>(deathFrames));
        bow.groups["idle"].resize(2);
        bow.groups["blast"].resize(static_cast<size_t>(blastFrames));
        res.Add("grunt", grunt);
        res.Add("bow", bow);
        for (auto& row : battle.map.EditDefinitions().Rows()) {
            row.fps = 10.0f;
            row.psd = row.type == 1 ? "bow" : "grunt";
        }
        // Attach runs after the psd names are set, since it finds the sets by those names.
        res.Attach(battle.map.EditDefinitions());
    }
    VardResources res;
    TestBattle battle;
};

TEST(SpriteSetTest, DeathAnimationLengthDecidesHowLongACorpseStays) {
    const struct {
        int frames;
        float dying;  // seconds in the dying state
    } cases[] = {{0, 0.0f}, {5, 0.5f}, {12, 1.2f}};
    for (const auto& c : cases) {
        AnimatedBattle a(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="0" y="-65"/></wave>)",
                         c.frames, 1);
        TestBattle& b = a.battle;
        b.Run(1.5f);  // faded in
        ASSERT_EQ(b.map.Enemies().size(), 1u);
        VardEnemy* e = b.map.Enemies()[0].get();
        // Zero health makes the next step begin the death; time is counted from here.
        e->health = 0;
        const float dt = 1.0f / 60.0f;
        float t = 0.0f, fadeStart = -1.0f;
        // The five-second cap ends the loop even if the body never leaves, so that case fails the
        // check below instead of hanging.
        while (t < 5.0f && !b.map.Enemies().empty()) {
            b.map.FrameStep(dt);
            t += dt;
            if (fadeStart < 0 && !b.map.Enemies().empty() && e->state == VardEnemy::kFading)
                fadeStart = t;
        }
        EXPECT_TRUE(b.map.Enemies().empty()) << c.frames;
        if (c.frames == 0) {
            EXPECT_LE(t, 2 * dt);  // nothing to play: removed at once
            continue;
        }
        // Dying lasts frames / fps: 5 / 10 = 0.5 s and 12 / 10 = 1.2 s.
        EXPECT_NEAR(fadeStart, c.dying, 2 * dt) << c.frames;
        EXPECT_NEAR(t - fadeStart, 1.0f / 1.5f, 2 * dt) << c.frames;  // then fades out at 1.5 per second
    }
}

TEST(SpriteSetTest, NonRotatingTowersFireWhenTheirBlastAnimationEnds) {
    // Returns the battle time of the first shot sound, or -1 if no shot comes within 20 s.
    auto firstShot = [](int blastFrames) {
        AnimatedBattle a(R"(<wave timeout="0" spawn="1"><u id="2" upgrade="1" x="200" y="-65"/></wave>)", 3,
                         blastFrames);
        TestBattle& b = a.battle;
        b.map.Build(10000, 0);
        const float dt = 1.0f / 60.0f;
        for (float t = 0; t < 20.0f; t += dt) {
            b.map.FrameStep(dt);
            if (b.events.Count(b.events.sounds, "tower10000shot") > 0)
                return t;
        }
        return -1.0f;
    };
    const float immediate = firstShot(0);
    ASSERT_GT(immediate, 0.0f);
    // Compared with a blast of no frames, six frames at 10 fps delay the first shot by 0.6 s and
    // fifteen frames delay it by 1.5 s.
    EXPECT_NEAR(firstShot(6) - immediate, 0.6f, 0.05f);
    EXPECT_NEAR(firstShot(15) - immediate, 1.5f, 0.05f);
}

// The generated data root of the build.
class GameSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TW_BIN_DIR is the build output; if the root cannot be set, every test of this fixture
        // stops here.
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(TW_BIN_DIR)), TW_OK);
    }
};

TEST_F(GameSpritesTest, EveryRowOfTheGameFindsItsSetWithTheFramesItPlays) {
    VardResources res;
    // Load returns how many layouts it read, which must be every path BattleLayoutPaths lists.
    ASSERT_EQ(res.Load(), static_cast<int>(BattleLayoutPaths().size()));
    VardGameTables tables;
    tables.LoadUnitSheets(VardGameTables::DataFileReader());
    res.Attach(tables.store);
    // Requiring more than 30 rows keeps the loop below from passing on an empty or truncated
    // sheet.
    ASSERT_GT(tables.store.Rows().size(), 30u);
    for (const VardUnitDef& row : tables.store.Rows()) {
        SCOPED_TRACE(std::to_string(row.id) + " " + row.psd);
        ASSERT_TRUE(row.sprites);
        const VardSpriteSet& s = *row.sprites;
        EXPECT_GT(s.boundsWidth, 0.0f);
        EXPECT_GT(s.boundsHeight, 0.0f);
        EXPECT_TRUE(s.First("base_point"));
        if (row.type == 0 && row.id < 2000) {  // enemies
            EXPECT_GT(s.Length("walk", row.fps), 0.0f);
            EXPECT_GT(s.Length("death", row.fps), 0.0f);
            if (row.healer || row.summon || row.raiseDead) {
                EXPECT_GT(s.Length("special", row.fps), 0.0f);
            }
        } else if (row.type == 1 && row.rotating) {
            EXPECT_EQ(s.FrameCount(""), 128);
            EXPECT_EQ(s.FrameCount("s_point"), 32);
        } else if (row.type == 1) {
            EXPECT_GT(s.Length("blast", row.fps), 0.0f);
            EXPECT_GT(s.FrameCount(""), 0);  // the build-menu picture
        } else if (row.type == 2) {
            EXPECT_GT(s.FrameCount("shot"), 0);
        }
        for (const VardUnitDef& child : row.children)
            EXPECT_TRUE(child.sprites) << child.id;
    }
}

TEST_F(GameSpritesTest, AHeadlessRunWithTheGameSetsPlaysItsAnimations) {
    VardResources res;
    res.Load();
    VardSim sim(VardGameTables::DataFileReader());
    // Resources are set before Run, so the run plays the sets and Definitions shows them attached.
    sim.Map().SetResources(&res);
    const SimResult r = sim.Run(0, 0, 1, VardSim::kBot, {}, 1);
    EXPECT_TRUE(r.won);
    for (const VardUnitDef& row : sim.Map().Definitions().Rows())
        EXPECT_TRUE(row.sprites) << row.id;
    // Without sets corpses vanish at once and towers fire without their blast: the run goes otherwise.
    VardSim bare(VardGameTables::DataFileReader());
    const SimResult b = bare.Run(0, 0, 1, VardSim::kBot, {}, 1);
    EXPECT_NE(b.Json(), r.Json());
}

}  // namespace
