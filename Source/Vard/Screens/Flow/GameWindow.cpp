/*
 * Owns the screen flow and the input router and creates both on the first InitFrame. The router is
 * built from the flow and the modal stack, so every pointer and key event is routed in one place.
 * Each frame the modal window and the overlay are updated before the flow; in drawing, the flow
 * comes first (before the root layer's children) and the modal window and overlay come after it.
 */
#include "Vard/Screens/Flow/GameWindow.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Flow/InputRouter.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/HUDWindow.h"

GameWindow::GameWindow(GameHost& host) : mHost(host), mModals(*this) {}

GameWindow::~GameWindow() {
    // The modal window and the overlay may reach the flow as they go.
    mModals.SetWindow(nullptr);
    mOverlay.reset();
    // The router was built from the flow, so it is released before the flow.
    mInput.reset();
    mFlow.reset();
}

bool GameWindow::MayRest() const {
    // This dereferences mFlow, which exists only after InitFrame. A missing top window means the
    // game may not rest.
    const HUDWindow* top = mFlow->Hud().Top();
    return !mModals.Window() && !mOverlay && !mFlow->BattleShown() && top && top->MayRest();
}

void GameWindow::SetOverlay(std::unique_ptr<HUDWindow> overlay) {
    mOverlay = std::move(overlay);
}

TWResultEnum GameWindow::InitFrame() {
    GetRootLayer()->SetRect(-10000, -10000, 20000, 20000);
    // The flow is created once. The separate mStarted flag keeps Start to a single call even if
    // InitFrame runs again.
    if (!mFlow) {
        mFlow = std::make_unique<ScreenFlow>(mHost, *this);
        mInput = std::make_unique<InputRouter>(*mFlow, mModals);
    }
    if (!mStarted) {
        mStarted = true;
        mFlow->Start();
    }
    return TW_OK;
}

TWResultEnum GameWindow::OnUpdate(widget::Widget*, float dt) {
    // Modals, then the overlay, then the flow: windows shown above the flow are updated ahead of
    // it.
    mModals.Update(dt);
    UpdateWindowSlot(mOverlay, dt);
    if (mFlow)
        mFlow->Update(dt);
    return TW_OK;
}

// The screens are drawn before the root layer's children (the tutorial's hints, which stand above every
// screen); the modal window and then the level's name after them.
TWResultEnum GameWindow::OnPreDraw(widget::Widget*, render::Graphics& graphics, layer::Layer&) {
    graphics.SetBlendMode(1);
    if (mFlow)
        mFlow->Draw(graphics);
    return TW_OK;
}

TWResultEnum GameWindow::OnPostDraw(widget::Widget*, render::Graphics& graphics, layer::Layer&) {
    // The modal window draws before the overlay. The colour is reset after each, so a tint one
    // leaves does not carry over to the next or to later drawing.
    for (HUDWindow* slot : {mModals.Window(), mOverlay.get()})
        if (slot) {
            slot->Draw(graphics);
            graphics.SetColor(1, 1, 1, 1);
        }
    return TW_OK;
}

void GameWindow::PointerDown(int x, int y) {
    if (mInput)
        mInput->PointerDown(x, y);
}

void GameWindow::PointerUp(int x, int y) {
    if (mInput)
        mInput->PointerUp(x, y);
}

TWResultEnum GameWindow::OnWidgetMouseDown(float x, float y, int button) {
    // Button 1 is the primary press with a position. Button 3 only tells the router a secondary
    // press happened; any other button does nothing.
    if (button == 1)
        PointerDown(static_cast<int>(x), static_cast<int>(y));
    else if (button == 3 && mInput)
        mInput->SecondaryDown();
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseUp(float x, float y, int button) {
    // Only the first button presses anything, so only its release may confirm a dialog.
    if (button == 1)
        PointerUp(static_cast<int>(x), static_cast<int>(y));
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseMove(float x, float y) {
    // Only plain moves store the position. Drags and presses leave PointerX/PointerY wherever the
    // last move left them.
    mPointerX = static_cast<int>(x);
    mPointerY = static_cast<int>(y);
    if (mInput)
        mInput->PointerMove(mPointerX, mPointerY);
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseDrag(float x, float y) {
    if (mInput)
        mInput->PointerDrag(static_cast<int>(x), static_cast<int>(y));
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseWheel(float, float, int16_t delta) {
    if (mInput)
        mInput->Wheel(delta);
    return TW_OK;
}

void GameWindow::KeyDown(int key) {
    if (mInput)
        mInput->KeyDown(key);
}

void GameWindow::Character(int code) {
    if (mInput)
        mInput->Character(code);
}
