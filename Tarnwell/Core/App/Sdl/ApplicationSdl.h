#pragma once

#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/Thread.h"
#include "Tarnwell/Core/Base/WString.h"

union SDL_Event;

namespace app {

using base::WString;

// Receives the SDL events that the application's message pump takes from the queue.
class EventHandler {
public:
    virtual ~EventHandler() = default;
    // True when the event was handled; later handlers do not see it.
    virtual bool HandleEvent(const SDL_Event& event) = 0;
};

// The platform part of the application: process folders, arguments, the message pump and the main loop
// (the thread loop run on the main thread).
class ApplicationSdl : public base::Thread {
public:
    // The application task: not deleted when done, stops itself, blocking, with a lock.
    ApplicationSdl();
    // Shows the renderer failure message when the flag was set.
    ~ApplicationSdl() override;

    // Init, then the main loop unless a stop was requested during Init.
    virtual TWResultEnum RunApplication();
    // Executable folder, debug output of the log, per-user application-data folder.
    virtual TWResultEnum InitPlatform();
    // The start-up sequence (the application's own).
    virtual TWResultEnum Init() = 0;

    void SetArguments(std::vector<WString> arguments) { mArguments = std::move(arguments); }
    const std::vector<WString>& GetArguments() const { return mArguments; }
    const WString& GetExecutableFolder() const { return mExecutableFolder; }
    const WString& GetAppDataFolder() const { return mAppDataFolder; }
    const WString& GetLogFolder() const { return mLogFolder; }
    bool IsAnotherInstance() const { return mAnotherInstance; }
    void SetAnotherInstance(bool value) { mAnotherInstance = value; }
    bool IsRenderFailed() const { return mRenderFailed; }
    void SetRenderFailed(bool value) { mRenderFailed = value; }

    // An error the player must see before the program ends: a message box, or standard error when no box can
    // be opened (no display). Blocks until the box is closed.
    static void ShowFatalError(const char* title, const std::string& text);

    // On the X11 video driver: a lost connection to the display (the X server ended) ends the program at
    // once with a log line and exit code 1. The default would end through exit(), whose clean-up talks to
    // the dead display and hangs; what the player did was saved when it happened, so nothing is saved then.
    static void EndWhenDisplayLost();

    // Takes at most one event from the SDL queue (when SDL's events are running) and offers it to the
    // handlers in the order they were added. False when there was none.
    bool PumpMessage();
    void AddEventHandler(EventHandler* handler);
    void RemoveEventHandler(EventHandler* handler);

    // The folder of a path to the executable ("/opt/game/ostvarren" -> "/opt/game"); empty on failure.
    static WString FolderOfExecutable(const std::string& exePath);
    // $XDG_DATA_HOME when set and absolute, else $HOME/.local/share; empty when neither is known. No
    // trailing "/".
    static WString FindAppDataFolder();

protected:
    WString mAppDataFolder;
    WString mExecutableFolder;
    WString mLogFolder;
    std::vector<WString> mArguments;
    bool mAnotherInstance = false;
    bool mRenderFailed = false;

private:
    std::vector<EventHandler*> mEventHandlers;
};

}  // namespace app
