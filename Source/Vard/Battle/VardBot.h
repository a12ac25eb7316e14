#pragma once

#include <vector>

class VardMap;

// A player for headless runs: builds, upgrades and casts spells through the same operations that a
// player's clicks use (a click on a spot opens its menu, a click on an entry chooses it).
class VardBot {
public:
    // Called once per frame after the frame step.
    void Think(VardMap& map);

private:
    void Prepare(VardMap& map);
    bool ClickEntry(VardMap& map, float spotX, float spotY, int key);
    void CastSpells(VardMap& map);

    bool mPrepared = false;
    float mNextThink = 0.0f;
    bool mNeedsAir = false;
    bool mNeedsReveal = false;
    bool mNeedsFire = false;
    // Path samples along every route, for judging spots.
    std::vector<float> mPathX, mPathY, mPathWeight;
};
