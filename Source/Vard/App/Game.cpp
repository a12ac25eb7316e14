/*
 * Runs the game as the application. The constructor sets the window icon, the folders and the size
 * limits. OnLoad registers the data pack and reads the profile's screen mode. OnStart refuses a
 * damaged pack, shows the loading picture while the shared resources and sound load, and installs
 * the GameWindow as the root frame. If TakeGameArguments, which must run before OnStart, found a
 * level, OnStart then starts it directly or hands it to the autoplay bot. mGameWindow is a
 * non-owning pointer: the drawing, input, focus and per-frame hooks all check it before forwarding
 * to the window and its screen flow.
 */
#include "Vard/App/Game.h"

#include <tinyxml2.h>

#include "Tarnwell/Core/App/Sdl/WindowSdl.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Archiver.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Vard/Screens/Flow/GameWindow.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Shell/GameInfo.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// A 32 × 32 window icon: a stone tower on a blue field.
std::vector<uint32_t> MakeIcon() {
    // Pixels are stored row by row, at index y * 32 + x.
    std::vector<uint32_t> icon(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool tower = x >= 10 && x < 22 && y >= 8 && y < 30;
            bool merlon =
                y >= 4 && y < 8 &&
                (x == 10 || x == 11 || x == 14 || x == 15 || x == 17 || x == 18 || x == 20 || x == 21);
            bool door = x >= 14 && x < 18 && y >= 22 && y < 30;
            // The background brightens by 2 per row in each of the two lowest bytes. At y = 31
            // they go from 0x6E to 0xAC and from 0x3A to 0x78, so no byte carries into its
            // neighbour.
            uint32_t c = 0xFF1E3A6Eu + static_cast<uint32_t>(y) * 0x000202u;
            if (tower || merlon)
                c = 0xFFB8B2A2u - static_cast<uint32_t>((x + y) % 3) * 0x00080808u;
            // Tested last, so the door paints over the tower that contains it.
            if (door)
                c = 0xFF4A3320u;
            icon[static_cast<size_t>(y) * 32 + x] = c;
        }
    return icon;
}

}  // namespace

Game::Game() {
    windowIcon = MakeIcon();
    // The icon vector must hold windowIconSize squared pixels: 32 × 32 = 1024.
    windowIconSize = 32;
    publisherFolder = game_info::kPublisherFolder;
    applicationFolder = game_info::kApplicationFolder;
    installedDataFolder = game_info::kInstalledDataFolder;
    minWidth = 1024;
    designHeight = 768;
    maxWidth = 1366;
    useWindow = true;
}

Game::~Game() {
    // The bot holds a reference to the game window's flow, so it goes first.
    mAutoPlay.reset();
    // Everything made with the renderer goes before it.
    mFonts.clear();
    mMobShader.Reset();
    mLoadingImage.reset();
    if (render::ParticleSystem::Exists())
        render::ParticleSystem::Instance().ReleaseAtlases();
}

app::Application* Game::Create() {
    return new Game();
}

TWResultEnum Game::OnLoad() {
    // Registered before the caption string is looked up.
    file::FileManager::Instance().RegisterPack(u"vard/", u"data.dat");
    caption = LocalStrings::Instance().GetString("game_caption");
    // The saved choice of the current profile: full screen unless it says otherwise.
    file::Profiles& profiles = file::Profiles::Instance();
    profiles.LoadProfiles();
    const tinyxml2::XMLElement* profile = profiles.CurrentProfile();
    const tinyxml2::XMLElement* fs = profile ? profile->FirstChildElement("fs") : nullptr;
    // windowed only when the profile has an "fs" element whose "v" is false. A missing "v" reads
    // as false, so it also means windowed. No profile, or no "fs", means full screen.
    windowed = fs && !fs->BoolAttribute("v");
    return TW_OK;
}

TWResultEnum Game::OnStart() {
    TW_LOG(u"%s %s started\n", game_info::kExecutableName, game_info::Version());
    // TakeGameArguments runs before the log is open, so a rejected option is reported here.
    if (!mBadArgument.empty())
        TW_LOG_ERROR(
            u"%s wants <episode>-<level>[-<mode>] (episode and level from 1, the mode 0 to 3): the game "
            u"starts as usual\n",
            mBadArgument);
    // A damaged data pack hides the loose files and leaves the game without pictures and texts: a black
    // window that says nothing. Better to stop and say why (the pack reader has said what is wrong).
    base::WString inner;
    // Only a route that is an Archiver is checked. Loose-file routes pass untouched.
    const auto* pack =
        dynamic_cast<const file::Archiver*>(&file::FileManager::Instance().Route(u"vard/", inner));
    if (pack && pack->GetStatus() != file::Archiver::Status::kOk) {
        const base::WString text = u"The game's data pack '" + pack->GetPackPath() +
                                   u"' is damaged: reinstall the game, or remove the pack to play from the "
                                   u"loose files";
        TW_LOG_ERROR(u"%s\n", text);
        ShowFatalError(game_info::kGameName, base::ToUtf8(text));
        SetExitCode(1);
        // Stopping with exit code 1 ends the run as a failure instead of opening an empty window.
        Stop();
        return TW_FAIL;
    }
    // With no renderer, nothing is loaded or drawn, and start-up still succeeds.
    if (!GetRender()) {
        TW_LOG(u"No window: nothing to run\n");
        return TW_OK;
    }
    if (TW_FAILED(GetRender()->CreateImage(kLoadingImage, nullptr, mLoadingImage))) {
        TW_LOG_ERROR(u"%s: the loading picture is missing; loading goes on without it\n", kLoadingImage);
        // A failed creation may leave something behind. The reset makes every draw path see no
        // picture.
        mLoadingImage.reset();
    }
    // The picture is presented before the slow loads, so it stays visible during them.
    DrawLoadingScreen();
    LoadSharedResources();
    StartSound();
    if (std::unique_ptr<layer::ImageContainer> sides = layer::OpenLayout(kSidesLayout)) {
        // Index 0 is "l" and index 1 is "r", the order that DrawSideImages and DrawBars use.
        const char16_t* names[2] = {u"l", u"r"};
        for (int i = 0; i < 2; ++i)
            if (TW_FAILED(GetRender()->CreateImage(names[i], sides.get(), mSides[i])))
                TW_LOG_ERROR(u"%s: the side image '%s' is missing\n", kSidesLayout, names[i]);
    } else {
        TW_LOG_ERROR(u"%s: no side images; the bars stay black\n", kSidesLayout);
    }
    // The profile remembers the screen mode the player last chose.
    AddScreenModeListener([this](bool nowWindowed) {
        if (mGameWindow)
            mGameWindow->Flow().Profile().SetFullScreen(!nowWindowed);
    });
    auto window = std::make_unique<GameWindow>(*this);
    mGameWindow = window.get();
    // SetRootFrame takes ownership. The raw pointer only forwards input and reaches the flow.
    const TWResultEnum r = SetRootFrame(std::move(window));
    if (TW_FAILED(r))
        mGameWindow = nullptr;  // the window went with the failure
    // Without a valid --level or --autoplay option, the window's normal flow starts.
    if (TW_FAILED(r) || !mLevelGiven)
        return r;
    // Autoplay wins when any autoplay option was seen. Otherwise the level opens directly,
    // skipping the menus.
    if (mAutoPlayGiven) {
        mAutoPlay = std::make_unique<BattleAutoPlay>(*mGameWindow);
        mAutoPlay->Start(mLevelChoice, mAutoPlayEpisode);
    } else {
        mGameWindow->Flow().StartLevelDirect(mLevelChoice.episode, mLevelChoice.level, mLevelChoice.mode);
    }
    return r;
}

// Removes the recognised options and their values from args and leaves everything else for
// start-up. i advances only past unrelated words, because each erase shifts the next word into i.
// A later valid option overwrites mLevelChoice, while the autoplay flags can only be switched on.
void Game::TakeGameArguments(std::vector<base::WString>& args) {
    for (size_t i = 0; i < args.size();) {
        const bool episode = args[i] == u"--autoplay-episode";
        const bool autoplay = args[i] == u"--autoplay" || episode;
        if (args[i] != u"--level" && !autoplay) {
            ++i;
            continue;
        }
        const base::WString name = args[i];
        // "<e>[-<m>]" of a whole episode is its first level's choice.
        base::WString value = i + 1 < args.size() ? args[i + 1] : base::WString();
        if (episode) {
            const size_t dash = value.find(u'-');
            // The episode form gains level 1: "2" becomes "2-1" and "2-3" becomes "2-1-3".
            value = dash == base::WString::npos ? value + u"-1"
                                                : value.substr(0, dash) + u"-1" + value.substr(dash);
        }
        if (i + 1 < args.size() && ParseLevelChoice(value, mLevelChoice)) {
            mLevelGiven = true;
            // ORed, so "--autoplay 1-2 --level 1-3" still lets the bot play level 1-3.
            mAutoPlayGiven = mAutoPlayGiven || autoplay;
            mAutoPlayEpisode = mAutoPlayEpisode || episode;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        } else {
            // Said in the log once it is open; a value that is another option stays for start-up.
            mBadArgument = name;
            // With "--level --foo", only "--level" is erased, and "--foo" is examined next.
            const bool valueGiven = i + 1 < args.size() && args[i + 1].rfind(u"--", 0) != 0;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i + (valueGiven ? 2 : 1)));
        }
    }
}

void Game::StartSound() {
    // Opens the sound output before the tags sheet is loaded into it.
    SoundSystem::Instance();
    SoundTags::Instance().LoadSoundTags(SoundTags::kSheetPath);
}

void Game::LoadSharedResources() {
    // Called only after OnStart has confirmed a renderer.
    render::Render& renderer = *GetRender();
    resource::ResourceManager& resources = resource::ResourceManager::Instance();
    if (TW_FAILED(render::LoadShader(renderer, TMobShader::kFolder, mMobShader)))
        TW_LOG_ERROR(u"%s: no enemy shader; enemies are drawn in their own colours\n", TMobShader::kFolder);

    // Cleared first so that a second call does not append. Each name gets one slot, empty on
    // failure, so font i always belongs to kFontNames[i].
    mFonts.clear();
    for (const char16_t* name : kFontNames) {
        resource::ResourceHandle<render::BMFont> font =
            resources.GetResource<render::BMFont>(name, render::ImagesFrom(renderer));
        if (!font || TW_FAILED(font->Load())) {
            TW_LOG_ERROR(u"%s: the font is missing; its texts are not drawn\n", name);
            // The handle is emptied but still pushed, so it keeps its slot.
            font.Reset();
        }
        mFonts.push_back(std::move(font));
    }

    render::ParticleSystem& particles = render::ParticleSystem::Instance();
    particles.SetFolder(kEffectsFolder);
    particles.LoadParticleFile(kEffectsFile, renderer);
    // The load's own result is not checked. Zero templates is the sign that nothing loaded.
    if (particles.TemplateCount() == 0)
        TW_LOG_ERROR(u"%s%s: no particle effects; the game runs without them\n", kEffectsFolder,
                     kEffectsFile);
}

void Game::DrawLoadingScreen() {
    render::Render* renderer = GetRender();
    if (!renderer || !mLoadingImage || !renderer->IsDeviceReady())
        return;
    // While this flag is set, the forced present draws only the loading picture (see DrawFrames).
    mDrawingLoading = true;
    PresentFrame();
    mDrawingLoading = false;
}

TWResultEnum Game::DrawFrames(render::Graphics& graphics) {
    // Until the first screen is there, and while a level loads, the frame is the loading picture.
    if (mDrawingLoading || !GetRootFrame()) {
        if (mLoadingImage)
            graphics.DrawImage(mLoadingImage.get());
        return TW_OK;
    }
    return GameApplication::DrawFrames(graphics);
}

framework::VirtualRect Game::ViewRect() const {
    const framework::ScreenFit& fit = GetFit();
    // The visible virtual area: the fitted width starting at fit.left, and the full design height.
    return {fit.left, 0, static_cast<float>(fit.virtualWidth), static_cast<float>(designHeight)};
}

bool Game::IsWindowed() const {
    const auto* window = dynamic_cast<const app::WindowSdl*>(GetWindow());
    // Until an SDL window exists, the answer is the choice read from the profile in OnLoad.
    return window ? window->IsWindowed() : windowed;
}

namespace {
// An image scaled uniformly to `height`, its top at `top`, its right edge (alignRight) or left edge at x.
void DrawSide(render::Graphics& graphics, const render::Image* image, float x, float top, float height,
              bool alignRight) {
    if (!image || image->Height() == 0)
        return;
    // Uniform scale to the target height: an image 384 pixels tall, drawn at height 768, gets s =
    // 2.
    const float s = height / static_cast<float>(image->Height());
    auto request = graphics.DrawImage(image);
    request->hAlign = alignRight ? render::kAlignFar : render::kAlignNear;
    request.Scale(s, s).Translate(x, top);
}
}  // namespace

void Game::DrawSideImages(render::Graphics& graphics) {
    graphics.SetColor(1, 1, 1, 1);
    // Both images are scaled to designHeight. "l" ends at x = 1 and "r" starts at x = 1023.
    DrawSide(graphics, mSides[0].get(), 1.0f, 0.0f, static_cast<float>(designHeight), true);
    DrawSide(graphics, mSides[1].get(), 1023.0f, 0.0f, static_cast<float>(designHeight), false);
}

TWResultEnum Game::DrawBars(render::Graphics& graphics) {
    if (!mGameWindow)
        return GameApplication::DrawBars(graphics);
    const int state = mGameWindow->Flow().screenState;
    // On every other screen state, nothing at all is drawn here.
    if (state != kStateEpisodeSelect && state != kStateLevelSelect && state != kStateShop &&
        state != kStateModalMessage)
        return TW_OK;
    // Horizontal bars, a letterbox, keep the default drawing.
    if (!GetFit().barsVertical)
        return GameApplication::DrawBars(graphics);
    // Side images fill the pillarbox bars, from their inner edges outwards.
    graphics.SetColor(1, 1, 1, 1);
    const framework::VirtualRect& left = bars[0];
    const framework::VirtualRect& right = bars[1];
    // bars[0] is the left bar: its image's right edge sits at the bar's inner edge, x + width. The
    // right image starts at the right bar's x.
    DrawSide(graphics, mSides[0].get(), left.x + left.width, left.y, left.height, true);
    DrawSide(graphics, mSides[1].get(), right.x, right.y, right.height, false);
    return TW_OK;
}

void Game::OnActivate() {
    SoundSystem::Instance().ResumeAll();
}

void Game::OnDeactivate() {
    SoundSystem::Instance().PauseAll();
    // The in-game menu opens only when focus is lost during a battle. The sound is paused in every
    // state.
    if (mGameWindow && mGameWindow->Flow().screenState == kStateBattle)
        mGameWindow->Flow().OpenIngameMenu();
}

void Game::KeyDown(int key) {
    if (mGameWindow)
        mGameWindow->KeyDown(key);
}

// Key releases are ignored.
void Game::KeyUp(int) {}

void Game::Char(char16_t character) {
    if (mGameWindow)
        mGameWindow->Character(character);
}

bool Game::MayRest() const {
    const widget::FrameManager* frames = GetFrameManager();
    // Rest is allowed only when the game window is the single frame on the stack, so no dialog is
    // open, and the window itself agrees.
    return mGameWindow && frames && frames->Stack().size() == 1 && mGameWindow->MayRest();
}

TWResultEnum Game::OnFrameUpdate(float dt) {
    // Track changes that the sound output asked for since the last frame.
    if (SoundSystem::Exists())
        SoundSystem::Instance().Update(dt);
    if (mAutoPlay) {
        mAutoPlay->Update(dt);
        // A bot that cannot go on would leave the program running forever: it ends, failed.
        if (mAutoPlay->Failed() && !IsStopRequested()) {
            SetExitCode(1);
            Stop();
        }
    }
    return TW_OK;
}
