/*
 * Keeps the stack of screen windows and routes events through it. Presses, releases, hit tests and
 * commands go to the top window, while wheel, characters and keys go to every stacked window from
 * bottom to top. Pushed windows wait in a pending list and join at the end of Update, after
 * windows whose alive dropped to 0 have been removed and sent OnClosed. PopWindow and ClearStack
 * delete without OnClosed. In a battle the battle part is updated and drawn before the windows,
 * and its own buttons and spell buttons answer hits only while the stack is empty.
 */
#include "Vard/Screens/Flow/HUD.h"

#include <algorithm>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Field/VardSprite.h"
#include "Vard/Screens/Flow/BattleScreen.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenEffect.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Screens/Kit/ScreenState.h"

HUD::HUD(ScreenServices& screens, BattleScreen& battle)
    : HUDWindow(&screens.Host()), mScreens(screens), mBattle(battle) {}

HUD::~HUD() {
    // mSelected points into the spell buttons, so it is dropped before anything is destroyed.
    mSelected = nullptr;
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
    // The window is taken off the stack before it is destroyed. While its destructor runs, Top()
    // no longer returns it.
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
    // Pending windows are deleted without ever having joined the stack.
    mPending.clear();
}

void HUD::Draw(render::Graphics& graphics) {
    const int state = mScreens.State();
    if (mBattle.BattleShown())
        DrawBattle(graphics);
    // The battle is drawn first so the windows lie over it. The side images appear only on the
    // listed menu states.
    if (state == kStateEpisodeSelect || state == kStateLevelSelect || state == kStateShop ||
        state == kStateProfileList || state == kStateNewProfileName || state == kStateRenameProfile ||
        state == kStateModalMessage) {
        if (mHost)
            mHost->DrawSideImages(graphics);
    }
    graphics.SetColor(1, 1, 1, 1);
    // There are two passes over the stack: every window with drawLayer 0 is drawn before any with
    // drawLayer 1, whatever their stack order. A stack [A(1), B(0)] draws B, then A. A window with
    // any other drawLayer is not drawn here.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& window : mStack)
            if (window->drawLayer == pass) {
                window->Draw(graphics);
                graphics.SetColor(1, 1, 1, 1);
            }
}

void HUD::Update(float t) {
    HUDWindow::Update(t);
    UpdateBattle(t);
    // Windows may push or pop while they update: walk by index over what was there at the start.
    for (size_t i = 0; i < mStack.size(); ++i)
        mStack[i]->Update(t);
    // After an erase, i is not advanced, because the next window has moved into slot i. OnClosed
    // runs only once the window is off the stack.
    for (size_t i = 0; i < mStack.size();) {
        if (mStack[i]->alive != 0) {
            ++i;
            continue;
        }
        std::unique_ptr<HUDWindow> closing = std::move(mStack[i]);
        mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(i));
        closing->OnClosed();
    }
    // Pending windows join after the removals, in the order they were pushed, so they land on top.
    for (auto& window : mPending)
        mStack.push_back(std::move(window));
    mPending.clear();
}

void HUD::MouseMove(int x, int y) {
    HUDWindow::MouseMove(x, y);
    if (HUDWindow* top = Top())
        top->MouseMove(x, y);
    // The spell buttons get every pointer move whether or not a window covers them.
    for (auto& button : mSpellButtons)
        button->SetPulse(static_cast<float>(x), static_cast<float>(y));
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
    // The search runs from the top window down, and the first window that answers anything but -1
    // wins.
    for (size_t i = mStack.size(); i-- > 0;) {
        const int hit = mStack[i]->HitIndex(x, y);
        if (hit != -1)
            return hit;
    }
    // The battle's own buttons answer only in the battle: between a pop and the next update the stack of
    // any other screen may be empty for a moment.
    if (!mStack.empty() || mScreens.State() != kStateBattle)
        return -1;
    const int own = HUDWindow::HitIndex(x, y);
    if (own != -1)
        return own;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // A clickable spell button answers its index. A button that contains the point but is not
    // clickable answers -2, so the click counts as taken: in BattleClick -2 neither casts nor
    // reaches the battlefield.
    for (const auto& button : mSpellButtons) {
        if (button->Clickable(fx, fy))
            return button->index;
        if (button->Contains(fx, fy))
            return -2;
    }
    return -1;
}

WString HUD::CommandAt(int x, int y) {
    if (HUDWindow* top = Top())
        return top->CommandAt(x, y);
    if (mScreens.State() != kStateBattle)
        return WString();
    // A spell button answers its slot's name, without the button sound (the selection plays its own).
    for (const auto& button : mSpellButtons)
        if (button->Clickable(static_cast<float>(x), static_cast<float>(y)))
            return button->command;
    return HUDWindow::CommandAt(x, y);
}

const char16_t* HUD::CommandSound(const WString& command) const {
    if (const HUDWindow* top = Top())
        return top->CommandSound(command);
    // A spell button's command returns no sound, since its selection plays its own.
    for (const auto& button : mSpellButtons)
        if (button->command == command)
            return nullptr;
    return HUDWindow::CommandSound(command);
}

bool HUD::OwnCommand(const WString& command) {
    HUDWindow* top = Top();
    return top && top->OwnCommand(command);
}

bool HUD::FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) {
    // The window's own buttons are tried before the spell buttons. The first spell button whose
    // command is listed gives its centre.
    if (HUDWindow::FindCommandPoint(commands, x, y))
        return true;
    for (const auto& button : mSpellButtons)
        if (std::find(commands.begin(), commands.end(), button->command) != commands.end()) {
            x = button->centreX;
            y = button->centreY;
            return true;
        }
    return false;
}
