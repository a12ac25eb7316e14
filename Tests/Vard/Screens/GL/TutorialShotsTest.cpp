// Every hint of the shipped tutorial drawn by the game's own layers through a real GL window, over a stand-in
// of the battle it points into (the level picture, the HUD, the build spots, the tower, its menu, the spell
// and the next wave's marker where the lessons expect them). The pictures land in
// build/test-output/tutorial/ for a person to look at; the test checks that each panel and its text are
// drawn and that each arrow or glove reaches the place its lesson points at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Vard/Screens/Flow/GameWindow.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Tutorial/TutorialButton.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"

using namespace scene;

namespace {

class ShotHost : public GameHost {
public:
    explicit ShotHost(render::Render& render) : mRender(render) {}
    render::Render* Renderer() const override { return &mRender; }

private:
    render::Render& mRender;
};

// The pictures the stand-in battle is drawn from.
class Backdrop {
public:
    explicit Backdrop(render::Render& r) : mRender(r) {}

    // An entry of a layout, or with no entry the picture file `layout` itself; null (a test failure) when
    // it cannot be made.
    const render::Image* Image(const std::string& layout, const std::string& entry) {
        std::unique_ptr<render::Image>& image = mImages[layout + "|" + entry];
        if (image)
            return image.get();
        if (entry.empty()) {
            EXPECT_EQ(mRender.CreateImage(base::FromUtf8(layout), nullptr, image), TW_OK) << layout;
            return image.get();
        }
        std::unique_ptr<layer::ImageContainer>& open = mLayouts[layout];
        if (!open)
            open = layer::OpenLayout(base::FromUtf8(layout));
        EXPECT_NE(open, nullptr) << layout;
        if (open) {
            EXPECT_EQ(mRender.CreateImage(base::FromUtf8(entry), open.get(), image), TW_OK) << entry;
        }
        return image.get();
    }
    void Draw(render::Graphics& g, const std::string& layout, const std::string& entry, float x, float y) {
        if (const render::Image* image = Image(layout, entry)) {
            g.SetColor(1, 1, 1, 1);
            auto request = g.DrawImage(image);
            request.Translate(x, y);
        }
    }
    // An entry at its own place in its layout.
    void DrawAtPlace(render::Graphics& g, const std::string& layout, const std::string& entry) {
        std::unique_ptr<layer::ImageContainer>& open = mLayouts[layout];
        if (!open)
            open = layer::OpenLayout(base::FromUtf8(layout));
        ASSERT_NE(open, nullptr) << layout;
        const render::ImageInfo* info = open->FindEntry(base::FromUtf8(entry));
        ASSERT_NE(info, nullptr) << entry;
        Draw(g, layout, entry, info->rect.x, info->rect.y);
    }
    // A picture centred on a point, at its size or fitted into a square of `fit` units.
    void DrawCentred(render::Graphics& g, const std::string& layout, const std::string& entry, float cx,
                     float cy, float fit = 0.0f) {
        const render::Image* image = Image(layout, entry);
        if (!image)
            return;
        g.SetColor(1, 1, 1, 1);
        auto request = g.DrawImage(image);
        request->hAlign = render::kAlignCenter;
        request->vAlign = render::kAlignCenter;
        const float size = static_cast<float>(std::max(image->Width(), image->Height()));
        const float scale = fit > 0.0f && size > 0.0f ? fit / size : 1.0f;
        request.Scale(scale, scale).Translate(cx, cy);
    }
    void Hud(render::Graphics& g) {
        for (const char* e :
             {"hud_panel", "icon_coins", "icon_crystals", "icon_mana", "icon_waves", "spell_panel",
              "button/pause_btn", "button/play_btn", "button/speed_btn", "button/options_btn"})
            DrawAtPlace(g, "vard/ui", e);
    }
    void Spots(render::Graphics& g, const std::vector<std::pair<float, float>>& spots, int bought) {
        for (size_t i = 0; i < spots.size(); ++i)
            DrawCentred(g, "vard/spots", static_cast<int>(i) == bought ? "spots/g" : "spots/s",
                        spots[i].first, spots[i].second);
    }

private:
    render::Render& mRender;
    std::map<std::string, std::unique_ptr<layer::ImageContainer>> mLayouts;
    std::map<std::string, std::unique_ptr<render::Image>> mImages;
};

const std::vector<std::pair<float, float>> kSpots11 = {{201, 241}, {373, 149}, {548, 242}, {504, 406},
                                                       {675, 447}, {764, 522}, {968, 712}, {850, 468},
                                                       {112, 238}, {896, 563}};
const std::vector<std::pair<float, float>> kSpots14 = {{311, 181}, {310, 595}, {442, 281}, {689, 281},
                                                       {687, 498}, {881, 279}, {793, 601}, {566, 679},
                                                       {100, 312}, {385, 472}};

struct Lesson {
    int step;
    const char* name;
    const char* level;
    bool tower;        // the archer on the marked spot
    bool towerMenu;    // its menu open (sell left, upgrade right)
    bool unlock;       // the unlock message stands in front
    bool waveMarker;   // the next wave's marker at the spawn point
    int overgrown;     // the spot that is still to buy (-1: none)
    float tipX, tipY;  // where the lesson points (-1: nowhere)
};

const Lesson kLessons[] = {
    {0, "welcome", "level_01_01", false, false, true, false, -1, 612, 610},
    {1, "build", "level_01_01", false, false, false, false, -1, 896, 530},
    {2, "play", "level_01_01", true, false, false, false, -1, 880, 60},
    {9, "lives", "level_01_01", true, false, false, false, -1, 290, 60},
    {3, "tower", "level_01_01", true, false, false, false, -1, 896, 492},
    {4, "upgrade", "level_01_01", true, true, false, false, -1, 1000, 530},
    {6, "spell", "level_01_01", true, false, false, false, -1, 51, 686},
    {7, "early", "level_01_01", true, false, false, true, -1, 66, 232},
    {8, "shop", "level_01_01", true, false, false, false, -1, -1, -1},
    {5, "buy", "level_01_04", false, false, false, false, 6, 816, 620},
    {51, "buybuild", "level_01_04", false, false, false, false, -1, 816, 620},
};

constexpr uint32_t kBackground = 0xFF101010u;

// The panel's wood and the text's white.
bool IsWood(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > g && g > b && r < 110 && r > 25 && b < 60;
}
bool IsWhite(uint32_t p) {
    return ((p >> 16) & 0xFF) > 225 && ((p >> 8) & 0xFF) > 225 && (p & 0xFF) > 225;
}

}  // namespace

TEST(TutorialShots, EveryHintOverTheBattleItPointsInto) {
    std::string skip;
    auto window = std::make_unique<SceneWindow>(1024, 768, skip);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("ostvarren-tutorial-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    LocalStrings::Instance().SetAppendPath(u"");
    file::Profiles::Instance().SetFolder(base::FromUtf8(scratch.string() + "/"));
    file::Profiles::Instance().SetSaveAtExit(false);
    file::Profiles::Instance().LoadProfiles();

    const std::filesystem::path out = OutputFolder() / ".." / "tutorial";
    std::filesystem::create_directories(out);
    {
        ShotHost host(window->Render());
        GameWindow game(host);
        ASSERT_EQ(game.InitFrame(), TW_OK);
        ScreenFlow& flow = game.Flow();
        flow.Hud().ClearStack();
        flow.screenState = kStateBattle;
        VardTutorial& tutorial = flow.Tutorial();
        Backdrop back(window->Render());

        for (const Lesson& lesson : kLessons) {
            SCOPED_TRACE(lesson.name);
            TutorialStep* step = tutorial.FindStep(lesson.step);
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->showFolder, base::FromUtf8(lesson.name));
            tutorial.ShowHints(*step);
            ASSERT_EQ(tutorial.TextHints().size(), 1u);
            const layer::TextLayer& text = *tutorial.TextHints()[0];
            ASSERT_NE(text.GetFont(), nullptr);
            EXPECT_FALSE(text.GetText().empty());

            const Picture picture = window->Frame(kBackground, [&](render::Graphics& g) {
                back.Draw(g, std::string("vard/data/levels/") + lesson.level, "back", 0, 0);
                back.Spots(g, std::string(lesson.level) == "level_01_01" ? kSpots11 : kSpots14,
                           lesson.overgrown);
                if (lesson.tower)
                    back.DrawCentred(g, "vard/towers/dart", "archer_1/icon", 896, 545);
                if (lesson.towerMenu) {
                    // Sell (a coin) on the left, the upgrade (the next tower's picture) on the right.
                    for (float x : {792.0f, 1000.0f})
                        back.DrawCentred(g, "vard/ui", "ui/menu_entry", x, 563);
                    back.DrawCentred(g, "vard/ui", "ui/sell", 792, 563);
                    back.DrawCentred(g, "vard/towers/dart", "archer_2/icon", 1000, 563, 52);
                }
                if (lesson.waveMarker)
                    back.Draw(g, "vard/ui", "ui/wave_hint", 0, 200);
                back.Hud(g);
                back.DrawCentred(g, "vard/spells/meteor", "", 51, 723);
                if (lesson.unlock) {
                    g.SetColor(0, 0, 0, 0.45f);
                    g.DrawRect(0, 0, 1024, 768);
                    g.SetColor(0.35f, 0.24f, 0.15f, 1);
                    g.DrawRect(192, 96, 640, 576);
                    g.SetColor(0.25f, 0.55f, 0.3f, 1);
                    g.DrawRect(412, 566, 200, 88);
                }
                g.SetColor(1, 1, 1, 1);
                game.GetRootLayer()->DrawTree(g);
            });
            const std::filesystem::path file =
                out / (std::to_string(lesson.step) + "-" + lesson.name + ".png");
            EXPECT_TRUE(SavePng(picture, file)) << file;

            // The panel is drawn around the text, and the text in it.
            const float cx = text.PositionX(), cy = text.PositionY();
            int wood = 0, white = 0;
            for (int y = static_cast<int>(cy) - 30; y < cy + 30; ++y)
                for (int x = static_cast<int>(cx) - 150; x < cx + 150; ++x) {
                    const uint32_t p = picture.At(x, y);
                    wood += IsWood(p);
                    white += IsWhite(p);
                }
            EXPECT_GT(wood, 1000) << "no panel under the text at " << cx << ", " << cy;
            EXPECT_GT(white, 200) << "no text at " << cx << ", " << cy;
            // The pointer reaches its target: one of the pictures ends within a few pixels of it.
            if (lesson.tipX >= 0) {
                bool reaches = false;
                for (const auto& image : tutorial.ImageHints()) {
                    const render::Image* pic = image->GetImage();
                    ASSERT_NE(pic, nullptr);
                    const float x0 = image->PositionX(), y0 = image->PositionY();
                    const float x1 = x0 + static_cast<float>(pic->Width()),
                                y1 = y0 + static_cast<float>(pic->Height());
                    const bool inside = lesson.tipX >= x0 - 6 && lesson.tipX <= x1 + 6 &&
                                        lesson.tipY >= y0 - 6 && lesson.tipY <= y1 + 6;
                    // The panel holds the text; arrows, gloves and rings do not.
                    const bool panel = cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1;
                    reaches = reaches || (inside && !panel);
                }
                EXPECT_TRUE(reaches) << "nothing points at " << lesson.tipX << ", " << lesson.tipY;
            }
        }
        tutorial.ClearHints();
    }
    std::filesystem::remove_all(scratch);
}
