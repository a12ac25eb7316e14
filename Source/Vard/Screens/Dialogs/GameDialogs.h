#pragma once

#include <memory>

#include "Tarnwell/Gui/GameControlHelper.h"

namespace gui {
class PellixButton;
class PellixDialog;
}  // namespace gui
namespace layer {
class TextLayer;
}
namespace widget {
class ButtonListener;
}

class GameHost;

// What the options dialog and the message box share.
namespace game_dialogs {

using base::WString;

// Shows a dialog as every creator does: builds it, then adds it as a modal dialog at the next update of
// the host's frame manager (which deletes it when it closes). A failed build is logged and the dialog
// shows what was built. Without a frame manager the dialog is dropped (logged); false then.
bool Show(GameHost& host, std::unique_ptr<gui::PellixDialog> dialog);

// A font of the game's screens for the dialog texts (empty when nothing is drawn).
gui::FontHandle Font(render::Render* renderer, const char16_t* name);

// A button of the dialog's layout (normal, active and beneath images), told to `listener` and added to
// the dialog. Null when an image is missing (logged); `result` gets the step's result.
gui::PellixButton* AddButton(gui::PellixDialog& dialog, widget::ButtonListener& listener,
                             const WString& normal, const WString& active, const WString& beneath,
                             TWResultEnum& result);

// Shrinks a text uniformly until it is no wider than `width` and no taller than `height` (0: any height);
// texts that fit keep their size.
void FitInto(layer::TextLayer& text, float width, float height = 0);
// Wraps a text within `width` and shrinks it (wrapping it wider in its own units) until its lines are no
// taller than `height`.
void WrapInto(layer::TextLayer& text, float width, float height);

}  // namespace game_dialogs
