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
    return top.kind == widget::kFrameModal && top.frame != &mRoot ? frames : nullptr;
}

void ModalStack::SetWindow(std::unique_ptr<HUDWindow> window) {
    mWindow = std::move(window);
}

void ModalStack::Update(float dt) {
    if (!mWindow)
        return;
    if (mWindow->alive != 0)
        mWindow->Update(dt);
    if (mWindow && mWindow->alive == 0)
        mWindow.reset();
}
