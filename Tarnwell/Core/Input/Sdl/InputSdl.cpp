#include "Tarnwell/Core/Input/Sdl/InputSdl.h"

#include "Tarnwell/Core/Base/WString.h"

namespace input {

int TranslateKey(SDL_Keycode k) {
    // Printable keys and the control characters share their numbers.
    if (k >= 0 && k < 128)
        return (k >= 'A' && k <= 'Z') ? k + 32 : k;
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return kKeyF1 + (k - SDLK_F1);
    if (k >= SDLK_F13 && k <= SDLK_F15)
        return kKeyF1 + 12 + (k - SDLK_F13);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return kKeyKp0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_KP_0:
            return kKeyKp0;
        case SDLK_KP_PERIOD:
            return kKeyKpPeriod;
        case SDLK_KP_DIVIDE:
            return kKeyKpDivide;
        case SDLK_KP_MULTIPLY:
            return kKeyKpMultiply;
        case SDLK_KP_MINUS:
            return kKeyKpMinus;
        case SDLK_KP_PLUS:
            return kKeyKpPlus;
        case SDLK_KP_ENTER:
            return kKeyKpEnter;
        case SDLK_KP_EQUALS:
            return kKeyKpEquals;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_INSERT:
            return kKeyInsert;
        case SDLK_HOME:
            return kKeyHome;
        case SDLK_END:
            return kKeyEnd;
        case SDLK_PAGEUP:
            return kKeyPageUp;
        case SDLK_PAGEDOWN:
            return kKeyPageDown;
        case SDLK_NUMLOCKCLEAR:
            return kKeyNumLock;
        case SDLK_CAPSLOCK:
            return kKeyCapsLock;
        case SDLK_SCROLLLOCK:
            return kKeyScrollLock;
        case SDLK_RSHIFT:
            return kKeyRShift;
        case SDLK_LSHIFT:
            return kKeyLShift;
        case SDLK_RCTRL:
            return kKeyRCtrl;
        case SDLK_LCTRL:
            return kKeyLCtrl;
        case SDLK_RALT:
            return kKeyRAlt;
        case SDLK_LALT:
            return kKeyLAlt;
        case SDLK_LGUI:
            return kKeyLSuper;
        case SDLK_RGUI:
            return kKeyRSuper;
        case SDLK_MODE:
            return kKeyMode;
        case SDLK_HELP:
            return kKeyHelp;
        case SDLK_PRINTSCREEN:
            return kKeyPrint;
        case SDLK_SYSREQ:
            return kKeySysReq;
        case SDLK_PAUSE:
            return kKeyPause;
        case SDLK_MENU:
            return kKeyMenu;
        case SDLK_POWER:
            return kKeyPower;
        case SDLK_UNDO:
            return kKeyUndo;
        case SDLK_CLEAR:
            return kKeyClear;
        default:
            return kKeyUnknown;
    }
}

void InputSdl::Update() {
    UpdateFrom(mDown);
}

void InputSdl::UpdateFrom(const std::array<bool, kKeyCount>& held) {
    for (int k = 0; k < kKeyCount; ++k) {
        unsigned char& s = mKeys[k];
        if (held[k])
            s = (s == kKeyUpState || s == kKeyReleased) ? kKeyPressed : kKeyHeld;
        else
            s = s == kKeyHeld ? kKeyReleased : kKeyUpState;
    }
    mModifiers = 0;
    const std::pair<int, unsigned> mods[] = {{kKeyLShift, kModLShift}, {kKeyRShift, kModRShift},
                                             {kKeyLCtrl, kModLCtrl},   {kKeyRCtrl, kModRCtrl},
                                             {kKeyLAlt, kModLAlt},     {kKeyRAlt, kModRAlt}};
    for (auto [key, flag] : mods)
        if (mKeys[key] == kKeyHeld)
            mModifiers |= flag;
}

void InputSdl::KeyDown(SDL_Keycode sdlKey) {
    const int key = TranslateKey(sdlKey);
    if (key > 0 && key < kKeyCount)
        mDown[key] = true;
    Update();
    if (!mListener)
        return;
    if (key > 0 && key < kKeyCount && mKeys[key] == kKeyPressed)
        mListener->KeyDown(key);
    // The keys that type a control character give it as a character too, on every repeat as well (text
    // input reports only printable characters).
    const int control = key == kKeyBackspace                      ? 8
                        : key == kKeyTab                          ? 9
                        : key == kKeyReturn || key == kKeyKpEnter ? 13
                        : key == kKeyEscape                       ? 27
                                                                  : 0;
    if (control != 0)
        mListener->Char(static_cast<char16_t>(control));
}

void InputSdl::KeyUp(SDL_Keycode sdlKey) {
    const int key = TranslateKey(sdlKey);
    if (key > 0 && key < kKeyCount)
        mDown[key] = false;
    if (mListener)
        mListener->KeyUp(key);
}

void InputSdl::Text(const char* utf8) {
    if (!utf8 || !mListener)
        return;
    base::WString text = base::FromUtf8(utf8);
    if (text.size() == 1)
        mListener->Char(text[0]);
}

int InputSdl::ButtonNumber(int sdlButton) {
    if (sdlButton == SDL_BUTTON_LEFT)
        return 1;
    if (sdlButton == SDL_BUTTON_RIGHT)
        return 3;
    return 0;
}

Point InputSdl::Convert(float x, float y) {
    mLastWindow = {x, y};
    mLast = mConverter ? mConverter->Convert({x, y}) : Point{x, y};
    return mLast;
}

void InputSdl::ButtonDown(float x, float y, int sdlButton, int clicks) {
    int b = ButtonNumber(sdlButton);
    if (!b)
        return;
    Point p = Convert(x, y);
    bool second = clicks >= 2 && clicks % 2 == 0;
    if (clicks == 1 && b == mReleasedButton && mClock() - mReleaseAnswered <= kDoubleClickTime) {
        float dx = x - mPressWindow.x, dy = y - mPressWindow.y;
        second = dx * dx + dy * dy <= kDoubleClickRadius * kDoubleClickRadius;
    }
    mReleasedButton = 0;
    mPressWindow = {x, y};
    if (second) {
        mButtons[b - 1] = kButtonDouble;
        if (mListener)
            mListener->DoubleClick(p, b);
    } else {
        mButtons[b - 1] = kButtonDown;
        if (mListener)
            mListener->MouseDown(p, b);
    }
}

void InputSdl::ButtonUp(float x, float y, int sdlButton) {
    int b = ButtonNumber(sdlButton);
    if (!b)
        return;
    Point p = Convert(x, y);
    bool afterSingle = mButtons[b - 1] == kButtonDown;
    mButtons[b - 1] = kButtonUp;
    if (mListener)
        mListener->MouseUp(p, b);
    // Measured once the release has been answered: only a single press's release starts a double click.
    mReleasedButton = afterSingle ? b : 0;
    mReleaseAnswered = mClock();
}

void InputSdl::Move(float x, float y) {
    Point p = Convert(x, y);
    if (!mListener)
        return;
    bool dragging = false;
    for (unsigned char s : mButtons)
        dragging = dragging || s == kButtonDown || s == 2;
    if (dragging)
        mListener->MouseDrag(p);
    else
        mListener->MouseMove(p);
}

void InputSdl::Wheel(int delta) {
    if (mListener)
        mListener->MouseWheel(mLast, delta);
}

void InputSdl::Leave(float x, float y) {
    Move(x, y);
    if (mListener)
        mListener->MouseLeave(mLast);
}

void InputSdl::Leave() {
    if (!mListener)
        return;
    mListener->MouseMove(mLast);
    mListener->MouseLeave(mLast);
}

}  // namespace input
