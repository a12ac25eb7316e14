#pragma once

// The screen the game shows; held by the screen flow. -1 before the first screen.
enum ScreenState : int {
    kStateNone = -1,
    kStateBattle = 0,
    kStateLevelWon = 1,
    kStateLevelLost = 2,
    kStateLoading = 3,
    kStateIngameMenu = 4,
    kStateEpisodeSelect = 5,
    kStateLevelSelect = 6,
    kStateMainMenu = 7,
    kStateShop = 8,
    kStateUnlockMessage = 11,
    kStateSplash = 12,
    kStateProfileList = 13,
    kStateNewProfileName = 14,
    kStateRenameProfile = 15,
    kStateModalMessage = 16,
};
