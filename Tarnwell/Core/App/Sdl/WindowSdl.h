#pragma once

#include <chrono>
#include <functional>

#include "Tarnwell/Core/App/Sdl/ApplicationSdl.h"
#include "Tarnwell/Core/Base/Task.h"
#include "Tarnwell/Core/Base/WString.h"

struct SDL_Window;

namespace input {
class InputSdl;
}

namespace app {

// The game's OS window: a task of the main loop that takes its window events from the application's
// message pump, turns them into input, tracks the active state and drives one frame per update.
class WindowSdl : public base::Task, public EventHandler {
public:
    explicit WindowSdl(input::InputSdl* input);
    ~WindowSdl() override;

    // Creates and shows the window (with a GL context attached later by the renderer). 1 on failure.
    [[nodiscard]] TWResultEnum Create(int x, int y, int width, int height, bool windowed,
                                      const WString& title);
    TWResultEnum OnUpdate(float dt) override;
    // A stop requests the destroy; the task finishes once the window is gone.
    void OnStop() override;
    bool HandleEvent(const SDL_Event& event) override;

    virtual bool CanClose() { return true; }
    virtual void OnActivated();
    virtual void OnDeactivated();

    void SwitchWindowMode(int width, int height, bool windowed);
    void SetWindowedSize(int width, int height);
    void SetIcon(const uint32_t* argb, int width, int height);

    SDL_Window* Handle() const { return mWindow; }
    bool IsWindowed() const { return mWindowed; }
    bool IsMinimized() const { return mMinimized; }
    bool IsActive() const { return mActive; }
    bool IsCreated() const { return mCreated; }
    bool SwitchRequested() const { return mSwitchRequested; }
    bool PointerInside() const { return mPointerInside; }
    // Seconds since the player last used the keyboard or the mouse on this window (or it was shown).
    double SecondsSinceInput() const;
    void SetForceArrow(bool force) {
        mForceArrow = force;
        UpdateCursor();
    }
    // Shows and raises the window (a second start pokes the first one).
    void Restore();

    // What one update does after the window's own work: the application's frame or its screen switch.
    std::function<TWResultEnum(float)> onFrame;
    std::function<TWResultEnum()> onSwitch;
    std::function<void(bool)> onActive;

private:
    void UpdateActive();
    void UpdateCursor();

    SDL_Window* mWindow = nullptr;
    input::InputSdl* mInput;
    WString mTitle;
    bool mCreated = false;
    bool mAppActive = true;
    bool mMinimized = false;
    bool mWindowed = true;
    bool mActive = false;
    int mX = 0, mY = 0;
    int mWidth = 800, mHeight = 600;
    bool mDestroyRequested = false;
    bool mDestroyed = false;
    bool mForceArrow = false;
    bool mPointerInside = false;
    bool mAltDown = false;
    bool mSwitchRequested = false;
    std::chrono::steady_clock::time_point mLastInput = std::chrono::steady_clock::now();
};

}  // namespace app
