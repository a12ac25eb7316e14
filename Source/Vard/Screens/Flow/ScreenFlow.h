#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Battle/VardEvents.h"
#include "Vard/Data/Progression.h"
#include "Vard/Screens/Flow/BattleScreen.h"
#include "Vard/Screens/Flow/HUD.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Screens/Kit/ScreenState.h"
#include "Vard/Screens/Tutorial/TutorialHost.h"
#include "Vard/Shell/ProfileData.h"

class BattleSetup;
class BattleView;
class VardGameTables;
class GameHost;
class RootWindow;
class VardGameTables;
class VardMap;
class VardResources;
class VardTutorial;

using base::WString;

// The game's screens and the way between them: one screen state at a time, the windows on the HUD's stack,
// and the commands that the top window answers for a click.
class ScreenFlow : public ScreenServices,
                   public BattleScreen,
                   public ProfileHost,
                   public BattleEvents,
                   private TutorialHost {
public:
    // `window` holds the modals and the overlay.
    ScreenFlow(GameHost& host, RootWindow& window);
    ~ScreenFlow() override;
    ScreenFlow(const ScreenFlow&) = delete;
    ScreenFlow& operator=(const ScreenFlow&) = delete;

    // Program start: the profile's gems join the wallet, the logos show.
    void Start();

    // A right click, and Esc in a battle: an open tower menu closes. True when one did.
    bool CloseTowerMenu();
    void Update(float dt);
    void Draw(render::Graphics& graphics);

    // --- opening screens ---
    void OpenSplash();
    void OpenMainMenu();
    void OpenProfiles();
    // The name entry; the caller sets the state first (new profile or rename).
    void OpenNameInput();
    void OpenEpisodeSelect();
    void OpenLevelSelect();
    void OpenShop(bool afterResult);
    void OpenUnlockMessage(const std::vector<int>& unlocks);
    void OpenModalMessage(const WString& caption, const WString& message, int returnState) override;
    void OpenIngameMenu();
    // A question whose confirmation runs `command` through MessageBoxAction.
    void ShowMessageBox(const char* messageKey, const WString& command) override;
    void ShowOptions();
    void OpenProfileDeletionDialog();
    void OpenProfileResetDialog();
    void OpenTutorialCancelDialog();

    // --- levels ---
    void LoadLevel();
    void RestartLevel();
    void NextLevel();
    void MessageBoxAction(const WString& command) override;
    static WString LevelPath(int episode, int level, bool hardcore);

    // --- profiles, as the screens use them ---
    // A profile counts as named once the player gave it a name (the first start's placeholder does not).
    bool HasProfileName() const override;
    WString CurrentProfileName() const override;
    // The named profiles in file order.
    std::vector<WString> ProfileNames() const override;
    int NamedProfileCount() const { return static_cast<int>(ProfileNames().size()); }
    void SelectProfile(int index) override;
    // Creates or renames with the entered name and leaves the entry; when the store refuses the name the
    // entry stays open and the answer is the localised reason (empty on success).
    WString ConfirmNameEntry();
    void CancelRename();
    void DeleteCurrentProfile();
    void ResetCurrentProfile();
    ProfileData& Profile() override { return mProfile; }

    // --- progress and the wallet, as the selection screens and the shop see them ---
    const VardGameTables& Tables() const override;
    // The progression rules over the current profile's level records.
    Progression Progress() const override;
    // The difficulty stored in the profile, 0-2; any other stored value is logged and read as 0.
    int StoredMode();
    // Takes a price in gems from the wallet and saves the gems; false (nothing taken) when they do not
    // suffice.
    bool SpendGems(int price) override;

    // --- the tutorial ---
    VardTutorial& Tutorial() { return *mTutorial; }
    // The skip question was answered: yes ends the tutorial, no lets its skip button react again.
    void SkipTutorial();
    void SetTutorialHintsActive(bool active);
    // A game event for the tutorial: the battle sends its own, the screens theirs (see the tutorial's
    // event list).
    void TutorialEvent(const WString& name) override;

    // --- BattleEvents: what the battle asks of the screens and the sound ---
    void PlaySound(const WString& tag) override;
    void PlayMusic(const WString& track) override;
    void LevelStarting(int episode, int level, int mode) override;
    void ShowLevelName() override;
    // Announces the level's new arrivals when the level is loaded; a restart goes on as if they were read.
    void ShowUnlockMessage(const std::vector<int>& ids) override;
    // What of a level's unlocks its message announces: not the higher tiers of a tower.
    std::vector<int> Arrivals(const std::vector<int>& ids);
    // The new arrivals were read: the battle runs, the level's name shows, the tutorial hears of it.
    void ArrivalsRead();

    // --- the battle on screen (ScreenFlowBattle.cpp) ---
    BattleView& View() override;
    // A level's battlefield is on screen: from its start until a menu screen replaces it.
    bool BattleShown() const override { return mBattleShown; }
    // Starts a level without the menus (episode and level from 0; mode 0 to 3, or -1 for the profile's).
    void StartLevelDirect(int episode, int level, int mode);
    // Gems earned outside the battle's purse (the level result): the wallet and the profile take them.
    void AddWalletGems(int gems) override;
    // A click of the battle that no HUD command took (spells, then the battlefield).
    void BattleClick(int x, int y);
    // The result builders: the battle ended in victory or defeat.
    void BuildVictory();
    void BuildDefeat();
    int PlayEffect(const WString& name, float x, float y, const EffectParams& params) override;
    void MoveEffect(int handle, float x, float y) override;
    void StretchEffect(int handle, float x0, float y0, float x1, float y1) override;
    void StopEffect(int handle) override;
    void ShowPicture(const WString& name, float x, float y, EnemyHandle follow) override;
    void PlayAnimation(const WString& spriteSet, float x, float y, float fps, float alpha) override;
    void FloatingText(int kind, const WString& text, float x, float y) override;
    void UpgradeInfo(const WString& key, int percent) override;
    void RefreshHud() override;
    void LevelEnded(bool won) override;

    HUD& Hud() { return *mHud; }
    const HUD& Hud() const { return *mHud; }
    GameHost& Host() override { return mHost; }
    RootWindow& Window() { return mWindow; }
    VardMap& Battle() override;
    // Carries out one command of the top window for the current state.
    void HandleCommand(const WString& command, int x, int y);

    // --- ProfileHost ---
    int StartingGems() const override { return 0; }
    int CurrentMode() const override { return tab == 3 ? 3 : -1; }
    bool IsWindowed() const override;
    int LevelCount(int episode, int mode) const override;  // for the windows and the profiles
    bool IsEpisodeAvailable(int episode) const override;
    std::vector<int> KnownUpgradeIds() const override;
    void TakeWalletAndMode(int gems, int mode) override;
    void ReloadTutorial(ProfileData& profile) override;
    void SwitchScreenMode() override;
    void OnProfileReset(ProfileData& profile) override;

    // --- state ---
    int screenState = kStateNone;
    int afterShopAction = -1;
    int tab = 1;
    int levelIndex = 0;
    int episodeIndex = 0;
    float speed = 0.0f;
    int walletGems = 0;
    WString nameEntryOrigin;
    WString pendingProfileName;
    WString levelPath;
    WString shopReturnTarget;

private:
    // Input reaches the flow's parts through the router alone.
    friend class InputRouter;

    // --- ScreenServices and BattleScreen: what only the windows and the HUD ask, through their doors ---
    int State() const override { return screenState; }
    int Episode() const override { return episodeIndex; }
    int Level() const override { return levelIndex; }
    int Tab() const override { return tab; }
    int WalletGems() const override { return walletGems; }
    bool ShopBlocked() const override;
    void ChooseTab(int tab) override;
    void SetPendingProfileName(const WString& name) override { pendingProfileName = name; }
    void ReturnTo(int state) override { screenState = state; }
    void Command(const WString& command) override;
    void StopBattleEffects() override;
    void EnableCheats() override;
    bool PointerPosition(int& x, int& y) const override;
    float Speed() const override { return speed; }

    // --- TutorialHost: the tutorial's commands and hints on the real game (ScreenFlowTutorial.cpp) ---
    int TutorialEpisode() const override;
    int TutorialLevel() const override;
    void SetBattleSpeed(float speed) override;
    void UpdateSpeedButtons() override;
    void SetShopBlock(int block) override;
    void SetUIBlock(int block) override;
    void AddGems(int gems) override;
    void AddMoney(int coins) override;
    void SetTutorialSpot(int spot) override;
    void ResetSpellCooldowns() override;
    void ResetBattleView() override;
    render::Render* Renderer() override;
    layer::Layer* HintParent() override;
    void OpenSkipDialog() override;

    // The command a click at the point gives: its sound plays, and the top window acts on its own ones
    // first (then the answer is empty).
    WString TakeCommand(int x, int y);
    // The battle's share of a frame, of the mouse and of the keys (ScreenFlowBattle.cpp).
    void UpdateBattle(float dt);
    void BattleMouseDown(int x, int y);
    void BattleMouseMove(int x, int y);
    // The sprite sets and the battle's pictures, made with the battle.
    void PrepareBattle();

    GameHost& mHost;
    RootWindow& mWindow;
    ProfileData mProfile;
    std::unique_ptr<HUD> mHud;
    std::unique_ptr<BattleSetup> mBattle;
    std::unique_ptr<VardResources> mSpriteSets;
    std::unique_ptr<BattleView> mView;
    int mReturnState = -1;   // where a modal message returns
    int mModeOverride = -1;  // a level started directly in another difficulty than the profile's
    bool mBattleShown = false;
    bool mLoadingLevel = false;    // LoadLevel starts a level chosen anew (not a restart)
    int mPendingResult = 0;        // 1 won, 2 lost: the result window opens after the frame step
    bool mDownTaken = false;       // the battlefield took the mouse-down (a menu entry, a wave call)
    float mMenuX = 0, mMenuY = 0;  // where the last menu was: upgrade notes show there
    int mUpgradeNotes = 0;
    // Declared last: it leaves the game window's layer before anything it reaches goes.
    std::unique_ptr<VardTutorial> mTutorial;
};
