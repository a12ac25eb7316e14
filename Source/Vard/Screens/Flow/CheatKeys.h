#pragma once

class ScreenFlow;

// The testers' keys of the cheat mode (turned on in the options dialog, never off). While a battle is
// shown: "r" restarts the level, "w" wins and "l" loses it at once, "m" adds 1000 coins and "c" 100 gems to
// the purse, "h" sets health and maximum health to 100, "4" ends every spell's recharge and "1", "2", "3"
// toggle the battle's three debug drawings. Answers whether the character did something.
bool CheatKey(ScreenFlow& flow, int character);
// The character is one of those keys and the cheat mode is on in a battle: the key is the cheat's alone
// (the digits then arm no spell).
bool CheatKeyTaken(ScreenFlow& flow, int character);
