#pragma once

#include <deque>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Battle/VardBot.h"

class GameWindow;
class VardMap;

using base::WString;

// A level named on the command line: "<episode>-<level>[-<mode>]", episode and level counted from 1 as in
// "ostvarren-tool sim", the mode 0 to 3 (-1 when not given: the profile's).
struct LevelChoice {
    int episode = 0;  // from 0
    int level = 0;    // from 0
    int mode = -1;
};
// False for anything but the form above (numbers without signs, episode and level at least 1).
bool ParseLevelChoice(const WString& text, LevelChoice& out);

// The bot of the headless runs playing a level on screen. Its choices become pointer events at screen
// points, one click per frame, through the game window exactly as a player's clicks go: a spot or tower,
// then the menu entry once the menu is open; a spell button, then the battlefield. It plays fast and stops
// when the result window shows.
class BattleAutoPlay : public VardBot::Hands {
public:
    // Frames a step waits at most (a menu that does not open, one that does not close).
    static constexpr int kPatience = 180;

    explicit BattleAutoPlay(GameWindow& window);
    // Starts the level (through the flow's direct start).
    void Start(const LevelChoice& choice);
    // Once per frame.
    void Update();
    // The result window is on screen.
    bool Done() const { return mDone; }

    void Choose(VardMap& map, float x, float y, int key) override;
    void Cast(VardMap& map, int spellNumber, float x, float y) override;
    bool Busy() const override { return !mSteps.empty(); }

private:
    struct Step {
        enum Kind { kNoMenu, kClick, kMenuOpen, kEntry } kind;
        float x = 0, y = 0;  // field point (click) / unused
        int key = -1;        // menu entry
        int waited = 0;
    };
    void Click(const VardMap& map, float x, float y);
    // Carries out the first step; false while it waits.
    bool Run(Step& step, VardMap& map);

    GameWindow& mWindow;
    VardBot mBot;
    std::deque<Step> mSteps;
    bool mFast = false;
    bool mDone = false;
};
