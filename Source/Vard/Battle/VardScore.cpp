/*
 * Keeps one level's coin and gem purse and its kill and combo score. Every sum is clamped to the
 * int range through Sum, and each change asks the HUD to refresh. Kills that come within
 * comboWindow of each other build a combo, which is paid in a lump once the window lapses, either
 * in Update or at a later kill.
 */
#include "Vard/Battle/VardScore.h"

#include "Vard/Battle/VardEvents.h"
#include "Vard/Data/SheetTokenizer.h"

namespace {

// Sums of the purse and its counters stop at the ends of the 32-bit range.
int Sum(int a, double b) {
    // Adding in double means the addition itself cannot overflow before the clamp, so INT_MAX plus
    // 5 stays INT_MAX.
    return sheet::ClampToInt(static_cast<double>(a) + b);
}

}  // namespace

void VardScore::Clear(BattleEvents* events) {
    *this = VardScore{};
    mEvents = events;
}

void VardScore::Refresh() {
    if (mEvents)
        mEvents->RefreshHud();
}

void VardScore::AddCoins(int amount) {
    coins = Sum(coins, amount);
    Refresh();
}

void VardScore::PayCoins(int amount) {
    // Unlike PayGems, this method checks no balance, so coins may drop below zero.
    coins = Sum(coins, -static_cast<double>(amount));
    spent = Sum(spent, amount);
    Refresh();
}

bool VardScore::PayGems(int amount) {
    if (gems < amount)
        return false;
    gems = Sum(gems, -static_cast<double>(amount));
    gemsChanged = true;
    Refresh();
    return true;
}

void VardScore::AddGems(int amount) {
    gems = Sum(gems, amount);
    gemsThisLevel = Sum(gemsThisLevel, amount);
    gemsChanged = true;
    Refresh();
}

void VardScore::PayCombo() {
    if (comboCount > 1) {
        // The bonus is comboCount times 1.3, rounded. Three kills give 3.9 + 0.5, truncated to 4
        // coins. A single kill pays nothing.
        const int bonus = static_cast<int>(comboCount * 1.3 + 0.5);
        comboTotal = Sum(comboTotal, bonus);
        coins = Sum(coins, bonus);
    }
    comboCount = 0;
}

void VardScore::BookKill(int reward, float x, float y) {
    if (comboTimer <= comboWindow) {
        ++comboCount;
        lastKillX = x;
        lastKillY = y;
    } else {
        PayCombo();
    }
    killScore = Sum(killScore, reward);
    coins = Sum(coins, reward);
    comboTimer = 0.0f;
    Refresh();
}

void VardScore::Update(float f) {
    if (shownCoins != coins) {
        // The gap is taken in long long so that it cannot overflow. A gap of 10 closes as 6, 2, 1,
        // 0 over four frames.
        const long long diff = static_cast<long long>(coins) - shownCoins;
        const int step = (diff >= 4 || diff <= -4) ? 4 : 1;
        shownCoins += diff > 0 ? step : -step;
        Refresh();
    }
    comboTimer += f;
    if (comboTimer > comboWindow) {
        comboTimer = 0.0f;
        PayCombo();
    }
}
