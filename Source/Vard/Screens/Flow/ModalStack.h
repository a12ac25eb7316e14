#pragma once

#include <memory>

class HUDWindow;
namespace widget {
class Frame;
class FrameManager;
}  // namespace widget

// Updates the window a slot holds, and deletes it once it asked to go (cleared `alive`).
void UpdateWindowSlot(std::unique_ptr<HUDWindow>& slot, float dt);

// Where a modal lives, asked in one place: the widget system's modal dialogs (the options, a question) on the
// frame manager above the root frame, and the modal window the root frame holds itself (a confirmation over
// the screens). A message window on the HUD's stack is the top window, not a modal: it takes the input as a
// screen does.
class ModalStack {
public:
    explicit ModalStack(widget::Frame& root);
    ~ModalStack();
    ModalStack(const ModalStack&) = delete;
    ModalStack& operator=(const ModalStack&) = delete;

    // The frame manager while one of its modal dialogs is above the root frame; null otherwise.
    widget::FrameManager* WidgetDialog() const;
    // The modal window; null when none is shown.
    HUDWindow* Window() const { return mWindow.get(); }
    // Shows a modal window in place of the one shown (null: none).
    void SetWindow(std::unique_ptr<HUDWindow> window);
    // Updates the modal window, and deletes it once it asked to go.
    void Update(float dt);

private:
    widget::Frame& mRoot;
    std::unique_ptr<HUDWindow> mWindow;
};
