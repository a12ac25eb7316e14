// The screen flow's battle part: the battle stepped and drawn while a level is on screen, its events turned
// into pictures, HUD texts and the result window, and the battle's mouse and keys.
#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Vard/Battle/BattleSetup.h"
#include "Vard/Screens/Field/BattleView.h"
#include "Vard/Screens/Flow/ModalStack.h"
#include "Vard/Screens/Flow/RootWindow.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Windows/HUDLevelResultWindow.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// Looks the key up in the shared string table, so every text in this part follows the current
// language.
WString Localised(const std::string& key) {
    return LocalStrings::Instance().GetString(key);
}

// Decimal digits as a wide string: 12 becomes u"12", -3 becomes u"-3".
WString Number(int n) {
    return base::FromUtf8(std::to_string(n));
}

}  // namespace

// The view is made on first use, so every forwarder below that goes through View() creates it if
// needed. StopEffect checks mView instead, so a stop that comes before any view exists does
// nothing.
BattleView& ScreenFlow::View() {
    if (!mView)
        mView = std::make_unique<BattleView>(&mHost);
    return *mView;
}

// Needs mBattle to be set. The sprite sets are loaded once and kept for later levels; only the
// map's event sink, its resources and its spot rules are set again for each battle.
void ScreenFlow::PrepareBattle() {
    VardMap& map = mBattle->Map();
    map.SetEvents(this);
    if (!mSpriteSets) {
        mSpriteSets = std::make_unique<VardResources>();
        mSpriteSets->Load();
    }
    map.SetResources(mSpriteSets.get());
    // A build spot the player bought stays bought: the profile keeps it for its level.
    map.EditRules().spotBought = [this](const WString& spot, int episode, int level) {
        return mProfile.IsSpotOpened(spot, episode, level);
    };
    map.EditRules().recordSpot = [this](const WString& spot, int episode, int level) {
        mProfile.OpenSpot(spot, episode, level);
    };
    mHud->LoadBattleLayout();
}

// The HUD stack and the modal window are emptied first, so no menu stays above the level that
// LoadLevel brings up.
void ScreenFlow::StartLevelDirect(int episode, int level, int mode) {
    mHud->ClearStack();
    mWindow.Modals().SetWindow(nullptr);
    episodeIndex = episode;
    levelIndex = level;
    // Mode 3 gives the hardcore tab 3 with no override. Mode 0 to 2 keeps the profile's tab and
    // overrides the difficulty; for example, mode 1 gives tab = profile mode and mModeOverride 1.
    // Mode -1 gives the profile's tab and no override.
    tab = mode == 3 ? 3 : mProfile.Mode();
    mModeOverride = mode >= 0 && mode < 3 ? mode : -1;
    TW_LOG(u"level %d-%d started directly\n", episode + 1, level + 1);
    LoadLevel();
}

void ScreenFlow::StopBattleEffects() {
    View().StopEffects();
}

void ScreenFlow::EnableCheats() {
    Battle().SetCheatMode(true);
}

// The wallet, the profile and, when a battle exists, the map's gems are set to the same total, so
// they never disagree.
void ScreenFlow::AddWalletGems(int gems) {
    walletGems += gems;
    mProfile.SetGems(walletGems);
    if (mBattle)
        mBattle->Map().SetGems(walletGems);
    RefreshHud();
}

// ---- the frame ------------------------------------------------------------------------------------------

void ScreenFlow::UpdateBattle(float dt) {
    // A menu screen took the battlefield's place: it stays away until the next level starts.
    if (screenState == kStateMainMenu || screenState == kStateEpisodeSelect ||
        screenState == kStateLevelSelect || screenState == kStateSplash)
        mBattleShown = false;
    // There is nothing to step without a battle, or once a menu screen has hidden it.
    if (!mBattle || !mBattleShown)
        return;
    VardMap& map = mBattle->Map();
    // In any other state (in-game menu, result, shop) the battle is frozen and only its open tower
    // menu is closed.
    if (screenState != kStateBattle) {
        map.CloseMenu();
        return;
    }
    // The speed is truncated to the map's integer speed: 0 pauses, 1 is normal, 2 is fast.
    map.SetGameSpeed(static_cast<int>(speed));
    map.FrameStep(dt);
    // The view gets the real frame time for its own motion and the time scaled by the game speed
    // for battle-bound effects. At speed 0 the second value is 0.
    View().Update(map, dt, dt * speed);
    // The result is read and cleared before it is built. A LevelEnded call made inside FrameStep
    // therefore opens exactly one window, after the step. The builders change screenState, so the
    // next frame stops at the check above.
    const int result = mPendingResult;
    mPendingResult = 0;
    if (result == 1)
        BuildVictory();
    else if (result == 2)
        BuildDefeat();
}

// ---- what the battle tells ------------------------------------------------------------------------------

int ScreenFlow::PlayEffect(const WString& name, float x, float y, const EffectParams& params) {
    return View().PlayEffect(name, x, y, params);
}

void ScreenFlow::MoveEffect(int handle, float x, float y) {
    View().MoveEffect(handle, x, y);
}

void ScreenFlow::StretchEffect(int handle, float x0, float y0, float x1, float y1) {
    View().StretchEffect(handle, x0, y0, x1, y1);
}

void ScreenFlow::StopEffect(int handle) {
    if (mView)
        mView->StopEffect(handle);
}

void ScreenFlow::ShowPicture(const WString& name, float x, float y, EnemyHandle follow) {
    View().ShowPicture(name, x, y, follow);
}

void ScreenFlow::PlayAnimation(const WString& spriteSet, float x, float y, float fps, float alpha) {
    View().PlayAnimation(spriteSet, x, y, fps, alpha);
}

void ScreenFlow::FloatingText(int kind, const WString& text, float x, float y) {
    View().FloatingText(kind, text, x, y);
}

// The localised template gets its first "%d" replaced by the percent, and each "%%" collapses to
// "%". For example, "Range +%d%%" with 15 gives "Range +15%". The n-th note since the last press
// on a menu goes 24 pixels lower each time, counting from 0.
void ScreenFlow::UpgradeInfo(const WString& key, int percent) {
    // "Range +%d%%": the change under the menu that bought it, one line below the other.
    WString text = LocalStrings::Instance().GetString(base::ToUtf8(key));
    const size_t at = text.find(u"%d");
    if (at != WString::npos)
        text.replace(at, 2, Number(percent));
    for (size_t p = text.find(u"%%"); p != WString::npos; p = text.find(u"%%", p + 1))
        text.erase(p, 1);
    View().FloatingText(5, text, mMenuX, mMenuY + 24.0f * static_cast<float>(mUpgradeNotes++));
}

void ScreenFlow::RefreshHud() {
    if (!mBattle)
        return;
    VardMap& map = mBattle->Map();
    // The battle's gem purse is the wallet: what it pays or earns goes to the profile at once.
    if (map.Score().gemsChanged) {
        map.EditScore().gemsChanged = false;
        walletGems = map.Score().gems;
        mProfile.SetGems(walletGems);
    }
    mHud->RefreshTexts(map, walletGems);
}

void ScreenFlow::LevelEnded(bool won) {
    // This only records the outcome: 1 for won, 2 for lost. UpdateBattle opens the window after
    // the current frame step.
    mPendingResult = won ? 1 : 2;
}

// ---- results --------------------------------------------------------------------------------------------

namespace {

// Copies the map's lives, scores, gems and level identity into the result window's outcome. The
// window works only from this copy.
HUDLevelResultWindow::Outcome OutcomeOf(const VardMap& map, bool won) {
    HUDLevelResultWindow::Outcome o;
    o.won = won;
    o.health = map.Lives();
    o.maxHealth = map.StartLives();
    o.killScore = map.Score().killScore;
    o.comboTotal = map.Score().comboTotal;
    o.gemsThisLevel = map.Score().gemsThisLevel;
    o.mode = map.Mode();
    o.episode = map.Episode();
    o.level = map.LevelIndex();
    return o;
}

void SetDifficultyAndScoreLines(HUDLevelResultWindow& window, int mode) {
    static const char* const kDifficulty[] = {"diff_easy", "diff_normal", "diff_hard"};
    // Modes 0 to 2 pick a difficulty name. Each score line is its label followed by a literal "0".
    window.SetText(u"gameName", Localised(mode >= 0 && mode <= 2 ? kDifficulty[mode] : ""));
    window.SetText(u"killScore", Localised("game_kill_score") + u"0");
    window.SetText(u"goldBonus", Localised("game_combo_bonus") + u"0");
    window.SetText(u"lifeBonus", Localised("game_life_bonus") + u"0");
    window.SetText(u"totalScore", Localised("game_total_score") + u"0");
}

}  // namespace

void ScreenFlow::BuildVictory() {
    VardMap& map = Battle();
    speed = 0.0f;
    mHud->UpdateSpeedButtons(speed);
    // 2 makes the shop's "return_ac" continue with NextLevel.
    afterShopAction = 2;
    screenState = kStateLevelWon;
    SoundSystem::Instance().PlayMusicOnce("");
    SoundTags::Instance().PlayTag(u"winSound");
    auto window = std::make_unique<HUDLevelResultWindow>(*this, OutcomeOf(map, true));
    for (const char16_t* hidden : {u"back_lose", u"diffictly_lose", u"defeat_label", u"victory_label"})
        window->SetImageVisible(hidden, false);
    window->SetText(u"levelResult", Localised("game_win"));
    window->SetFont(screen_fonts::kWindow);
    // The title key is the episode page plus its index, e.g. "episode0" or, on the hardcore tab,
    // "episodeHardcore0". Level index 2 of episode 0 reads "<title> 1 - 3".
    const std::string page = (tab == 3 ? "episodeHardcore" : "episode") + std::to_string(map.Episode());
    window->SetText(u"levelName", Localised(page) + u" " + Number(map.Episode() + 1) + u" - " +
                                      Number(map.LevelIndex() + 1));
    SetDifficultyAndScoreLines(*window, map.Mode());
    TW_LOG(u"level %d-%d won with %d stars\n", map.Episode() + 1, map.LevelIndex() + 1, window->stars);
    mHud->PushWindow(std::move(window));
}

void ScreenFlow::BuildDefeat() {
    VardMap& map = Battle();
    speed = 0.0f;
    mHud->UpdateSpeedButtons(speed);
    // 1 makes the shop's "return_ac" run RestartLevel.
    afterShopAction = 1;
    screenState = kStateLevelLost;
    SoundSystem::Instance().PlayMusicOnce("");
    SoundTags::Instance().PlayTag(u"loseSound");
    auto window = std::make_unique<HUDLevelResultWindow>(*this, OutcomeOf(map, false));
    window->SetFont(u"vard/data/fonts/main_42_2");
    for (const char16_t* hidden : {u"back_win", u"diffictly", u"victory_label"})
        window->SetImageVisible(hidden, false);
    window->SetImageVisible(u"diffictly_lose", true);
    window->SetImageVisible(u"defeat_label", false);
    window->SetImageVisible(u"victory_label", false);
    window->SetText(u"levelResult", Localised("game_lose"));
    // A lost level shows no stars.
    for (const char16_t* star : {u"star0", u"star1", u"star2"})
        window->SetImageVisible(star, false);
    SetDifficultyAndScoreLines(*window, map.Mode());
    window->SetText(u"gems", Localised("gems") + u": " + Number(map.Score().gemsThisLevel));
    TW_LOG(u"level %d-%d lost\n", map.Episode() + 1, map.LevelIndex() + 1);
    mHud->PushWindow(std::move(window));
}

// ---- mouse and keys -------------------------------------------------------------------------------------

void ScreenFlow::BattleMouseDown(int x, int y) {
    // The flag is reset before any early return, so a later click never reads a stale press.
    mDownTaken = false;
    if (!mBattle || !mBattleShown)
        return;
    VardMap& map = mBattle->Map();
    // The open menu's place, 60 above its centre, is kept before the press acts on it. The note
    // count restarts, so upgrade notes bought by this press stack from that point.
    if (map.Menu()) {
        mMenuX = map.Menu()->centerX;
        mMenuY = map.Menu()->centerY - 60.0f;
        mUpgradeNotes = 0;
    }
    const int block = mHud->uiBlock;
    // The towers are noted by address before the press. Any tower found afterwards is new, and the
    // drop in coins is its price. For example, 300 coins before and 200 after logs "for 100 coins:
    // 200 left".
    std::vector<const VardTower*> before;
    for (const auto& t : map.Towers())
        before.push_back(t.get());
    const int coins = map.Coins();
    // The map acts on the press only while uiBlock is 0 or 3. The answer says whether the
    // battlefield used the press.
    mDownTaken = map.PointerDown(static_cast<float>(x), static_cast<float>(y), block == 0 || block == 3);
    for (const auto& t : map.Towers())
        if (std::find(before.begin(), before.end(), t.get()) == before.end())
            TW_LOG(u"tower %d built on spot %d for %d coins: %d left\n", t->base->id, t->spotIndex,
                   coins - map.Coins(), map.Coins());
}

void ScreenFlow::BattleMouseMove(int x, int y) {
    if (!mBattle || !mBattleShown || screenState != kStateBattle)
        return;
    VardMap& map = mBattle->Map();
    float fx, fy;
    // Hovering is worked out in field coordinates, and only while the battle is the active state.
    map.ToField(static_cast<float>(x), static_cast<float>(y), fx, fy);
    View().HoverMenu(map, fx, fy);
}

void ScreenFlow::BattleClick(int x, int y) {
    if (!mBattle || !mBattleShown)
        return;
    // The HUD learns whether the matching press went unused by the battlefield. The flag is then
    // cleared so each press counts once.
    mHud->BattleClick(x, y, !mDownTaken);
    mDownTaken = false;
}

bool ScreenFlow::CloseTowerMenu() {
    if (screenState != kStateBattle || !mBattle || !mBattleShown)
        return false;
    VardMap& map = mBattle->Map();
    // This is true only when the map began taking a menu back, so the sound and the log follow
    // only then.
    if (!map.StartClosingMenu())
        return false;
    TW_LOG(u"the tower menu of spot %d is taken back\n", map.Menu()->spotIndex);
    SoundTags::Instance().PlayTag(u"context_out");
    return true;
}
