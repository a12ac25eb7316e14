#pragma once

#include <chrono>
#include <memory>
#include <set>

#include <tinyxml2.h>

#include "Tarnwell/Core/App/Application.h"
#include "Tarnwell/Core/Base/DeferredDelete.h"
#include "Tarnwell/Core/Base/MaybeOwned.h"
#include "Tarnwell/Core/Input/InputListener.h"
#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Framework/ScreenFit.h"

#include <functional>
#include <vector>

namespace app {
class InstanceLock;
class WindowSdl;
}  // namespace app
namespace input {
class InputSdl;
}

namespace render {
class Render;
class RenderTargetImage;
struct RenderInitParam;
}  // namespace render

namespace widget {
class Frame;
class FrameManager;
}  // namespace widget

namespace framework {

using base::WString;

// A rectangle in virtual screen units.
struct VirtualRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The application of a game: the start-up sequence, the per-frame work and the hooks a game fills in.
class GameApplication : public app::Application,
                        public base::DeferredDeleteManager,
                        public input::InputListener,
                        public input::CoordConverter {
public:
    GameApplication();
    ~GameApplication() override;

    // The start-up sequence; each failing step returns its code at once.
    TWResultEnum Init() override;
    // Draws the two bar rectangles in black.
    TWResultEnum DrawBars(render::Graphics& graphics) override;
    // One frame: device check, game update, frame updates, deferred deletions, then the drawing.
    TWResultEnum DoFrame(float dt) override;
    void OnActivate() override {}
    void OnDeactivate() override {}
    // Toggling windowed and full screen belongs to the window; without one there is nothing to switch.
    TWResultEnum SwitchScreenMode() override;
    TWResultEnum OnStart() override = 0;
    TWResultEnum OnFrameUpdate(float dt) override = 0;
    TWResultEnum OnLoad() override { return TW_OK; }

    // Window pixels to virtual units with the fitted scale and offset.
    input::Point Convert(const input::Point& window) const override;

    // Input in virtual units goes to the frame manager. A double click counts as a press; touches are
    // button 1 (begin: down, move: drag, end and cancel: up). The leave needs nothing more: the move to
    // the point where the pointer left comes just before it.
    void MouseDown(const input::Point& p, int button) override;
    void MouseUp(const input::Point& p, int button) override;
    void DoubleClick(const input::Point& p, int button) override;
    // True while the press being handed on is the second press of a double click.
    bool PressIsDouble() const { return mDoublePress; }
    void MouseMove(const input::Point& p) override;
    void MouseDrag(const input::Point& p) override;
    void MouseWheel(const input::Point& p, int delta) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void Char(char16_t character) override;
    void TouchBegin(const input::Point& p) override;
    void TouchMove(const input::Point& p) override;
    void TouchEnd(const input::Point& p) override;
    void TouchCancel(const input::Point& p) override;
    // Listeners of the screenModeChanged notification (the new windowed flag).
    void AddScreenModeListener(std::function<void(bool)> listener) {
        mScreenModeListeners.push_back(std::move(listener));
    }
    const ScreenFit& GetFit() const { return mFit; }
    render::RenderTargetImage* GetOffscreenTarget() const { return mOffscreen.get(); }
    // The renderer's start-up parameters for a fitting.
    static render::RenderInitParam RenderParamsFor(const ScreenFit& fit);
    // True when a windowed 1366 × 768 window would not fit the monitor's work area.
    bool WindowedDoesNotFit() const;

    render::Render* GetRender() const { return mRender.get(); }
    base::Task* GetWindow() const { return mWindow.get(); }
    const WString& GetDataRoot() const { return mDataRoot; }
    const WString& GetUserDataFolder() const { return mUserDataFolder; }
    const VirtualRect& GetRootRect() const { return mRootRect; }
    unsigned GetVirtualWidth() const { return maxWidth; }
    unsigned GetVirtualHeight() const { return designHeight; }
    bool IsWindowed() const { return windowed; }
    const tinyxml2::XMLDocument& GetConfig() const { return mConfig; }

    // The frame manager (made at start-up) and the root frame it shows; mouse and key input in virtual
    // coordinates goes to the frame manager.
    widget::FrameManager* GetFrameManager() const { return mFrameManager.get(); }
    // Replaces the root frame. The previous one is queued for removal (and deleted after it left the
    // stack when it was owned); the new one gets the root rectangle, runs its InitFrame (a failure is
    // returned, the frame is not added and, when owned, deleted) and is queued for addition, active.
    [[nodiscard]] TWResultEnum SetRootFrame(base::MaybeOwned<widget::Frame> frame);
    widget::Frame* GetRootFrame() const { return mRootFrame.get(); }

protected:
    // Steps of the start-up sequence that belong to other parts of the engine. Each runs at its place in
    // Init; the defaults create nothing, so a program without them runs headless.
    // The input object, the window task (added as a child of the application) and the renderer.
    // With useWindow set: SDL video, the monitors, the fitting, the window, the GL renderer and the offscreen
    // target; without it nothing (a headless program).
    virtual TWResultEnum CreateWindowAndRender();
    // The frame manager.
    virtual TWResultEnum CreateFrameManager();
    // "--pack <argument>": the pack builder screen as the root frame instead of the game.
    virtual TWResultEnum StartPackScreen(const WString& argument);
    // The game's own command-line arguments: it takes out the ones it knows (with their values) before
    // start-up reads the rest.
    virtual void TakeGameArguments(std::vector<WString>& args) { (void)args; }
    // The "DialogEffects" element of data/game.xml, handed to the dialog effects manager.
    virtual TWResultEnum OnDialogEffects(const tinyxml2::XMLElement& element);
    // The frame manager's update and drawing within DoFrame.
    virtual TWResultEnum UpdateFrames(float dt);
    virtual TWResultEnum DrawFrames(render::Graphics& graphics);
    // True while the screen shows only looping decorations, nothing the player waits for: a window that
    // nobody has touched for kStillAfterSeconds then keeps its last picture (updates go on, fewer) until
    // the next input or until the screen no longer rests.
    virtual bool MayRest() const { return false; }
    // One picture: opens the renderer's frame, draws the frames through the fitting (the offscreen target
    // or straight to the screen) and the bars, then ends, presents and replays the frame even when a draw
    // failed. A failed draw is logged once per result code and returned.
    TWResultEnum PresentFrame();
    TWResultEnum DrawScene(render::Graphics& graphics);
    // Takes a screen fitting: the conversion of window points, the bars and the draw transforms.
    void ApplyFit(const ScreenFit& fit);
    // Takes a started renderer and makes the offscreen target the current fitting asks for.
    [[nodiscard]] TWResultEnum AdoptRender(std::unique_ptr<render::Render> renderer);
    [[nodiscard]] TWResultEnum CreateOffscreenTarget();
    // The fitting's question for the monitors, the sizes and the windowed frame.
    FitRequest MakeFitRequest(bool windowedRequested) const;
    // Takes the frame the window manager put around a windowed window, when it tells it.
    void MeasureFrame(app::WindowSdl& window);

    std::unique_ptr<base::Task> mWindow;
    std::unique_ptr<render::Render> mRender;
    std::unique_ptr<widget::FrameManager> mFrameManager;
    base::MaybeOwned<widget::Frame> mRootFrame;
    WString publisherFolder;
    WString applicationFolder;
    // Where an installed game keeps its data root, relative to the executable's folder (see
    // file::FindDataRoot); empty: beside the executable only.
    WString installedDataFolder;
    WString caption;
    // The window icon: windowIconSize × windowIconSize ARGB words, row by row (none when empty).
    std::vector<uint32_t> windowIcon;
    int windowIconSize = 0;
    unsigned minWidth = 0;
    unsigned designHeight = 0;
    unsigned maxWidth = 0;
    bool windowed = true;
    float scaleX = 1.0f, scaleY = 1.0f;
    float offsetX = 0, offsetY = 0;
    tinyxml2::XMLDocument mConfig;
    bool pillarboxAllowed = true;
    bool barsDrawn = false;
    VirtualRect bars[2];

    bool useWindow = false;
    bool mVideoStarted = false;
    std::unique_ptr<app::InstanceLock> mInstance;
    // The frame around a windowed client area: what a decorated window usually gets until the window
    // manager tells the real one.
    int mFrameLeft = 4, mFrameTop = 28, mFrameRight = 4, mFrameBottom = 4;
    std::unique_ptr<input::InputSdl> mInput;
    bool mDoublePress = false;
    std::vector<MonitorInfo> monitors;
    ScreenFit mFit;
    std::unique_ptr<render::RenderTargetImage> mOffscreen;
    std::vector<std::function<void(bool)>> mScreenModeListeners;
    std::set<TWResultEnum> mLoggedDrawFailures;
    // Frames are paced to the display's refresh rate when the swap does not wait for it (a real window
    // only; tests drive DoFrame as fast as they like).
    void PaceFrame(bool drawn);
    bool mPaceFrames = false;
    double mRefreshRate = 60.0;
    static constexpr double kStillAfterSeconds = 30.0;
    // True when this frame draws nothing: see MayRest.
    bool KeepStill();
    double mSecondsSinceInput = 0;
    std::chrono::steady_clock::time_point mLastBusyFrame;
    bool mStill = false;
    std::chrono::steady_clock::time_point mLastFrameEnd;

    WString mDataRoot;
    WString mUserDataFolder;
    VirtualRect mRootRect;
};

}  // namespace framework
