#include "Tarnwell/Framework/GameApplication.h"

#include "Tarnwell/Core/App/Sdl/WindowSdl.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/File/UserDataFileContainer.h"
#include "Tarnwell/Core/Input/Sdl/InputSdl.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Gui/PackScreen.h"

#include <SDL.h>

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

namespace {

// The windowed frame added around the client area: the window manager draws it outside our window.
constexpr int kFrameWidth = 0;
constexpr int kFrameHeight = 0;

std::vector<MonitorInfo> ReadMonitors() {
    std::vector<MonitorInfo> out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b{}, w{};
        if (SDL_GetDisplayBounds(i, &b) != 0)
            continue;
        if (SDL_GetDisplayUsableBounds(i, &w) != 0)
            w = b;
        MonitorInfo m;
        m.left = b.x;
        m.top = b.y;
        m.width = b.w;
        m.height = b.h;
        m.workLeft = w.x;
        m.workTop = w.y;
        m.workWidth = w.w;
        m.workHeight = w.h;
        m.primary = i == 0;
        out.push_back(m);
    }
    return out;
}

render::RenderInitParam RenderParams(const ScreenFit& fit) {
    render::RenderInitParam p;
    p.width = static_cast<unsigned>(fit.clientWidth);
    p.height = static_cast<unsigned>(fit.clientHeight);
    p.windowed = fit.windowed;
    p.useOwnProjection = true;
    if (!fit.useOffscreenTarget) {
        // Scissor rectangles are given in virtual units: map them as the draw transform maps points.
        p.screenScaleX = fit.drawScaleX;
        p.screenScaleY = fit.drawScaleY;
        p.screenTranslateX = fit.drawShiftX - fit.left * fit.drawScaleX;
        p.screenTranslateY = fit.drawShiftY;
    }
    return p;
}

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

input::Point GameApplication::Convert(const input::Point& p) const {
    return {scaleX * (offsetX + p.x), scaleY * (offsetY + p.y)};
}

bool GameApplication::WindowedDoesNotFit() const {
    FitRequest r;
    r.monitors = monitors;
    r.minWidth = minWidth;
    r.designHeight = designHeight;
    r.maxWidth = maxWidth;
    r.frameWidth = kFrameWidth;
    r.frameHeight = kFrameHeight;
    return framework::WindowedDoesNotFit(r);
}

// Takes a fitting: conversion, bars and the draw transforms.
static void TakeFit(const ScreenFit& fit, float& scaleX, float& scaleY, float& offsetX, float& offsetY,
                    bool& barsDrawn, VirtualRect bars[2], render::Transform3D& draw,
                    render::Transform3D& view) {
    scaleX = fit.scaleX;
    scaleY = fit.scaleY;
    offsetX = fit.offsetX;
    offsetY = fit.offsetY;
    barsDrawn = fit.bars;
    for (int i = 0; i < 2; ++i)
        bars[i] = {fit.barDrawing[i].x, fit.barDrawing[i].y, fit.barDrawing[i].width,
                   fit.barDrawing[i].height};
    draw.SetMatrix(fit.drawTransform);
    view.SetMatrix(fit.viewTransform);
}

TWResultEnum GameApplication::CreateWindowAndRender() {
    if (!useWindow)
        return TW_OK;
    // 6. Input, window object, monitors, renderer object.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        TW_LOG_ERROR(u"No display: %s\n", SDL_GetError());
        return TW_FAIL;
    }
    mInput = std::make_unique<input::InputSdl>(this, this);
    auto window = std::make_unique<app::WindowSdl>(mInput.get());
    monitors = ReadMonitors();
    auto renderGL = std::make_unique<render::RenderGL>();
    // 7. Screen fitting.
    FitRequest request;
    request.monitors = monitors;
    request.windowed = windowed;
    request.minWidth = minWidth;
    request.designHeight = designHeight;
    request.maxWidth = maxWidth;
    request.pillarboxAllowed = pillarboxAllowed;
    request.frameWidth = kFrameWidth;
    request.frameHeight = kFrameHeight;
    TWResultEnum r = FitScreen(request, mFit);
    if (TW_FAILED(r))
        return r;
    TakeFit(mFit, scaleX, scaleY, offsetX, offsetY, barsDrawn, bars, mDrawTransform, mViewTransform);
    // 8. The window.
    r = window->Create(mFit.windowX, mFit.windowY, mFit.windowWidth, mFit.windowHeight, mFit.windowed,
                       caption);
    if (TW_FAILED(r))
        return r;
    std::vector<uint32_t> icon = MakeIcon();
    window->SetIcon(icon.data(), 32, 32);
    // 9. The renderer.
    r = renderGL->InitRender(window->Handle(), RenderParams(mFit));
    if (TW_FAILED(r)) {
        SetRenderFailed(true);
        return r;
    }
    mRender = std::move(renderGL);
    // 10. The offscreen target.
    if (mFit.useOffscreenTarget) {
        r = mRender->CreateRenderTargetImage(mFit.targetWidth, mFit.targetHeight, mOffscreen, true);
        if (TW_FAILED(r))
            return r;
        mOffscreen->translateX = -mFit.left;
    }
    // 11. The window joins the task tree and takes its events from the message pump.
    window->onFrame = [this](float dt) { return DoFrame(dt); };
    window->onSwitch = [this] { return SwitchScreenMode(); };
    window->onActive = [this](bool active) { active ? OnActivate() : OnDeactivate(); };
    AddEventHandler(window.get());
    AddTask(window.get());
    mWindow = std::move(window);
    return TW_OK;
}

TWResultEnum GameApplication::SwitchScreenMode() {
    auto* window = dynamic_cast<app::WindowSdl*>(mWindow.get());
    if (!window || !mRender)
        return TW_OK;
    bool wasWindowed = window->IsWindowed();
    FitRequest request;
    request.monitors = monitors;
    request.windowed = !wasWindowed;
    request.minWidth = minWidth;
    request.designHeight = designHeight;
    request.maxWidth = maxWidth;
    request.pillarboxAllowed = pillarboxAllowed;
    request.frameWidth = kFrameWidth;
    request.frameHeight = kFrameHeight;
    ScreenFit fit;
    TWResultEnum r = FitScreen(request, fit);
    if (TW_FAILED(r))
        return r;
    if (fit.doesNotFit)
        return TW_OK;
    mOffscreen.reset();
    TW_LOG(u"mRender->PrepareSwitchScreenMode()\n");
    r = mRender->PrepareSwitchScreenMode();
    if (TW_FAILED(r))
        return r;
    if (!fit.windowed) {
        TW_LOG(u"SwitchWindowMode(false)\n");
        window->SwitchWindowMode(fit.windowWidth, fit.windowHeight, false);
        TW_LOG(u"mRender->SwitchScreenMode()\n");
        r = mRender->SwitchScreenMode(RenderParams(fit));
        if (TW_FAILED(r))
            return r;
    } else {
        TW_LOG(u"mWindow->SetWindowedSize()\n");
        window->SetWindowedSize(fit.windowWidth, fit.windowHeight);
        TW_LOG(u"mRender->SwitchScreenMode()\n");
        r = mRender->SwitchScreenMode(RenderParams(fit));
        if (TW_FAILED(r))
            return r;
        TW_LOG(u"SwitchWindowMode(true)\n");
        window->SwitchWindowMode(fit.windowWidth, fit.windowHeight, true);
    }
    mFit = fit;
    TakeFit(mFit, scaleX, scaleY, offsetX, offsetY, barsDrawn, bars, mDrawTransform, mViewTransform);
    if (mFit.useOffscreenTarget) {
        r = mRender->CreateRenderTargetImage(mFit.targetWidth, mFit.targetHeight, mOffscreen, true);
        if (TW_FAILED(r))
            return r;
        mOffscreen->translateX = -mFit.left;
    }
    if (window->IsWindowed() != wasWindowed)
        for (auto& listener : mScreenModeListeners)
            listener(window->IsWindowed());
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
        if (mOffscreen) {
            {
                render::Graphics target(*mRender, *mOffscreen);
                r = target.Clear(render::kClearTarget, math::Point4{0, 0, 0, 1}, 1.0f, 0);
                if (TW_FAILED(r))
                    return r;
                target.SetTransform(&mViewTransform);
                r = DrawFrames(target);
                if (TW_FAILED(r))
                    return r;
            }
            graphics.SetBlendMode(render::kBlendOpaque);
            auto request = graphics.DrawImage(mOffscreen.get());
            request->hAlign = render::kAlignCenter;
            request->vAlign = render::kAlignCenter;
            request.Scale(mFit.targetScaleX, mFit.targetScaleY)
                .Translate(mFit.targetCentreX, mFit.targetCentreY);
            graphics.SetBlendMode(render::kBlendAlpha);
        } else {
            if (useWindow)
                graphics.SetTransform(&mDrawTransform);
            r = DrawFrames(graphics);
            if (TW_FAILED(r))
                return r;
        }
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
