#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"

using base::WString;

// The tutorial script "vard/tutorial.xml" as written: its steps with their events, condition, commands and
// hint folder. The screens run it; the tool checks it against the game.

struct TutorialCommand {
    WString name;  // "param"
    int value = 0;
};

// What a step's hints point the player at. The game shows hints without it; the tool checks that no hint
// box covers it. One of: an entry of a screen layout ("layout", "entry"), a build spot of the step's level
// ("spot", from 0 in file order) with the menu it opens ("menu": "build", "buy", "tower" or none), or the
// marker of a wave of that level ("wave", from 1).
struct TutorialTarget {
    enum Kind { kNothing, kLayoutEntry, kSpot, kWave };
    Kind kind = kNothing;
    WString layout;
    WString entry;
    int spot = -1;
    WString menu;
    int wave = 0;
};

struct TutorialStepDef {
    int id = 0;
    WString activate;
    WString complete;
    int level = 0;                            // 0-based
    int episode = 0;                          // 0-based
    int shop = 0;                             // -1: the step is not bound to a level
    std::vector<TutorialCommand> commands;    // "cmds"
    std::vector<TutorialCommand> completion;  // "onComplete"
    WString showFolder;
    // Text place (the full entry name in the layout) -> key of the localised strings.
    std::map<WString, WString> texts;
    // "target" children of "show", in order.
    std::vector<TutorialTarget> targets;

    bool BoundToLevel() const { return shop != -1; }
};

struct TutorialScript {
    static constexpr char16_t kFilePath[] = u"vard/tutorial.xml";
    // The hints: one folder per step's "show" folder, pictures and text places.
    static constexpr char16_t kLayoutPath[] = u"vard/data/tutorial";
    // The skip button: its two pictures, the first of which takes the clicks.
    static constexpr char16_t kSkipLayoutPath[] = u"vard/data/tutorial/skip";
    static constexpr char16_t kSkipOver[] = u"button/b4_over";
    static constexpr char16_t kSkipNormal[] = u"button/b4_normal";

    // The steps that can run, in file order.
    std::vector<TutorialStepDef> steps;
    // What was wrong, one line each: a step that lacks a required element or attribute is left out (it
    // could only half work), an integer that is not a whole decimal number reads as 0.
    std::vector<std::string> problems;
};

// Reads the text of a script. False when it is no XML document with a "tutorial" root: then there are no
// steps. A parsed script may still have left steps out; `problems` says which and why.
bool ParseTutorialScript(std::string_view xml, TutorialScript& out);

// The commands the tutorial offers; names are compared exactly.
enum class TutorialCommandKind {
    kUnknown,
    kPause,
    kDropChanceOverride,
    kBlockShop,
    kBlockUI,
    kAddGems,
    kAddMoney,
    kSpot,
    kResetSpell,
    kCompleteStep,
};
TutorialCommandKind TutorialCommandKindOf(const WString& name);

// The events the game sends to the tutorial.
struct TutorialEventName {
    enum Kind {
        kUnknown,     // the game never sends it
        kFixed,       // one of the fixed names ("game_play", "tower_built", ...)
        kLevelStart,  // "level_<episode>_<level>_start"
        kWaveVanish,  // "wave_vanish_<wave>"
    };
    Kind kind = kUnknown;
    int episode = 0;  // kLevelStart: from 1, as written
    int level = 0;    // kLevelStart: from 1, as written
    int wave = 0;     // kWaveVanish: from 1, as written
};
// Numbers are plain decimal from 1, without sign or leading zeros, as the game writes them.
TutorialEventName ClassifyTutorialEvent(const WString& name);

// The event sent when a level has started: episode and level 0-based ("level_1_5_start" for 0 and 4).
WString LevelStartEvent(int episode, int level);

// The fixed event names.
namespace tutorial_events {
constexpr char16_t kGamePlay[] = u"game_play";
constexpr char16_t kWaveForced[] = u"wave_forced";
constexpr char16_t kWaveStarting[] = u"wave_1_spawned_0";
constexpr char16_t kWaveSecondUnit[] = u"wave_1_spawned_2";
constexpr char16_t kWaveNinthUnit[] = u"wave_1_spawned_10";
constexpr char16_t kTowerSelect[] = u"tower_select";
constexpr char16_t kMarkedTowerSelect[] = u"tower_select_3";
constexpr char16_t kTowerBuilt[] = u"tower_built";
constexpr char16_t kTowerUpgraded[] = u"tower_upgraded";
constexpr char16_t kBuildSpotBought[] = u"buildspot_bought";
constexpr char16_t kUnlockWindowClose[] = u"unlock_window_close";
constexpr char16_t kSpellCasted[] = u"spell_casted";
constexpr char16_t kShopStateChanged[] = u"shop_state_changed";
// "tower_select_3" names the tower menu of the tower on the build spot at exactly this place.
constexpr float kMarkedSpotX = 896.0f;
constexpr float kMarkedSpotY = 563.0f;
}  // namespace tutorial_events
