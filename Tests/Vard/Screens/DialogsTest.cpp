#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

#include "ScreensSupport.h"
#include "Tarnwell/Core/Animation/DialogAnimEffects.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Dialogs/OptionsDialog.h"
#include "Vard/Screens/Dialogs/TMessageBox.h"
#include "Vard/Screens/Flow/CheatKeys.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// A host with a renderer without a device and a frame manager, as the dialogs need; its screen mode is a
// flag that the switch turns.
class DialogHost : public GameHost {
public:
    DialogHost() {
        render::RenderInitParam p;
        p.width = 1366;
        p.height = 768;
        mRender.InitRender(nullptr, p);
    }
    render::Render* Renderer() const override { return &mRender; }
    widget::FrameManager* Frames() const override { return frames.get(); }
    bool IsWindowed() const override { return windowed; }
    void ToggleScreenMode() override {
        ++toggles;
        windowed = !windowed;
    }
    bool WindowedDoesNotFit() const override { return tooSmall; }

    std::unique_ptr<widget::FrameManager> frames = std::make_unique<widget::FrameManager>();
    bool windowed = true;
    bool tooSmall = false;
    int toggles = 0;

private:
    mutable render::RenderNull mRender;
};

// The game window and its flow on the built game data, in a frame manager that shows the dialogs.
class DialogsTest : public ScreensTest {
protected:
    void TearDown() override {
        mDialogHost.frames.reset();
        ScreensTest::TearDown();
    }
    GameWindow& Open(const std::string& profiles = std::string()) {
        if (!profiles.empty())
            WriteProfiles(profiles);
        mWindow = std::make_unique<GameWindow>(mDialogHost);
        EXPECT_EQ(mWindow->InitFrame(), TW_OK);
        EXPECT_EQ(Frames().AddFrame(mWindow.get(), false, true, false), TW_OK);
        Update();
        return *mWindow;
    }
    widget::FrameManager& Frames() { return *mDialogHost.frames; }
    void Update(float dt = 0.016f, int times = 1) {
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(Frames().Update(dt), TW_OK);
    }
    // The modal dialog on top of the frame manager, of that type, or null.
    template <class T>
    T* TopDialog() {
        const auto& stack = Frames().Stack();
        if (stack.empty() || stack.back().kind != widget::kFrameModal)
            return nullptr;
        return dynamic_cast<T*>(stack.back().frame);
    }
    OptionsDialog* ShowOptions() {
        Flow().ShowOptions();
        Update();
        return TopDialog<OptionsDialog>();
    }
    void Click(float x, float y) {
        Frames().OnMouseMove(x, y);
        Frames().OnMouseDown(x, y, 1);
        Frames().OnMouseUp(x, y, 1);
    }
    void Click(const layer::Layer* control) {
        ASSERT_NE(control, nullptr);
        Click(control->PositionX(), control->PositionY());
    }
    // The text of the dialog's layers nearest to a point, or "".
    static std::string TextAt(widget::Dialog& dialog, float x, float y) {
        std::string best;
        float bestDistance = 40;
        for (layer::Layer* l : dialog.GetLayer()->Children())
            if (auto* text = dynamic_cast<layer::TextLayer*>(l)) {
                const float d = std::hypot(text->PositionX() - x, text->PositionY() - y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = base::ToUtf8(text->GetText());
                }
            }
        return best;
    }

    DialogHost mDialogHost;
};

const char kVolumes[] =
    "<Profiles currentProfile=\"anna\"><Profile name=\"anna\" version=\"4\"><music v=\"0.9\"/><sound "
    "v=\"0.1\"/>"
    "</Profile></Profiles>";

// The dialog opens with the profile's volumes on its sliders and the host's screen mode on its switches.
TEST_F(DialogsTest, OptionsOpenWithTheProfileSettings) {
    Open(kVolumes);
    OptionsDialog* options = ShowOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetName(), "Options");
    ASSERT_NE(options->musicSlider, nullptr);
    ASSERT_NE(options->soundSlider, nullptr);
    EXPECT_NEAR(options->musicSlider->GetValue(), 0.9f, 1e-6);
    EXPECT_NEAR(options->soundSlider->GetValue(), 0.1f, 1e-6);
    EXPECT_NEAR(SoundSystem::Instance().GetMusicVolume(), 0.9f, 1e-6);
    EXPECT_NEAR(SoundSystem::Instance().GetSoundVolume(), 0.1f, 1e-6);
    EXPECT_TRUE(options->windowSwitch->IsSelected());
    EXPECT_FALSE(options->fullScreenSwitch->IsSelected());
    for (gui::PellixButton* b : {options->musicDown, options->musicUp, options->soundDown, options->soundUp,
                                 options->menuButton, options->okButton, options->cheatButton})
        EXPECT_NE(b, nullptr);
    // No effect is configured here: the dialog is usable at once.
    EXPECT_TRUE(options->IsEnabled());
}

// Steps move by a quarter, clamped to 0..1, and every change lands in the sound system and the profiles
// file at once; dragging the thumb does the same while it moves.
TEST_F(DialogsTest, VolumeStepsAndDragsReachTheProfileAtOnce) {
    Open(kVolumes);
    OptionsDialog* options = ShowOptions();
    ASSERT_NE(options, nullptr);
    Click(options->musicUp);
    EXPECT_EQ(options->musicSlider->GetValue(), 1.0f);
    EXPECT_EQ(SoundSystem::Instance().GetMusicVolume(), 1.0f);
    EXPECT_NE(ProfilesFile().find("<music v=\"1\"/>"), std::string::npos) << ProfilesFile();
    Click(options->soundDown);
    EXPECT_EQ(options->soundSlider->GetValue(), 0.0f);
    EXPECT_NE(ProfilesFile().find("<sound v=\"0\"/>"), std::string::npos) << ProfilesFile();
    Click(options->soundUp);
    Click(options->soundUp);
    EXPECT_EQ(SoundSystem::Instance().GetSoundVolume(), 0.5f);

    // Grab the music thumb and drag it to the start of the bar: written before the release.
    gui::PellixSlider* music = options->musicSlider;
    const float thumbX = music->PositionX() + music->ThumbX(), y = music->PositionY();
    Frames().OnMouseMove(thumbX, y);
    Frames().OnMouseDown(thumbX, y, 1);
    Frames().OnMouseDrag(thumbX - 1000, y);
    EXPECT_EQ(SoundSystem::Instance().GetMusicVolume(), 0.0f);
    EXPECT_NE(ProfilesFile().find("<music v=\"0\"/>"), std::string::npos) << ProfilesFile();
    Frames().OnMouseUp(thumbX - 1000, y, 1);
    EXPECT_EQ(music->GetValue(), 0.0f);
}

// In a window only the full-screen option reacts; after switching, only the window option does. A screen
// too small for the window refuses it with a message.
TEST_F(DialogsTest, ScreenModeSwitches) {
    Open();
    OptionsDialog* options = ShowOptions();
    ASSERT_NE(options, nullptr);
    Click(options->windowSwitch);
    EXPECT_EQ(mDialogHost.toggles, 0);
    Click(options->fullScreenSwitch);
    EXPECT_EQ(mDialogHost.toggles, 1);
    EXPECT_FALSE(options->windowSwitch->IsSelected());
    EXPECT_TRUE(options->fullScreenSwitch->IsSelected());
    Click(options->fullScreenSwitch);
    EXPECT_EQ(mDialogHost.toggles, 1);

    mDialogHost.tooSmall = true;
    Click(options->windowSwitch);
    EXPECT_EQ(mDialogHost.toggles, 1);
    Update();
    TMessageBox* refusal = TopDialog<TMessageBox>();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->MessageKey(), u"IllegalResolutionMessage");
    EXPECT_TRUE(refusal->Command().empty());
    Click(refusal->firstButton);
    Update();
    EXPECT_EQ(TopDialog<OptionsDialog>(), options);

    mDialogHost.tooSmall = false;
    Click(options->windowSwitch);
    EXPECT_EQ(mDialogHost.toggles, 2);
    EXPECT_TRUE(options->windowSwitch->IsSelected());
}

// OK, the corner button, Esc and Enter close the dialog; the arrow keys step the slider last pointed at.
TEST_F(DialogsTest, OptionsCloseAndKeys) {
    Open(kVolumes);
    struct Case {
        const char* name;
        std::function<void(OptionsDialog&, GameWindow&)> act;
    };
    const Case closers[] = {
        {"OK", [&](OptionsDialog& o, GameWindow&) { Click(o.okButton); }},
        {"corner", [&](OptionsDialog& o, GameWindow&) { Click(o.menuButton); }},
        {"Esc", [](OptionsDialog&, GameWindow& w) { w.KeyDown(input::kKeyEscape); }},
        {"Enter", [](OptionsDialog&, GameWindow& w) { w.KeyDown(input::kKeyReturn); }},
    };
    for (const Case& c : closers) {
        SCOPED_TRACE(c.name);
        OptionsDialog* options = ShowOptions();
        ASSERT_NE(options, nullptr);
        c.act(*options, *mWindow);
        Update();
        EXPECT_EQ(TopDialog<OptionsDialog>(), nullptr);
    }

    OptionsDialog* options = ShowOptions();
    ASSERT_NE(options, nullptr);
    mWindow->KeyDown(input::kKeyLeft);  // the music slider first
    EXPECT_NEAR(SoundSystem::Instance().GetMusicVolume(), 0.65f, 1e-6);
    mWindow->KeyDown(input::kKeyDown);
    mWindow->KeyDown(input::kKeyRight);
    EXPECT_NEAR(SoundSystem::Instance().GetSoundVolume(), 0.35f, 1e-6);
    // Pointing at a slider makes it the one the arrows move.
    Frames().OnMouseMove(options->musicSlider->PositionX(), options->musicSlider->PositionY());
    Update();
    mWindow->KeyDown(input::kKeyRight);
    EXPECT_NEAR(SoundSystem::Instance().GetMusicVolume(), 0.9f, 1e-6);
    // Keys are the dialog's while it is open: the flow below does not see them.
    EXPECT_EQ(Flow().Hud().StackSize(), 1u);
}

// The cheat button turns the testers' keys on for the rest of the program; they act only in a battle.
TEST_F(DialogsTest, CheatModeAndItsKeys) {
    Open();
    Flow().screenState = kStateBattle;
    VardMap& map = Flow().Battle();
    EXPECT_FALSE(CheatKey(Flow(), 'm'));
    OptionsDialog* options = ShowOptions();
    ASSERT_NE(options, nullptr);
    Click(options->cheatButton);
    EXPECT_TRUE(map.CheatMode());
    Click(options->okButton);
    Update();

    struct Case {
        int key;
        std::function<bool(VardMap&)> changed;
    };
    const int coins = map.Coins(), gems = map.Score().gems;
    map.SetSpellRecharge(3, 12.0f);
    // What any cheat changes, to see that other characters change none of it.
    struct Snapshot {
        int coins, gems;
        float lives, startLives;
        bool debug[3];
        bool operator==(const Snapshot& o) const {
            return coins == o.coins && gems == o.gems && lives == o.lives && startLives == o.startLives &&
                   debug[0] == o.debug[0] && debug[1] == o.debug[1] && debug[2] == o.debug[2];
        }
    };
    auto snapshot = [](const VardMap& m) {
        return Snapshot{m.Coins(),
                        m.Score().gems,
                        m.Lives(),
                        m.StartLives(),
                        {m.DebugDraw(0), m.DebugDraw(1), m.DebugDraw(2)}};
    };
    Snapshot before{};
    const Case cases[] = {
        {'m', [&](VardMap& m) { return m.Coins() == coins + 1000; }},
        {'c', [&](VardMap& m) { return m.Score().gems == gems + 100; }},
        {'h', [](VardMap& m) { return m.Lives() == 100.0f && m.StartLives() == 100.0f; }},
        {'4', [](VardMap& m) { return m.SpellRecharge(3) == 0.0f; }},
        {'1', [](VardMap& m) { return m.DebugDraw(0) && !m.DebugDraw(1); }},
        {'2', [](VardMap& m) { return m.DebugDraw(1); }},
        {'3', [](VardMap& m) { return m.DebugDraw(2); }},
        {'1', [](VardMap& m) { return !m.DebugDraw(0); }},
        {'x', [&](VardMap& m) { return snapshot(m) == before; }},
        {'l', [](VardMap& m) { return m.Lost() && m.Lives() == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        before = snapshot(map);
        EXPECT_EQ(CheatKey(Flow(), c.key), c.key != 'x');
        EXPECT_TRUE(c.changed(map));
    }
    // The same keys through the game window, and outside a battle nothing.
    mWindow->Character('r');
    EXPECT_TRUE(map.Playing());
    EXPECT_GT(map.Lives(), 0.0f);       // a new start after the loss
    Flow().screenState = kStateBattle;  // past the level's unlock message
    mWindow->Character('w');
    EXPECT_TRUE(map.Won());
    Flow().screenState = kStateIngameMenu;
    EXPECT_FALSE(CheatKey(Flow(), 'm'));
}

// A plain message has one button in the middle labelled OK that only closes; a question has OK on the left,
// which closes and runs the command, and Cancel on the right, which only closes.
TEST_F(DialogsTest, MessageBoxesAndQuestions) {
    Open();
    Flow().ShowMessageBox("profile_corrupt", WString());
    Update();
    TMessageBox* box = TopDialog<TMessageBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->firstButton, nullptr);
    EXPECT_EQ(box->secondButton, nullptr);
    EXPECT_EQ(box->firstButton->PositionX(), 512);
    EXPECT_EQ(box->firstButton->PositionY(), 520);
    EXPECT_EQ(TextAt(*box, 512, 520), "OK");
    Click(box->firstButton);
    Update();
    EXPECT_EQ(TopDialog<TMessageBox>(), nullptr);

    struct Case {
        const char* command;
        bool confirm;  // OK (left) rather than Cancel (right)
        bool byKey;    // Enter / Esc instead of a click
        int state;     // expected afterwards
    };
    // A restarted level goes straight back to the battle: its unlock message showed when it was loaded.
    const Case cases[] = {
        {"restart", false, false, kStateIngameMenu}, {"restart", true, false, kStateBattle},
        {"mmenu", true, false, kStateMainMenu},      {"levels", true, false, kStateLevelSelect},
        {"mmenu", false, true, kStateIngameMenu},    {"mmenu", true, true, kStateMainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.confirm ? " confirmed" : " cancelled") +
                     (c.byKey ? " by key" : ""));
        Flow().Hud().ClearStack();
        Flow().screenState = kStateBattle;
        Flow().OpenIngameMenu();
        Update();
        Flow().HandleCommand(base::FromUtf8(c.command), 0, 0);
        Update();
        TMessageBox* question = TopDialog<TMessageBox>();
        ASSERT_NE(question, nullptr);
        // Restarting asks about restarting; the ways back to a menu ask about leaving.
        EXPECT_EQ(question->MessageKey(),
                  std::string(c.command) == "restart" ? u"restart_confirm_text" : u"progress_confirm_text");
        EXPECT_EQ(TextAt(*question, 512, 400),
                  base::ToUtf8(LocalStrings::Instance().GetString(base::ToUtf8(question->MessageKey()))));
        ASSERT_NE(question->secondButton, nullptr);
        EXPECT_EQ(question->secondButton->PositionX(), 396);
        EXPECT_EQ(question->firstButton->PositionX(), 636);
        EXPECT_EQ(TextAt(*question, 396, 520), "OK");
        EXPECT_EQ(TextAt(*question, 636, 520), "Cancel");
        if (c.byKey)
            mWindow->KeyDown(c.confirm ? input::kKeyReturn : input::kKeyEscape);
        else
            Click(c.confirm ? question->secondButton : question->firstButton);
        Update();
        EXPECT_EQ(TopDialog<TMessageBox>(), nullptr);
        EXPECT_EQ(Flow().screenState, c.state);
    }
}

// A damaged profiles file is reported once, by a message over the main menu.
TEST_F(DialogsTest, ADamagedProfilesFileIsReportedOverTheMainMenu) {
    Open("<Profiles currentProfile=");
    ASSERT_TRUE(file::Profiles::Instance().IsDamaged());
    Flow().Hud().ClearStack();
    Flow().OpenMainMenu();
    Update();
    TMessageBox* box = TopDialog<TMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MessageKey(), u"profile_corrupt");
    EXPECT_FALSE(file::Profiles::Instance().IsDamaged());
}

// With the game's own effects configuration the dialogs pop in over 0.3 s, ignoring the mouse meanwhile,
// and fall away within a quarter of a second when closed.
TEST_F(DialogsTest, TheGamesEffectsShowAndHideTheDialogs) {
    tinyxml2::XMLDocument config;
    const std::string text = file::ReadTextFile(u"data/game.xml");
    ASSERT_EQ(config.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* effects = config.RootElement()->FirstChildElement("DialogEffects");
    ASSERT_NE(effects, nullptr);
    widget::DialogEffectsManager::Instance().SetRender(mDialogHost.Renderer());
    ASSERT_EQ(widget::DialogEffectsManager::Instance().LoadConfig(*effects), TW_OK);
    Open(kVolumes);
    for (bool message : {false, true}) {
        SCOPED_TRACE(message ? "message box" : "options");
        gui::PellixDialog* dialog = nullptr;
        gui::PellixButton* close = nullptr;
        if (message) {
            Flow().ShowMessageBox("profile_corrupt", WString());
            Update();
            auto* box = TopDialog<TMessageBox>();
            ASSERT_NE(box, nullptr);
            dialog = box;
            close = box->firstButton;
        } else {
            auto* options = ShowOptions();
            ASSERT_NE(options, nullptr);
            dialog = options;
            close = options->okButton;
        }
        auto* effect = dynamic_cast<animation::DialogAnimEffects*>(dialog->GetEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_LT(dialog->GetLayer()->Scale()[0], 1.0f);  // the pop starts small
        EXPECT_LT(dialog->GetLayer()->GetOpacity(), 0.5f);
        Update(0.1f);
        EXPECT_FALSE(dialog->IsEnabled());
        Click(close);
        EXPECT_NE(TopDialog<gui::PellixDialog>(), nullptr);  // ignored while it shows
        Update(0.1f, 3);
        EXPECT_TRUE(dialog->IsEnabled());
        EXPECT_EQ(dialog->GetLayer()->Scale()[0], 1.0f);
        EXPECT_EQ(dialog->GetLayer()->GetOpacity(), 1.0f);
        EXPECT_EQ(dialog->GetLayer()->PositionX(), 0.0f);
        Click(close);
        Update(0.1f);
        EXPECT_NE(TopDialog<gui::PellixDialog>(), nullptr);
        EXPECT_GT(dialog->GetLayer()->PositionY(), 0.0f);  // falling
        Update(0.1f, 2);
        EXPECT_EQ(TopDialog<gui::PellixDialog>(), nullptr);
    }
}

// A dialog whose show or hide animation cannot be loaded (missing or damaged) comes up at once without it
// and takes the player's clicks: nothing locks the game behind it.
TEST_F(DialogsTest, DialogsWhoseEffectCannotBeLoadedOpenAtOnceAndWork) {
    tinyxml2::XMLDocument config;
    ASSERT_EQ(config.Parse("<DialogEffects><Data>"
                           "<Anim name='broken' show_anim_data='vard/data/anim/missing.anim'"
                           " hide_anim_data='vard/data/anim/missing.anim'/>"
                           "</Data><Dialogs><Options effects='broken'/><MessageBox effects='broken'/>"
                           "</Dialogs></DialogEffects>"),
              tinyxml2::XML_SUCCESS);
    widget::DialogEffectsManager::Instance().SetRender(mDialogHost.Renderer());
    ASSERT_EQ(widget::DialogEffectsManager::Instance().LoadConfig(*config.RootElement()), TW_OK);
    Open(kVolumes);
    for (bool message : {false, true}) {
        SCOPED_TRACE(message ? "message box" : "options");
        gui::PellixDialog* dialog = nullptr;
        gui::PellixButton* close = nullptr;
        if (message) {
            Flow().ShowMessageBox("profile_corrupt", WString());
            Update();
            auto* box = TopDialog<TMessageBox>();
            ASSERT_NE(box, nullptr);
            dialog = box;
            close = box->firstButton;
        } else {
            auto* options = ShowOptions();
            ASSERT_NE(options, nullptr);
            Click(options->musicDown);  // usable at once
            EXPECT_NEAR(options->musicSlider->GetValue(), 0.65f, 1e-6);
            dialog = options;
            close = options->okButton;
        }
        EXPECT_EQ(dialog->GetEffect(), nullptr);
        EXPECT_TRUE(dialog->IsEnabled());
        EXPECT_TRUE(dialog->IsActive());
        Click(close);
        Update();
        EXPECT_EQ(TopDialog<gui::PellixDialog>(), nullptr);
    }
}

namespace {

// Notes when something draws.
class DrawNote : public layer::LayerDrawDelegate {
public:
    DrawNote(std::vector<std::string>& notes, std::string name) : mNotes(notes), mName(std::move(name)) {}
    TWResultEnum Invoke(render::Graphics&, layer::Layer&) override {
        mNotes.push_back(mName);
        return TW_OK;
    }

private:
    std::vector<std::string>& mNotes;
    std::string mName;
};

class DrawnWindow : public HUDWindow {
public:
    DrawnWindow(std::vector<std::string>& notes, std::string name)
        : HUDWindow(nullptr), mNotes(notes), mName(std::move(name)) {}
    void Draw(render::Graphics&) override { mNotes.push_back(mName); }

private:
    std::vector<std::string>& mNotes;
    std::string mName;
};

}  // namespace

// The level's name is drawn last: over the tutorial's hints (layers of the game window) and over the modal
// dialog.
TEST_F(DialogsTest, TheLevelNameIsDrawnOverTheHintsAndTheModalDialog) {
    Open();
    std::vector<std::string> notes;
    layer::Layer hint;
    hint.SetPreDrawDelegate(std::make_shared<DrawNote>(notes, "hint"));
    mWindow->GetRootLayer()->AddChild(&hint);
    mWindow->Modals().SetWindow(std::make_unique<DrawnWindow>(notes, "modal"));
    mWindow->SetOverlay(std::make_unique<DrawnWindow>(notes, "level name"));
    render::Render& render = *mDialogHost.Renderer();
    ASSERT_EQ(render.BeginFrame(), TW_OK);
    {
        render::Graphics graphics(render);
        EXPECT_EQ(mWindow->GetRootLayer()->DrawTree(graphics), TW_OK);
    }
    EXPECT_EQ(render.EndFrame(), TW_OK);
    mWindow->GetRootLayer()->RemoveChild(&hint);
    EXPECT_EQ(notes, (std::vector<std::string>{"hint", "modal", "level name"}));
}

}  // namespace
