/*
 * Platform layer of the application on SDL and POSIX. InitPlatform finds the executable's folder
 * through /proc/self/exe and the per-user data folder from the environment. RunApplication runs
 * the subclass's Init and then the thread loop. PumpMessage hands one SDL event at a time to the
 * registered handlers in the order they were added. The handler list holds raw pointers it does
 * not own, so a handler has to be removed before it is destroyed.
 */
#include "Tarnwell/Core/App/Sdl/ApplicationSdl.h"

#include <SDL.h>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "Tarnwell/Core/Base/Log.h"

// Xlib's display, as the library names it; only pointers to it pass here.
struct _XDisplay;

namespace app {

namespace {

// Keeps a lone "/" so that the root survives: "/home/u//" becomes "/home/u", and "/" stays "/".
WString WithoutTrailingSlashes(WString path) {
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    return path;
}

// Xlib's handler of a broken connection.
using XIOErrorHandler = int (*)(_XDisplay*);

// The log is closed by hand first because _Exit runs no atexit handlers or static destructors.
int OnDisplayLost(_XDisplay*) {
    TW_LOG_ERROR(u"The connection to the display was lost: the program ends\n");
    base::MainLog::Instance().Close();
    std::_Exit(1);
}

}  // namespace

void ApplicationSdl::EndWhenDisplayLost() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11")
        return;
    // SDL has loaded Xlib already; only the handler is set here.
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
        set(&OnDisplayLost);
    ::dlclose(xlib);
}

ApplicationSdl::ApplicationSdl() : base::Thread({.autoStop = true, .blocking = true, .withLock = true}) {}

ApplicationSdl::~ApplicationSdl() {
    if (mRenderFailed)
        ShowFatalError(
            "Error",
            "Failed to init DirectX 9 render: video card does'n support vertex shaders 1.1 and(or) "
            "pixel shaders 2.0");
}

void ApplicationSdl::ShowFatalError(const char* title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", title, text.c_str());
}

TWResultEnum ApplicationSdl::RunApplication() {
    Init();
    if (!IsStopRequested())
        Run();
    return TW_OK;
}

// Traced cases: "game" has no slash and gives an empty result; "/game" gives "/"; "/opt/game/x"
// gives "/opt/game".
WString ApplicationSdl::FolderOfExecutable(const std::string& exePath) {
    size_t slash = exePath.rfind('/');
    if (slash == std::string::npos)
        return u"";
    if (slash == 0)
        return u"/";
    return base::FromUtf8(exePath.substr(0, slash));
}

WString ApplicationSdl::FindAppDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return WithoutTrailingSlashes(base::FromUtf8(xdg));
    const char* home = std::getenv("HOME");
    // A relative $HOME is treated as unset. For example, with HOME=/home/u/ the result is
    // "/home/u/.local/share".
    if (!home || home[0] != '/') {
        // No usable $HOME: the account's home folder.
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
    }
    if (!home)
        return u"";
    return WithoutTrailingSlashes(base::FromUtf8(home)) + u"/.local/share";
}

TWResultEnum ApplicationSdl::InitPlatform() {
    char buffer[PATH_MAX];
    // readlink writes no NUL. A result that fills the whole buffer may have been cut short, so it
    // is refused, and the length is passed on explicitly.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer))
        return TW_FAIL;
    mExecutableFolder = FolderOfExecutable(std::string(buffer, static_cast<size_t>(n)));
    if (mExecutableFolder.empty())
        return TW_FAIL;

    base::MainLog::Instance().AddPlainOutput(std::make_unique<base::LogDebugOutput>());

    mAppDataFolder = FindAppDataFolder();
    if (mAppDataFolder.empty())
        return TW_FAIL;
    return TW_OK;
}

bool ApplicationSdl::PumpMessage() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0)
        return false;
    // A handler may remove itself while handling.
    std::vector<EventHandler*> handlers = mEventHandlers;
    for (EventHandler* h : handlers) {
        // A handler removed by an earlier handler during this dispatch is skipped. Handlers added
        // during dispatch are not in the copy, so they see only the next event.
        if (std::find(mEventHandlers.begin(), mEventHandlers.end(), h) == mEventHandlers.end())
            continue;
        if (h->HandleEvent(event))
            break;
    }
    return true;
}

void ApplicationSdl::AddEventHandler(EventHandler* handler) {
    // Null pointers and duplicates are ignored.
    if (handler && std::find(mEventHandlers.begin(), mEventHandlers.end(), handler) == mEventHandlers.end()) {
        mEventHandlers.push_back(handler);
    }
}

void ApplicationSdl::RemoveEventHandler(EventHandler* handler) {
    // Erases every occurrence of the pointer. A pointer that is not in the list changes nothing.
    mEventHandlers.erase(std::remove(mEventHandlers.begin(), mEventHandlers.end(), handler),
                         mEventHandlers.end());
}

}  // namespace app
