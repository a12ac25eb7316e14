#pragma once

#include "Tarnwell/Core/Widget/Button.h"
#include "Tarnwell/Gui/PellixButton.h"
#include "Tarnwell/Gui/PellixDialog.h"
#include "Tarnwell/Gui/PellixSlider.h"

class ScreenServices;

// The options: sound and music volumes (sliders and step buttons), window or full screen, and the switch of
// the testers' cheat mode. Volumes take effect and are written to the profile as they change; there is no
// cancel. Keys: Esc and Enter close it, the arrow keys step the slider last pointed at (up and down choose
// the other one).
class OptionsDialog : public gui::PellixDialog, public widget::ButtonListener, public widget::SliderListener {
public:
    static constexpr char kName[] = "Options";
    static constexpr char16_t kLayout[] = u"vard/options";
    static constexpr float kStep = 0.25f;

    explicit OptionsDialog(ScreenServices& screens);
    ~OptionsDialog() override;

    // Builds the dialog from its layout; stops at the first missing piece.
    TWResultEnum BuildDialog() override;

    TWResultEnum OnClick(widget::Button* button) override;
    TWResultEnum OnSliderFinal(widget::Slider* slider, float value) override;
    TWResultEnum OnSliderChanging(widget::Slider* slider, float value) override;
    TWResultEnum OnKeyDown(widget::Widget* widget, int key) override;
    TWResultEnum OnUpdate(widget::Widget* widget, float dt) override;

    gui::PellixButton* musicDown = nullptr;
    gui::PellixButton* musicUp = nullptr;
    gui::PellixButton* soundDown = nullptr;
    gui::PellixButton* soundUp = nullptr;
    gui::PellixButton* menuButton = nullptr;
    gui::PellixButton* okButton = nullptr;
    gui::PellixButton* cheatButton = nullptr;
    gui::PellixSlider* soundSlider = nullptr;
    gui::PellixSlider* musicSlider = nullptr;
    gui::PellixSwitchButton* windowSwitch = nullptr;
    gui::PellixSwitchButton* fullScreenSwitch = nullptr;
    // The slider the arrow keys move: the one last hovered or held (the music slider at first).
    gui::PellixSlider* focusedSlider = nullptr;

private:
    TWResultEnum BuildTexts();
    TWResultEnum BuildSlider(gui::PellixSlider*& slider, const char16_t* group);
    TWResultEnum BuildSwitches();
    // Moves a slider by a step from its volume, clamped to 0..1, telling the listener.
    TWResultEnum Step(gui::PellixSlider* slider, float step);
    void ShowScreenMode();
    TWResultEnum VolumeChanged(widget::Slider* slider, float value);

    ScreenServices& mScreens;
};
