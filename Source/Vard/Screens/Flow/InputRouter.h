#pragma once

#include <vector>

#include "Tarnwell/Core/Base/WString.h"

class ModalStack;
class ScreenFlow;

using base::WString;

// The one road of input: every pointer event, key and character of the game, and the button presses that
// keys and the bot make, reach the screens here and nowhere else, in one order: the widget system's modal
// dialog, the modal window, the tutorial, the top window (in a battle: the battle's own buttons), the
// battlefield. Pointer events reach the widget system's dialogs before they reach the root frame (the frame
// manager hit-tests them first), so they come here only when no such dialog took them.
class InputRouter {
public:
    InputRouter(ScreenFlow& flow, ModalStack& modals);

    // The first mouse button.
    void PointerDown(int x, int y);
    void PointerUp(int x, int y);
    void PointerMove(int x, int y);
    // A move with a button held.
    void PointerDrag(int x, int y);
    // A press of the right button: an open tower menu closes.
    void SecondaryDown();
    void Wheel(int delta);
    // A pressed key (key symbol number); Esc and Enter then press the top window's back or confirm button.
    void KeyDown(int key);
    // The character a key press produced.
    void Character(int code);
    // Presses the first visible, enabled button of the modal window or the top window whose command is one
    // of `commands`, exactly as a click at its centre would; false when there is none.
    bool PressButton(const std::vector<WString>& commands);

private:
    // The battle's keys (pause, speed, the spells, Esc on a tower menu): true when one was taken.
    bool BattleKeyDown(int key);
    // The pointer moved over the screens: the battlefield, the windows and the tutorial follow it.
    void MoveOverScreens(int x, int y);

    ScreenFlow& mFlow;
    ModalStack& mModals;
};
