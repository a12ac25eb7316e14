#pragma once

#include <map>
#include <string_view>
#include <utility>
#include <vector>

// Which ids (towers and their levels, enemies, spell definitions) each level opens. Keyed by
// (episode, level), both from 0. The id -1 in a list stands for every id.
class UnlockTable {
public:
    using Key = std::pair<int, int>;

    // Lines "episode;level;id,id,...": the new list is the line's ids, the cumulative list every id of this
    // and all earlier lines. A later line with the same key replaces both lists.
    void Load(std::string_view text);

    const std::vector<int>& Cumulative(int episode, int level) const;
    const std::vector<int>& New(int episode, int level) const;

    // During a level: everything in hardcore (mode 3), else the cumulative list holds the id or -1.
    bool IsUnlocked(int id, int episode, int level, int mode) const;
    // The ids announced when a level starts: 36, 37, 38 at the first hardcore level, else the new list.
    std::vector<int> NewUnlocks(int episode, int level, int mode) const;
    // For the (episode, level) the player has reached.
    bool IsUnlockedInProgress(int id, int episode, int level) const;

private:
    std::map<Key, std::vector<int>> mCumulative;
    std::map<Key, std::vector<int>> mNew;
};
