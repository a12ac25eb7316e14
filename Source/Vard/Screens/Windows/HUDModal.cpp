/*
 * Modal windows over the screen, all on draw layer 1 with the same layout. HUDModalMessage hides
 * the name field, disables cancel and shifts ok 120 right, and its destructor returns to the saved
 * state unless that is -1. HUDModalDialog enables cancel, puts ok back and sends the button
 * released on to OnCancel or OnConfirm, which the three confirm dialogs turn into commands.
 * HUDModalInput is the name editor: each edit runs Changed, which stores the pending name, enables
 * ok only when RefusalKey is null, shows the reason in the hint field and rescales the text to
 * fit.
 */
#include "Vard/Screens/Windows/HUDModal.h"

#include <algorithm>
#include <iterator>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Screens/Kit/ScreenState.h"
#include "Vard/Shell/LocalStrings.h"

namespace {
WString Localised(const char* key) {
    return LocalStrings::Instance().GetString(key);
}
// The reason under the name entry, light red on the dark panel.
constexpr float kHintColour[4] = {1.0f, 0.66f, 0.52f, 1.0f};
}  // namespace

HUDModalMessage::HUDModalMessage(ScreenServices& screens, const WString& caption, const WString& message,
                                 int returnState_)
    : HUDOverWindow(&screens.Host()), returnState(returnState_), mScreens(screens) {
    LoadOverLayout(kLayout);
    drawLayer = 1;
    SetImageVisible(u"input", false);
    SetText(u"caption", caption);
    SetText(u"message", message);
    if (HUDButtonOver* cancel = OverButton(0))
        cancel->enabled = false;
    // With cancel out of use, the ok button is moved 120 right.
    if (HUDButtonOver* ok = OverButton(1))
        ok->shiftX = 120.0f;
}

HUDModalMessage::~HUDModalMessage() {
    // Dialogs pass -1, so closing them leaves the screen state alone.
    if (returnState != -1)
        mScreens.ReturnTo(returnState);
}

HUDModalDialog::HUDModalDialog(ScreenServices& screens, const WString& caption, const WString& message)
    : HUDModalMessage(screens, caption, message, -1) {
    if (HUDButtonOver* cancel = OverButton(0))
        cancel->enabled = true;
    if (HUDButtonOver* ok = OverButton(1))
        ok->shiftX = 0.0f;
}

void HUDModalDialog::MouseUp(int x, int y) {
    // The button is found before the base handler processes the release.
    const int index = ButtonIndexAt(x, y);
    HUDModalMessage::MouseUp(x, y);
    if (index == 0)
        OnCancel();
    else if (index == 1)
        OnConfirm();
}

HUDModalInput::HUDModalInput(ScreenServices& screens) : HUDOverWindow(&screens.Host()), mScreens(screens) {
    LoadOverLayout(HUDModalMessage::kLayout);
    drawLayer = 1;
    if (const VardFrameEntry* input = FindImage(u"input"))
        mInput = *input;
    mGlyphFont = LoadScreenFont(Renderer(), screen_fonts::kEntry);
    // A new profile starts as the localised "default_player" plus the current profile count; with
    // two profiles the suffix is "2".
    if (screens.State() == kStateNewProfileName)
        mText = Localised("default_player") + base::FromUtf8(std::to_string(screens.ProfileNames().size()));
    else if (screens.State() == kStateRenameProfile)
        mText = screens.CurrentProfileName();
    SetText(u"caption", Localised("profile_edit_caption"));
    // Only a layout that has a hint field gets the light red colour.
    auto hint = texts.find(kHint);
    if (hint != texts.end())
        std::copy(std::begin(kHintColour), std::end(kHintColour), hint->second->colour);
    // Run once here so the ok button and hint match the starting text.
    Changed();
}

const char* HUDModalInput::RefusalKey() const {
    if (mText.empty())
        return "profile_name_empty";
    // Renaming a profile to its own name is refused separately from a name taken by another
    // profile.
    if (mScreens.State() == kStateRenameProfile && mText == mScreens.CurrentProfileName())
        return "profile_name_unchanged";
    for (const WString& name : mScreens.ProfileNames())
        if (name == mText)
            return "profile_name_taken";
    return nullptr;
}

void HUDModalInput::Changed() {
    mScreens.SetPendingProfileName(mText);
    const char* refusal = RefusalKey();
    if (HUDButtonOver* ok = OverButton(1))
        ok->enabled = refusal == nullptr;
    SetText(kHint, refusal ? Localised(refusal) : WString());
    // A long name of wide letters shrinks to stay inside the field.
    mTextFit = FitScale(font.Get(), mText + u"|", mInput.width - 2.0f * kTextMargin, mInput.height);
}

void HUDModalInput::KeyDown(int key) {
    // A full name accepts no more keys.
    if (mText.size() >= kMaxLength)
        return;
    // Only ASCII digits and letters get past these checks.
    const bool digit = key >= '0' && key <= '9';
    const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
    if (!digit && !letter)
        return;
    // Without the entry font (nothing drawn) every such key has a glyph to show.
    if (mGlyphFont && !mGlyphFont->HasGlyph(static_cast<char16_t>(key)))
        return;
    mText.push_back(static_cast<char16_t>(key));
    Changed();
}

void HUDModalInput::Character(int code) {
    // Code 8 is backspace; any other code changes nothing but still re-runs Changed.
    if (code == 8 && !mText.empty())
        mText.pop_back();
    Changed();
}

void HUDModalInput::Draw(render::Graphics& graphics) {
    HUDOverWindow::Draw(graphics);
    // Drawn left-aligned after the margin, vertically centred, with the caret at the end.
    DrawTextLeft(graphics, font.Get(), mText + u"|", mInput.x + kTextMargin, mInput.CentreY(), 0.0f,
                 mTextFit);
}

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog(ScreenServices& screens)
    : HUDModalDialog(screens, Localised("profile_delete_caption"), Localised("profile_delete_message")) {}

void HUDConfirmProfileDeletionDialog::OnConfirm() {
    alive = 0;
    mScreens.Command(kCommandDeleteProfile);
}

HUDConfirmProfileResetDialog::HUDConfirmProfileResetDialog(ScreenServices& screens)
    : HUDModalDialog(screens, Localised("profile_reset_caption"), Localised("profile_reset_message")) {}

void HUDConfirmProfileResetDialog::OnConfirm() {
    mScreens.Command(kCommandResetProfile);
    alive = 0;
}

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog(ScreenServices& screens)
    : HUDModalDialog(screens, Localised("tutorial_skip_caption"), Localised("tutorial_skip_message")) {}

void HUDConfirmTutorialCancelDialog::OnConfirm() {
    alive = 0;
    mScreens.Command(kCommandSkipTutorial);
}

void HUDConfirmTutorialCancelDialog::OnCancel() {
    alive = 0;
    mScreens.Command(kCommandKeepTutorial);
}
