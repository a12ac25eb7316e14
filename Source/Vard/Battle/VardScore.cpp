#include "Vard/Battle/VardScore.h"

#include "Vard/Battle/VardEvents.h"

void VardScore::Clear(BattleEvents* events) {
    *this = VardScore{};
    mEvents = events;
}

void VardScore::Refresh() {
    if (mEvents)
        mEvents->RefreshHud();
}

void VardScore::AddCoins(int amount) {
    coins += amount;
    Refresh();
}

void VardScore::PayCoins(int amount) {
    coins -= amount;
    spent += amount;
    Refresh();
}

bool VardScore::PayGems(int amount) {
    if (gems < amount)
        return false;
    gems -= amount;
    Refresh();
    return true;
}

void VardScore::AddGems(int amount) {
    gems += amount;
    gemsThisLevel += amount;
    Refresh();
}

void VardScore::PayCombo() {
    if (comboCount > 1) {
        const int bonus = static_cast<int>(comboCount * 1.3 + 0.5);
        comboTotal += bonus;
        coins += bonus;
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
    killScore += reward;
    coins += reward;
    comboTimer = 0.0f;
    Refresh();
}

void VardScore::Update(float f) {
    if (shownCoins != coins) {
        const int diff = coins - shownCoins;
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
