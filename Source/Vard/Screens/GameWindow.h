#pragma once

#include <memory>

#include "Tarnwell/Core/Widget/Frame.h"
#include "Vard/Screens/ScreenFlow.h"

class GameHost;
class HUDWindow;

// The root frame of the game: it holds the screen flow, a modal dialog and an overlay outside the window
// stack, and the last pointer position; it turns every pointer event of the screen into the flow's input.
class GameWindow : public widget::BaseBoard {
public:
    explicit GameWindow(GameHost& host);
    ~GameWindow() override;

    // Takes every pointer event (a hit area far beyond any screen) and starts the flow.
    TWResultEnum InitFrame() override;

    ScreenFlow& Flow() { return *mFlow; }
    HUDWindow* ModalDialog() const { return mModal.get(); }
    HUDWindow* Overlay() const { return mOverlay.get(); }
    void SetModalDialog(std::unique_ptr<HUDWindow> dialog) { mModal = std::move(dialog); }
    void SetOverlay(std::unique_ptr<HUDWindow> overlay) { mOverlay = std::move(overlay); }
    // The screen on top rests (see HUDWindow::MayRest) and no modal dialog or overlay is shown.
    bool MayRest() const;
    int PointerX() const { return mPointerX; }
    int PointerY() const { return mPointerY; }

    // A press and a release of the first mouse button at a point, routed like real ones.
    void PointerDown(int x, int y);
    void PointerUp(int x, int y);
    // Keys from the application (they do not go through the frame manager).
    void KeyDown(int key);
    void Character(int code);

    // Widget hooks: update and draw the flow and the two slots.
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
    std::unique_ptr<ScreenFlow> mFlow;
    std::unique_ptr<HUDWindow> mModal;
    std::unique_ptr<HUDWindow> mOverlay;
    int mPointerX = 0, mPointerY = 0;
    bool mStarted = false;
};
