#pragma once

#include <memory>

#include "Tarnwell/Core/Widget/Frame.h"
#include "Vard/Screens/Flow/ModalStack.h"
#include "Vard/Screens/Flow/RootWindow.h"

class GameHost;
class HUDWindow;
class InputRouter;
class ScreenFlow;

// The root frame of the game: it holds the screen flow, the modals and an overlay outside the window stack,
// and the last pointer position; every pointer event of the screen and every key goes through its input
// router.
class GameWindow : public widget::BaseBoard, public RootWindow {
public:
    explicit GameWindow(GameHost& host);
    ~GameWindow() override;

    // Takes every pointer event (a hit area far beyond any screen) and starts the flow.
    TWResultEnum InitFrame() override;

    ScreenFlow& Flow() { return *mFlow; }
    InputRouter& Input() { return *mInput; }
    HUDWindow* Overlay() const { return mOverlay.get(); }
    // The screen on top rests (see HUDWindow::MayRest) and no modal window or overlay is shown.
    bool MayRest() const;

    // --- RootWindow ---
    ModalStack& Modals() override { return mModals; }
    void SetOverlay(std::unique_ptr<HUDWindow> overlay) override;
    int PointerX() const override { return mPointerX; }
    int PointerY() const override { return mPointerY; }
    layer::Layer* HintLayer() override { return GetRootLayer(); }

    // A press and a release of the first mouse button at a point, routed like real ones.
    void PointerDown(int x, int y);
    void PointerUp(int x, int y);
    // Keys from the application (they do not go through the frame manager).
    void KeyDown(int key);
    void Character(int code);

    // Widget hooks: update and draw the flow, the modal window and the overlay.
    TWResultEnum OnUpdate(widget::Widget* widget, float dt) override;
    TWResultEnum OnPreDraw(widget::Widget* widget, render::Graphics& graphics, layer::Layer& layer) override;
    TWResultEnum OnPostDraw(widget::Widget* widget, render::Graphics& graphics, layer::Layer& layer) override;
    TWResultEnum OnWidgetMouseDown(float x, float y, int button) override;
    TWResultEnum OnWidgetMouseUp(float x, float y, int button) override;
    TWResultEnum OnWidgetMouseMove(float x, float y) override;
    TWResultEnum OnWidgetMouseDrag(float x, float y) override;
    TWResultEnum OnWidgetMouseWheel(float x, float y, int16_t delta) override;

private:
    GameHost& mHost;
    ModalStack mModals;
    std::unique_ptr<HUDWindow> mOverlay;
    std::unique_ptr<ScreenFlow> mFlow;
    std::unique_ptr<InputRouter> mInput;
    int mPointerX = 0, mPointerY = 0;
    bool mStarted = false;
};
