#include "Vard/Screens/Flow/InputRouter.h"

#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Vard/Screens/Flow/CheatKeys.h"
#include "Vard/Screens/Flow/ModalStack.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"

InputRouter::InputRouter(ScreenFlow& flow, ModalStack& modals) : mFlow(flow), mModals(modals) {}

void InputRouter::PointerDown(int x, int y) {
    if (HUDWindow* modal = mModals.Window()) {
        modal->MouseDown(x, y);
        modal->MouseMove(x, y);
        return;
    }
    HUD& hud = mFlow.Hud();
    hud.MouseMove(x, y);
    // A press on the tutorial's skip button reaches nothing under it.
    if (mFlow.Tutorial().MouseDown(x, y))
        return;
    // The logos take their clicks on the press.
    if (mFlow.screenState == kStateSplash && mFlow.TakeCommand(x, y) == u"done") {
        hud.PopWindow();
        mFlow.OpenMainMenu();
    }
    if (mFlow.screenState == kStateBattle)
        mFlow.BattleMouseDown(x, y);
    hud.MouseDown(x, y);
}

void InputRouter::PointerUp(int x, int y) {
    if (HUDWindow* modal = mModals.Window()) {
        modal->MouseUp(x, y);
        return;
    }
    HUD& hud = mFlow.Hud();
    // The tutorial sees the click first. A click on its skip button is used up by the question it asks:
    // the windows are released away from every button, so that none acts on it.
    if (mFlow.Tutorial().Click(x, y)) {
        hud.MouseUp(-1, -1);
        hud.MouseMove(-1, -1);
        return;
    }
    // The logos took their click on the press: asking again on the release would skip a second logo.
    const WString command = mFlow.screenState == kStateSplash ? WString() : mFlow.TakeCommand(x, y);
    mFlow.HandleCommand(command, x, y);
    hud.MouseUp(x, y);
    hud.MouseMove(-1, -1);
}

void InputRouter::PointerMove(int x, int y) {
    if (HUDWindow* modal = mModals.Window()) {
        modal->MouseMove(x, y);
        return;
    }
    MoveOverScreens(x, y);
}

void InputRouter::PointerDrag(int x, int y) {
    // A drag that began under a modal window still moves what it grabbed below.
    MoveOverScreens(x, y);
    if (HUDWindow* modal = mModals.Window())
        modal->MouseMove(x, y);
}

void InputRouter::MoveOverScreens(int x, int y) {
    mFlow.BattleMouseMove(x, y);
    mFlow.Hud().MouseMove(x, y);
    mFlow.Tutorial().MouseMove(x, y);
}

void InputRouter::SecondaryDown() {
    if (!mModals.Window())
        mFlow.CloseTowerMenu();
}

void InputRouter::Wheel(int delta) {
    mFlow.Hud().Wheel(delta);
}

void InputRouter::KeyDown(int key) {
    if (widget::FrameManager* frames = mModals.WidgetDialog()) {
        frames->OnKeyDown(key);
        return;
    }
    mFlow.Hud().KeyDown(key);
    if (BattleKeyDown(key))
        return;
    if (key == input::kKeyEscape) {
        if (mFlow.screenState == kStateSplash) {
            PointerDown(0, 0);
            return;
        }
        PressButton({u"cancel", u"back", u"back_ac", u"close", u"resume", u"options_btn"});
    } else if (key == input::kKeyReturn || key == input::kKeyKpEnter) {
        if (mFlow.screenState == kStateSplash) {
            PointerDown(0, 0);
            return;
        }
        PressButton({u"ok", u"confirm", u"done", u"play"});
    }
}

void InputRouter::Character(int code) {
    if (widget::FrameManager* frames = mModals.WidgetDialog()) {
        frames->OnChar(code);
        return;
    }
    mFlow.Hud().Character(code);
    CheatKey(mFlow, code);
}

bool InputRouter::PressButton(const std::vector<WString>& commands) {
    HUD& hud = mFlow.Hud();
    HUDWindow* target = mModals.Window() ? mModals.Window() : hud.Top();
    if (!target && mFlow.screenState == kStateBattle)
        target = &hud;  // the battle's own buttons
    if (!target)
        return false;
    float x = 0, y = 0;
    if (!target->FindCommandPoint(commands, x, y))
        return false;
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    PointerDown(px, py);
    PointerUp(px, py);
    return true;
}

bool InputRouter::BattleKeyDown(int key) {
    if (mFlow.screenState != kStateBattle || !mFlow.BattleShown() || mModals.Window() || mFlow.Hud().Top())
        return false;
    // Esc takes back an open tower menu before it opens the in-game menu.
    if (key == input::kKeyEscape && mFlow.CloseTowerMenu())
        return true;
    // With the cheats on, their digits are theirs alone.
    if (CheatKeyTaken(mFlow, key))
        return false;
    if (key == input::kKeySpace)
        return PressButton({mFlow.speed == 0.0f ? u"play_btn" : u"pause_btn"});
    if (key == 'f')
        return PressButton({mFlow.speed == 2.0f ? u"play_btn" : u"speed_btn"});
    if (key >= '1' && key <= '5') {
        const VardFrameEntry* slot = mFlow.Hud().SpellSlot(static_cast<size_t>(key - '1'));
        return slot && PressButton({slot->name});
    }
    return false;
}
