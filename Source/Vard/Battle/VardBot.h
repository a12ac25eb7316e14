#pragma once

#include <vector>

class VardMap;
class VardUnitDef;

// A player for headless runs: builds, upgrades and casts spells through the same operations that a
// player's clicks use (a click on a spot opens its menu, a click on an entry chooses it).
class VardBot {
public:
    // How the bot's choices reach the battle. The headless runs click the battlefield directly; the screen
    // turns each choice into pointer events at screen points.
    class Hands {
    public:
        virtual ~Hands() = default;
        // Clicks the spot or tower at (x, y), then the entry `key` of the menu that opens.
        virtual void Choose(VardMap& map, float x, float y, int key);
        virtual void Cast(VardMap& map, int spellNumber, float x, float y);
        // Still carrying out an earlier choice: the bot waits.
        virtual bool Busy() const { return false; }
    };

    // Called once per frame after the frame step.
    void Think(VardMap& map);
    // Forgets the level it played: the next Think prepares for the level then running (a restart or the
    // next level) from its start.
    void Reset();
    // Null: the bot's own hands, which click the battlefield directly.
    void SetHands(Hands* hands) { mHands = hands ? hands : &mOwnHands; }

private:
    void Prepare(VardMap& map);
    void CastSpells(VardMap& map);

    Hands mOwnHands;
    Hands* mHands = &mOwnHands;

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
