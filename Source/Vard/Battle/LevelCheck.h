#pragma once

#include <string>
#include <vector>

#include "Vard/Data/Level.h"

class VardUnitDefStore;

// The data errors of a level: unknown unit or tower ids, waves whose spawn id names no point, links to
// missing points, spawn points that cannot reach the goal, no goal or no spawn point. One line each.
std::vector<std::string> CheckLevel(const LevelData& level, const VardUnitDefStore& store);
