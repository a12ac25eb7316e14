#pragma once

#include <map>
#include <string_view>
#include <vector>

// The episode table of the setup sheet, keyed by episode index (from 0).
class EpisodeSetup {
public:
    struct Entry {
        int normalLevels = 0;
        int hardcoreLevels = 0;
        int starsNeeded = 0;
    };

    // Lines of exactly five fields (spaces removed): key; normal count; hardcore count; stars; unused.
    // The last line of a key wins.
    void Load(std::string_view text);
    void Clear() { mEntries.clear(); }

    // Each answers -1 for an episode without a row.
    int LevelCount(int episode) const;
    int HardcoreLevelCount(int episode) const;
    int StarsNeeded(int episode) const;
    // Hardcore count for mode 3, normal count otherwise.
    int LevelCountForMode(int episode, int mode) const {
        return mode == 3 ? HardcoreLevelCount(episode) : LevelCount(episode);
    }
    // Number of consecutive episodes from 0 that have a row.
    int EpisodeCount() const;

    // An episode is open when it has normal levels and the player's total stars reach its stars needed.
    bool EpisodeOpen(int episode, int totalStars) const;
    // Hardcore levels of an episode open when the stars of all its level records reach 3 per normal level.
    bool HardcoreOpen(int episode, int episodeStars) const;
    // What a level result opens: the episodes that were closed at `totalBefore` stars and are open at
    // `totalAfter`, in episode order.
    std::vector<int> EpisodesOpenedBy(int totalBefore, int totalAfter) const;

    const std::map<int, Entry>& Entries() const { return mEntries; }

private:
    std::map<int, Entry> mEntries;
};
