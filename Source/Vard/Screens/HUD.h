#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/HUDWindow.h"

class ScreenFlow;

// The host of every screen window: a stack whose top window takes the input. Windows pushed while an event
// is being handled join the stack at the end of the next update, so they never see that event.
class HUD : public HUDWindow {
public:
    explicit HUD(ScreenFlow& flow);
    ~HUD() override;

    void PushWindow(std::unique_ptr<HUDWindow> window);
    // Deletes the top window at once (its OnClosed is not called); nothing on an empty stack.
    void PopWindow();
    void RefreshTop();
    // Deletes every stacked and pending window.
    void ClearStack();
    HUDWindow* Top() const { return mStack.empty() ? nullptr : mStack.back().get(); }
    size_t StackSize() const { return mStack.size(); }
    size_t PendingCount() const { return mPending.size(); }
    const std::vector<std::unique_ptr<HUDWindow>>& Stack() const { return mStack; }

    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseDown(int x, int y) override;
    void Wheel(int delta) override;
    void Character(int code) override;
    void KeyDown(int key) override;
    int HitIndex(int x, int y) override;
    WString CommandAt(int x, int y) override;

    // Set by the tutorial: while not 0 the shop takes no click.
    int shopBlock = 0;
    // Set by the tutorial: 0 every battle control; 1 play but not fast or spells; 2 only pause and options;
    // a wave call at 0 and 3 only.
    int uiBlock = 0;

private:
    ScreenFlow& mFlow;
    std::vector<std::unique_ptr<HUDWindow>> mStack;
    std::vector<std::unique_ptr<HUDWindow>> mPending;
};
