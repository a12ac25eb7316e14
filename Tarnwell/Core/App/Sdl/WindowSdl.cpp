/*
 * Wraps the SDL window as a main-loop task. Create makes an OpenGL 3.3 core window. HandleEvent,
 * called from the application's message pump, matches events to this window by id, tracks focus,
 * minimizing and the pointer, and forwards keys, text and mouse to InputSdl. OnUpdate either
 * finishes the task, hides the window after a stop, runs onSwitch after Alt+Enter, or runs
 * onFrame. The window is active when it has focus and is not minimized, and onActive fires once
 * for each change of that state.
 */
#include "Tarnwell/Core/App/Sdl/WindowSdl.h"

#include <SDL.h>

#include <mutex>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Input/Sdl/InputSdl.h"

namespace app {

namespace {
// One mutex shared by every WindowSdl, so Create runs on one thread at a time.
std::mutex gCreateLock;  // window creation is serialised
}

WindowSdl::WindowSdl(input::InputSdl* input)
    : base::Task({.blocking = true, .withLock = true}), mInput(input) {}

WindowSdl::~WindowSdl() {
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

// The fields are stored before SDL_CreateWindow, so they hold the requested values even when
// creation fails.
TWResultEnum WindowSdl::Create(int x, int y, int width, int height, bool windowed, const WString& title) {
    std::lock_guard<std::mutex> lock(gCreateLock);
    mTitle = title;
    mWindowed = windowed;
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    // SDL reads these GL attributes when it creates a window with SDL_WINDOW_OPENGL, so they have
    // to be set before that call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Full screen here is a borderless window, not SDL's fullscreen flag.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_BORDERLESS));
    mWindow = SDL_CreateWindow(base::ToUtf8(title).c_str(), x, y, width, height, flags);
    if (!mWindow) {
        TW_LOG_ERROR(u"The window cannot be created: %s\n", SDL_GetError());
        return TW_FAIL;
    }
    mCreated = true;
    // mActive starts false while focus and not-minimized start true, so this first call fires
    // onActive(true).
    UpdateActive();
    UpdateCursor();
    return TW_OK;
}

void WindowSdl::OnStop() {
    mDestroyRequested = true;
}

TWResultEnum WindowSdl::OnUpdate(float dt) {
    if (!mCreated || mDestroyed) {
        if (!mCreated || mDestroyed)
            mFinished = true;
        return TW_OK;
    }
    // A destroy request takes priority over a pending switch and the frame.
    if (mDestroyRequested) {
        // The OS window is hidden now and freed with this object, after the renderer that draws into it.
        mDestroyed = true;
        SDL_HideWindow(mWindow);
        mFinished = true;
        return TW_OK;
    }
    if (mSwitchRequested) {
        // The flag is cleared before onSwitch runs, so a new Alt+Enter during the switch waits for
        // the next update. A switching update draws no frame.
        mSwitchRequested = false;
        return onSwitch ? onSwitch() : TW_OK;
    }
    return onFrame ? onFrame(dt) : TW_OK;
}

double WindowSdl::SecondsSinceInput() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mLastInput).count();
}

bool WindowSdl::HandleEvent(const SDL_Event& e) {
    if (!mWindow || mDestroyed)
        return false;
    switch (e.type) {
        case SDL_WINDOWEVENT:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // The time is stamped before the window id checks below, so these kinds of event count
            // whichever window they name.
            mLastInput = std::chrono::steady_clock::now();
            break;
        default:
            break;
    }
    Uint32 id = SDL_GetWindowID(mWindow);
    switch (e.type) {
        case SDL_QUIT:
            // The quit event is consumed even when CanClose refuses.
            if (CanClose())
                Stop();
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id)
                return false;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (CanClose())
                        Stop();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    mMinimized = true;
                    UpdateActive();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    mMinimized = false;
                    UpdateActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    mAppActive = true;
                    UpdateActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    mAppActive = false;
                    UpdateActive();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    // Only windowed, unminimized moves are kept. mX and mY therefore hold the last
                    // windowed place, which SwitchWindowMode and SetWindowedSize reuse.
                    if (mWindowed && !mMinimized) {
                        mX = e.window.data1;
                        mY = e.window.data2;
                    }
                    break;
                case SDL_WINDOWEVENT_ENTER:
                    mPointerInside = true;
                    UpdateCursor();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    mPointerInside = false;
                    if (mInput) {
                        // Where the pointer went, relative to the client origin.
                        int gx = 0, gy = 0, wx = 0, wy = 0;
                        // Worked example: pointer at (1500, 300) on screen with the window at
                        // (1000, 200) gives Leave(500, 100).
                        SDL_GetGlobalMouseState(&gx, &gy);
                        SDL_GetWindowPosition(mWindow, &wx, &wy);
                        mInput->Leave(static_cast<float>(gx - wx), static_cast<float>(gy - wy));
                    }
                    UpdateCursor();
                    break;
                default:
                    break;
            }
            return true;
        case SDL_KEYDOWN:
            if (e.key.windowID != id)
                return false;
            // Alt counts either through mAltDown, set by this window's own Alt key events, or
            // through the modifier bits of the Enter event.
            if (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)
                mAltDown = true;
            if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                (mAltDown || (e.key.keysym.mod & KMOD_ALT))) {
                // Key repeat is ignored, so holding Alt+Enter switches once. In either case the
                // Enter is not passed to the input.
                if (!e.key.repeat)
                    mSwitchRequested = true;
                return true;
            }
            if (mInput)
                mInput->KeyDown(e.key.keysym.sym);
            return true;
        case SDL_KEYUP:
            if (e.key.windowID != id)
                return false;
            if (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)
                mAltDown = false;
            if (mInput)
                mInput->KeyUp(e.key.keysym.sym);
            return true;
        case SDL_TEXTINPUT:
            if (e.text.windowID != id)
                return false;
            if (mInput)
                mInput->Text(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.windowID != id)
                return false;
            if (mInput)
                mInput->Move(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.windowID != id)
                return false;
            if (mInput)
                mInput->ButtonDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                   e.button.button, e.button.clicks);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.windowID != id)
                return false;
            if (mInput)
                mInput->ButtonUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                 e.button.button);
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.windowID != id)
                return false;
            if (mInput)
                mInput->Wheel(e.wheel.y * 120);
            return true;
        default:
            return false;
    }
}

void WindowSdl::UpdateActive() {
    bool active = mAppActive && !mMinimized;
    if (active == mActive)
        return;
    mActive = active;
    if (active)
        OnActivated();
    else
        OnDeactivated();
}

void WindowSdl::OnActivated() {
    if (onActive)
        onActive(true);
}

void WindowSdl::OnDeactivated() {
    // The mouse capture is released whenever the window stops being active.
    SDL_CaptureMouse(SDL_FALSE);
    if (onActive)
        onActive(false);
}

void WindowSdl::UpdateCursor() {
    // The arrow shows when forced, or when the window is windowed and the pointer is outside it.
    // In full screen it stays hidden unless forced.
    bool arrow = mForceArrow || (mWindowed && !mPointerInside);
    SDL_ShowCursor(arrow ? SDL_ENABLE : SDL_DISABLE);
}

void WindowSdl::SwitchWindowMode(int width, int height, bool windowed) {
    // Nothing changes when the size and mode are the same as now.
    if (!mWindow || (width == mWidth && height == mHeight && windowed == mWindowed))
        return;
    mWidth = width;
    mHeight = height;
    mWindowed = windowed;
    // The window stays on screen while it changes: hidden, it would lose the input focus, and a game takes
    // that for the player leaving it (a battle pauses).
    SDL_SetWindowBordered(mWindow, windowed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(mWindow, width, height);
    if (windowed)
        SDL_SetWindowPosition(mWindow, mX, mY);
    else
        SDL_SetWindowPosition(mWindow, 0, 0);
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    UpdateCursor();
}

// The size is stored even when no window exists yet.
void WindowSdl::SetWindowedSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    if (!mWindow)
        return;
    SDL_SetWindowSize(mWindow, width, height);
    SDL_SetWindowPosition(mWindow, mX, mY);
}

void WindowSdl::SetIcon(const uint32_t* argb, int width, int height) {
    if (!mWindow || !argb)
        return;
    // The surface wraps the caller's pixels without copying them. Each row is width * 4 bytes of
    // ARGB, so the buffer must hold width * height values.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return;
    SDL_SetWindowIcon(mWindow, s);
    SDL_FreeSurface(s);
}

void WindowSdl::Restore() {
    if (!mWindow)
        return;
    SDL_RestoreWindow(mWindow);
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
}

}  // namespace app
