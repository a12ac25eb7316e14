/*
 * Plays battles without a player. Start launches a level, and Update, called each frame, dismisses
 * screens, handles results, works toward the tutorial's awaited events and otherwise leaves the
 * battle to mBot. Actions reach the game as pointer moves, presses and button presses sent through
 * the window, the same input path a player uses. Actions given in map coordinates become a queue
 * of Steps, and Update runs the front step once per frame; a step that does not finish is dropped
 * after kPatience frames. Watch tracks the screen state, game time and awaited events, and after
 * kStallSeconds with no change it marks the run failed and logs why.
 */
#include "Vard/Screens/Flow/BattleAutoPlay.h"

#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Data/TutorialScript.h"
#include "Vard/Screens/Flow/GameWindow.h"
#include "Vard/Screens/Flow/InputRouter.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Tutorial/TutorialButton.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"

// Accepts "E-L" or "E-L-M": 1-based episode and level and an optional mode from 0 to 3, each with
// digits only. For example, "2-5-1" gives episode 1, level 4 and mode 1, and "2-5" gives mode -1.
// "0-1", "2-5-" and "1-2-3-4" all fail.
bool ParseLevelChoice(const WString& text, LevelChoice& out) {
    // The third number starts at -1 so that the mode check passes when only two numbers are given.
    int numbers[3] = {0, 0, -1};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
            return false;
        long long value = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + (text[i] - u'0');
            // The check runs after each digit, so value stays small and never overflows.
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
    // The bot is handed this object in the constructor.
    mBot.SetHands(this);
}

void BattleAutoPlay::Start(const LevelChoice& choice, bool wholeEpisode) {
    mWholeEpisode = wholeEpisode;
    TW_LOG(u"autoplay: level %d-%d%s\n", choice.episode + 1, choice.level + 1,
           wholeEpisode ? u" and the rest of its episode" : u"");
    mWindow.Flow().StartLevelDirect(choice.episode, choice.level, choice.mode);
}

// Queues four steps: close any menu left open, click the spot at x, y, wait until its menu is
// open, then click the entry with this key.
void BattleAutoPlay::Choose(VardMap&, float x, float y, int key) {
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
        float sx = x * map.ViewScale() + map.ViewOffsetX(), sy = y * map.ViewScale() + map.ViewOffsetY();
        if (button->index != 4 && hud.HitIndex(static_cast<int>(sx), static_cast<int>(sy)) != -1)
            return;
        mSteps.push_back({Step::kNoMenu});
        // Click steps take map coordinates, so the button's screen centre is converted back.
        mSteps.push_back({Step::kClick, (button->centreX - map.ViewOffsetX()) / map.ViewScale(),
                          (button->centreY - map.ViewOffsetY()) / map.ViewScale()});
        if (button->index != 4)
            mSteps.push_back({Step::kClick, x, y});
        // When no button matches or the target is under the HUD, nothing is queued. Bring notices
        // this by comparing the step count.
        return;
    }
}

void BattleAutoPlay::Click(const VardMap& map, float x, float y) {
    // The position is cut to whole pixels. The move comes before the press and release at the same
    // point, in the order of a player's tap.
    const int sx = static_cast<int>(x * map.ViewScale() + map.ViewOffsetX());
    const int sy = static_cast<int>(y * map.ViewScale() + map.ViewOffsetY());
    mWindow.OnWidgetMouseMove(static_cast<float>(sx), static_cast<float>(sy));
    mWindow.PointerDown(sx, sy);
    mWindow.PointerUp(sx, sy);
}

// Returns true when the step is finished and may be popped. A false keeps it for the next frame,
// until Update drops it after kPatience frames.
bool BattleAutoPlay::Run(Step& step, VardMap& map) {
    switch (step.kind) {
        case Step::kNoMenu:
            if (!map.Menu())
                return true;
            // An open menu from before: a click on its own spot or tower closes it.
            if (!map.Menu()->Closing())
                Click(map, map.Menu()->centerX, map.Menu()->centerY);
            // The answer stays false even after the click, so the next frame checks again that the
            // menu has gone. A menu that is already closing gets no further click.
            return false;
        case Step::kClick:
            Click(map, step.x, step.y);
            return true;
        case Step::kMenuOpen:
            return map.Menu() && map.Menu()->open;
        case Step::kEntry:
            if (map.Menu()) {
                const VardTowerMenu::Entry* entry = map.Menu()->Find(step.key);
                // When no entry has the key, the click goes to the menu's centre instead.
                Click(map, entry ? entry->x : map.Menu()->centerX, entry ? entry->y : map.Menu()->centerY);
            }
            return true;
    }
    return true;
}

std::vector<int> BattleAutoPlay::TutorialSpots(const VardMap& map) const {
    std::vector<int> spots;
    const int count = static_cast<int>(map.Level().spots.size());
    // Spot "#n" is the n-th of the level file.
    if (map.TutorialSpot() >= 0) {
        if (map.TutorialSpot() < count)
            spots.push_back(map.TutorialSpot());
        return spots;
    }
    for (int i = 0; i < count; ++i)
        spots.push_back(i);
    return spots;
}

void BattleAutoPlay::Open(float x, float y) {
    mSteps.push_back({Step::kNoMenu});
    mSteps.push_back({Step::kClick, x, y});
    mSteps.push_back({Step::kMenuOpen});
}

// Tries to bring about the awaited event by queueing steps or pressing a button. Returns true only
// when it did so. Coins become a float for the price comparisons.
bool BattleAutoPlay::Bring(VardMap& map, const WString& event) {
    namespace te = tutorial_events;
    ScreenFlow& flow = mWindow.Flow();
    const float coins = static_cast<float>(map.Coins());
    if (event == te::kGamePlay)
        return mWindow.Input().PressButton({u"play_btn"});
    if (event == te::kTowerBuilt || event == te::kBuildSpotBought) {
        // The cheapest tower on a free spot, or the spot bought first.
        for (int i : TutorialSpots(map)) {
            const BuildSpot& spot = map.Level().spots[static_cast<size_t>(i)];
            // Occupied spots are skipped, and for kBuildSpotBought spots that are already open are
            // skipped too.
            if (map.TowerOnSpot(i) >= 0 || (spot.IsOpen() && event == te::kBuildSpotBought))
                continue;
            const VardTowerMenu menu =
                spot.IsOpen() ? VardTowerMenu::Build(map, i) : VardTowerMenu::BuySpot(map, i);
            const VardTowerMenu::Entry* cheapest = nullptr;
            for (const auto& e : menu.entries)
                if (e.price <= coins && (!cheapest || e.price < cheapest->price))
                    cheapest = &e;
            // Buying a spot also needs its gem price. For example, with costReal 5 and 3 gems,
            // this spot is passed over.
            if (cheapest && (menu.kind != VardTowerMenu::kBuySpot || spot.costReal <= map.Score().gems)) {
                Choose(map, spot.x, spot.y, cheapest->key);
                return true;
            }
        }
        return false;
    }
    if (event == te::kTowerSelect || event == te::kMarkedTowerSelect) {
        const std::vector<int> spots = TutorialSpots(map);
        for (const auto& t : map.Towers()) {
            const BuildSpot& spot = map.Level().spots[static_cast<size_t>(t->spotIndex)];
            // A tower counts as marked when its spot lies exactly at the tutorial's marked
            // coordinates.
            const bool marked = spot.x == te::kMarkedSpotX && spot.y == te::kMarkedSpotY;
            if ((event == te::kMarkedTowerSelect && !marked) ||
                std::find(spots.begin(), spots.end(), t->spotIndex) == spots.end())
                continue;
            Open(t->x, t->y);
            return true;
        }
        // Any menu will do: a free spot's.
        if (event == te::kTowerSelect && !spots.empty()) {
            const BuildSpot& spot = map.Level().spots[static_cast<size_t>(spots.front())];
            Open(spot.x, spot.y);
            return true;
        }
        return false;
    }
    if (event == te::kTowerUpgraded) {
        // The cheapest step up of a tower on a marked spot (a tier step leads there too).
        const std::vector<int> spots = TutorialSpots(map);
        for (const auto& t : map.Towers()) {
            if (std::find(spots.begin(), spots.end(), t->spotIndex) == spots.end())
                continue;
            const VardTowerMenu menu = VardTowerMenu::ForTower(map, *t);
            const VardTowerMenu::Entry* cheapest = nullptr;
            for (const auto& e : menu.entries)
                if (e.key != 0 && e.price <= coins && (!cheapest || e.price < cheapest->price))
                    cheapest = &e;
            if (cheapest) {
                Choose(map, t->x, t->y, cheapest->key);
                return true;
            }
        }
        return false;
    }
    if (event == te::kSpellCasted) {
        // A ready spell on the first walking enemy (or the battlefield's middle when none walks).
        float x = 512.0f, y = 384.0f;
        for (const auto& e : map.Enemies())
            if (e->alive && !e->Dying()) {
                x = e->x;
                y = e->y;
                break;
            }
        // Spells are tried in definition order, skipping any that are recharging or locked. The
        // first one that queues steps ends the search.
        for (const auto& [number, id] : map.Rules().spellDefinitions) {
            if (map.SpellRecharge(number) > 0.0f || !map.IsUnlocked(id))
                continue;
            const size_t before = mSteps.size();
            Cast(map, number, x, y);
            if (mSteps.size() != before)
                return true;
        }
        return false;
    }
    if (event == te::kWaveForced) {
        const int block = flow.Hud().uiBlock;
        // The wave hint is clicked only when it is shown and uiBlock is 0 or 3. The click goes to
        // the centre of its first frame.
        if (!map.Hint().Shown() || (block != 0 && block != 3))
            return false;
        mSteps.push_back({Step::kNoMenu});
        mSteps.push_back({Step::kClick, map.Hint().frames[0].x + map.Hint().width / 2,
                          map.Hint().frames[0].y + map.Hint().height / 2});
        return true;
    }
    return false;
}

void BattleAutoPlay::SkipTutorial() {
    VardTutorial& tutorial = mWindow.Flow().Tutorial();
    if (!tutorial.HintsActive() || mWindow.Modals().Window())
        return;
    TW_LOG(u"autoplay: the bot skips the tutorial\n");
    const int x = static_cast<int>(tutorial.SkipButton().PositionX());
    const int y = static_cast<int>(tutorial.SkipButton().PositionY());
    mWindow.OnWidgetMouseMove(static_cast<float>(x), static_cast<float>(y));
    mWindow.PointerDown(x, y);
    mWindow.PointerUp(x, y);
    // mSkipAsked is set only when a modal actually appeared. Update then confirms that modal with
    // "ok" and leaves every other modal alone.
    mSkipAsked = mWindow.Modals().Window() != nullptr;
}

namespace {

const char16_t* ScreenName(int state) {
    switch (state) {
        case kStateLevelSelect:
            return u"the level select";
        case kStateEpisodeSelect:
            return u"the episode select";
        case kStateMainMenu:
            return u"the main menu";
        case kStateShop:
            return u"the shop";
        case kStateModalMessage:
            return u"a message";
        case kStateProfileList:
            return u"the profiles";
        default:
            return u"a screen";
    }
}

WString Joined(const std::vector<WString>& names) {
    WString out;
    for (const WString& name : names)
        out += (out.empty() ? u"'" : u", '") + name + u"'";
    return out;
}

}  // namespace

WString BattleAutoPlay::StallReason() {
    ScreenFlow& flow = mWindow.Flow();
    // The first cause that applies is reported: an open modal, then a screen other than the
    // battle, then the battle's own state.
    if (mWindow.Modals().Window())
        return u"a question is open that the bot does not answer";
    if (flow.screenState != kStateBattle || !flow.BattleShown())
        return WString(ScreenName(flow.screenState)) + u" (screen state " +
               base::FromUtf8(std::to_string(flow.screenState)) + u") is on top, which the bot does not play";
    WString reason = flow.speed == 0.0f ? u"the battle is paused" : u"the battle does not move on";
    if (flow.Hud().uiBlock != 0)
        reason += u", its controls blocked (" + base::FromUtf8(std::to_string(flow.Hud().uiBlock)) + u")";
    const std::vector<WString> awaited = flow.Tutorial().AwaitedEvents();
    if (!awaited.empty())
        reason += u", and the tutorial waits for " + Joined(awaited);
    return reason;
}

void BattleAutoPlay::Watch(float dt) {
    ScreenFlow& flow = mWindow.Flow();
    // With no battle shown, the game time is -1. Any change in state, time or awaited events
    // restarts the stall timer.
    const double gameTime = flow.BattleShown() ? flow.Battle().GameTime() : -1.0;
    std::vector<WString> awaited = flow.Tutorial().AwaitedEvents();
    if (flow.screenState != mWatchedState || gameTime != mWatchedGameTime || awaited != mWatchedAwaited) {
        mWatchedState = flow.screenState;
        mWatchedGameTime = gameTime;
        mWatchedAwaited = std::move(awaited);
        mStalled = 0.0f;
        return;
    }
    mStalled += dt;
    if (mStalled < kStallSeconds)
        return;
    mFailed = true;
    // The queue is cleared and mFailed makes every later Update return at once.
    mSteps.clear();
    TW_LOG_ERROR(u"autoplay: the bot could not act for %d s: %s\n", static_cast<int>(kStallSeconds),
                 StallReason());
}

void BattleAutoPlay::Update(float dt) {
    ScreenFlow& flow = mWindow.Flow();
    if (mDone || mFailed)
        return;
    // Watch runs before everything else, so a screen the bot cannot play still counts toward the
    // stall.
    Watch(dt);
    if (mFailed)
        return;
    // The tutorial's question whether to skip: the bot asked it, so it confirms.
    if (mWindow.Modals().Window()) {
        // A modal the bot did not ask for is left open, and Watch eventually reports it.
        if (mSkipAsked)
            mWindow.Input().PressButton({u"ok"});
        return;
    }
    mSkipAsked = false;
    if (flow.screenState == kStateLevelWon || flow.screenState == kStateLevelLost) {
        // mResultSeen makes the result handling and the log happen once per result screen.
        if (!mResultSeen) {
            mResultSeen = true;
            mResultFrames = 0;
            mSteps.clear();
            mBot.Reset();  // what comes next is another level, or this one again
            rusage usage{};
            // ru_maxrss is the process's peak resident set size so far.
            getrusage(RUSAGE_SELF, &usage);
            TW_LOG(u"autoplay: level %d-%d ended (%s), peak memory %d KB\n", flow.episodeIndex + 1,
                   flow.levelIndex + 1, flow.screenState == kStateLevelWon ? u"won" : u"lost",
                   static_cast<int>(usage.ru_maxrss));
            if (!mWholeEpisode) {
                mDone = true;
                TW_LOG(u"autoplay: the level ended, the result window shows\n");
                return;
            }
            // This counts consecutive plays of the same level index. For example, losing the same
            // level twice gives mPlays 2.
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
            mWindow.Input().PressButton({u"done"});
        return;
    }
    // This is cleared so that the next result screen is handled again.
    mResultSeen = false;
    if (flow.screenState == kStateUnlockMessage) {
        mWindow.Input().PressButton({u"ok"});
        return;
    }
    // The in-game menu (the window lost the focus): back to the battle.
    if (flow.screenState == kStateIngameMenu) {
        mWindow.Input().PressButton({u"resume"});
        return;
    }
    if (mWholeEpisode) {
        if (flow.screenState == kStateShop) {
            mWindow.Input().PressButton({u"return_ac"});
        } else if (flow.screenState == kStateEpisodeSelect) {
            // Past the episode's last level.
            mWindow.Input().PressButton({u"back"});
        } else if (flow.screenState == kStateMainMenu) {
            mDone = true;
            TW_LOG(u"autoplay: the episode is played; the main menu is on screen\n");
        }
    }
    // The step queue and the bot act only while a battle is shown.
    if (flow.screenState != kStateBattle || !flow.BattleShown())
        return;
    VardMap& map = flow.Battle();
    if (!mSteps.empty()) {
        Step& step = mSteps.front();
        // One step runs per frame. step.waited counts the frames in which it did not finish, and
        // after kPatience such frames it is dropped.
        if (Run(step, map) || ++step.waited > kPatience)
            mSteps.pop_front();
        return;
    }
    // What the tutorial waits for comes first; a wish that attempts do not bring about is skipped.
    const std::vector<WString> awaited = flow.Tutorial().AwaitedEvents();
    // The try count resets when the awaited events change or when coins were spent since the last
    // try, because spending shows that the last attempt did something.
    if (awaited != mAwaited || map.Score().spent != mSpentAtTry) {
        if (awaited != mAwaited && !awaited.empty())
            TW_LOG(u"autoplay: the tutorial waits for %s\n", Joined(awaited));
        mAwaited = awaited;
        mTutorialTries = 0;
    }
    for (const WString& event : awaited) {
        if (mTutorialTries >= kTutorialTries)
            break;
        // The spent amount is recorded before the attempt so that the check above can see what the
        // attempt spent.
        mSpentAtTry = map.Score().spent;
        if (Bring(map, event)) {
            ++mTutorialTries;
            return;
        }
    }
    const int block = flow.Hud().uiBlock;
    // A paused battle is started when its controls are not blocked beyond level 1.
    if (flow.speed == 0.0f && block <= 1) {
        mWindow.Input().PressButton({u"play_btn"});
        return;
    }
    if (flow.speed < 2.0f && block == 0) {
        // Each level is played fast.
        mWindow.Input().PressButton({u"speed_btn"});
        return;
    }
    // The tutorial is skipped when it waits for something while the battle is paused, or when the
    // tries are used up.
    if (!awaited.empty() && (flow.speed == 0.0f || mTutorialTries >= kTutorialTries)) {
        // The battle waits for a lesson the bot cannot follow.
        SkipTutorial();
        return;
    }
    mBot.Think(map);
}
