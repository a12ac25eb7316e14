/*
 * Builds and runs a modal message box from its own layout: the panel, a wrapped message centred
 * above the buttons, and one or two labelled buttons. BuildDialog must succeed before the box is
 * used, because OnClick and OnKeyDown compare against the button pointers it fills in. Without a
 * command there is only firstButton; with a command there is also secondButton. Clicking
 * secondButton closes the box and then passes the command to the screen services.
 */
#include "Vard/Screens/Dialogs/TMessageBox.h"

#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Vard/Screens/Dialogs/GameDialogs.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

constexpr char16_t kMessageFont[] = u"vard/data/fonts/main_42_3";
constexpr char16_t kLabelFont[] = u"vard/data/fonts/main_80";
// Both buttons are made from the same normal and hover pictures; only their position and their
// label differ.
constexpr char16_t kNormal[] = u"button/b1_normal";
constexpr char16_t kOver[] = u"button/b1_over";
constexpr char16_t kBeneath[] = u"button/b1_ok/label";

}  // namespace

TMessageBox::TMessageBox(ScreenServices& screens, const WString& messageKey, const WString& command)
    : gui::PellixDialog(kName), mScreens(screens), mMessageKey(messageKey), mCommand(command) {}

TMessageBox::~TMessageBox() = default;

// Creates a localised label and fits it inside the button's rectangle, if the button has one, then
// centres it on the button's position. A failure from CreateLabel is returned before the label
// pointer is used.
TWResultEnum TMessageBox::AddLabel(gui::PellixButton& button, const char* key, const WString& entry) {
    layer::TextLayer* label = nullptr;
    const TWResultEnum r = CreateLabel(entry, LocalStrings::Instance().GetString(key),
                                       game_dialogs::Font(mScreens.Host().Renderer(), kLabelFont), &label);
    if (r != TW_OK)
        return r;
    // The label gets 36 pixels less than the button's width and 72% of its height; a 200 by 60
    // button leaves room for a label of 164 by 43.2.
    if (button.HasRect())
        game_dialogs::FitInto(*label, static_cast<float>(button.Rect()[2]) - 36.0f,
                              static_cast<float>(button.Rect()[3]) * 0.72f);
    label->SetPosition(button.PositionX(), button.PositionY(), 0);
    label->SnapToPixels();
    return TW_OK;
}

TWResultEnum TMessageBox::BuildDialog() {
    // The steps run in order and the method returns at the first failure, so a failed step leaves
    // the rest of the dialog unbuilt.
    TWResultEnum r = OpenLayout(mScreens.Host().Renderer(), kLayout);
    if (r == TW_OK)
        r = CreateImageLayer(u"back", gui::kHitNone);
    if (r != TW_OK)
        return r;

    // The message wraps within its place, shrinking until it fits there, centred above the buttons.
    layer::TextLayer* message = nullptr;
    r = CreateLabel(u"text/message", LocalStrings::Instance().GetString(mMessageKey),
                    game_dialogs::Font(mScreens.Host().Renderer(), kMessageFont), &message);
    if (r != TW_OK)
        return r;
    // The wrap is applied only when the layout has a "text/message" entry; otherwise the message
    // keeps its unwrapped size.
    if (const render::ImageInfo* place = Layout()->FindEntry(u"text/message"))
        game_dialogs::WrapInto(*message, place->rect.width, place->rect.height);
    message->SetPosition(512, 400, 0);
    message->SnapToPixels();

    // AddButton reports its result through r; the returned pointer is used only after r is
    // checked.
    firstButton = game_dialogs::AddButton(*this, *this, kNormal, kOver, kBeneath, r);
    if (r != TW_OK)
        return r;
    // A plain message has its single button centred at x 512.
    if (mCommand.empty()) {
        firstButton->SetPosition(512, 520, 0);
        return AddLabel(*firstButton, "b1_ok", u"button/b1_cancel/label");
    }
    // A question puts its first (closing) button on the right at 636 and its second on the left at
    // 396, 240 pixels apart.
    firstButton->SetPosition(636, 520, 0);
    r = AddLabel(*firstButton, "b1_cancel", u"button/b1_cancel/label");
    if (r != TW_OK)
        return r;
    secondButton = game_dialogs::AddButton(*this, *this, kNormal, kOver, kBeneath, r);
    if (r != TW_OK)
        return r;
    secondButton->SetPosition(396, 520, 0);
    return AddLabel(*secondButton, "b1_ok", u"button/b1_ok/label");
}

TWResultEnum TMessageBox::OnClick(widget::Button* button) {
    if (!button)
        return TW_OK;
    SoundTags::Instance().PlayTag(u"simple");
    if (button == firstButton)
        return Close(true);
    if (button == secondButton) {
        // The box is closed before the command runs, and Close's result is returned whatever the
        // command does.
        const TWResultEnum r = Close(true);
        mScreens.MessageBoxAction(mCommand);
        return r;
    }
    return TW_OK;
}

TWResultEnum TMessageBox::OnKeyDown(widget::Widget*, int key) {
    // While the box is disabled, every key is ignored.
    if (!IsEnabled())
        return TW_OK;
    switch (key) {
        case input::kKeyEscape:
            return firstButton ? OnClick(firstButton) : Close(true);
        case input::kKeyReturn:
        case input::kKeyKpEnter:
            // Enter prefers the second button when there is one; otherwise Enter behaves like Esc.
            if (secondButton)
                return OnClick(secondButton);
            return firstButton ? OnClick(firstButton) : Close(true);
        default:
            return TW_OK;
    }
}
