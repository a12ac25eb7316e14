#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>

#include "Tarnwell/Core/Input/InputListener.h"
#include "Tarnwell/Core/Input/Keys.h"

namespace input {

// Translates an SDL2 key code to the SDL 1.2 key symbol of the same key (0 for keys without one).
int TranslateKey(SDL_Keycode key);

// The input object: key and button states, modifier flags, and the events of the window turned into
// listener calls in virtual coordinates.
class InputSdl {
public:
    InputSdl(InputListener* listener, CoordConverter* converter)
        : mListener(listener), mConverter(converter) {}

    // Advances every key's state from the keys the window's events hold down (once per frame and before
    // each key-down). The events, not the device's present state, decide: a key pressed and released
    // between two frames still counts as pressed once.
    void Update();
    // Advances the states from a held-key table indexed by key symbol (the platform-free part of Update).
    void UpdateFrom(const std::array<bool, kKeyCount>& held);

    // Window events.
    void KeyDown(SDL_Keycode key);
    void KeyUp(SDL_Keycode key);
    void Text(const char* utf8);
    // `clicks` is SDL's count of quick presses. SDL measures the time between presses when it reads them, so
    // a first click whose answer held the game up (a save, a load) makes the second press of a double click
    // look late; a press soon after the last release was answered counts as the second one too.
    void ButtonDown(float x, float y, int sdlButton, int clicks);
    void ButtonUp(float x, float y, int sdlButton);
    void Move(float x, float y);
    void Wheel(int delta);
    void Leave();
    // The pointer left the window at (x, y) (window pixels): a move there, then the leave.
    void Leave(float x, float y);

    unsigned char KeyState(int key) const { return key >= 0 && key < kKeyCount ? mKeys[key] : 0; }
    unsigned char ButtonState(int button) const {
        return button >= 1 && button <= 3 ? mButtons[button - 1] : 0;
    }
    unsigned Modifiers() const { return mModifiers; }
    const Point& LastPoint() const { return mLast; }
    // The milliseconds double clicks are measured in (SDL's tick count unless a test gives its own).
    void SetClock(std::function<uint32_t()> clock) { mClock = std::move(clock); }

    // SDL's default double-click time and distance.
    static constexpr uint32_t kDoubleClickTime = 500;
    static constexpr float kDoubleClickRadius = 32.0f;

private:
    Point Convert(float x, float y);
    static int ButtonNumber(int sdlButton);

    InputListener* mListener;
    CoordConverter* mConverter;
    Point mLast;
    Point mLastWindow;
    std::array<unsigned char, 3> mButtons{};
    std::array<unsigned char, kKeyCount> mKeys{};
    std::array<bool, kKeyCount> mDown{};
    unsigned mModifiers = 0;
    std::function<uint32_t()> mClock = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
    // The last release whose answer may make the next press the second of a double click (0: none), and
    // where its press was (window pixels): as for SDL, the second press must come near the first.
    int mReleasedButton = 0;
    uint32_t mReleaseAnswered = 0;
    Point mPressWindow;
};

}  // namespace input
