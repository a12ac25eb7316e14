// The options dialog and a question as the game shows them: the game window and its flow on the built game
// data, the game's own dialog effects, drawn through a real GL window. Pictures are taken while the show
// animation plays and at rest; the ones at rest are compared (at half size) with stored references.
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SceneSupport.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Vard/Screens/Dialogs/OptionsDialog.h"
#include "Vard/Screens/Dialogs/TMessageBox.h"
#include "Vard/Screens/Flow/GameWindow.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"

using namespace scene;

namespace {

constexpr uint32_t kBackground = 0xFF203048u;

class ShotHost : public GameHost {
public:
    explicit ShotHost(render::Render& render) : mRender(render) {}
    render::Render* Renderer() const override { return &mRender; }
    widget::FrameManager* Frames() const override { return frames.get(); }
    std::unique_ptr<widget::FrameManager> frames = std::make_unique<widget::FrameManager>();

private:
    render::Render& mRender;
};

class DialogShot : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        std::string skip;
        mScene = std::make_unique<SceneWindow>(1024, 768, skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        mProfiles =
            std::filesystem::temp_directory_path() / ("ostvarren-shots-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mProfiles);
        LocalStrings::Instance().SetAppendPath(u"");
        file::Profiles& profiles = file::Profiles::Instance();
        profiles.SetFolder(base::FromUtf8(mProfiles.string() + "/"));
        profiles.SetSaveAtExit(false);
        profiles.LoadProfiles();
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.SetFolder("vard/fx/");
        particles.LoadParticleFile("fx2.ptc", mScene->Render());

        tinyxml2::XMLDocument config;
        const std::string text = file::ReadTextFile(u"data/game.xml");
        ASSERT_EQ(config.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
        widget::DialogEffectsManager::Instance().SetRender(&mScene->Render());
        ASSERT_EQ(widget::DialogEffectsManager::Instance().LoadConfig(
                      *config.RootElement()->FirstChildElement("DialogEffects")),
                  TW_OK);

        mHost = std::make_unique<ShotHost>(mScene->Render());
        mWindow = std::make_unique<GameWindow>(*mHost);
        mWindow->GetRootLayer()->SetRect(0, 0, 1024, 768);
        ASSERT_EQ(mWindow->InitFrame(), TW_OK);
        ASSERT_EQ(mHost->frames->AddFrame(mWindow.get(), false, true, false), TW_OK);
        mWindow->Flow().Hud().ClearStack();
        mWindow->Flow().screenState = kStateMainMenu;
        Update(0.016f);
    }
    void TearDown() override {
        if (mHost)
            mHost->frames.reset();
        mWindow.reset();
        mHost.reset();
        if (render::ParticleSystem::Exists())
            render::ParticleSystem::Instance().ReleaseAtlases();
        base::singletones::DestroyAll();
        mScene.reset();
        std::filesystem::remove_all(mProfiles);
    }
    void Update(float dt, int times = 1) {
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(mHost->frames->Update(dt), TW_OK);
    }
    Picture Shot() {
        return mScene->Frame(kBackground, [&](render::Graphics& g) { mHost->frames->Draw(g); });
    }
    // Pixels that the dialog changed from the background inside a rectangle.
    int Painted(const Picture& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += ChannelDistance(p.At(x, y), kBackground) > 24;
        return n;
    }

    std::unique_ptr<SceneWindow> mScene;
    std::filesystem::path mProfiles;
    std::unique_ptr<ShotHost> mHost;
    std::unique_ptr<GameWindow> mWindow;
};

TEST_F(DialogShot, OptionsPopInAndRest) {
    mWindow->Flow().ShowOptions();
    Update(0.016f);  // joins the frame manager, its effect joins the manager's tasks
    Update(0.0f);    // and plays from here on
    Update(0.06f);
    const Picture early = Shot();
    SavePng(early, OutputFolder() / "dialogs_options_pop.png");
    Update(0.06f, 5);  // past the end of the show
    const Picture rest = Shot();
    // Early in the pop the board is smaller than at rest: its corners are still background.
    EXPECT_EQ(Painted(early, 182, 92, 222, 132), 0);
    EXPECT_GT(Painted(rest, 182, 92, 242, 152), 1000);
    EXPECT_EQ(CompareWithReference(rest.Half(), "dialogs-options"), "");

    // The pointer on the music slider's thumb: it glows.
    auto* options = dynamic_cast<OptionsDialog*>(mHost->frames->Stack().back().frame);
    ASSERT_NE(options, nullptr);
    gui::PellixSlider* music = options->musicSlider;
    mHost->frames->OnMouseMove(music->PositionX() + music->ThumbX(), music->PositionY());
    Update(0.05f, 30);
    SavePng(Shot(), OutputFolder() / "dialogs_options_hover.png");
    EXPECT_TRUE(music->IsGlowOn());

    options->Close(true);
    Update(0.1f);
    SavePng(Shot(), OutputFolder() / "dialogs_options_fall.png");
}

TEST_F(DialogShot, AQuestionOverTheInGameMenu) {
    mWindow->Flow().screenState = kStateBattle;
    mWindow->Flow().OpenIngameMenu();
    Update(0.016f);
    mWindow->Flow().HandleCommand(u"restart", 0, 0);
    Update(0.016f);
    Update(0.0f);
    Update(0.1f);
    SavePng(Shot(), OutputFolder() / "dialogs_question_pop.png");
    Update(0.1f, 3);
    const Picture rest = Shot();
    EXPECT_GT(Painted(rest, 400, 500, 620, 540), 1000);  // the buttons' row
    EXPECT_EQ(CompareWithReference(rest.Half(), "dialogs-question"), "");
}

}  // namespace
