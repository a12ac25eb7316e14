#pragma once

#include <vector>

class VardMap;
class VardUnitDef;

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
    // Shares of the level's enemy health that ignore hits of towers with "dot" or "stun" (ice, stone),
    // with "hold" (poison immune), or without fire ammunition (fire only).
    float mColdShare = 0.0f, mHoldShare = 0.0f, mFireOnlyShare = 0.0f;
    // The worth of a tower row against this level's enemies.
    float Worth(const VardUnitDef& def) const;
    // Path samples along every route, for judging spots.
    std::vector<float> mPathX, mPathY, mPathWeight;
};
