/*
 * Reads the episode table from sheet text into a map keyed by episode, then answers level counts,
 * star thresholds and which episodes or hardcore sets are open; a missing episode gives -1 or
 * false.
 */
#include "Vard/Data/EpisodeSetup.h"

#include <algorithm>
#include <string>

#include "Vard/Data/SheetTokenizer.h"

void EpisodeSetup::Load(std::string_view text) {
    for (std::string line : sheet::SplitLines(text, false)) {
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        const auto fields = sheet::SplitFields(line);
        if (fields.size() != 5)
            continue;
        Entry e;
        e.normalLevels = sheet::ToInt(fields[1]);
        e.hardcoreLevels = sheet::ToInt(fields[2]);
        e.starsNeeded = sheet::ToInt(fields[3]);
        mEntries[sheet::ToInt(fields[0])] = e;
    }
}

int EpisodeSetup::LevelCount(int episode) const {
    auto it = mEntries.find(episode);
    return it == mEntries.end() ? -1 : it->second.normalLevels;
}

int EpisodeSetup::HardcoreLevelCount(int episode) const {
    auto it = mEntries.find(episode);
    return it == mEntries.end() ? -1 : it->second.hardcoreLevels;
}

int EpisodeSetup::StarsNeeded(int episode) const {
    auto it = mEntries.find(episode);
    return it == mEntries.end() ? -1 : it->second.starsNeeded;
}

int EpisodeSetup::EpisodeCount() const {
    int n = 0;
    // Counting stops at the first gap: rows 0, 1 and 3 give 2.
    while (mEntries.count(n))
        ++n;
    return n;
}

bool EpisodeSetup::EpisodeOpen(int episode, int totalStars) const {
    auto it = mEntries.find(episode);
    return it != mEntries.end() && it->second.normalLevels > 0 && totalStars >= it->second.starsNeeded;
}

bool EpisodeSetup::HardcoreOpen(int episode, int episodeStars) const {
    auto it = mEntries.find(episode);
    return it != mEntries.end() && it->second.hardcoreLevels > 0 &&
           episodeStars >= 3LL * it->second.normalLevels;  // a table may hold any int
}

std::vector<int> EpisodeSetup::EpisodesOpenedBy(int totalBefore, int totalAfter) const {
    std::vector<int> opened;
    for (const auto& [episode, entry] : mEntries) {
        // An episode counts when the result crosses its threshold, e.g. 20 needed, 18 before and
        // 21 after; map order keeps the episodes ascending.
        if (!EpisodeOpen(episode, totalBefore) && EpisodeOpen(episode, totalAfter))
            opened.push_back(episode);
    }
    return opened;
}
