#pragma once

#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Widget/Button.h"
#include "Tarnwell/Gui/PellixButton.h"
#include "Tarnwell/Gui/PellixDialog.h"

class ScreenServices;

using base::WString;

// A message with one OK button, or a question (a command given) with OK on the left, which closes the box
// and runs the command through the screen flow, and Cancel on the right, which only closes it. Keys: Enter
// answers OK, Esc Cancel (a plain message closes with either).
class TMessageBox : public gui::PellixDialog, public widget::ButtonListener {
public:
    static constexpr char kName[] = "MessageBox";
    // Its own layout: the panel, the message's place, the button images and the label places.
    static constexpr char16_t kLayout[] = u"vard/data/msgbox";

    TMessageBox(ScreenServices& screens, const WString& messageKey, const WString& command);
    ~TMessageBox() override;

    TWResultEnum BuildDialog() override;
    TWResultEnum OnClick(widget::Button* button) override;
    TWResultEnum OnKeyDown(widget::Widget* widget, int key) override;

    const WString& MessageKey() const { return mMessageKey; }
    const WString& Command() const { return mCommand; }

    // The first button closes the box: OK of a plain message, Cancel of a question. The second is a
    // question's OK.
    gui::PellixButton* firstButton = nullptr;
    gui::PellixButton* secondButton = nullptr;

private:
    TWResultEnum AddLabel(gui::PellixButton& button, const char* key, const WString& entry);

    ScreenServices& mScreens;
    WString mMessageKey;
    WString mCommand;
};
