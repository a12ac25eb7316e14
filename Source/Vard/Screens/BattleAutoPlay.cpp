/*
 * Plays a battle headlessly by turning the bot's decisions into the same pointer events a player's
 * clicks make, and steers the screen flow between levels. The bot calls Choose and Cast, which
 * only queue steps. Update runs once per frame, carries out at most one step per frame through
 * Run, and asks the bot to think only when the queue is empty; Busy reports the queue to the bot.
 * Between levels Update presses the result, unlock, shop and episode buttons and logs each level's
 * outcome and peak memory.
 */
#include "Vard/Screens/BattleAutoPlay.h"

#include <sys/resource.h>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/GameWindow.h"

// Reads two or three dash-separated decimal numbers. Example: "2-5-3" gives episode 1, level 4,
// mode 3, and "2-5" gives mode -1; "2-", "1-2-3-4", "0-1" and "1-2-4" fail. Each number is capped
// at 9999 while it is read, so long digit runs cannot overflow.
bool ParseLevelChoice(const WString& text, LevelChoice& out) {
    // The third slot starts at -1, so the mode check below passes when no mode is given.
    int numbers[3] = {0, 0, -1};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
            return false;
        long long value = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + (text[i] - u'0');
            if (value > 9999)
                return false;
        }
        numbers[count++] = static_cast<int>(value);
        if (i == text.size())
            break;
        if (text[i] != u'-')
            return false;
        ++i;
    }
    if (i != text.size() || count < 2 || numbers[0] < 1 || numbers[1] < 1 || numbers[2] > 3)
        return false;
    out.episode = numbers[0] - 1;
    out.level = numbers[1] - 1;
    out.mode = count == 3 ? numbers[2] : -1;
    return true;
}

BattleAutoPlay::BattleAutoPlay(GameWindow& window) : mWindow(window) {
    // The bot acts through this object's Choose and Cast.
    mBot.SetHands(this);
}

void BattleAutoPlay::Start(const LevelChoice& choice, bool wholeEpisode) {
    mWholeEpisode = wholeEpisode;
    TW_LOG(u"autoplay: level %d-%d%s\n", choice.episode + 1, choice.level + 1,
           wholeEpisode ? u" and the rest of its episode" : u"");
    mWindow.Flow().StartLevelDirect(choice.episode, choice.level, choice.mode);
}

void BattleAutoPlay::Choose(VardMap&, float x, float y, int key) {
    // A build takes four steps: close any open menu, click the spot, wait for its menu, then click
    // the entry with the key.
    mSteps.push_back({Step::kNoMenu});
    mSteps.push_back({Step::kClick, x, y});
    mSteps.push_back({Step::kMenuOpen});
    mSteps.push_back({Step::kEntry, 0, 0, key});
}

void BattleAutoPlay::Cast(VardMap& map, int spellNumber, float x, float y) {
    HUD& hud = mWindow.Flow().Hud();
    for (const auto& button : hud.SpellButtons()) {
        if (button->spellId != spellNumber)
            continue;
        // A target under the HUD would be a click on the HUD: that cast waits for a better place.
        float sx = x * map.viewScale + map.viewOffsetX, sy = y * map.viewScale + map.viewOffsetY;
        // Button index 4 gets neither the HUD check nor the second click on the battlefield.
        if (button->index != 4 && hud.HitIndex(static_cast<int>(sx), static_cast<int>(sy)) != -1)
            return;
        mSteps.push_back({Step::kNoMenu});
        // The button's screen centre is turned back into field units, because Click maps every
        // step from field to screen.
        mSteps.push_back({Step::kClick, (button->centreX - map.viewOffsetX) / map.viewScale,
                          (button->centreY - map.viewOffsetY) / map.viewScale});
        if (button->index != 4)
            mSteps.push_back({Step::kClick, x, y});
        return;
    }
}

void BattleAutoPlay::Click(const VardMap& map, float x, float y) {
    // Truncated to whole screen pixels. The move comes first, so the window's hover state matches
    // the point before the press and release.
    const int sx = static_cast<int>(x * map.viewScale + map.viewOffsetX);
    const int sy = static_cast<int>(y * map.viewScale + map.viewOffsetY);
    mWindow.OnWidgetMouseMove(static_cast<float>(sx), static_cast<float>(sy));
    mWindow.PointerDown(sx, sy);
    mWindow.PointerUp(sx, sy);
}

bool BattleAutoPlay::Run(Step& step, VardMap& map) {
    switch (step.kind) {
        case Step::kNoMenu:
            // The step stays at the front and is retried each frame until the menu is gone or
            // kPatience runs out.
            if (!map.menu)
                return true;
            // An open menu from before: a click on its own spot or tower closes it.
            if (!map.menu->Closing())
                Click(map, map.menu->centerX, map.menu->centerY);
            return false;
        case Step::kClick:
            Click(map, step.x, step.y);
            return true;
        case Step::kMenuOpen:
            // Waits without clicking until the menu reports that it is open.
            return map.menu && map.menu->open;
        case Step::kEntry:
            // A key the menu does not have sends the click to the menu's centre, the same spot
            // kNoMenu clicks. With no menu at all, the step does nothing and is finished.
            if (map.menu) {
                const VardTowerMenu::Entry* entry = map.menu->Find(step.key);
                Click(map, entry ? entry->x : map.menu->centerX, entry ? entry->y : map.menu->centerY);
            }
            return true;
    }
    return true;
}

void BattleAutoPlay::Update() {
    ScreenFlow& flow = mWindow.Flow();
    if (mDone)
        return;
    if (flow.screenState == kStateLevelWon || flow.screenState == kStateLevelLost) {
        // Runs once per result screen: mResultSeen is cleared on every other screen, so the next
        // ending triggers this block again.
        if (!mResultSeen) {
            mResultSeen = true;
            mResultFrames = 0;
            mSteps.clear();
            mBot.Reset();  // what comes next is another level, or this one again
            rusage usage{};
            // ru_maxrss is the process's peak resident size so far.
            getrusage(RUSAGE_SELF, &usage);
            TW_LOG(u"autoplay: level %d-%d ended (%s), peak memory %d KB\n", flow.episodeIndex + 1,
                   flow.levelIndex + 1, flow.screenState == kStateLevelWon ? u"won" : u"lost",
                   static_cast<int>(usage.ru_maxrss));
            if (!mWholeEpisode) {
                mDone = true;
                TW_LOG(u"autoplay: the level ended, the result window shows\n");
                return;
            }
            // Counts plays of the same level index in a row. Moving on resets it to 1 and a replay
            // adds one, so kTries losses on one level end the run.
            mPlays = flow.levelIndex == mLevel ? mPlays + 1 : 1;
            mLevel = flow.levelIndex;
            if (flow.screenState == kStateLevelLost && mPlays >= kTries) {
                mDone = true;
                TW_LOG(u"autoplay: level %d-%d lost %d times; the bot gives up\n", flow.episodeIndex + 1,
                       flow.levelIndex + 1, mPlays);
                return;
            }
        }
        // The shop after the result leads to the next level (or the same one after a loss).
        if (++mResultFrames > kResultFrames)
            flow.PressButton({u"done"});
        return;
    }
    mResultSeen = false;
    if (flow.screenState == kStateUnlockMessage) {
        // Unlock messages are acknowledged at once, in single-level runs too.
        flow.PressButton({u"ok"});
        return;
    }
    if (mWholeEpisode) {
        if (flow.screenState == kStateShop) {
            flow.PressButton({u"return_ac"});
        } else if (flow.screenState == kStateEpisodeSelect) {
            // Past the episode's last level.
            flow.PressButton({u"back"});
        } else if (flow.screenState == kStateMainMenu) {
            mDone = true;
            TW_LOG(u"autoplay: the episode is played; the main menu is on screen\n");
        }
    }
    // Only a shown battle goes on to the speed check, the steps and the bot.
    if (flow.screenState != kStateBattle || !flow.BattleShown())
        return;
    VardMap& map = flow.Battle();
    // Each level starts at normal speed.
    if (map.gameSpeed < 2) {
        flow.PressButton({u"speed_btn"});
        return;
    }
    if (mSteps.empty()) {
        mBot.Think(map);
        return;
    }
    Step& step = mSteps.front();
    // A step that keeps waiting is dropped after kPatience frames, so a menu that never opens or
    // closes cannot stall the queue; the next step then runs anyway.
    if (Run(step, map) || ++step.waited > kPatience)
        mSteps.pop_front();
}
