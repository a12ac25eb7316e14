#pragma once

#include "Vard/Screens/Kit/HUDWindow.h"

class ScreenServices;

// The window at the end of a level: it computes the stars, pays the gems of new stars and the episode
// bonus, stores the level's record in the profile, then grows in and counts the score lines up one after
// another. The flow's result builders dress it for a victory or a defeat.
class HUDLevelResultWindow : public HUDWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/ui_levelresult";
    static constexpr int kEpisodeBonus = 100;

    // What the window reads from the battle.
    struct Outcome {
        bool won = false;
        float health = 0.0f;
        float maxHealth = 0.0f;
        int killScore = 0;
        int comboTotal = 0;
        int gemsThisLevel = 0;
        int mode = 1;
        int episode = 0;
        int level = 0;
    };

    HUDLevelResultWindow(ScreenServices& screens, const Outcome& outcome);
    void Update(float t) override;
    void Draw(render::Graphics& graphics) override;

    // 3 at all the health, 2 from half of it, 1 above none, 0 otherwise.
    static int Stars(float health, float maxHealth);
    // The gems of the stars gained from `previous` to `stars`: 3 for the first, 5 for each other.
    static int GemsForStars(int previous, int stars);
    // The profile flag of an episode's completion bonus ("event" + number).
    static int EpisodeBonusEvent(int episode) { return episode + 1; }

    int phase = 0;
    int stars = 0;
    int gemsPaid = 0;  // new stars and episode bonus together
    int bonusPaid = 0;
    int score = 0;  // kill score + health bonus

private:
    // The episode's normal levels all have stars in the middle difficulty, counting this result.
    bool EpisodeComplete() const;
    void Next(int newPhase);

    ScreenServices& mScreens;
    Outcome mOutcome;
    int mHealthBonus = 0;
};
