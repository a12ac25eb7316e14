#include "Vard/Screens/HUD.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/GameHost.h"
#include "Vard/Screens/ScreenFlow.h"

HUD::HUD(ScreenFlow& flow) : mFlow(flow) {}

HUD::~HUD() {
    // Windows restore flow state as they go: they go while the flow is still whole.
    ClearStack();
}

void HUD::PushWindow(std::unique_ptr<HUDWindow> window) {
    if (window)
        mPending.push_back(std::move(window));
}

void HUD::PopWindow() {
    if (mStack.empty())
        return;
    std::unique_ptr<HUDWindow> top = std::move(mStack.back());
    mStack.pop_back();
}

void HUD::RefreshTop() {
    if (HUDWindow* top = Top())
        top->Refresh();
}

void HUD::ClearStack() {
    while (!mStack.empty())
        PopWindow();
    mPending.clear();
}

void HUD::Draw(render::Graphics& graphics) {
    const int state = mFlow.screenState;
    if (state == kStateEpisodeSelect || state == kStateLevelSelect || state == kStateShop ||
        state == kStateProfileList || state == kStateNewProfileName || state == kStateRenameProfile ||
        state == kStateModalMessage) {
        if (GameHost* host = GameHost::Current())
            host->DrawSideImages(graphics);
    }
    graphics.SetColor(1, 1, 1, 1);
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& window : mStack)
            if (window->drawLayer == pass) {
                window->Draw(graphics);
                graphics.SetColor(1, 1, 1, 1);
            }
}

void HUD::Update(float t) {
    HUDWindow::Update(t);
    // Windows may push or pop while they update: walk by index over what was there at the start.
    for (size_t i = 0; i < mStack.size(); ++i)
        mStack[i]->Update(t);
    for (size_t i = 0; i < mStack.size();) {
        if (mStack[i]->alive != 0) {
            ++i;
            continue;
        }
        std::unique_ptr<HUDWindow> closing = std::move(mStack[i]);
        mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(i));
        closing->OnClosed();
    }
    for (auto& window : mPending)
        mStack.push_back(std::move(window));
    mPending.clear();
}

void HUD::MouseMove(int x, int y) {
    HUDWindow::MouseMove(x, y);
    if (HUDWindow* top = Top())
        top->MouseMove(x, y);
}

void HUD::MouseUp(int x, int y) {
    if (HUDWindow* top = Top())
        top->MouseUp(x, y);
}

void HUD::MouseDown(int x, int y) {
    if (HUDWindow* top = Top())
        top->MouseDown(x, y);
}

void HUD::Wheel(int delta) {
    for (size_t i = 0; i < mStack.size(); ++i)
        mStack[i]->Wheel(delta);
}

void HUD::Character(int code) {
    for (size_t i = 0; i < mStack.size(); ++i)
        mStack[i]->Character(code);
}

void HUD::KeyDown(int key) {
    for (size_t i = 0; i < mStack.size(); ++i)
        mStack[i]->KeyDown(key);
}

int HUD::HitIndex(int x, int y) {
    for (size_t i = mStack.size(); i-- > 0;) {
        const int hit = mStack[i]->HitIndex(x, y);
        if (hit != -1)
            return hit;
    }
    if (!mStack.empty())
        return -1;
    return HUDWindow::HitIndex(x, y);
}

WString HUD::CommandAt(int x, int y) {
    if (HUDWindow* top = Top())
        return top->CommandAt(x, y);
    return HUDWindow::CommandAt(x, y);
}
