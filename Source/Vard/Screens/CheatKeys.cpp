/*
 * Maps single key characters to battle cheats and answers whether the key was taken. It acts only
 * on the battle screen while the map's cheat mode is on.
 */
#include "Vard/Screens/CheatKeys.h"

#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/ScreenFlow.h"

bool CheatKey(ScreenFlow& flow, int character) {
    if (flow.screenState != kStateBattle)
        return false;
    VardMap& map = flow.Battle();
    if (!map.cheatMode)
        return false;
    // Restart, win, lose and the debug-draw toggles return at once; the coin, gem, lives and
    // recharge cheats break out so that the HUD is refreshed with the new values.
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
            map.score.AddCoins(1000);
            break;
        case 'c':
            map.score.AddGems(100);
            break;
        case 'h':
            map.lives = map.startLives = 100.0f;
            break;
        case '4':
            for (auto& [spell, left] : map.spellRecharge)
                left = 0.0f;
            break;
        case '1':
        case '2':
        case '3':
            // '1' to '3' flip debugDraw slots 0 to 2.
            map.debugDraw[character - '1'] = !map.debugDraw[character - '1'];
            return true;
        default:
            return false;
    }
    map.RefreshHud();
    return true;
}
