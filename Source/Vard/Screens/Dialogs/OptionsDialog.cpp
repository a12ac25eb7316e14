/*
 * Builds and runs the options dialog: title and heading texts, close and cheat buttons, sound and
 * music sliders with step buttons, and a window/full-screen switch pair. BuildDialog assembles
 * everything from the layout in a fixed order and stops at the first failure, then loads the
 * profile's volumes into the sound system and the sliders. After that the dialog is its own
 * listener. Clicks, slider moves and keys all reach its handlers, which keep the sound system and
 * the profile in step and toggle the screen mode through the host. Arrow keys act on
 * focusedSlider, which follows the mouse.
 */
#include "Vard/Screens/Dialogs/OptionsDialog.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Dialogs/GameDialogs.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

constexpr char16_t kTitleFont[] = u"vard/data/fonts/main_80";
constexpr char16_t kHeadingFont[] = u"vard/data/fonts/main_42_2";
constexpr char16_t kSwitchFont[] = u"vard/data/fonts/main_42_3";

WString Localised(const char* key) {
    return LocalStrings::Instance().GetString(key);
}

// The width of a control's images, less a margin for the texts on it; and its height.
float TextRoom(const gui::GameControl* control) {
    // Rect()[2] and Rect()[3] are taken as width and height. A control without a rect gives 0, and
    // FitInto leaves a text alone for a width of 0.
    return control && control->HasRect() ? static_cast<float>(control->Rect()[2]) - 24.0f : 0.0f;
}
float TextHeight(const gui::GameControl* control) {
    return control && control->HasRect() ? static_cast<float>(control->Rect()[3]) : 0.0f;
}

}  // namespace

OptionsDialog::OptionsDialog(ScreenServices& screens) : gui::PellixDialog(kName), mScreens(screens) {}

OptionsDialog::~OptionsDialog() = default;

TWResultEnum OptionsDialog::BuildDialog() {
    // Each step runs only while the ones before it succeeded, and the first failure is returned.
    TWResultEnum r = OpenLayout(mScreens.Host().Renderer(), kLayout);
    if (r == TW_OK)
        r = CreateImageLayer(u"title", gui::kHitNone);
    if (r == TW_OK)
        r = BuildTexts();
    if (r != TW_OK)
        return r;

    // Every button lies on its own shadow.
    struct ButtonPlace {
        gui::PellixButton** button;
        const char16_t* normal;
        const char16_t* active;
        const char16_t* shadow;
    };
    const ButtonPlace top[] = {
        {&menuButton, u"buttons/menu/menu_in", u"buttons/menu/menu_ac", u"buttons/menu/menu_sh"},
        {&okButton, u"buttons/close/ok_in", u"buttons/close/ok_ac", u"buttons/close/ok_sh"},
        {&cheatButton, u"buttons/cheat/cheat_in", u"buttons/cheat/cheat_ac", u"buttons/cheat/cheat_sh"},
    };
    for (const ButtonPlace& b : top) {
        *b.button = game_dialogs::AddButton(*this, *this, b.normal, b.active, b.shadow, r);
        if (r != TW_OK)
            return r;
    }
    layer::TextLayer* ok = nullptr;
    r = CreateLabel(u"buttons/close/close_caption", Localised("options_OptionsOk"),
                    game_dialogs::Font(mScreens.Host().Renderer(), kTitleFont), &ok);
    if (r != TW_OK)
        return r;
    // The caption is fitted to the ok button's width less the margin and to 72% of its height.
    game_dialogs::FitInto(*ok, TextRoom(okButton), TextHeight(okButton) * 0.72f);

    r = BuildSlider(soundSlider, u"main_options/sound/sound");
    if (r == TW_OK)
        r = BuildSlider(musicSlider, u"main_options/music/music");
    if (r != TW_OK)
        return r;
    // Arrow keys start on the music slider until the mouse selects the other one.
    focusedSlider = musicSlider;

    const ButtonPlace steps[] = {
        {&musicDown, u"buttons/music_dec/b_in", u"buttons/music_dec/b_ac", u"buttons/music_dec/b_sh"},
        {&musicUp, u"buttons/music_inc/b_in", u"buttons/music_inc/b_ac", u"buttons/music_inc/b_sh"},
        {&soundDown, u"buttons/sound_dec/b_in", u"buttons/sound_dec/b_ac", u"buttons/sound_dec/b_sh"},
        {&soundUp, u"buttons/sound_inc/b_in", u"buttons/sound_inc/b_ac", u"buttons/sound_inc/b_sh"},
    };
    for (const ButtonPlace& b : steps) {
        *b.button = game_dialogs::AddButton(*this, *this, b.normal, b.active, b.shadow, r);
        if (r != TW_OK)
            return r;
    }

    r = BuildSwitches();
    if (r != TW_OK)
        return r;

    // The volumes of the profile, as the sound system takes them.
    SoundSystem& sound = SoundSystem::Instance();
    ProfileData& profile = mScreens.Profile();
    // The profile's values go into the sound system first, and the sliders then read the system
    // back, so they show what the sound system holds.
    sound.SetMusicVolume(profile.MusicVolume());
    sound.SetSoundVolume(profile.SoundVolume());
    soundSlider->SetValue(sound.GetSoundVolume(), true);
    musicSlider->SetValue(sound.GetMusicVolume(), true);
    ShowScreenMode();
    return TW_OK;
}

TWResultEnum OptionsDialog::BuildTexts() {
    struct Text {
        const char* key;
        const char16_t* entry;
        const char16_t* font;
    };
    const Text texts[] = {
        {"options_OptionsTitle", u"main_options/options_title", kTitleFont},
        {"options_OptionsSounds", u"main_options/sounds_and_music", kHeadingFont},
        {"options_OptionsGameType", u"main_options/game_type", kHeadingFont},
        {"options_OptionsWindowType", u"main_options/window_type", kHeadingFont},
    };
    for (const Text& t : texts) {
        const TWResultEnum r = CreateLabel(t.entry, Localised(t.key),
                                           game_dialogs::Font(mScreens.Host().Renderer(), t.font), nullptr);
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

TWResultEnum OptionsDialog::BuildSlider(gui::PellixSlider*& out, const char16_t* group) {
    const WString g = group;
    auto slider = std::make_unique<gui::PellixSlider>();
    // The slider's images are named by suffixes on the group: _frame, _begunok and _bar, plus
    // _back for the track.
    TWResultEnum r = Layout()
                         ? slider->Init(GetRender(), *Layout(), g + u"_frame", g + u"_begunok", g + u"_bar")
                         : TW_FAIL;
    // The track beneath the bar takes presses without moving the thumb.
    if (r == TW_OK)
        r = slider->CreateImageLayer(g + u"_back", gui::kHitTrap);
    if (r != TW_OK)
        return r;
    // An aliasing shared_ptr with an empty owner: it points at this dialog but never deletes it,
    // so the slider holding it cannot free the dialog.
    auto self = std::shared_ptr<widget::SliderListener>(std::shared_ptr<void>(),
                                                        static_cast<widget::SliderListener*>(this));
    slider->SetListeners(self, self);
    out = AddControl(std::move(slider));
    return TW_OK;
}

TWResultEnum OptionsDialog::BuildSwitches() {
    struct SwitchPlace {
        gui::PellixSwitchButton** control;
        const char16_t* unselected;
        const char16_t* hover;
        const char16_t* selected;
        const char16_t* shadow;
    };
    const SwitchPlace places[] = {
        {&windowSwitch, u"main_options/window/window_nonselected", u"main_options/window/window_ac",
         u"main_options/window/window_in", u"main_options/window/window_sh"},
        {&fullScreenSwitch, u"main_options/fullscreen/fullscreen_nonselected",
         u"main_options/fullscreen/fullscreen_ac", u"main_options/fullscreen/main_menu_in",
         u"main_options/fullscreen/main_menu_sh"},
    };
    for (const SwitchPlace& p : places) {
        auto control = std::make_unique<gui::PellixSwitchButton>();
        const TWResultEnum r =
            Layout() ? control->Init(GetRender(), *Layout(), p.unselected, p.hover, p.selected, p.shadow)
                     : TW_FAIL;
        if (r != TW_OK)
            return r;
        // The dialog hears the switches too, so OnClick handles them like its buttons.
        control->SetButtonListener(this);
        *p.control = AddControl(std::move(control));
    }

    // The texts ride on the switches, so they grow with them. The window's caption and its note below it
    // are placed by the font's line height so that their letters do not meet.
    const gui::FontHandle font = game_dialogs::Font(mScreens.Host().Renderer(), kSwitchFont);
    // Every switch text, the full-screen one included, is fitted to the window switch's width.
    const float room = TextRoom(windowSwitch);
    auto text = [&](gui::PellixSwitchButton* on, const WString& value, int alignV, float y, float scale) {
        layer::TextLayer* layer = nullptr;
        const TWResultEnum made = on->CreateTextLayer(font, value, gui::kHitNone, nullptr, &layer);
        if (made != TW_OK)
            return made;
        render::TextSettings settings = layer->GetSettings();
        settings.letterSpacing = 2.0f;
        layer->SetSettings(settings);
        layer->SetBoxAlignment(2, alignV);
        layer->SetPosition(0, y, 0);
        layer->SetScale(scale, scale, 1.0f);
        game_dialogs::FitInto(*layer, room);
        layer->SnapToPixels();
        return TW_OK;
    };
    // Without a font the line height is 0, and the window caption and its note sit at the same y.
    const float lineHeight = font ? font->GetLineAdvance() : 0.0f;
    // The caption sits above the centre at full size and the note below it at 60%.
    TWResultEnum made = text(windowSwitch, Localised("options_caption"), 0, -lineHeight * 0.75f, 1.0f);
    if (made == TW_OK)
        made = text(windowSwitch, Localised("options_window_add"), 0, lineHeight * 0.16f, 0.6f);
    if (made == TW_OK)
        made = text(fullScreenSwitch, Localised("options_fs"), 2, 0.0f, 1.0f);
    return made;
}

void OptionsDialog::ShowScreenMode() {
    const bool windowed = mScreens.Host().IsWindowed();
    // Either switch may be null when the build stopped early.
    if (windowSwitch)
        windowSwitch->SetSelected(windowed);
    if (fullScreenSwitch)
        fullScreenSwitch->SetSelected(!windowed);
}

TWResultEnum OptionsDialog::Step(gui::PellixSlider* slider, float step) {
    if (!slider)
        return TW_OK;
    SoundSystem& sound = SoundSystem::Instance();
    const float volume = slider == musicSlider ? sound.GetMusicVolume() : sound.GetSoundVolume();
    // Steps from the sound system's current volume, not from the slider, and clamps to 0..1, so a
    // step past either end stops there.
    return slider->SetValueFinal(std::clamp(volume + step, 0.0f, 1.0f), true);
}

TWResultEnum OptionsDialog::OnClick(widget::Button* button) {
    if (!button)
        return TW_OK;
    // Every click plays the click sound, including the cheat button and the switches.
    SoundTags::Instance().PlayTag(u"simple");
    if (button == menuButton || button == okButton)
        return Close(true);
    if (button == cheatButton) {
        mScreens.EnableCheats();
        TW_LOG(u"the cheat keys are on\n");
        return TW_OK;
    }
    if (button == musicDown || button == musicUp)
        return Step(musicSlider, button == musicUp ? kStep : -kStep);
    if (button == soundDown || button == soundUp)
        return Step(soundSlider, button == soundUp ? kStep : -kStep);
    // Choosing windowed mode when it does not fit shows a message and keeps the mode; the
    // full-screen switch skips this check.
    if (button == windowSwitch && mScreens.Host().WindowedDoesNotFit()) {
        mScreens.ShowMessageBox("IllegalResolutionMessage", WString());
        return TW_OK;
    }
    if (button == windowSwitch || button == fullScreenSwitch) {
        mScreens.Host().ToggleScreenMode();
        // Re-reads the host's mode, so the switches show the mode actually in effect.
        ShowScreenMode();
    }
    return TW_OK;
}

TWResultEnum OptionsDialog::VolumeChanged(widget::Slider* slider, float value) {
    // Both the live sound system and the profile get the value, so a drag is heard at once and
    // kept in the profile. Sliders other than these two are ignored.
    if (slider == musicSlider) {
        SoundSystem::Instance().SetMusicVolume(value);
        mScreens.Profile().SetMusicVolume(value);
    } else if (slider == soundSlider) {
        SoundSystem::Instance().SetSoundVolume(value);
        mScreens.Profile().SetSoundVolume(value);
    }
    return TW_OK;
}

TWResultEnum OptionsDialog::OnSliderFinal(widget::Slider* slider, float value) {
    return VolumeChanged(slider, value);
}

TWResultEnum OptionsDialog::OnSliderChanging(widget::Slider* slider, float value) {
    return VolumeChanged(slider, value);
}

TWResultEnum OptionsDialog::OnUpdate(widget::Widget*, float) {
    // Focus follows the slider last hovered or held. Sound is checked first, so when both qualify
    // in one frame, music wins.
    for (gui::PellixSlider* slider : {soundSlider, musicSlider})
        if (slider && (slider->IsHovered() || slider->IsCaptured()))
            focusedSlider = slider;
    return TW_OK;
}

TWResultEnum OptionsDialog::OnKeyDown(widget::Widget*, int key) {
    // Nothing answers while the dialog appears or goes.
    if (!IsEnabled())
        return TW_OK;
    switch (key) {
        case input::kKeyEscape:
        case input::kKeyReturn:
        case input::kKeyKpEnter:
            // Escape and both Enter keys act as the ok button, click sound included, or close
            // directly if that button was never built.
            return okButton ? OnClick(okButton) : Close(true);
        case input::kKeyLeft:
            // Left and right click the focused slider's step buttons, so keys sound and clamp like
            // mouse steps. Any focus other than sound means music.
            return OnClick(focusedSlider == soundSlider ? soundDown : musicDown);
        case input::kKeyRight:
            return OnClick(focusedSlider == soundSlider ? soundUp : musicUp);
        case input::kKeyUp:
        case input::kKeyDown:
            // With only two sliders, up and down both switch the focus to the other one.
            focusedSlider = focusedSlider == soundSlider ? musicSlider : soundSlider;
            return TW_OK;
        default:
            return TW_OK;
    }
}
