/*
 * Helpers that the game's dialogs share: showing a built dialog modally, loading screen fonts,
 * adding layout buttons to a dialog, and fitting text layers into a box by scaling or wrapping.
 */
#include "Vard/Screens/Dialogs/GameDialogs.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Gui/PellixButton.h"
#include "Tarnwell/Gui/PellixDialog.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/HUDWindow.h"

namespace game_dialogs {

bool Show(GameHost& host, std::unique_ptr<gui::PellixDialog> dialog) {
    widget::FrameManager* frames = host.Frames();
    if (!frames) {
        // The dialog is still owned here, so it is destroyed on return.
        TW_LOG_ERROR(u"No frame manager: the dialog '%s' is not shown\n", dialog->GetName());
        return false;
    }
    if (dialog->BuildDialog() != TW_OK)
        TW_LOG_ERROR(u"The dialog '%s' could not be built whole; it shows what was built\n",
                     dialog->GetName());
    // Ownership passes to the frame manager through release, and nothing here touches the dialog
    // afterwards.
    frames->AddModalDialog(dialog.release(), true);
    return true;
}

gui::FontHandle Font(render::Render* renderer, const char16_t* name) {
    return LoadScreenFont(renderer, name);
}

gui::PellixButton* AddButton(gui::PellixDialog& dialog, widget::ButtonListener& listener,
                             const WString& normal, const WString& active, const WString& beneath,
                             TWResultEnum& result) {
    // Without a layout no button can be placed, and result reports the failure.
    if (!dialog.Layout()) {
        result = TW_FAIL;
        return nullptr;
    }
    auto button = std::make_unique<gui::PellixButton>();
    result = button->Init(dialog.GetRender(), *dialog.Layout(), normal, active, beneath);
    if (result != TW_OK)
        return nullptr;
    button->SetButtonListener(&listener);
    // The button moves into the dialog, and the pointer returned is the dialog's control.
    return dialog.AddControl(std::move(button));
}

void FitInto(layer::TextLayer& text, float width, float height) {
    render::Font* font = text.GetFont();
    if (!font || width <= 0)
        return;
    float w = 0, h = 0;
    if (render::MeasureText(*font, text.GetText(), text.GetSettings(), 2, 2, w, h) != TW_OK || w <= 0 ||
        h <= 0)
        return;
    // Starting from the current x scale means a text is never enlarged. Example: width 200 with a
    // measured w of 250 and scale 1 gives 0.8; a height of 30 with h 50 then lowers it to 0.6.
    float scale = std::min(text.Scale()[0], width / w);
    if (height > 0)
        scale = std::min(scale, height / h);
    text.SetScale(scale, scale, 1.0f);
}

void WrapInto(layer::TextLayer& text, float width, float height) {
    if (width <= 0)
        return;
    render::TextSettings settings = text.GetSettings();
    settings.wrapWidth = width;
    text.SetSettings(settings);
    render::Font* font = text.GetFont();
    if (!font || height <= 0)
        return;
    float scale = 1.0f;
    // Makes at most 16 attempts, shrinking by 8% each time. A smaller scale widens the wrap width
    // in the text's own units, so the same screen width holds more words per line. The loop stops
    // once the scaled height fits or a measurement fails.
    for (int i = 0; i < 16; ++i) {
        settings.wrapWidth = width / scale;
        float w = 0, h = 0;
        if (render::MeasureText(*font, text.GetText(), settings, 2, 2, w, h) != TW_OK || h * scale <= height)
            break;
        scale *= 0.92f;
    }
    text.SetSettings(settings);
    text.SetScale(scale, scale, 1.0f);
}

}  // namespace game_dialogs
