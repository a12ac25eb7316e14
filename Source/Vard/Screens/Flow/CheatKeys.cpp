/*
 * Turns the cheat-mode keys into battle actions. CheatKeyTaken is the single gate: CheatKey runs
 * only what it accepts, so both agree on which characters count as cheat keys.
 */
#include "Vard/Screens/Flow/CheatKeys.h"

#include <cstring>

#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Flow/ScreenFlow.h"

bool CheatKeyTaken(ScreenFlow& flow, int character) {
    // The check `character > 0` matters here because strchr also finds the string's terminating
    // zero, so a character 0 would otherwise count as a key. Below 128 keeps the int within char
    // range.
    static constexpr char kKeys[] = "rwlmch1234";
    return flow.screenState == kStateBattle && flow.Battle().CheatMode() && character > 0 &&
           character < 128 && std::strchr(kKeys, character) != nullptr;
}

bool CheatKey(ScreenFlow& flow, int character) {
    if (!CheatKeyTaken(flow, character))
        return false;
    VardMap& map = flow.Battle();
    // The restart, win, lose and debug-drawing keys return at once. The purse, health and recharge
    // keys break out so the HUD's texts are refreshed below. The digits '1' to '3' give debug
    // drawings 0 to 2.
    switch (character) {
        case 'r':
            flow.RestartLevel();
            return true;
        case 'w':
            map.Win();
            return true;
        case 'l':
            map.Lose();
            return true;
        case 'm':
            map.AddCoins(1000);
            break;
        case 'c':
            map.AddGems(100);
            break;
        case 'h':
            map.SetLives(100.0f);
            map.SetStartLives(100.0f);
            break;
        case '4':
            flow.Hud().ResetSpellCooldowns();
            break;
        case '1':
        case '2':
        case '3':
            map.ToggleDebugDraw(character - '1');
            return true;
        default:
            return false;
    }
    map.RefreshHud();
    return true;
}
