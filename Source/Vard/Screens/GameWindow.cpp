#include "Vard/Screens/GameWindow.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Vard/Screens/CheatKeys.h"
#include "Vard/Screens/GameHost.h"
#include "Vard/Screens/HUDWindow.h"

GameWindow::GameWindow(GameHost& host) : mHost(host) {}

GameWindow::~GameWindow() {
    // The slots' windows may reach the flow as they go.
    mModal.reset();
    mOverlay.reset();
    mFlow.reset();
}

bool GameWindow::MayRest() const {
    const HUDWindow* top = mFlow->Hud().Top();
    return !mModal && !mOverlay && !mFlow->BattleShown() && top && top->MayRest();
}

TWResultEnum GameWindow::InitFrame() {
    GetRootLayer()->SetRect(-10000, -10000, 20000, 20000);
    if (!mFlow)
        mFlow = std::make_unique<ScreenFlow>(mHost, this);
    if (!mStarted) {
        mStarted = true;
        mFlow->Start();
    }
    return TW_OK;
}

namespace {
// Updates a slot's window, or deletes it once it asked to go.
void UpdateSlot(std::unique_ptr<HUDWindow>& slot, float dt) {
    if (!slot)
        return;
    if (slot->alive != 0)
        slot->Update(dt);
    if (slot && slot->alive == 0)
        slot.reset();
}
}  // namespace

TWResultEnum GameWindow::OnUpdate(widget::Widget*, float dt) {
    UpdateSlot(mModal, dt);
    UpdateSlot(mOverlay, dt);
    if (mFlow)
        mFlow->Update(dt);
    return TW_OK;
}

// The screens are drawn before the root layer's children (the tutorial's hints, which stand above every
// screen); the modal dialog and then the level's name after them.
TWResultEnum GameWindow::OnPreDraw(widget::Widget*, render::Graphics& graphics, layer::Layer&) {
    graphics.SetBlendMode(1);
    if (mFlow)
        mFlow->Draw(graphics);
    return TW_OK;
}

TWResultEnum GameWindow::OnPostDraw(widget::Widget*, render::Graphics& graphics, layer::Layer&) {
    for (HUDWindow* slot : {mModal.get(), mOverlay.get()})
        if (slot) {
            slot->Draw(graphics);
            graphics.SetColor(1, 1, 1, 1);
        }
    return TW_OK;
}

void GameWindow::PointerDown(int x, int y) {
    if (mModal) {
        mModal->MouseDown(x, y);
        mModal->MouseMove(x, y);
    } else if (mFlow) {
        mFlow->OnMouseDown(x, y);
    }
}

void GameWindow::PointerUp(int x, int y) {
    if (mModal)
        mModal->MouseUp(x, y);
    else if (mFlow)
        mFlow->OnMouseUp(x, y);
}

TWResultEnum GameWindow::OnWidgetMouseDown(float x, float y, int button) {
    if (button == 1)
        PointerDown(static_cast<int>(x), static_cast<int>(y));
    else if (button == 3 && !mModal && mFlow)
        mFlow->CloseTowerMenu();
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseUp(float x, float y, int button) {
    // Only the first button presses anything, so only its release may confirm a dialog.
    if (button == 1)
        PointerUp(static_cast<int>(x), static_cast<int>(y));
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseMove(float x, float y) {
    mPointerX = static_cast<int>(x);
    mPointerY = static_cast<int>(y);
    if (mModal)
        mModal->MouseMove(mPointerX, mPointerY);
    else if (mFlow)
        mFlow->OnMouseMove(mPointerX, mPointerY);
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseDrag(float x, float y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (mFlow)
        mFlow->OnMouseMove(ix, iy);
    if (mModal)
        mModal->MouseMove(ix, iy);
    return TW_OK;
}

TWResultEnum GameWindow::OnWidgetMouseWheel(float, float, int16_t delta) {
    if (mFlow)
        mFlow->OnWheel(delta);
    return TW_OK;
}

namespace {
// The frame manager, while a modal dialog of the widget system is on top of this window: keys are that
// dialog's then.
widget::FrameManager* DialogOnTop(widget::Frame& window) {
    widget::FrameManager* frames = window.GetManager();
    if (!frames || frames->Stack().empty())
        return nullptr;
    const widget::FrameManager::Entry& top = frames->Stack().back();
    return top.kind == widget::kFrameModal && top.frame != &window ? frames : nullptr;
}
}  // namespace

void GameWindow::KeyDown(int key) {
    if (widget::FrameManager* frames = DialogOnTop(*this))
        frames->OnKeyDown(key);
    else if (mFlow)
        mFlow->KeyDown(key);
}

void GameWindow::Character(int code) {
    if (widget::FrameManager* frames = DialogOnTop(*this)) {
        frames->OnChar(code);
        return;
    }
    if (!mFlow)
        return;
    mFlow->Character(code);
    CheatKey(*mFlow, code);
}
