// The commands of the top window, state by state: what a click on a screen does.
#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Tutorial/VardTutorial.h"
#include "Vard/Screens/Windows/HUDModal.h"
#include "Vard/Screens/Windows/HUDProfiles.h"
#include "Vard/Shell/LocalStrings.h"

namespace {

WString Localised(const char* key) {
    return LocalStrings::Instance().GetString(key);
}

// Each button's own command is tested in turn. Any command not listed, including an empty one, is
// passed on as a click on the battle.
void BattleCommand(ScreenFlow& flow, const WString& command, int x, int y) {
    HUD& hud = flow.Hud();
    if (command == u"ok") {
        hud.PopWindow();
    } else if (command == u"options_btn") {
        flow.OpenIngameMenu();
    } else if (command == u"pause_btn_ac" || command == u"play_btn_ac" || command == u"speed_btn_ac" ||
               command == u"options_btn_ac") {
        // The active state's button does nothing.
    } else if (command == u"pause_btn") {
        flow.speed = 0.0f;
        hud.UpdateSpeedButtons(flow.speed);
    } else if (command == u"play_btn") {
        // Play is allowed only with uiBlock 0 or 1, and fast speed only with 0. Pause is never
        // blocked.
        if (hud.uiBlock == 0 || hud.uiBlock == 1) {
            flow.speed = 1.0f;
            hud.UpdateSpeedButtons(flow.speed);
            // The tutorial hears "game_play" only when play was accepted.
            flow.TutorialEvent(u"game_play");
        }
    } else if (command == u"speed_btn") {
        if (hud.uiBlock == 0) {
            flow.speed = 2.0f;
            hud.UpdateSpeedButtons(flow.speed);
        }
    } else {
        flow.BattleClick(x, y);
    }
}

// A new name would make one profile too many: the player is told so, and the state returns to
// `returnState` once the message is confirmed.
bool RefuseAnotherProfile(ScreenFlow& flow, int returnState) {
    // Only named profiles count toward HUDProfiles::kMaxProfiles. When the limit is reached, the
    // message opens and the answer is true, so the caller stops.
    if (flow.NamedProfileCount() < HUDProfiles::kMaxProfiles)
        return false;
    flow.OpenModalMessage(Localised("profiles_error"), Localised("profiles_maxcount"), returnState);
    return true;
}

void MainMenuCommand(ScreenFlow& flow, const WString& command) {
    HUD& hud = flow.Hud();
    if (command == u"play" || command == u"shop") {
        if (!flow.HasProfileName() && RefuseAnotherProfile(flow, kStateMainMenu)) {
            // An unnamed profile beside five named ones: the name entry would add a sixth.
        } else if (!flow.HasProfileName()) {
            // The origin decides where a cancelled entry returns: "mmenu" and "shop" go back to
            // the main menu.
            flow.nameEntryOrigin = command == u"play" ? u"mmenu" : u"shop";
            flow.screenState = kStateNewProfileName;
            flow.OpenNameInput();
        } else if (command == u"play") {
            hud.PopWindow();
            flow.OpenEpisodeSelect();
        } else {
            hud.PopWindow();
            flow.OpenShop(false);
            // It is set after the shop opens. The shop's "back_ac" reads it to choose the way
            // back.
            flow.shopReturnTarget = u"mmenu";
        }
    } else if (command == u"profile") {
        hud.PopWindow();
        flow.OpenProfiles();
    } else if (command == u"options") {
        flow.ShowOptions();
    } else if (command == u"cloze") {
        // "cloze" is the main menu's quit command.
        flow.Host().Quit();
    }
}

void ProfileListCommand(ScreenFlow& flow, const WString& command) {
    if (command == u"create") {
        // Creating is refused at the limit, and the message returns to the profile list.
        if (!RefuseAnotherProfile(flow, kStateProfileList)) {
            flow.screenState = kStateNewProfileName;
            flow.OpenNameInput();
        }
    } else if (command == u"back" || command == u"confirm") {
        flow.Hud().PopWindow();
        flow.OpenMainMenu();
    } else if (command == u"delete") {
        // Deleting and renaming need a named profile; a placeholder profile is left as it is.
        if (flow.HasProfileName())
            flow.OpenProfileDeletionDialog();
    } else if (command == u"rename") {
        if (flow.HasProfileName()) {
            flow.screenState = kStateRenameProfile;
            flow.OpenNameInput();
        }
    }
}

}  // namespace

// Commands are read by the current screen state. A command the state does not know, or a state not
// listed, does nothing.
void ScreenFlow::HandleCommand(const WString& command, int x, int y) {
    HUD& hud = *mHud;
    switch (screenState) {
        case kStateBattle:
            BattleCommand(*this, command, x, y);
            break;
        case kStateLevelWon:
        case kStateLevelLost:
            // "done" leads on through the shop; the corner cross (and Esc, which presses it) leaves for the
            // level select like "menu".
            if (command == u"done") {
                hud.PopWindow();
                // afterShopAction keeps the value set by BuildVictory or BuildDefeat, so the
                // shop's "return_ac" either continues or restarts.
                OpenShop(true);
                shopReturnTarget = u"game";
            } else if (command == u"restart") {
                RestartLevel();
            } else if (command == u"menu" || command == u"close") {
                hud.PopWindow();
                // This clears the pending continuation so a later shop visit does not replay it.
                afterShopAction = -1;
                OpenLevelSelect();
            }
            break;
        case kStateIngameMenu:
            if (command == u"resume" || command == u"close") {
                mTutorial->ResumeHints();
                hud.PopWindow();
                // Back in kStateBattle, UpdateBattle steps the battle again.
                screenState = kStateBattle;
                TW_LOG(u"the battle is back on screen, paused\n");
            } else if (command == u"restart" || command == u"mmenu" || command == u"levels") {
                // Restarting asks its own question; leaving for a menu asks about leaving.
                ShowMessageBox(command == u"restart" ? "restart_confirm_text" : "progress_confirm_text",
                               command);
            } else if (command == u"options") {
                ShowOptions();
            }
            break;
        case kStateEpisodeSelect:
            if (command == u"back") {
                hud.PopWindow();
                OpenMainMenu();
            } else if (command == u"shop") {
                hud.PopWindow();
                OpenShop(false);
                shopReturnTarget = u"episodes";
            } else {
                // The plate or the play button chooses the episode; the arrows turn the carousel.
                const int episode = hud.HitIndex(x, y);
                // A negative hit means no plate was hit. A locked episode's plate is ignored.
                if (episode >= 0 && Progress().EpisodeOpen(episode)) {
                    episodeIndex = episode;
                    hud.PopWindow();
                    OpenLevelSelect();
                }
            }
            break;
        case kStateLevelSelect:
            if (command == u"back") {
                hud.PopWindow();
                // Leaving the hardcore tab returns to the same episode's level select at the
                // stored difficulty, not to the episodes.
                if (tab == 3) {
                    tab = StoredMode();
                    OpenLevelSelect();
                } else {
                    OpenEpisodeSelect();
                }
            } else if (command == u"upgrade") {
                hud.PopWindow();
                OpenShop(false);
                shopReturnTarget = u"levels";
            } else if (command == u"unlocked_d") {
                hud.PopWindow();
                tab = 3;
                OpenLevelSelect();
            } else if (command == u"locked_d") {
                OpenModalMessage(Localised("HardcoreTitle"), Localised("HardcoreUnlockMessage"),
                                 kStateLevelSelect);
                // This marks every hardcore level of the episode, but only when the episode has
                // some.
                if (LevelCount(episodeIndex, 3) > 0)
                    mProfile.SetEpisodeMarker(episodeIndex, 3, LevelCount(episodeIndex, 3));
            } else if (command.empty()) {
                // An empty command is a click on a level plate. The level must be playable on the
                // current tab.
                const int level = hud.HitIndex(x, y);
                if (level >= 0 && Progress().LevelPlayable(episodeIndex, level, tab)) {
                    levelIndex = level;
                    hud.PopWindow();
                    LoadLevel();
                }
            }
            break;
        case kStateMainMenu:
            MainMenuCommand(*this, command);
            break;
        case kStateShop:
            if (command == u"back_ac") {
                TutorialEvent(u"shop_state_changed");
                // A shop after a level result ("game") goes back to that episode's level select.
                const WString target = shopReturnTarget;
                // Only these four targets pop the shop and open a screen. For any other target the
                // shop stays on top.
                if (target == u"mmenu" || target == u"levels" || target == u"episodes" || target == u"game")
                    hud.PopWindow();
                afterShopAction = -1;
                if (target == u"mmenu")
                    OpenMainMenu();
                else if (target == u"levels" || target == u"game")
                    OpenLevelSelect();
                else if (target == u"episodes")
                    OpenEpisodeSelect();
            } else if (command == u"return_ac") {
                TutorialEvent(u"shop_state_changed");
                hud.PopWindow();
                // 1 restarts and 2 continues. For any other value the shop only closes, and the
                // state is left as the popped window left it.
                if (afterShopAction == 1)
                    RestartLevel();
                else if (afterShopAction == 2)
                    NextLevel();
                afterShopAction = -1;
            }
            break;
        case kStateUnlockMessage:
            if (command == u"ok") {
                hud.PopWindow();
                TW_LOG(u"the unlock message is closed\n");
                // Closing the unlock message lets the battle run and its name show.
                ArrivalsRead();
            }
            break;
        case kStateProfileList:
            ProfileListCommand(*this, command);
            break;
        case kStateNewProfileName:
        case kStateRenameProfile:
            if (command == u"ok") {
                // A refused name keeps the entry open with the reason under the field.
                const WString refused = ConfirmNameEntry();
                if (!refused.empty() && hud.Top())
                    hud.Top()->SetText(HUDModalInput::kHint, refused);
            } else if (command == u"cancel" && screenState == kStateRenameProfile) {
                CancelRename();
            } else if (command == u"cancel") {
                hud.PopWindow();
                screenState = nameEntryOrigin == u"mmenu" || nameEntryOrigin == u"shop" ? kStateMainMenu
                                                                                        : kStateProfileList;
            }
            break;
        case kStateModalMessage:
            if (command == u"ok") {
                hud.PopWindow();
                // It goes back to the state given to OpenModalMessage, e.g. kStateProfileList
                // after a refused "create".
                screenState = mReturnState;
            }
            break;
        default:
            break;
    }
}
