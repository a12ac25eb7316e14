#include "Vard/Screens/HUDModal.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/ScreenFlow.h"
#include "Vard/Shell/LocalStrings.h"

namespace {
WString Localised(const char* key) {
    return LocalStrings::Instance().GetString(key);
}
}  // namespace

HUDModalMessage::HUDModalMessage(ScreenFlow& flow, const WString& caption, const WString& message,
                                 int returnState_)
    : returnState(returnState_), mFlow(flow) {
    LoadOverLayout(kLayout);
    drawLayer = 1;
    SetImageVisible(u"input", false);
    SetText(u"caption", caption);
    SetText(u"message", message);
    if (HUDButtonOver* cancel = OverButton(0))
        cancel->enabled = false;
    if (HUDButtonOver* ok = OverButton(1))
        ok->shiftX = 120.0f;
}

HUDModalMessage::~HUDModalMessage() {
    if (returnState != -1)
        mFlow.screenState = returnState;
}

HUDModalDialog::HUDModalDialog(ScreenFlow& flow, const WString& caption, const WString& message)
    : HUDModalMessage(flow, caption, message, -1) {
    if (HUDButtonOver* cancel = OverButton(0))
        cancel->enabled = true;
    if (HUDButtonOver* ok = OverButton(1))
        ok->shiftX = 0.0f;
}

void HUDModalDialog::MouseUp(int x, int y) {
    const int index = ButtonIndexAt(x, y);
    HUDModalMessage::MouseUp(x, y);
    if (index == 0)
        OnCancel();
    else if (index == 1)
        OnConfirm();
}

HUDModalInput::HUDModalInput(ScreenFlow& flow) : mFlow(flow) {
    LoadOverLayout(HUDModalMessage::kLayout);
    drawLayer = 1;
    if (const VardFrameEntry* input = FindImage(u"input"))
        mInput = *input;
    mGlyphFont = LoadScreenFont(screen_fonts::kEntry);
    if (flow.screenState == kStateNewProfileName)
        mText = Localised("default_player") + base::FromUtf8(std::to_string(flow.NamedProfileCount()));
    else if (flow.screenState == kStateRenameProfile)
        mText = flow.CurrentProfileName();
    SetText(u"caption", Localised("profile_edit_caption"));
    Changed();
}

bool HUDModalInput::IsValid() const {
    if (mText.empty())
        return false;
    for (const WString& name : mFlow.ProfileNames())
        if (name == mText)
            return false;
    return true;
}

void HUDModalInput::Changed() {
    mFlow.pendingProfileName = mText;
    if (HUDButtonOver* ok = OverButton(1))
        ok->enabled = IsValid();
}

void HUDModalInput::KeyDown(int key) {
    if (mText.size() >= kMaxLength)
        return;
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
    if (code == 8 && !mText.empty())
        mText.pop_back();
    Changed();
}

void HUDModalInput::Draw(render::Graphics& graphics) {
    HUDOverWindow::Draw(graphics);
    render::BMFont* entryFont = font.Get();
    if (!entryFont)
        return;
    render::Font* previous = graphics.GetFont();
    graphics.SetFont(entryFont);
    auto request = graphics.DrawText(mText + u"|");
    request->alignH = render::kAlignNear;
    request->alignV = render::kAlignCenter;
    request.Translate(mInput.x + 15.0f, mInput.CentreY());
    request.Finish();
    graphics.SetFont(previous);
}

WString HUDModalInput::CommandAt(int x, int y) {
    const WString command = HUDOverWindow::CommandAt(x, y);
    if (command == u"ok") {
        // A refused name keeps the entry open with the reason in place of the message.
        const WString refused = mFlow.ConfirmNameEntry();
        if (!refused.empty())
            SetText(u"message", refused);
    } else if (command == u"cancel" && mFlow.screenState == kStateRenameProfile)
        mFlow.CancelRename();
    return command;
}

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog(ScreenFlow& flow)
    : HUDModalDialog(flow, Localised("profile_delete_caption"), Localised("profile_delete_message")) {}

void HUDConfirmProfileDeletionDialog::OnConfirm() {
    alive = 0;
    mFlow.DeleteCurrentProfile();
    mFlow.Hud().RefreshTop();
}

HUDConfirmProfileResetDialog::HUDConfirmProfileResetDialog(ScreenFlow& flow)
    : HUDModalDialog(flow, Localised("profile_reset_caption"), Localised("profile_reset_message")) {}

void HUDConfirmProfileResetDialog::OnConfirm() {
    mFlow.Hud().PopWindow();
    mFlow.ResetCurrentProfile();
    mFlow.OpenMainMenu();
    alive = 0;
}

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog(ScreenFlow& flow)
    : HUDModalDialog(flow, Localised("tutorial_skip_caption"), Localised("tutorial_skip_message")) {}

void HUDConfirmTutorialCancelDialog::OnConfirm() {
    alive = 0;
    mFlow.SkipTutorial();
}

void HUDConfirmTutorialCancelDialog::OnCancel() {
    alive = 0;
    mFlow.SetTutorialHintsActive(true);
}
