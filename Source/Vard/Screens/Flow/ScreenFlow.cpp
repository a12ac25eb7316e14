/*
 * Drives the game's screens. It owns the HUD with its stack of windows, the battle setup and the
 * tutorial, and each Open function sets `screenState` and pushes a window. A level run goes
 * LoadLevel, then RestartLevel, then the battle's StartLevel, whose events call back into
 * LevelStarting, ShowUnlockMessage and ArrivalsRead. `mLoadingLevel` tells those callbacks whether
 * the start is a new level or a restart. Window commands arrive through TakeCommand and Command,
 * profile changes go through `mProfile`, and the gem wallet lives here and is written back to the
 * profile whenever gems are spent.
 */
#include "Vard/Screens/Flow/ScreenFlow.h"

#include <cstdio>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Battle/BattleSetup.h"
#include "Vard/Data/TutorialScript.h"
#include "Vard/Screens/Dialogs/GameDialogs.h"
#include "Vard/Screens/Dialogs/OptionsDialog.h"
#include "Vard/Screens/Dialogs/TMessageBox.h"
#include "Vard/Screens/Field/BattleView.h"
#include "Vard/Screens/Flow/ModalStack.h"
#include "Vard/Screens/Flow/RootWindow.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"
#include "Vard/Screens/Windows/HUDEpisodeSelect.h"
#include "Vard/Screens/Windows/HUDLevelSelect.h"
#include "Vard/Screens/Windows/HUDMainMenu.h"
#include "Vard/Screens/Windows/HUDModal.h"
#include "Vard/Screens/Windows/HUDProfiles.h"
#include "Vard/Screens/Windows/HUDScreens.h"
#include "Vard/Screens/Windows/HUDShopWindow.h"
#include "Vard/Screens/Windows/HUDUnlockMessage.h"
#include "Vard/Screens/Windows/VardSplashScreens.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

WString Localised(const char* key) {
    return LocalStrings::Instance().GetString(key);
}

// The gems of a profile as the wallet takes them: a negative amount is damage, not a debt.
int ValidGems(int gems) {
    if (gems >= 0)
        return gems;
    TW_LOG_ERROR(u"The profile holds %d gems; the wallet starts from 0\n", gems);
    return 0;
}

// A stored difficulty as the flow takes it: 0-2; anything else is damage.
int ValidMode(int mode) {
    if (mode >= 0 && mode <= 2)
        return mode;
    TW_LOG_ERROR(u"The profile's stored difficulty %d is not one of 0-2; easy is taken\n", mode);
    return 0;
}

}  // namespace

ScreenFlow::ScreenFlow(GameHost& host, RootWindow& window)
    : mHost(host),
      mWindow(window),
      mProfile(file::Profiles::Instance(), this),
      mHud(std::make_unique<HUD>(*this, *this)),
      mBattle(std::make_unique<BattleSetup>(VardGameTables::DataFileReader())) {
    // The profile is bound and its names refreshed before StoredMode reads the stored difficulty,
    // and the tutorial is built last, from that bound profile.
    mProfile.Bind();
    mProfile.RefreshNames();
    tab = StoredMode();
    PrepareBattle();
    mTutorial = std::make_unique<VardTutorial>(static_cast<TutorialHost&>(*this), mProfile);
    // Sounds and music play at the current player's volumes.
    SoundTags::Instance().SetProfile(&mProfile);
}

ScreenFlow::~ScreenFlow() {
    // Sound tags stop referring to this flow's profile before it goes. Instance is asked only
    // while the sound system still exists.
    if (SoundTags::Exists())
        SoundTags::Instance().SetProfile(nullptr);
    // Stacked windows may restore the state as they go.
    mHud->ClearStack();
    // What the battle drops as it goes tells nobody.
    if (mBattle)
        mBattle->Map().SetEvents(nullptr);
}

VardMap& ScreenFlow::Battle() {
    return mBattle->Map();
}

const VardGameTables& ScreenFlow::Tables() const {
    return mBattle->Tables();
}

void ScreenFlow::Start() {
    // Adds rather than sets, so gems already in the wallet before Start are kept; a damaged
    // negative count adds nothing.
    walletGems += ValidGems(mProfile.Gems());
    OpenSplash();
}

// ---- input
// -------------------------------------------------------------------------------------------------

WString ScreenFlow::TakeCommand(int x, int y) {
    // An empty command means nothing is under the pointer, and no sound plays. A command the HUD
    // handles itself still plays its sound but comes back empty, so callers only see commands left
    // for the flow.
    const WString command = mHud->CommandAt(x, y);
    if (command.empty())
        return command;
    if (const char16_t* sound = mHud->CommandSound(command))
        SoundTags::Instance().PlayTag(sound);
    return mHud->OwnCommand(command) ? WString() : command;
}

void ScreenFlow::Update(float dt) {
    UpdateBattle(dt);
    mHud->Update(dt);
    mTutorial->Update(dt);
}

void ScreenFlow::Draw(render::Graphics& graphics) {
    graphics.SetBlendMode(1);
    mHud->Draw(graphics);
}

// ---- opening screens
// ---------------------------------------------------------------------------------------

void ScreenFlow::OpenSplash() {
    screenState = kStateSplash;
    mHud->PushWindow(std::make_unique<VardSplashScreens>(*this));
}

void ScreenFlow::OpenMainMenu() {
    screenState = kStateMainMenu;
    // Records where a name entry started, so that ConfirmNameEntry and CancelRename know which
    // screen to go back to. The profile list clears it.
    nameEntryOrigin = u"mmenu";
    mHud->PushWindow(std::make_unique<HUDMainMenu>(*this));
}

void ScreenFlow::OpenProfiles() {
    screenState = kStateProfileList;
    nameEntryOrigin.clear();
    mHud->PushWindow(std::make_unique<HUDProfiles>(*this));
}

void ScreenFlow::OpenNameInput() {
    mHud->PushWindow(std::make_unique<HUDModalInput>(*this));
}

void ScreenFlow::OpenEpisodeSelect() {
    screenState = kStateEpisodeSelect;
    mHud->PushWindow(std::make_unique<HUDEpisodeSelectIOS>(*this));
}

void ScreenFlow::OpenLevelSelect() {
    // A level chosen here is played in the difficulty of the tab it shows, not in one a direct start gave.
    mModeOverride = -1;
    screenState = kStateLevelSelect;
    nameEntryOrigin = u"levels";
    mHud->PushWindow(std::make_unique<HUDLevelSelect>(*this));
}

void ScreenFlow::OpenShop(bool afterResult) {
    screenState = kStateShop;
    mHud->PushWindow(std::make_unique<HUDShopWindow>(*this, afterResult));
}

void ScreenFlow::OpenUnlockMessage(const std::vector<int>& unlocks) {
    screenState = kStateUnlockMessage;
    // The unlock cards stop the battle; ArrivalsRead sets the speed back to 1 once they are read.
    speed = 0.0f;
    mHud->PushWindow(std::make_unique<HUDUnlockMessage>(&mHost, unlocks));
}

void ScreenFlow::OpenModalMessage(const WString& caption, const WString& message, int returnState_) {
    screenState = kStateModalMessage;
    mReturnState = returnState_;
    mHud->PushWindow(std::make_unique<HUDModalMessage>(*this, caption, message, returnState_));
}

void ScreenFlow::OpenIngameMenu() {
    // The speed drops to 0 and the speed buttons are told, and the hints pause, before the menu's
    // window goes on top.
    speed = 0.0f;
    mHud->UpdateSpeedButtons(speed);
    screenState = kStateIngameMenu;
    TW_LOG(u"the in-game menu is on screen\n");
    mTutorial->PauseHints();
    mHud->PushWindow(std::make_unique<HUDIngameMenu>(*this));
}

void ScreenFlow::ShowLevelName() {
    mWindow.SetOverlay(std::make_unique<HUDLevelName>(*this));
}

void ScreenFlow::ShowMessageBox(const char* messageKey, const WString& command) {
    game_dialogs::Show(mHost, std::make_unique<TMessageBox>(*this, base::FromUtf8(messageKey), command));
}

void ScreenFlow::ShowOptions() {
    game_dialogs::Show(mHost, std::make_unique<OptionsDialog>(*this));
}

void ScreenFlow::OpenProfileDeletionDialog() {
    // Confirmations go into the root frame's modal slot, replacing any shown there. Messages and
    // options go to the widget system's dialogs instead.
    mWindow.Modals().SetWindow(std::make_unique<HUDConfirmProfileDeletionDialog>(*this));
}

void ScreenFlow::OpenProfileResetDialog() {
    mWindow.Modals().SetWindow(std::make_unique<HUDConfirmProfileResetDialog>(*this));
}

void ScreenFlow::OpenTutorialCancelDialog() {
    mWindow.Modals().SetWindow(std::make_unique<HUDConfirmTutorialCancelDialog>(*this));
}

// ---- levels
// ------------------------------------------------------------------------------------------------

WString ScreenFlow::LevelPath(int episode, int level, bool hardcore) {
    char name[64];
    // Indices are zero-based here but one-based in the file name, so episode 0, level 4 gives
    // level_01_05.xml. The flag only picks the folder.
    std::snprintf(name, sizeof name, "level_%02d_%02d.xml", episode + 1, level + 1);
    return WString(hardcore ? u"vard/levels_hardcore/" : u"vard/levels_normal/") + base::FromUtf8(name);
}

void ScreenFlow::LoadLevel() {
    // Tab 3 is the hardcore tab: its levels come from the hardcore folder, and RestartLevel forces
    // mode 3 for it.
    levelPath = LevelPath(episodeIndex, levelIndex, tab == 3);
    // Only a level chosen anew shows its new arrivals and tells the tutorial that it started; a restart of
    // the same level does neither.
    mLoadingLevel = true;
    RestartLevel();
    mLoadingLevel = false;
    if (mBattleShown)  // not when the level could not be started and the level select came back
        TutorialEvent(LevelStartEvent(episodeIndex, levelIndex));
}

void ScreenFlow::RestartLevel() {
    // The state is loading and the speed is 0 while the stack is cleared and the loading screen
    // drawn. The spell selection and cooldowns are reset first, so a restart begins with ready
    // spells.
    screenState = kStateLoading;
    speed = 0.0f;
    mHud->ClearSpellSelection();
    mHud->ResetSpellCooldowns();
    mHud->ClearStack();
    mHost.DrawLoadingScreen();
    // The battle's pictures are made when the first level starts, behind the loading picture: the menus
    // need none of them.
    View().Load(*mSpriteSets);
    VardMap& map = Battle();
    // The flow must receive the battle's events before StartLevel, which reports the level start
    // and arrivals through them.
    map.SetEvents(this);
    // The mode is 3 for the hardcore tab. Otherwise it is a direct start's override when one is
    // set (0 or more), else the stored difficulty. OpenLevelSelect sets the override back to -1.
    map.SetMode(tab == 3 ? 3 : (mModeOverride >= 0 ? mModeOverride : StoredMode()));
    map.ChooseLevel(episodeIndex, levelIndex);
    // The bought level of an upgrade is the index of its step (-1: none bought).
    mBattle->SetBoughtStep([this](int id) { return mProfile.UpgradeLevel(id); });
    mPendingResult = 0;
    // Set before StartLevel and cleared only on failure, so LoadLevel's check afterwards tells
    // whether the level started.
    mBattleShown = true;
    // Speed 1 and the battle state come before StartLevel, so the events it fires can override
    // them; an unlock message, for example, sets the speed to 0 and its own state.
    speed = 1.0f;
    screenState = kStateBattle;
    // The level start plays the episode's music, resets the tutorial's unfinished lessons and then shows
    // the level's name or its new arrivals, through the battle's events.
    if (!map.StartLevel()) {
        // Nothing to play: the player chooses again, told why.
        TW_LOG_ERROR(u"The level '%s' could not be started: back to the level select\n", levelPath);
        mBattleShown = false;
        speed = 0.0f;
        // The level select is pushed first and the message on top of it, with the level select as
        // the state to return to.
        OpenLevelSelect();
        OpenModalMessage(Localised("level_missing_caption"), Localised("level_missing_message"),
                         kStateLevelSelect);
        return;
    }
    TW_LOG(u"The level '%s' started\n", levelPath);
    mHud->UpdateSpeedButtons(speed);
    RefreshHud();
}

void ScreenFlow::NextLevel() {
    levelIndex += 1;
    // In the hardcore tab the run goes on through that episode's hardcore levels. Past the last
    // one, the tab returns to the stored difficulty before the episode select opens. In the other
    // tabs, the end of the episode's levels for the tab opens the episode select.
    if (tab == 3) {
        if (levelIndex < LevelCount(episodeIndex, 3)) {
            LoadLevel();
        } else {
            tab = StoredMode();
            OpenEpisodeSelect();
        }
        return;
    }
    if (levelIndex >= LevelCount(episodeIndex, tab))
        OpenEpisodeSelect();
    else
        LoadLevel();
}

void ScreenFlow::MessageBoxAction(const WString& command) {
    // Each known command pops the message window first; any other command leaves it open.
    if (command == u"restart") {
        mHud->PopWindow();
        RestartLevel();
    } else if (command == u"mmenu") {
        mHud->PopWindow();
        OpenMainMenu();
    } else if (command == u"levels") {
        mHud->PopWindow();
        OpenLevelSelect();
    }
}

// ---- battle events that belong to the screens
// --------------------------------------------------------------

void ScreenFlow::PlaySound(const WString& tag) {
    SoundTags::Instance().PlayTag(tag);
}

void ScreenFlow::PlayMusic(const WString& track) {
    SoundTags::Instance().PlayMusicTrack(track);
}

void ScreenFlow::LevelStarting(int episode, int level, int mode) {
    (void)episode, (void)level, (void)mode;
    // The level is loaded: the battle's purse holds the wallet's gems, the HUD offers the level's spells
    // and the battlefield's pictures are made.
    VardMap& map = Battle();
    // Every start, a restart included, sets the battle's purse from `walletGems`.
    map.SetGems(walletGems);
    mHud->SetUpSpellButtons();
    View().LevelLoaded(map);
    // Every window is gone: an in-game menu that paused the hints is over.
    mTutorial->ResumeHints();
    mTutorial->ResetUnfinishedSteps();
}

std::vector<int> ScreenFlow::Arrivals(const std::vector<int>& ids) {
    // A tower's higher tiers are reached by upgrading a built tower: only what can be built or met from
    // the start is announced.
    const VardMap& map = Battle();
    std::vector<int> shown;
    for (int id : ids) {
        const VardUnitDef* row = map.FindDef(id);
        // An id is dropped only when its parent row exists and has type 1. Ids without a row, with
        // parent -1, or with a parent of another type are kept. For ids {7, 9}, where 9's parent
        // has type 1, the result is {7}.
        const VardUnitDef* top = row && row->parent != -1 ? map.FindDef(row->parent) : nullptr;
        if (!top || top->type != 1)
            shown.push_back(id);
    }
    return shown;
}

void ScreenFlow::ShowUnlockMessage(const std::vector<int>& ids) {
    const std::vector<int> arrivals = Arrivals(ids);
    // With no arrivals only the level's name shows. On a new level the cards open and pause the
    // battle; on a restart the cards are skipped and ArrivalsRead runs at once.
    if (arrivals.empty()) {
        ShowLevelName();
    } else if (mLoadingLevel) {
        OpenUnlockMessage(arrivals);
    } else {
        // A restart: the cards were read when the level was loaded; the battle goes on as after them.
        ArrivalsRead();
    }
}

void ScreenFlow::ArrivalsRead() {
    screenState = kStateBattle;
    ShowLevelName();
    speed = 1.0f;
    // Which event the tutorial receives depends on the stored state of its step 5.
    TutorialEvent(mProfile.TutorialStepState(5) == 2 ? u"buildspot_bought" : u"unlock_window_close");
}

// ---- profiles
// ----------------------------------------------------------------------------------------------

bool ScreenFlow::HasProfileName() const {
    const WString& name = mProfile.Name();
    // The default profile's name counts as no name, so the first start's unnamed profile is hidden
    // both here and from the profile list.
    return !name.empty() && name != file::Profiles::kDefaultProfileName;
}

WString ScreenFlow::CurrentProfileName() const {
    return HasProfileName() ? mProfile.Name() : WString();
}

std::vector<WString> ScreenFlow::ProfileNames() const {
    std::vector<WString> names;
    for (const WString& name : file::Profiles::Instance().ListProfileNames())
        if (!name.empty() && name != file::Profiles::kDefaultProfileName)
            names.push_back(name);
    return names;
}

void ScreenFlow::SelectProfile(int index) {
    const std::vector<WString> names = ProfileNames();
    // The index counts only named profiles, in ProfileNames' order; an index outside that list is
    // ignored.
    if (index < 0 || index >= static_cast<int>(names.size()))
        return;
    mProfile.SelectForPlay(names[static_cast<size_t>(index)]);
}

WString ScreenFlow::ConfirmNameEntry() {
    const WString name = pendingProfileName;
    file::RenameResult result = file::RenameResult::kOk;
    // On a first start with only the unnamed profile, the new name renames that profile; otherwise
    // a new profile is created. Only the rename path produces a result that can fail here.
    if (screenState == kStateNewProfileName) {
        // The first start's unnamed profile already holds the player's settings: it takes the name.
        if (!HasProfileName() && ProfileNames().empty() && !mProfile.Name().empty())
            result = mProfile.RenameCurrentProfile(name);
        else
            mProfile.CreateProfile(name);
    } else if (screenState == kStateRenameProfile) {
        result = mProfile.RenameCurrentProfile(name);
    }
    // A failure returns the localised reason and leaves the entry window open; an empty string
    // means success.
    if (result != file::RenameResult::kOk)
        return Localised(file::RenameFailureKey(result));
    // Pops the entry window. For the main menu or shop origin it also pops the window below before
    // opening the next screen.
    mHud->PopWindow();
    pendingProfileName.clear();
    if (nameEntryOrigin == u"mmenu") {
        mHud->PopWindow();
        OpenEpisodeSelect();
    } else if (nameEntryOrigin == u"shop") {
        mHud->PopWindow();
        OpenShop(false);
        // Set after OpenShop, so a shop reached from the name entry names the main menu as its
        // return target.
        shopReturnTarget = u"mmenu";
    } else {
        screenState = kStateProfileList;
    }
    mHud->RefreshTop();
    return WString();
}

void ScreenFlow::CancelRename() {
    pendingProfileName.clear();
    // For these origins only the state goes back to the main menu; the entry window is not popped
    // here.
    if (nameEntryOrigin == u"mmenu" || nameEntryOrigin == u"shop") {
        screenState = kStateMainMenu;
    } else {
        mHud->PopWindow();
        screenState = kStateProfileList;
    }
}

void ScreenFlow::DeleteCurrentProfile() {
    mProfile.DeleteCurrentProfile();
}

void ScreenFlow::ResetCurrentProfile() {
    mProfile.ResetCurrentProfile();
    // A reset profile starts with an empty wallet.
    walletGems = 0;
}

bool ScreenFlow::IsWindowed() const {
    return mHost.IsWindowed();
}

int ScreenFlow::LevelCount(int episode, int mode) const {
    return Tables().episodes.LevelCountForMode(episode, mode);
}

bool ScreenFlow::IsEpisodeAvailable(int episode) const {
    return Progress().EpisodeOpen(episode);
}

std::vector<int> ScreenFlow::KnownUpgradeIds() const {
    return Tables().upgrades.Ids();
}

Progression ScreenFlow::Progress() const {
    // A profile without an element reads as one with no stars.
    const tinyxml2::XMLElement* profile = mProfile.Element();
    return Progression(Tables().episodes, profile ? ReadLevelStars(*profile) : std::vector<LevelStars>());
}

int ScreenFlow::StoredMode() {
    return ValidMode(mProfile.Mode());
}

bool ScreenFlow::ShopBlocked() const {
    return mHud->shopBlock != 0;
}

void ScreenFlow::ChooseTab(int chosen) {
    tab = chosen;
    mProfile.SetMode(chosen);
}

bool ScreenFlow::PointerPosition(int& x, int& y) const {
    x = mWindow.PointerX();
    y = mWindow.PointerY();
    // Always succeeds: the root window is asked for the pointer's last known position.
    return true;
}

void ScreenFlow::Command(const WString& command) {
    if (command == kCommandDeleteProfile) {
        DeleteCurrentProfile();
        mHud->RefreshTop();
    } else if (command == kCommandResetProfile) {
        // The reset's window is popped before the profile is reset and the main menu opens.
        mHud->PopWindow();
        ResetCurrentProfile();
        OpenMainMenu();
    } else if (command == kCommandSkipTutorial) {
        SkipTutorial();
    } else if (command == kCommandKeepTutorial) {
        SetTutorialHintsActive(true);
    } else if (command == kCommandLogosDone) {
        OpenMainMenu();
    } else {
        // Unknown commands change nothing; they are only logged.
        TW_LOG_ERROR(u"A window named the unknown command '%s'\n", command);
    }
}

bool ScreenFlow::SpendGems(int price) {
    // Negative prices and prices above the wallet are refused without any change. A price equal to
    // the wallet empties it: 30 gems at price 30 leaves 0, and 0 is written to the profile.
    if (price < 0 || walletGems < price)
        return false;
    walletGems -= price;
    mProfile.SetGems(walletGems);
    return true;
}

void ScreenFlow::TakeWalletAndMode(int gems, int mode) {
    // Replaces the wallet and tab, unlike Start, which adds, and passes both through the same
    // checks for damaged values.
    walletGems = ValidGems(gems);
    tab = ValidMode(mode);
}

void ScreenFlow::ReloadTutorial(ProfileData& profile) {
    (void)profile;
    // The profile passed in is ignored; the tutorial reloads its state on its own.
    mTutorial->ReloadState();
}

void ScreenFlow::SwitchScreenMode() {
    mHost.ToggleScreenMode();
}

void ScreenFlow::OnProfileReset(ProfileData& profile) {
    (void)profile;
    mTutorial->ReloadState();
}

// ---- tutorial seams
// ----------------------------------------------------------------------------------------

void ScreenFlow::SkipTutorial() {
    mTutorial->SkipTutorial();
    // Any hints already on screen are cleared after the tutorial is marked as skipped.
    mTutorial->ClearHints();
}

void ScreenFlow::SetTutorialHintsActive(bool active) {
    mTutorial->SetHintsActive(active);
}

void ScreenFlow::TutorialEvent(const WString& name) {
    mTutorial->SendEvent(name);
}
