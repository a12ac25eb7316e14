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
// when the result window shows, or, playing a whole episode, goes on as a player would: the result's
// button, the shop's return to the next level, and after the episode's last level back to the main menu.
// While the tutorial waits for something the bot does that first (builds on the marked spot, presses play,
// upgrades, casts, calls a wave); what it cannot do it leaves by the tutorial's skip button and its
// question. Each level's end is logged with the process's peak memory so far.
class BattleAutoPlay : public VardBot::Hands {
public:
    // Frames a step waits at most (a menu that does not open, one that does not close).
    static constexpr int kPatience = 180;
    // Frames the result window counts its lines up before the bot goes on.
    static constexpr int kResultFrames = 90;
    // Plays of one level (the first and the replays after losses) before the bot gives up.
    static constexpr int kTries = 3;
    // Attempts at one tutorial wish that change nothing before the bot skips the tutorial.
    static constexpr int kTutorialTries = 3;
    // Frame time in which nothing moves on (no battle time, no other screen, no tutorial step) before the
    // bot gives up and the program ends with a failure.
    static constexpr float kStallSeconds = 60.0f;

    explicit BattleAutoPlay(GameWindow& window);
    // Starts the level (through the flow's direct start); `wholeEpisode` plays on to the episode's end.
    void Start(const LevelChoice& choice, bool wholeEpisode = false);
    // Once per frame, with the frame's time.
    void Update(float dt);
    // The result window is on screen (one level), or the main menu after the episode.
    bool Done() const { return mDone; }
    // The bot could not act for kStallSeconds; why was logged.
    bool Failed() const { return mFailed; }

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
    // One attempt at an event the tutorial waits for; false when the bot has no way to bring it about.
    bool Bring(VardMap& map, const WString& event);
    // The tutorial's marked spot, or every spot when none is marked.
    std::vector<int> TutorialSpots(const VardMap& map) const;
    // Clicks the spot or tower and waits for its menu, choosing nothing.
    void Open(float x, float y);
    // The skip button, then the question's confirmation (next frame).
    void SkipTutorial();
    // Counts the frame time in which nothing moves on; ends the bot with the reason once it is too long.
    void Watch(float dt);
    WString StallReason();

    GameWindow& mWindow;
    VardBot mBot;
    std::deque<Step> mSteps;
    // The level's end was seen and logged; frames since.
    bool mResultSeen = false;
    int mResultFrames = 0;
    bool mWholeEpisode = false;
    int mLevel = -1;  // the level played last and how often it was played
    int mPlays = 0;
    bool mDone = false;
    bool mFailed = false;
    // The tutorial's wishes last seen, the attempts at them and the coins spent when the last one began.
    std::vector<WString> mAwaited;
    int mTutorialTries = 0;
    int mSpentAtTry = -1;
    bool mSkipAsked = false;
    // What moved on last: the screen, the battle clock and the tutorial's wishes; the frame time since.
    int mWatchedState = -2;
    double mWatchedGameTime = -1.0;
    std::vector<WString> mWatchedAwaited;
    float mStalled = 0.0f;
};
