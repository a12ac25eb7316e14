#pragma once

class BattleEvents;

// The purse and the score of one level.
class VardScore {
public:
    int coins = 0;
    int shownCoins = 0;
    int startBudget = 0;
    int killScore = 0;
    int comboTotal = 0;
    int comboCount = 0;
    float comboTimer = 0.0f;
    float comboWindow = 1.0f;
    float lastKillX = 0.0f;
    float lastKillY = 0.0f;
    int spent = 0;
    int gems = 0;
    int gemsThisLevel = 0;
    int escaped = 0;
    int livesLost = 0;
    bool gemsChanged = false;  // set when gems are paid or earned; whoever mirrors the purse clears it

    void Clear(BattleEvents* events);
    void AddCoins(int amount);
    void PayCoins(int amount);
    bool PayGems(int amount);
    void AddGems(int amount);
    void BookKill(int reward, float x, float y);
    // Per frame with the real frame time: the shown coins walk toward the purse, the combo window closes.
    void Update(float f);

private:
    void PayCombo();
    void Refresh();
    BattleEvents* mEvents = nullptr;
};
