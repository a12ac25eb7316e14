#include "Vard/Screens/Windows/HUDLevelResultWindow.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"

namespace {

WString Localised(const char* key) {
    return LocalStrings::Instance().GetString(key);
}

WString Number(int n) {
    return base::FromUtf8(std::to_string(n));
}

int Nearest(float x) {
    return static_cast<int>(x + 0.5f);
}

}  // namespace

int HUDLevelResultWindow::Stars(float health, float maxHealth) {
    if (maxHealth <= 0.0f || health <= 0.0f)
        return 0;
    const float r = health / maxHealth;
    if (r == 1.0f)
        return 3;
    return r >= 0.5f ? 2 : 1;
}

int HUDLevelResultWindow::GemsForStars(int previous, int stars) {
    static const int kWorth[3] = {3, 5, 5};
    int gems = 0;
    for (int s = std::max(0, previous); s < std::min(3, stars); ++s)
        gems += kWorth[s];
    return gems;
}

HUDLevelResultWindow::HUDLevelResultWindow(ScreenServices& screens, const Outcome& outcome)
    : HUDWindow(&screens.Host()), mScreens(screens), mOutcome(outcome) {
    LoadLayout(kLayout);
    scale = 0.0f;
    originY = 0;
    phase = 0;
    mScreens.StopBattleEffects();
    stars = outcome.won ? Stars(outcome.health, outcome.maxHealth) : 0;
    for (int i = 0; i < 3; ++i)
        SetImageVisible(u"star" + Number(i), i < stars);
    ProfileData& profile = mScreens.Profile();
    const LevelResult previous = profile.GetLevelResult(outcome.episode, outcome.level, outcome.mode);
    gemsPaid = GemsForStars(previous.stars, stars);
    // The completion bonus of an episode is paid once, when every normal level of it has stars in the
    // middle difficulty, this result included (a result that completes the episode pays it at once).
    const int bonusEvent = EpisodeBonusEvent(outcome.episode);
    if (!profile.Event(bonusEvent) && EpisodeComplete()) {
        bonusPaid = kEpisodeBonus;
        gemsPaid += bonusPaid;
        profile.SetEvent(bonusEvent);
    }
    if (gemsPaid > 0)
        mScreens.AddWalletGems(gemsPaid);
    SetText(u"gems", Localised("gems") + u": " + Number(gemsPaid));
    mHealthBonus = static_cast<int>(outcome.health * 100.0f);
    score = outcome.killScore + mHealthBonus;
    SetText(u"bestScore", Localised("game_best_score") + Number(std::max(previous.high, score)));
    LevelResult record;
    record.kills = outcome.killScore;
    record.combo = outcome.comboTotal;
    record.healthBonus = mHealthBonus;
    record.stars = stars;
    record.gems = 0;
    record.mode = outcome.mode;
    profile.StoreLevelResult(outcome.episode, outcome.level, outcome.mode, record);
}

bool HUDLevelResultWindow::EpisodeComplete() const {
    const int count = mScreens.LevelCount(mOutcome.episode, 1);
    if (count <= 0)
        return false;
    ProfileData& profile = mScreens.Profile();
    for (int level = 0; level < count; ++level) {
        const bool thisResult = level == mOutcome.level && mOutcome.mode == 1 && stars > 0;
        if (!thisResult && profile.GetLevelResult(mOutcome.episode, level, 1).stars <= 0)
            return false;
    }
    return true;
}

void HUDLevelResultWindow::Next(int newPhase) {
    phase = newPhase;
    time = 0.0f;
}

void HUDLevelResultWindow::Update(float t) {
    HUDWindow::Update(t);
    const float share = std::min(time, 1.0f);
    const int life = static_cast<int>(std::floor(mOutcome.health * 100.0f));
    switch (phase) {
        case 0:
            scale = std::min(1.0f, scale + 4.0f * t);
            if (time >= 0.25f)
                Next(1);
            break;
        case 1:
            originY = 0;
            scale = 1.0f;
            // The combo line stays empty: the combo bonus is already in the coins.
            SetText(u"goldBonus", WString());
            if (mOutcome.killScore == 0) {
                Next(2);
                break;
            }
            SetText(u"killScore", Localised("game_kill_score") + Number(Nearest(mOutcome.killScore * share)));
            if (time >= 1.0f)
                Next(3);
            break;
        case 2:
            SetText(u"goldBonus", WString());
            if (mOutcome.comboTotal == 0 || time >= 1.0f)
                Next(3);
            break;
        case 3:
            SetText(u"lifeBonus", Localised("game_life_bonus") + Number(Nearest(life * share)));
            if (time >= 1.0f)
                Next(4);
            break;
        case 4:
            SetText(u"totalScore",
                    Localised("game_total_score") + Number(Nearest((life + mOutcome.killScore) * share)));
            if (time >= 1.0f)
                Next(5);
            break;
        default:
            break;
    }
}

void HUDLevelResultWindow::Draw(render::Graphics& graphics) {
    if (phase == 0)
        graphics.SetColor(1, 1, 1, std::clamp(2.0f * time, 0.0f, 1.0f));
    else
        graphics.SetColor(1, 1, 1, 1);
    HUDWindow::Draw(graphics);
}
