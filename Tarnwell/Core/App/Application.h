#pragma once

#include <list>

#include "Tarnwell/Core/App/Sdl/ApplicationSdl.h"
#include "Tarnwell/Core/Base/Singleton.h"

namespace render {
class Graphics;
}

namespace app {

// Forbids copying in classes that derive from it.
class NoCopy {
public:
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;
};

// The application object: singleton, root task of the main loop and keeper of the started threads. Its
// accessor creates the object made by the installed factory (the game).
class Application : public base::Singletone<Application>, public NoCopy, public ApplicationSdl {
public:
    using Factory = Application* (*)();
    // Installs what Instance() creates on first access; without one a plain Application is made.
    static void SetFactory(Factory factory);

    Application();
    ~Application() override;

    TWResultEnum Init() override { return TW_OK; }
    virtual TWResultEnum DrawBars(render::Graphics& graphics);
    virtual TWResultEnum DoFrame(float dt);
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual TWResultEnum SwitchScreenMode() { return TW_OK; }
    virtual TWResultEnum OnStart() { return TW_OK; }
    virtual TWResultEnum OnFrameUpdate(float dt);
    virtual TWResultEnum OnLoad() { return TW_OK; }

    // One message for any window; finished threads leave the list; with no threads left the application
    // is finished (stopped first when stopWhenNoThreads is set).
    TWResultEnum OnUpdate(float dt) override;
    // Stops every started thread.
    void OnStop() override;

    int GetExitCode() const { return mExitCode; }
    void SetExitCode(int code) { mExitCode = code; }
    void SetStopWhenNoThreads(bool value) { mStopWhenNoThreads = value; }
    const std::list<base::Thread*>& GetThreads() const { return mThreads; }

private:
    friend void OnThreadStarted(base::Thread& thread);

    std::list<base::Thread*> mThreads;
    int mExitCode = 0;
    bool mStopWhenNoThreads = false;
};

}  // namespace app

template <>
app::Application* base::Singletone<app::Application>::Create();
