#pragma once

namespace input {

// The classic SDL 1.2 key symbol numbers used as key codes throughout the engine.
enum Key : int {
    kKeyUnknown = 0,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyClear = 12,
    kKeyReturn = 13,
    kKeyPause = 19,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyDelete = 127,
    kKeyKp0 = 256,  // to 265
    kKeyKpPeriod = 266,
    kKeyKpDivide = 267,
    kKeyKpMultiply = 268,
    kKeyKpMinus = 269,
    kKeyKpPlus = 270,
    kKeyKpEnter = 271,
    kKeyKpEquals = 272,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyInsert = 277,
    kKeyHome = 278,
    kKeyEnd = 279,
    kKeyPageUp = 280,
    kKeyPageDown = 281,
    kKeyF1 = 282,  // to F15 = 296
    kKeyNumLock = 300,
    kKeyCapsLock = 301,
    kKeyScrollLock = 302,
    kKeyRShift = 303,
    kKeyLShift = 304,
    kKeyRCtrl = 305,
    kKeyLCtrl = 306,
    kKeyRAlt = 307,
    kKeyLAlt = 308,
    kKeyRMeta = 309,
    kKeyLMeta = 310,
    kKeyLSuper = 311,
    kKeyRSuper = 312,
    kKeyMode = 313,
    kKeyHelp = 315,
    kKeyPrint = 316,
    kKeySysReq = 317,
    kKeyBreak = 318,
    kKeyMenu = 319,
    kKeyPower = 320,
    kKeyUndo = 322,
    kKeyCount = 324,
};

// Modifier flags of the held modifier keys.
enum Modifier : unsigned {
    kModLShift = 0x0001,
    kModRShift = 0x0002,
    kModLCtrl = 0x0040,
    kModRCtrl = 0x0080,
    kModLAlt = 0x0100,
    kModRAlt = 0x0200,
};

// Key states: 0 up, 1 pressed since the last update, 2 held, 3 released since the last update.
enum KeyState : unsigned char { kKeyUpState = 0, kKeyPressed = 1, kKeyHeld = 2, kKeyReleased = 3 };
// Mouse button states: 0 up, 1 down, 4 double-clicked.
enum ButtonState : unsigned char { kButtonUp = 0, kButtonDown = 1, kButtonDouble = 4 };

}  // namespace input
