#pragma once

#include <vector>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Data/Progression.h"

class GameHost;
class ProfileData;
class VardGameTables;

using base::WString;

// The commands windows name through ScreenServices::Command.
constexpr char16_t kCommandDeleteProfile[] = u"profile_delete_confirmed";
constexpr char16_t kCommandResetProfile[] = u"profile_reset_confirmed";
constexpr char16_t kCommandSkipTutorial[] = u"tutorial_skip_confirmed";
constexpr char16_t kCommandKeepTutorial[] = u"tutorial_skip_refused";
constexpr char16_t kCommandLogosDone[] = u"logos_done";

// What a screen window may ask of the flow that shows it: reads of the profile, the progress and the wallet,
// and the few acts a window names. The flow acts on them; a window never writes the flow's state itself.
class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // --- reads ---
    virtual GameHost& Host() = 0;
    // The screen state (kState...).
    virtual int State() const = 0;
    // The chosen episode and level, counted from 0.
    virtual int Episode() const = 0;
    virtual int Level() const = 0;
    // The difficulty tab of the level select: 0-2, or 3 for the hardcore levels.
    virtual int Tab() const = 0;
    virtual int WalletGems() const = 0;
    virtual ProfileData& Profile() = 0;
    // The progression rules over the current profile's level records.
    virtual Progression Progress() const = 0;
    virtual const VardGameTables& Tables() const = 0;
    virtual int LevelCount(int episode, int mode) const = 0;
    // A profile counts as named once the player gave it a name (the first start's placeholder does not).
    virtual bool HasProfileName() const = 0;
    virtual WString CurrentProfileName() const = 0;
    // The named profiles in file order.
    virtual std::vector<WString> ProfileNames() const = 0;
    // The tutorial holds the shop: it takes no click.
    virtual bool ShopBlocked() const = 0;

    // --- acts ---
    // Takes a price in gems from the wallet and saves the gems; false (nothing taken) when they do not
    // suffice.
    virtual bool SpendGems(int price) = 0;
    // Gems earned outside the battle's purse (the level result): the wallet and the profile take them.
    virtual void AddWalletGems(int gems) = 0;
    virtual void SelectProfile(int index) = 0;
    // The level select shows another difficulty tab; the profile keeps it.
    virtual void ChooseTab(int tab) = 0;
    // The name typed so far in the name entry.
    virtual void SetPendingProfileName(const WString& name) = 0;
    // A message over the screen; when it goes, the screen state becomes `returnState` (-1: unchanged).
    virtual void OpenModalMessage(const WString& caption, const WString& message, int returnState) = 0;
    // A modal message went: the state it was opened from comes back.
    virtual void ReturnTo(int state) = 0;
    // A question whose confirmation runs `command` through MessageBoxAction.
    virtual void ShowMessageBox(const char* messageKey, const WString& command) = 0;
    // The confirmed command of a question.
    virtual void MessageBoxAction(const WString& command) = 0;
    // A command a window names outside a click (a confirmed question of its own): the flow carries it out
    // as it would the click's.
    virtual void Command(const WString& command) = 0;
    // The battle's effects stop (the result window covers the battlefield).
    virtual void StopBattleEffects() = 0;
    // The options' hidden switch: the battle's cheat keys work.
    virtual void EnableCheats() = 0;
    // Where the pointer is, in screen coordinates; false when no window reports it.
    virtual bool PointerPosition(int& x, int& y) const = 0;
};
