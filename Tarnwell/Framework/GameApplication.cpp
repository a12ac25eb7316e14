#include "Tarnwell/Framework/GameApplication.h"

#include "Tarnwell/Core/App/Posix/InstanceLock.h"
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
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Framework/PackScreen.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace framework {

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    // Queued objects may still refer to the window or the renderer; retired root frames leave the frame
    // manager as they are deleted.
    ProcessDeletes();
    if (mRootFrame) {
        if (mFrameManager) {
            if (mFrameManager->Contains(mRootFrame.get()))
                mFrameManager->RemoveFrame(mRootFrame.get(), false, false);
            mFrameManager->ForgetFrame(mRootFrame.get());  // still queued for addition
        }
        mRootFrame = nullptr;  // deleted when owned
    }
    mFrameManager.reset();
    // The GL objects go before their context, the context before its window, the window before SDL's
    // video, which is shut down last so that no display connection outlives the program's use of it.
    mOffscreen.reset();
    mRender.reset();
    if (mWindow) {
        if (auto* window = dynamic_cast<app::WindowSdl*>(mWindow.get()))
            RemoveEventHandler(window);
        mWindow.reset();
    }
    mInput.reset();
    mInstance.reset();
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TWResultEnum GameApplication::CreateFrameManager() {
    mFrameManager = std::make_unique<widget::FrameManager>();
    return TW_OK;
}

TWResultEnum GameApplication::SetRootFrame(base::MaybeOwned<widget::Frame> frame) {
    if (frame && frame.get() == mRootFrame.get()) {
        frame.Release();  // the root frame already: nothing changes, and it is not deleted here
        return TW_OK;
    }
    if (mRootFrame) {
        // Handlers of the old frame may be running: it leaves with the manager's next update and, when
        // owned, is deleted after that update.
        if (mFrameManager)
            mFrameManager->RemoveFrame(mRootFrame.get(), false, true);
        if (mRootFrame.IsOwned())
            QueueDelete(mRootFrame.Release());
    }
    mRootFrame = nullptr;
    // On a failure below, an owned frame is deleted as `frame` goes.
    if (!frame)
        return TW_OK;
    if (!mFrameManager)
        return TW_FAIL;
    frame->GetRootLayer()->SetRect(mRootRect.x, mRootRect.y, mRootRect.width, mRootRect.height);
    const TWResultEnum r = frame->InitFrame();
    if (r != TW_OK)
        return r;
    widget::Frame* added = frame.get();
    mRootFrame = std::move(frame);
    return mFrameManager->AddFrame(added, false, true, true);
}

TWResultEnum GameApplication::UpdateFrames(float dt) {
    return mFrameManager ? mFrameManager->Update(dt) : TW_OK;
}

TWResultEnum GameApplication::DrawFrames(render::Graphics& graphics) {
    return mFrameManager ? mFrameManager->Draw(graphics) : TW_OK;
}

TWResultEnum GameApplication::Init() {
    std::vector<WString> args = GetArguments();
    TakeGameArguments(args);

    // 1. The data root.
    if (!args.empty() && args[0] == u"--data_path") {
        if (args.size() != 2)
            return TW_FAIL;
        mDataRoot = args[1];
    } else {
        mDataRoot = file::FindDataRoot(GetExecutableFolder(), installedDataFolder);
    }
    TWResultEnum r = file::FileManager::Instance().SetDataRoot(mDataRoot);
    if (TW_FAILED(r))
        return r;

    // 2. The user-data folder, created as needed.
    mUserDataFolder = GetAppDataFolder() + u"/" + publisherFolder + u"/" + applicationFolder + u"/";
    r = file::UserDataFileContainer::Instance().SetRoot(mUserDataFolder);
    if (TW_FAILED(r))
        return r;

    // A second start brings the running instance's window back and ends before it touches the log, which
    // belongs to the running one.
    if (useWindow) {
        mInstance = std::make_unique<app::InstanceLock>();
        if (mInstance->Acquire(base::ToUtf8(mUserDataFolder)) == app::InstanceLock::Role::kSecond) {
            TW_LOG(u"Another instance is running: its window is brought back\n");
            mInstance.reset();
            SetAnotherInstance(true);
            Stop();
            return TW_OK;
        }
    }

    // 3. The HTML log.
    mLogFolder = mUserDataFolder;
    base::MainLog::Instance().InitLogFile(mLogFolder);
    TW_LOG(u"Data root: %s\n", mDataRoot);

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
    std::string text = file::ReadTextFile(file::kStartupConfigFile);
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
    auto screen = std::make_unique<PackScreen>();
    const TWResultEnum built = screen->GetResult();
    TWResultEnum r = SetRootFrame(std::move(screen));
    // A failed build is not hidden behind an empty screen: start-up fails with it.
    return TW_FAILED(built) ? built : r;
}

TWResultEnum GameApplication::OnDialogEffects(const tinyxml2::XMLElement& element) {
    widget::DialogEffectsManager& effects = widget::DialogEffectsManager::Instance();
    effects.SetRender(mRender.get());
    return effects.LoadConfig(element);
}

namespace {

// A program that has to stay windowless when it finds no screen: SDL falls back to drivers that draw into
// memory, which show nothing to anyone. They count only when asked for by name (SDL_VIDEODRIVER).
bool IsRealDisplay(const char* driver) {
    if (!driver)
        return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy")
        return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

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

}  // namespace

render::RenderInitParam GameApplication::RenderParamsFor(const ScreenFit& fit) {
    render::RenderInitParam p;
    p.width = static_cast<unsigned>(fit.clientWidth);
    p.height = static_cast<unsigned>(fit.clientHeight);
    p.windowed = fit.windowed;
    p.useOwnProjection = true;
    if (!fit.useOffscreenTarget) {
        // Drawn directly: the projection carries the fitting, so every draw in virtual units (layers with
        // their own world transforms, texts, particles, plain Graphics requests, the bars) lands where the
        // pointer conversion finds it.
        p.useOwnProjection = false;
        math::Matrix4 ortho;
        render::Render::OrthoProjection(static_cast<float>(fit.clientWidth),
                                        static_cast<float>(fit.clientHeight), ortho);
        p.projection = fit.drawTransform * ortho;
        // Scissor rectangles are given in virtual units: map them as the draw transform maps points.
        p.screenScaleX = fit.drawScaleX;
        p.screenScaleY = fit.drawScaleY;
        p.screenTranslateX = fit.drawShiftX - fit.left * fit.drawScaleX;
        p.screenTranslateY = fit.drawShiftY;
    }
    return p;
}

TWResultEnum GameApplication::AdoptRender(std::unique_ptr<render::Render> renderer) {
    mOffscreen.reset();
    mRender = std::move(renderer);
    return CreateOffscreenTarget();
}

TWResultEnum GameApplication::CreateOffscreenTarget() {
    mOffscreen.reset();
    if (!mRender || !mFit.useOffscreenTarget)
        return TW_OK;
    const TWResultEnum r =
        mRender->CreateRenderTargetImage(mFit.targetWidth, mFit.targetHeight, mOffscreen, true);
    if (TW_FAILED(r))
        return r;
    // The target holds the virtual rectangle: its left edge is the target's first column.
    mOffscreen->Projection() = mFit.viewTransform * mOffscreen->Projection();
    mOffscreen->translateX = -mFit.left;
    return TW_OK;
}

input::Point GameApplication::Convert(const input::Point& p) const {
    return {scaleX * (offsetX + p.x), scaleY * (offsetY + p.y)};
}

void GameApplication::MouseDown(const input::Point& p, int button) {
    if (mFrameManager)
        mFrameManager->OnMouseDown(p.x, p.y, button);
}

void GameApplication::MouseUp(const input::Point& p, int button) {
    if (mFrameManager)
        mFrameManager->OnMouseUp(p.x, p.y, button);
}

void GameApplication::DoubleClick(const input::Point& p, int button) {
    mDoublePress = true;
    MouseDown(p, button);
    mDoublePress = false;
}

void GameApplication::MouseMove(const input::Point& p) {
    if (mFrameManager)
        mFrameManager->OnMouseMove(p.x, p.y);
}

void GameApplication::MouseDrag(const input::Point& p) {
    if (mFrameManager)
        mFrameManager->OnMouseDrag(p.x, p.y);
}

void GameApplication::MouseWheel(const input::Point& p, int delta) {
    const int clamped = std::clamp(delta, -32768, 32767);
    if (mFrameManager)
        mFrameManager->OnMouseWheel(p.x, p.y, static_cast<int16_t>(clamped));
}

void GameApplication::KeyDown(int key) {
    if (mFrameManager)
        mFrameManager->OnKeyDown(key);
}

void GameApplication::KeyUp(int key) {
    if (mFrameManager)
        mFrameManager->OnKeyUp(key);
}

void GameApplication::Char(char16_t character) {
    if (mFrameManager)
        mFrameManager->OnChar(character);
}

void GameApplication::TouchBegin(const input::Point& p) {
    MouseDown(p, 1);
}

void GameApplication::TouchMove(const input::Point& p) {
    MouseDrag(p);
}

void GameApplication::TouchEnd(const input::Point& p) {
    MouseUp(p, 1);
}

void GameApplication::TouchCancel(const input::Point& p) {
    MouseUp(p, 1);
}

FitRequest GameApplication::MakeFitRequest(bool windowedRequested) const {
    FitRequest r;
    r.monitors = monitors;
    r.windowed = windowedRequested;
    r.minWidth = minWidth;
    r.designHeight = designHeight;
    r.maxWidth = maxWidth;
    r.pillarboxAllowed = pillarboxAllowed;
    r.frameWidth = mFrameLeft + mFrameRight;
    r.frameHeight = mFrameTop + mFrameBottom;
    return r;
}

bool GameApplication::WindowedDoesNotFit() const {
    return framework::WindowedDoesNotFit(MakeFitRequest(true));
}

void GameApplication::ApplyFit(const ScreenFit& fit) {
    mFit = fit;
    scaleX = fit.scaleX;
    scaleY = fit.scaleY;
    offsetX = fit.offsetX;
    offsetY = fit.offsetY;
    barsDrawn = fit.bars;
    for (int i = 0; i < 2; ++i)
        bars[i] = {fit.barDrawing[i].x, fit.barDrawing[i].y, fit.barDrawing[i].width,
                   fit.barDrawing[i].height};
}

TWResultEnum GameApplication::CreateWindowAndRender() {
    if (!useWindow)
        return TW_OK;
    // 6. Input, window object, monitors, renderer object.
    // A game without a screen has nothing to do: it says so and ends with a failure.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        TW_LOG_ERROR(u"No display: %s\n", SDL_GetError());
        SetExitCode(1);
        return TW_FAIL;
    }
    if (!IsRealDisplay(SDL_GetCurrentVideoDriver())) {
        TW_LOG_ERROR(u"No display: only the video driver \"%s\" is available\n", SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetExitCode(1);
        return TW_FAIL;
    }
    mVideoStarted = true;
    EndWhenDisplayLost();
    mInput = std::make_unique<input::InputSdl>(this, this);
    auto window = std::make_unique<app::WindowSdl>(mInput.get());
    monitors = ReadMonitors();
    auto renderGL = std::make_unique<render::RenderGL>();
    // 7. Screen fitting.
    ScreenFit fit;
    TWResultEnum r = FitScreen(MakeFitRequest(windowed), fit);
    if (TW_FAILED(r))
        return r;
    ApplyFit(fit);
    // 8. The window: SDL places and sizes the client area; the window manager's frame goes around it.
    const int frameLeft = fit.windowed ? mFrameLeft : 0, frameTop = fit.windowed ? mFrameTop : 0;
    r = window->Create(fit.windowX + frameLeft, fit.windowY + frameTop, fit.clientWidth, fit.clientHeight,
                       fit.windowed, caption);
    if (TW_FAILED(r))
        return r;
    MeasureFrame(*window);
    if (windowIconSize > 0 && windowIcon.size() == static_cast<size_t>(windowIconSize) * windowIconSize)
        window->SetIcon(windowIcon.data(), windowIconSize, windowIconSize);
    // 9. The renderer.
    r = renderGL->InitRender(window->Handle(), RenderParamsFor(mFit));
    if (TW_FAILED(r)) {
        TW_LOG_ERROR(u"The renderer cannot start on this display: the program ends\n");
        SetRenderFailed(true);
        return r;
    }
    // 10. The offscreen target.
    r = AdoptRender(std::move(renderGL));
    if (TW_FAILED(r))
        return r;
    // Frames follow the display's refresh rate (60 Hz when it does not say).
    mPaceFrames = true;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window->Handle(), &mode) == 0 && mode.refresh_rate > 0)
        mRefreshRate = mode.refresh_rate;
    // 11. The window joins the task tree and takes its events from the message pump.
    window->onFrame = [this, shown = window.get()](float dt) {
        if (mInstance && mInstance->TakePoke()) {
            TW_LOG(u"A second start asked for the window\n");
            shown->Restore();
        }
        mSecondsSinceInput = shown->SecondsSinceInput();
        return DoFrame(dt);
    };
    window->onSwitch = [this] { return SwitchScreenMode(); };
    window->onActive = [this](bool active) { active ? OnActivate() : OnDeactivate(); };
    AddEventHandler(window.get());
    AddTask(window.get());
    mWindow = std::move(window);
    return TW_OK;
}

void GameApplication::MeasureFrame(app::WindowSdl& window) {
    // Window managers that do not tell their frame answer zeros: the assumed frame stays then.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!window.IsWindowed() || !window.Handle() ||
        SDL_GetWindowBordersSize(window.Handle(), &top, &left, &bottom, &right) != 0)
        return;
    if (top + left + bottom + right <= 0)
        return;
    mFrameLeft = left;
    mFrameTop = top;
    mFrameRight = right;
    mFrameBottom = bottom;
}

TWResultEnum GameApplication::SwitchScreenMode() {
    auto* window = dynamic_cast<app::WindowSdl*>(mWindow.get());
    if (!window || !mRender)
        return TW_OK;
    bool wasWindowed = window->IsWindowed();
    MeasureFrame(*window);
    ScreenFit fit;
    TWResultEnum r = FitScreen(MakeFitRequest(!wasWindowed), fit);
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
        window->SwitchWindowMode(fit.clientWidth, fit.clientHeight, false);
        TW_LOG(u"mRender->SwitchScreenMode()\n");
        r = mRender->SwitchScreenMode(RenderParamsFor(fit));
        if (TW_FAILED(r))
            return r;
    } else {
        TW_LOG(u"mWindow->SetWindowedSize()\n");
        window->SetWindowedSize(fit.clientWidth, fit.clientHeight);
        TW_LOG(u"mRender->SwitchScreenMode()\n");
        r = mRender->SwitchScreenMode(RenderParamsFor(fit));
        if (TW_FAILED(r))
            return r;
        TW_LOG(u"SwitchWindowMode(true)\n");
        window->SwitchWindowMode(fit.clientWidth, fit.clientHeight, true);
    }
    ApplyFit(fit);
    r = CreateOffscreenTarget();
    if (TW_FAILED(r))
        return r;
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

void GameApplication::PaceFrame(bool drawn) {
    using Clock = std::chrono::steady_clock;
    // A window that draws nothing (minimised, hidden, still) needs no frames at all.
    const double interval = drawn ? 1.0 / (mRefreshRate > 0 ? mRefreshRate : 60.0) : 0.05;
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - mLastFrameEnd).count();
    // When the swap waits for the display the frame already took its interval; otherwise wait out the rest.
    if (elapsed < interval * 0.95)
        std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
    mLastFrameEnd = Clock::now();
}

bool GameApplication::KeepStill() {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const bool rests = mPaceFrames && MayRest();
    if (!rests)
        mLastBusyFrame = now;
    const double since = std::chrono::duration<double>(now - mLastBusyFrame).count();
    const bool still = rests && std::min(mSecondsSinceInput, since) >= kStillAfterSeconds;
    if (still != mStill)
        TW_LOG(still ? u"The screen rests: no new pictures until the next input\n"
                     : u"The screen moves again\n");
    mStill = still;
    return still;
}

TWResultEnum GameApplication::DoFrame(float dt) {
    if (!mRender || !mRender->IsDeviceReady()) {
        if (mPaceFrames)
            PaceFrame(false);
        return TW_OK;
    }

    if (mInput)
        mInput->Update();
    TWResultEnum r = OnFrameUpdate(dt);
    if (TW_FAILED(r))
        return r;
    r = UpdateFrames(dt);
    if (TW_FAILED(r))
        return r;
    ProcessDeletes();

    if (KeepStill()) {
        PaceFrame(false);
        return TW_OK;
    }
    r = PresentFrame();
    if (mPaceFrames)
        PaceFrame(true);
    return r;
}

TWResultEnum GameApplication::DrawScene(render::Graphics& graphics) {
    TWResultEnum r = graphics.Clear(render::kClearTarget | render::kClearDepth | render::kClearStencil,
                                    math::Point4{0, 0, 0, 1}, 1.0f, 0);
    if (TW_FAILED(r))
        return r;
    if (mOffscreen) {
        {
            render::Graphics target(*mRender, *mOffscreen);
            r = target.Clear(render::kClearTarget, math::Point4{0, 0, 0, 1}, 1.0f, 0);
            if (TW_FAILED(r))
                return r;
            r = DrawFrames(target);
            if (TW_FAILED(r))
                return r;
        }
        graphics.SetBlendMode(render::kBlendOpaque);
        auto request = graphics.DrawImage(mOffscreen.get());
        request->hAlign = render::kAlignCenter;
        request->vAlign = render::kAlignCenter;
        request.Scale(mFit.targetScaleX, mFit.targetScaleY).Translate(mFit.targetCentreX, mFit.targetCentreY);
        graphics.SetBlendMode(render::kBlendAlpha);
    } else {
        r = DrawFrames(graphics);
        if (TW_FAILED(r))
            return r;
    }
    return barsDrawn ? DrawBars(graphics) : TW_OK;
}

TWResultEnum GameApplication::PresentFrame() {
    TWResultEnum r = mRender->BeginFrame();
    if (TW_FAILED(r))
        return r;
    // Whatever fails while drawing, the frame is closed and shown, so the next one starts clean.
    TWResultEnum drawn = TW_OK;
    {
        render::Graphics graphics(*mRender);
        drawn = DrawScene(graphics);
    }
    if (TW_FAILED(drawn) && mLoggedDrawFailures.insert(drawn).second)
        TW_LOG_ERROR(u"Drawing a frame failed (code %d); the frame is shown as far as it was drawn\n",
                     static_cast<int>(drawn));
    r = mRender->EndFrame();
    if (TW_SUCCEEDED(r))
        r = mRender->Present();
    if (TW_SUCCEEDED(r))
        r = mRender->Replay();
    return TW_FAILED(drawn) ? drawn : r;
}

}  // namespace framework
