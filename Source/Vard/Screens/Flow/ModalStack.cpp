/*
 * Holds the one modal window the root frame owns, and reports the frame manager whenever its top
 * entry is a modal dialog other than the root frame. Update advances that window and frees it once
 * it clears `alive`.
 */
#include "Vard/Screens/Flow/ModalStack.h"

#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Vard/Screens/Kit/HUDWindow.h"

ModalStack::ModalStack(widget::Frame& root) : mRoot(root) {}

ModalStack::~ModalStack() = default;

widget::FrameManager* ModalStack::WidgetDialog() const {
    widget::FrameManager* frames = mRoot.GetManager();
    if (!frames || frames->Stack().empty())
        return nullptr;
    const widget::FrameManager::Entry& top = frames->Stack().back();
    // A modal entry that is the root frame itself does not count as a dialog.
    return top.kind == widget::kFrameModal && top.frame != &mRoot ? frames : nullptr;
}

void ModalStack::SetWindow(std::unique_ptr<HUDWindow> window) {
    mWindow = std::move(window);
}

void UpdateWindowSlot(std::unique_ptr<HUDWindow>& slot, float dt) {
    if (!slot)
        return;
    if (slot->alive != 0)
        slot->Update(dt);
    // `alive` is checked again after the update, so a window that clears it during Update is freed
    // in the same frame.
    if (slot && slot->alive == 0)
        slot.reset();
}

void ModalStack::Update(float dt) {
    UpdateWindowSlot(mWindow, dt);
}
