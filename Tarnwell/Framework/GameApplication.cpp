#include "Tarnwell/Framework/GameApplication.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/File/UserDataFileContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Gui/PackScreen.h"

namespace framework {

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    // Queued objects may still refer to the window or the renderer.
    ProcessDeletes();
    SetRootFrame(nullptr, false);
    mFrameManager.reset();
}

TWResultEnum GameApplication::CreateFrameManager() {
    mFrameManager = std::make_unique<widget::FrameManager>();
    return TW_OK;
}

TWResultEnum GameApplication::SetRootFrame(widget::Frame* frame, bool owns) {
    if (mRootFrame && mFrameManager && mFrameManager->Contains(mRootFrame))
        mFrameManager->RemoveFrame(mRootFrame, false, false);
    if (mOwnsRootFrame)
        delete mRootFrame;
    mRootFrame = frame;
    mOwnsRootFrame = owns && frame;
    if (!frame || !mFrameManager)
        return frame ? TW_FAIL : TW_OK;
    return mFrameManager->AddFrame(frame, false, true, false);
}

TWResultEnum GameApplication::UpdateFrames(float dt) {
    return mFrameManager ? mFrameManager->Update(dt) : TW_OK;
}

TWResultEnum GameApplication::DrawFrames(render::Graphics& graphics) {
    return mFrameManager ? mFrameManager->Draw(graphics) : TW_OK;
}

TWResultEnum GameApplication::Init() {
    const std::vector<WString>& args = GetArguments();

    // 1. The data root.
    if (!args.empty() && args[0] == u"--data_path") {
        if (args.size() != 2)
            return TW_FAIL;
        mDataRoot = args[1];
    } else {
        mDataRoot = GetExecutableFolder();
    }
    TWResultEnum r = file::FileManager::Instance().SetDataRoot(mDataRoot);
    if (TW_FAILED(r))
        return r;

    // 2. The user-data folder, created as needed.
    mUserDataFolder = GetAppDataFolder() + u"/" + publisherFolder + u"/" + applicationFolder + u"/";
    r = file::UserDataFileContainer::Instance().SetRoot(mUserDataFolder);
    if (TW_FAILED(r))
        return r;

    // 3. The HTML log.
    mLogFolder = mUserDataFolder;
    base::MainLog::Instance().InitLogFile(mLogFolder);

    // 4. The game's own loading.
    r = OnLoad();
    if (TW_FAILED(r))
        return r;

    // 5. The rectangle every root frame gets.
    mRootRect = VirtualRect{(static_cast<float>(minWidth) - static_cast<float>(maxWidth)) / 2, 0,
                            static_cast<float>(maxWidth), static_cast<float>(designHeight)};

    // 6-11. Input, window, screen fitting and renderer.
    r = CreateWindowAndRender();
    if (TW_FAILED(r) || IsStopRequested())
        return r;

    // 12. The frame manager.
    r = CreateFrameManager();
    if (TW_FAILED(r))
        return r;

    // 13. The pack builder instead of the game.
    if (!args.empty() && args[0] == u"--pack") {
        if (args.size() != 2)
            return TW_FAIL;
        return StartPackScreen(args[1]);
    }

    // 14. The start-up configuration.
    std::string text = file::ReadTextFile(u"data/game.xml");
    if (text.empty()) {
        TW_LOG(u"data/game.xml: missing or empty\n");
    } else if (mConfig.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        TW_LOG_ERROR(u"data/game.xml: %s\n", mConfig.ErrorStr());
    } else if (const tinyxml2::XMLElement* game = mConfig.FirstChildElement("Game")) {
        if (const tinyxml2::XMLElement* effects = game->FirstChildElement("DialogEffects")) {
            r = OnDialogEffects(*effects);
            if (TW_FAILED(r))
                return r;
        }
    }

    // 15. The first screen.
    return OnStart();
}

TWResultEnum GameApplication::StartPackScreen(const WString&) {
    // The argument must be there but the build does not use it.
    auto* screen = new gui::PackScreen();
    const TWResultEnum built = screen->GetResult();
    TWResultEnum r = SetRootFrame(screen, true);
    // A failed build is not hidden behind an empty screen: start-up fails with it.
    return TW_FAILED(built) ? built : r;
}

TWResultEnum GameApplication::OnDialogEffects(const tinyxml2::XMLElement&) {
    TW_LOG(u"data/game.xml: dialog effects are not used by this program\n");
    return TW_OK;
}

TWResultEnum GameApplication::SwitchScreenMode() {
    return TW_OK;
}

TWResultEnum GameApplication::DrawBars(render::Graphics& graphics) {
    graphics.SetColor(0, 0, 0, 1);
    for (const VirtualRect& bar : bars) {
        TWResultEnum r = graphics.DrawRect(bar.x, bar.y, bar.width, bar.height);
        if (TW_FAILED(r))
            return r;
    }
    return TW_OK;
}

TWResultEnum GameApplication::DoFrame(float dt) {
    if (!mRender || !mRender->IsDeviceReady())
        return TW_OK;

    TWResultEnum r = OnFrameUpdate(dt);
    if (TW_FAILED(r))
        return r;
    r = UpdateFrames(dt);
    if (TW_FAILED(r))
        return r;
    ProcessDeletes();

    r = mRender->BeginFrame();
    if (TW_FAILED(r))
        return r;
    {
        render::Graphics graphics(*mRender);
        r = graphics.Clear(render::kClearTarget | render::kClearDepth | render::kClearStencil,
                           math::Point4{0, 0, 0, 1}, 1.0f, 0);
        if (TW_FAILED(r))
            return r;
        r = DrawFrames(graphics);
        if (TW_FAILED(r))
            return r;
        if (barsDrawn) {
            r = DrawBars(graphics);
            if (TW_FAILED(r))
                return r;
        }
    }
    r = mRender->EndFrame();
    if (TW_FAILED(r))
        return r;
    r = mRender->Present();
    if (TW_FAILED(r))
        return r;
    return mRender->Replay();
}

}  // namespace framework
