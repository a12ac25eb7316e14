#pragma once

#include <string>

#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Gui/GameControlHelper.h"

namespace gui {

// The base of the game's dialogs: a dialog built from a layout by its own builder, holding its controls as
// child widgets (deleted with it). It ignores input until its show effect has ended and from the moment it
// is closed. It is made to be deleted when it closes.
class PellixDialog : public widget::Dialog, public GameControlHelper {
    TW_WIDGET_TYPE(widget::Dialog)
public:
    explicit PellixDialog(std::string name = std::string());
    ~PellixDialog() override;

    // Opens the dialog's layout for its own layer (the builder keeps and deletes it).
    [[nodiscard]] TWResultEnum OpenLayout(render::Render* render, const WString& path);

    // Enables the controls and lets the one under the pointer show its hover at once.
    TWResultEnum OnDialogShown() override;
    using widget::Dialog::Close;
    // Disables the controls, then hides and removes the dialog.
    TWResultEnum Close(bool deleteOnClose) override;

    // Takes a control built for this dialog: it becomes a child widget (its layer on top of the others)
    // and is deleted with the dialog.
    template <class Control>
    Control* AddControl(std::unique_ptr<Control> control) {
        Control* raw = control.release();
        AttachChild(raw);
        return raw;
    }
};

}  // namespace gui
