#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Vard/Data/EpisodeSetup.h"

namespace tinyxml2 {
class XMLElement;
}

// The stars of one stored level result, as the progression rules count them.
struct LevelStars {
    int episode = 0;
    int level = 0;
    int mode = 0;  // 0, 1, 2 the difficulties, 3 hardcore
    int stars = 0;
};

// The level records of a "Profile" element: every "levels"/"level" with its "episode", "n", "mode" and
// "stars", in file order.
std::vector<LevelStars> ReadLevelStars(const tinyxml2::XMLElement& profile);

// What a player may open: episodes, levels per mode and hardcore levels, from the episode table and the
// stars of the player's level records. The screens and the tool ask the same rules here.
//
// An episode table that claims more than kMaxLevels levels is read as having kMaxLevels. Records that name
// no level of the table (unknown episode, mode outside 0-3, level index beyond the
// mode's count), records with negative stars and later copies of a record are left out; stars above 3
// count as 3. Each is described in Ignored(); the records themselves are never changed.
class Progression {
public:
    // Level files are numbered with two digits: an episode uses at most this many levels per kind.
    static constexpr int kMaxLevels = 99;

    Progression(const EpisodeSetup& episodes, const std::vector<LevelStars>& records);

    // The levels of an episode in a mode (hardcore count for 3, normal otherwise), at most kMaxLevels;
    // -1 for an episode without a row.
    int LevelCount(int episode, int mode) const;

    // Stars over every counted record.
    int TotalStars() const { return mTotal; }
    // Stars of an episode's records, every mode together.
    int EpisodeStars(int episode) const;
    // Stars of one level in one mode; 0 without a record.
    int Stars(int episode, int level, int mode) const;
    // The star total the episode select shows beside the player's: 9 per level, normal and hardcore, of
    // every episode that has normal levels.
    int StarsPossible() const;

    // The episode has normal levels and the player's total stars reach its stars needed.
    bool EpisodeOpen(int episode) const;
    // The stars of the episode's records reach 3 per normal level (and it has hardcore levels).
    bool HardcoreOpen(int episode) const;
    // The first level, in order, without stars in the mode; the last level when all have stars; -1 when
    // the mode has no levels in that episode.
    int NextLevel(int episode, int mode) const;
    // A level of the episode and mode whose index is at most the next level.
    bool LevelPlayable(int episode, int level, int mode) const;
    // A level is new on the select while the player has seen fewer levels of its episode and kind
    // (normal or hardcore) than its number.
    static bool IsNew(int level, int seen) { return level + 1 > seen; }

    const EpisodeSetup& Episodes() const { return mEpisodes; }
    const std::vector<std::string>& Ignored() const { return mIgnored; }

private:
    const EpisodeSetup& mEpisodes;
    std::map<std::tuple<int, int, int>, int> mStars;  // (episode, level, mode) -> stars
    std::map<int, int> mEpisodeStars;
    int mTotal = 0;
    std::vector<std::string> mIgnored;
};
