#pragma once

#include <string>
#include <vector>

#include "Vard/Data/GameTables.h"

// The sound tags the game plays: fixed names, and names made from a definition's id with one of the
// formats (the decimal id in place of "%d").
namespace sound_catalog {

// Screen buttons, the tower menu, building, upgrading and selling, buying a spot, the teleport, the result.
extern const char* const kFixedTags[10];
extern const char* const kTowerShot;     // every tower row: a shot, or its gold income
extern const char* const kAmmoHit;       // every ammunition a tower row fires
extern const char* const kEnemyHit;      // every enemy row
extern const char* const kEnemyDie;      // every enemy row
extern const char* const kEnemySpecial;  // enemies that heal, summon or raise the dead, and the risen
extern const char* const kSpell;         // every spell number of the spell sheet

// The tag of a format for an id.
std::string TagOf(const char* format, int id);

// Every tag the game can play with the sheets that `read` gives, fixed tags first, each once.
std::vector<std::string> GameSoundTags(const VardGameTables::TextReader& read);

}  // namespace sound_catalog
