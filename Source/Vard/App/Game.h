#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Resource/ResourceHandle.h"
#include "Tarnwell/Framework/GameApplication.h"
#include "Vard/Screens/Flow/BattleAutoPlay.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Shell/TMobShader.h"

namespace render {
class Image;
}

// The game's application object: registers the game data pack, names the user-data folders, opens the
// window with the localised caption and loads what every screen draws with (fonts, particle effects).
class GameWindow;

class Game : public framework::GameApplication, public GameHost {
public:
    // The fonts of the screens, in the order they are loaded.
    static constexpr const char16_t* kFontNames[] = {
        u"vard/data/fonts/main_32_1", u"vard/data/fonts/main_32_2", u"vard/data/fonts/main_42_1",
        u"vard/data/fonts/main_42_2", u"vard/data/fonts/main_80",   u"vard/data/fonts/main_42_3"};
    static constexpr char16_t kLoadingImage[] = u"vard/data/loading";
    static constexpr char16_t kSidesLayout[] = u"vard/data/sides";
    static constexpr char kEffectsFolder[] = "vard/fx/";
    static constexpr char kEffectsFile[] = "fx2.ptc";

    Game();
    ~Game() override;

    // The game as the application singleton's product; main installs it before the first access.
    static app::Application* Create();

    TWResultEnum OnLoad() override;
    TWResultEnum OnStart() override;
    // Carries out the music changes the sound output asked for since the last frame.
    TWResultEnum OnFrameUpdate(float dt) override;
    // A resting menu screen with no dialog of the frame manager above the game window.
    bool MayRest() const override;

    // --- GameHost ---
    render::Render* Renderer() const override { return GetRender(); }
    framework::VirtualRect ViewRect() const override;
    // "l" right-aligned at x = 1 and "r" left-aligned at x = 1023, both scaled to the height of the screen.
    void DrawSideImages(render::Graphics& graphics) override;
    // Shows the loading picture at once, outside the normal frame (nothing when it could not be made).
    void DrawLoadingScreen() override;
    void Quit() override { Stop(); }
    bool IsWindowed() const override;
    void ToggleScreenMode() override { SwitchScreenMode(); }
    bool WindowedDoesNotFit() const override { return GameApplication::WindowedDoesNotFit(); }
    widget::FrameManager* Frames() const override { return GetFrameManager(); }
    TMobShader* MobShader() const override { return GetMobShader(); }
    bool PressIsDouble() const override { return GameApplication::PressIsDouble(); }

    // The bars keep their black but on the selection screens, where a pillarbox shows the side images.
    TWResultEnum DrawBars(render::Graphics& graphics) override;
    // Losing the window pauses the sound and, in a battle, opens the in-game menu; coming back resumes sound.
    void OnActivate() override;
    void OnDeactivate() override;
    // Keys go to the root game window instead of the frame manager.
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void Char(char16_t character) override;
    GameWindow* GetGameWindow() const { return mGameWindow; }

    // The fonts that loaded (a missing one leaves an empty handle).
    const std::vector<resource::ResourceHandle<render::BMFont>>& GetFonts() const { return mFonts; }
    const render::Image* GetLoadingImage() const { return mLoadingImage.get(); }
    // The enemy shader (empty when it did not load: enemies are then drawn with the plain shader).
    TMobShader* GetMobShader() const { return mMobShader.Get(); }

    // "--level <e>-<l>[-<m>]" starts that level without the menus; "--autoplay <e>-<l>[-<m>]" also lets the
    // bot play it on screen; "--autoplay-episode <e>[-<m>]" lets the bot play every level of the episode in
    // turn, then go back to the main menu.
    void TakeGameArguments(std::vector<base::WString>& args) override;
    BattleAutoPlay* GetAutoPlay() const { return mAutoPlay.get(); }

protected:
    // Until the first screen is the root frame, the loading picture stays on screen.
    TWResultEnum DrawFrames(render::Graphics& graphics) override;
    // Loads the enemy shader, the fonts and the particle effects with the renderer; each missing piece is
    // logged and the game goes on without it.
    void LoadSharedResources();
    // Opens the sound output (silent without one) and loads the sounds sheet with its samples.
    void StartSound();

private:
    std::unique_ptr<render::Image> mLoadingImage;
    std::unique_ptr<render::Image> mSides[2];  // "l", "r"
    GameWindow* mGameWindow = nullptr;         // the root frame, owned by the application
    bool mDrawingLoading = false;
    std::vector<resource::ResourceHandle<render::BMFont>> mFonts;
    resource::ResourceHandle<TMobShader> mMobShader;
    bool mLevelGiven = false;
    base::WString mBadArgument;
    bool mAutoPlayGiven = false;
    bool mAutoPlayEpisode = false;
    LevelChoice mLevelChoice;
    std::unique_ptr<BattleAutoPlay> mAutoPlay;
};
