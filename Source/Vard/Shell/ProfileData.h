#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Shell/Profiles.h"

namespace tinyxml2 {
class XMLElement;
}

class ProfileData;

// A stored level result.
struct LevelResult {
    int kills = 0;
    int combo = 0;
    int healthBonus = 0;
    int stars = 0;
    int gems = 0;
    int high = 0;
    int mode = 0;
};

// What the profile asks of the game controller that holds it.
class ProfileHost {
public:
    virtual ~ProfileHost() = default;
    virtual int StartingGems() const { return 0; }
    // The level mode the controller plays (3: hardcore); -1 lets the profile's stored mode stand in.
    virtual int CurrentMode() const { return -1; }
    virtual bool IsWindowed() const { return true; }
    // Level count of an episode for a mode (the setup sheet); -1 for an unknown episode.
    virtual int LevelCount(int /*episode*/, int /*mode*/) const { return -1; }
    // The whole episode is open in that mode (level selection).
    virtual bool IsEpisodeOpen(int /*episode*/, int /*mode*/) const { return false; }
    // The episode can be chosen at all.
    virtual bool IsEpisodeAvailable(int /*episode*/) const { return false; }
    // Ids of every shop upgrade the game knows.
    virtual std::vector<int> KnownUpgradeIds() const { return {}; }
    // A profile was chosen for play: the controller's wallet takes its gems and the level mode its mode.
    virtual void TakeWalletAndMode(int /*gems*/, int /*mode*/) {}
    // A profile was chosen for play: the tutorial reads its state from it again.
    virtual void ReloadTutorial(ProfileData&) {}
    // Switches between the window and full screen (the chosen profile wants the other one).
    virtual void SwitchScreenMode() {}
    // The current profile's progress was reset: take the tutorial availability from it.
    virtual void OnProfileReset(ProfileData&) {}
};

// The current profile as the game reads and writes it. Every setter saves the profiles file at once.
class ProfileData {
public:
    explicit ProfileData(file::Profiles& profiles, ProfileHost* host = nullptr);

    // Takes the current profile element; makes sure it has "levels" and "towers" and version 4.
    void Bind();
    tinyxml2::XMLElement* Element() const { return mProfile; }
    const base::WString& Name() const { return mName; }
    // Names of the profiles after the first one (the profiles screen lists them).
    const std::vector<base::WString>& OtherNames() const { return mOtherNames; }
    void RefreshNames();

    // Profile management.
    void SelectForPlay(const base::WString& name);
    void CreateProfile(const base::WString& name);
    void DeleteCurrentProfile();
    // A refused rename changes nothing; file::RenameFailureKey names the text that says why.
    file::RenameResult RenameCurrentProfile(const base::WString& name);
    void ResetCurrentProfile();

    int Gems();
    void SetGems(int gems);
    void AddGems(int gems);
    int Mode();
    void SetMode(int mode);
    float MusicVolume();
    void SetMusicVolume(float v);
    float SoundVolume();
    void SetSoundVolume(float v);
    bool FullScreen();
    void SetFullScreen(bool fullScreen);

    tinyxml2::XMLElement* LevelNode(int episode, int level, int mode);
    LevelResult GetLevelResult(int episode, int level, int mode);
    void StoreLevelResult(int episode, int level, int mode, const LevelResult& result);
    int LastEpisode() const;
    int TotalStars(int episode) const;  // -1: every episode
    int FirstLevelWithoutStars(int episode, int mode);
    bool IsLevelOpen(int episode, int level, int mode);
    // The (episode, level) the player has reached, for the unlock rules.
    std::pair<int, int> FurthestProgress() const;

    int EpisodeMarker(int episode, int mode) const;
    void SetEpisodeMarker(int episode, int mode, int value);
    bool Event(int n) const;
    void SetEvent(int n);

    bool TutorialAvailable() const;
    void SetTutorialAvailable(bool available);
    // A step or parameter not stored yet is added as 0 without a save; setting a value saves only when it
    // changes one (the tutorial reads and resets every step at each start).
    int TutorialStepState(int id);
    void SetTutorialStepState(int id, int state);
    int TutorialParameter(const base::WString& name);
    void SetTutorialParameter(const base::WString& name, int value);

    // The bought level of a shop upgrade; -1 when none is bought (also for an id the profile does not list,
    // and always in hardcore, where bought upgrades do not apply).
    int UpgradeLevel(int id);
    // The level the player bought, whatever the mode (the shop shows and sells it in hardcore too).
    int BoughtUpgradeLevel(int id);
    void SetUpgradeLevel(int id, int level);
    void ClearUpgradeCache() { mUpgradeCache.clear(); }

    bool IsSpotOpened(const base::WString& name, int episode, int level);
    void OpenSpot(const base::WString& name, int episode, int level);

    void Save();

private:
    tinyxml2::XMLElement* Child(const char* name, bool create);
    tinyxml2::XMLElement* ChildConst(const char* name) const;
    int ControllerMode();
    tinyxml2::XMLElement* TutorialElement(bool availWhenCreated);

    file::Profiles& mProfiles;
    ProfileHost* mHost;
    tinyxml2::XMLElement* mProfile = nullptr;
    int mMode = -1;  // cached "mode"/"v"; -1 until read
    std::map<int, int> mUpgradeCache;
    std::vector<base::WString> mOtherNames;
    base::WString mName;
};
