#include "Tarnwell/Gui/PellixDialog.h"

#include "Tarnwell/Core/Widget/FrameManager.h"

namespace gui {

// Made on the heap and handed to the frame manager, which deletes it when it closes (or when the manager
// goes first).
PellixDialog::PellixDialog(std::string name) : widget::Dialog(std::move(name)) {
    SetDisabled(true);
    SetDeleteOnClose(true);
}

PellixDialog::~PellixDialog() {
    // Layers of the builder may hang under the controls: they go first, then the controls.
    ReleaseLayers();
    while (!mChildren.empty())
        delete mChildren.back();
}

TWResultEnum PellixDialog::OpenLayout(render::Render* render, const WString& path) {
    return InitLayout(render, path, this, widget::Unowned(static_cast<widget::WidgetHitTestListener*>(this)),
                      nullptr);
}

TWResultEnum PellixDialog::OnDialogShown() {
    SetDisabled(false);
    return mManager ? mManager->RepeatMoveHitTest() : TW_OK;
}

TWResultEnum PellixDialog::Close(bool deleteOnClose) {
    SetDisabled(true);
    return widget::Dialog::Close(deleteOnClose);
}

}  // namespace gui
