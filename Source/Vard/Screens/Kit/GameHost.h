#pragma once

#include "Tarnwell/Framework/GameApplication.h"

namespace render {
class Graphics;
class Render;
}  // namespace render
namespace widget {
class FrameManager;
}
class TMobShader;

// What the screens need of the application that runs them. The game implements it; tests stand in with a
// host of their own (a null renderer, or none at all: then nothing is loaded or drawn).
class GameHost {
public:
    GameHost() = default;
    virtual ~GameHost() = default;
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // The renderer screens make their images and fonts with; null when nothing is drawn.
    virtual render::Render* Renderer() const = 0;
    // The part of the virtual screen the fitting shows (left, top, width, height).
    virtual framework::VirtualRect ViewRect() const { return {0, 0, 1024, 768}; }
    // The side decorations, in virtual coordinates: "l" right-aligned at x = 1, "r" left-aligned at x = 1023.
    virtual void DrawSideImages(render::Graphics& graphics) { (void)graphics; }
    // The loading picture, shown at once outside the normal frame.
    virtual void DrawLoadingScreen() {}
    // Ends the program: the window closes.
    virtual void Quit() {}
    virtual bool IsWindowed() const { return true; }
    // Switches between the window and full screen.
    virtual void ToggleScreenMode() {}
    // True when the windowed mode would not fit on the primary monitor (the switch to it is refused).
    virtual bool WindowedDoesNotFit() const { return false; }
    // The frame manager the game's dialogs are shown on; null where there is none (nothing is shown).
    virtual widget::FrameManager* Frames() const { return nullptr; }
    // The enemy shader; null: enemies are drawn in their own colours.
    virtual TMobShader* MobShader() const { return nullptr; }
    // True while the press being handled is the second press of a double click.
    virtual bool PressIsDouble() const { return false; }
};
