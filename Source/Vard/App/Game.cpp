#include "Vard/App/Game.h"

#include <tinyxml2.h>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Vard/Shell/GameInfo.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// A 32 × 32 window icon: a stone tower on a blue field.
std::vector<uint32_t> MakeIcon() {
    std::vector<uint32_t> icon(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool tower = x >= 10 && x < 22 && y >= 8 && y < 30;
            bool merlon =
                y >= 4 && y < 8 &&
                (x == 10 || x == 11 || x == 14 || x == 15 || x == 17 || x == 18 || x == 20 || x == 21);
            bool door = x >= 14 && x < 18 && y >= 22 && y < 30;
            uint32_t c = 0xFF1E3A6Eu + static_cast<uint32_t>(y) * 0x000202u;
            if (tower || merlon)
                c = 0xFFB8B2A2u - static_cast<uint32_t>((x + y) % 3) * 0x00080808u;
            if (door)
                c = 0xFF4A3320u;
            icon[static_cast<size_t>(y) * 32 + x] = c;
        }
    return icon;
}

}  // namespace

Game::Game() {
    windowIcon = MakeIcon();
    windowIconSize = 32;
    publisherFolder = game_info::kPublisherFolder;
    applicationFolder = game_info::kApplicationFolder;
    minWidth = 1024;
    designHeight = 768;
    maxWidth = 1366;
    useWindow = true;
}

Game::~Game() {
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
    file::FileManager::Instance().RegisterPack(u"vard/", u"data.dat");
    caption = LocalStrings::Instance().GetString("game_caption");
    // The saved choice of the current profile: full screen unless it says otherwise.
    file::Profiles& profiles = file::Profiles::Instance();
    profiles.LoadProfiles();
    const tinyxml2::XMLElement* profile = profiles.CurrentProfile();
    const tinyxml2::XMLElement* fs = profile ? profile->FirstChildElement("fs") : nullptr;
    windowed = fs && !fs->BoolAttribute("v");
    return TW_OK;
}

TWResultEnum Game::OnStart() {
    TW_LOG(u"%s %s started\n", game_info::kExecutableName, game_info::Version());
    if (!GetRender()) {
        TW_LOG(u"No window: nothing to run\n");
        return TW_OK;
    }
    if (TW_FAILED(GetRender()->CreateImage(kLoadingImage, nullptr, mLoadingImage))) {
        TW_LOG_ERROR(u"%s: the loading picture is missing; loading goes on without it\n", kLoadingImage);
        mLoadingImage.reset();
    }
    DrawLoadingScreen();
    LoadSharedResources();
    StartSound();
    return TW_OK;
}

void Game::StartSound() {
    SoundSystem::Instance();
    SoundTags::Instance().LoadSoundTags(SoundTags::kSheetPath);
}

void Game::OnActivate() {
    SoundSystem::Instance().ResumeAll();
}

void Game::OnDeactivate() {
    SoundSystem::Instance().PauseAll();
}

void Game::LoadSharedResources() {
    render::Render& renderer = *GetRender();
    resource::ResourceManager& resources = resource::ResourceManager::Instance();
    if (TW_FAILED(render::LoadShader(renderer, TMobShader::kFolder, mMobShader)))
        TW_LOG_ERROR(u"%s: no enemy shader; enemies are drawn in their own colours\n", TMobShader::kFolder);

    mFonts.clear();
    for (const char16_t* name : kFontNames) {
        resource::ResourceHandle<render::BMFont> font =
            resources.GetResource<render::BMFont>(name, render::ImagesFrom(renderer));
        if (!font || TW_FAILED(font->Load())) {
            TW_LOG_ERROR(u"%s: the font is missing; its texts are not drawn\n", name);
            font.Reset();
        }
        mFonts.push_back(std::move(font));
    }

    render::ParticleSystem& particles = render::ParticleSystem::Instance();
    particles.SetFolder(kEffectsFolder);
    particles.LoadParticleFile(kEffectsFile, renderer);
    if (particles.TemplateCount() == 0)
        TW_LOG_ERROR(u"%s%s: no particle effects; the game runs without them\n", kEffectsFolder,
                     kEffectsFile);
}

TWResultEnum Game::DrawLoadingScreen() {
    // Without a root frame the frames' drawing is the loading picture.
    render::Render* renderer = GetRender();
    if (!renderer || !mLoadingImage || !renderer->IsDeviceReady())
        return TW_OK;
    return PresentFrame();
}

TWResultEnum Game::DrawFrames(render::Graphics& graphics) {
    if (!GetRootFrame() && mLoadingImage)
        graphics.DrawImage(mLoadingImage.get());
    return GameApplication::DrawFrames(graphics);
}

TWResultEnum Game::OnFrameUpdate(float dt) {
    // Track changes that the sound output asked for since the last frame.
    if (SoundSystem::Exists())
        SoundSystem::Instance().Update(dt);
    return TW_OK;
}
