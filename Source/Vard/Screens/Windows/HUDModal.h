#pragma once

#include "Vard/Screens/Kit/HUDOverWindow.h"

class ScreenServices;

// A message over the screen with one confirm button ("ok"); deleting it restores the screen state it was
// opened from (-1: none).
class HUDModalMessage : public HUDOverWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/data/mm";

    HUDModalMessage(ScreenServices& screens, const WString& caption, const WString& message, int returnState);
    ~HUDModalMessage() override;

    int returnState;

protected:
    ScreenServices& mScreens;
};

// A question with a cancel (first) and a confirm (second) button; the button released on decides.
class HUDModalDialog : public HUDModalMessage {
public:
    HUDModalDialog(ScreenServices& screens, const WString& caption, const WString& message);
    void MouseUp(int x, int y) override;
    virtual void OnConfirm() { alive = 0; }
    virtual void OnCancel() { alive = 0; }
};

// The profile-name editor: lower-case letters and digits, at most 16; confirm only for a new, non-empty
// name, and under the field the reason while there is none. The flow acts on its "ok" and "cancel".
class HUDModalInput : public HUDOverWindow {
public:
    static constexpr size_t kMaxLength = 16;
    static constexpr char16_t kHint[] = u"hint";  // the text field under the entry that says why not
    static constexpr float kTextMargin = 15.0f;   // between the field's sides and the text

    explicit HUDModalInput(ScreenServices& screens);
    void Draw(render::Graphics& graphics) override;
    void KeyDown(int key) override;
    void Character(int code) override;

    const WString& Text() const { return mText; }
    bool IsValid() const { return RefusalKey() == nullptr; }
    // The string key that says why the name cannot be confirmed: empty, the profile's own name when it is
    // renamed, or another profile's name; null when it can.
    const char* RefusalKey() const;

private:
    void Changed();

    ScreenServices& mScreens;
    VardFrameEntry mInput;
    FontHandle mGlyphFont;
    WString mText;
    float mTextFit = 1.0f;  // the scale at which the text and its caret fit the field
};

// Delete the current profile?
class HUDConfirmProfileDeletionDialog : public HUDModalDialog {
public:
    explicit HUDConfirmProfileDeletionDialog(ScreenServices& screens);
    void OnConfirm() override;
};

// Reset the current profile's progress?
class HUDConfirmProfileResetDialog : public HUDModalDialog {
public:
    explicit HUDConfirmProfileResetDialog(ScreenServices& screens);
    void OnConfirm() override;
};

// Skip the tutorial?
class HUDConfirmTutorialCancelDialog : public HUDModalDialog {
public:
    explicit HUDConfirmTutorialCancelDialog(ScreenServices& screens);
    void OnConfirm() override;
    void OnCancel() override;
};
