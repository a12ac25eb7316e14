/*
 * Turns a profile's level records into star counts and answers which episodes, levels and hardcore
 * levels are open. The constructor filters the records once against the episode table, clamping
 * stars and noting each dropped or changed record in mIgnored. Every query afterwards reads the
 * resulting maps and the referenced EpisodeSetup, which must outlive the Progression.
 */
#include "Vard/Data/Progression.h"

#include <algorithm>
#include <limits>

#include <tinyxml2.h>

std::vector<LevelStars> ReadLevelStars(const tinyxml2::XMLElement& profile) {
    std::vector<LevelStars> records;
    const tinyxml2::XMLElement* levels = profile.FirstChildElement("levels");
    if (!levels)
        return records;
    for (const tinyxml2::XMLElement* e = levels->FirstChildElement("level"); e;
         e = e->NextSiblingElement("level")) {
        LevelStars r;
        // IntAttribute gives 0 for a missing or non-integer attribute, so such a record reads as
        // episode, level, mode or stars 0.
        r.episode = e->IntAttribute("episode");
        r.level = e->IntAttribute("n");
        r.mode = e->IntAttribute("mode");
        r.stars = e->IntAttribute("stars");
        records.push_back(r);
    }
    return records;
}

namespace {

std::string Describe(const LevelStars& r) {
    return "the level record episode=" + std::to_string(r.episode) + " n=" + std::to_string(r.level) +
           " mode=" + std::to_string(r.mode) + " stars=" + std::to_string(r.stars);
}

}  // namespace

Progression::Progression(const EpisodeSetup& episodes, const std::vector<LevelStars>& records)
    : mEpisodes(episodes) {
    // This only adds a note; LevelCount below caps the count at kMaxLevels.
    for (const auto& [episode, entry] : episodes.Entries())
        if (std::max(entry.normalLevels, entry.hardcoreLevels) > kMaxLevels)
            mIgnored.push_back("episode " + std::to_string(episode) + " of the setup sheet has more than " +
                               std::to_string(kMaxLevels) + " levels: only the first " +
                               std::to_string(kMaxLevels) + " are used");
    for (const LevelStars& r : records) {
        // -1 for a mode outside 0-3; the mode check rejects such a record before count is used.
        const int count = r.mode >= 0 && r.mode <= 3 ? LevelCount(r.episode, r.mode) : -1;
        std::string why;
        // The checks run in order, and the first that fails names the reason. Repeats are found
        // among records already counted, so the first valid copy wins.
        if (episodes.LevelCount(r.episode) < 0)
            why = "names no episode of the setup sheet";
        else if (r.mode < 0 || r.mode > 3)
            why = "names no level mode";
        else if (r.level < 0 || r.level >= count)
            why = "names no level of that episode and mode";
        else if (r.stars < 0)
            why = "has negative stars";
        else if (mStars.count({r.episode, r.level, r.mode}))
            why = "repeats an earlier record";
        if (!why.empty()) {
            // Records without stars change nothing: only those that would have counted are worth a word.
            if (r.stars != 0 || why == "has negative stars")
                mIgnored.push_back(Describe(r) + " " + why + ": not counted");
            continue;
        }
        int stars = r.stars;
        if (stars > 3) {
            mIgnored.push_back(Describe(r) + " has more than 3 stars: counted as 3");
            stars = 3;
        }
        // A valid record with 0 stars is stored too, so a later copy of it counts as a repeat.
        mStars[{r.episode, r.level, r.mode}] = stars;
        mEpisodeStars[r.episode] += stars;
        mTotal += stars;
    }
}

int Progression::LevelCount(int episode, int mode) const {
    // min keeps -1 for an episode without a row.
    return std::min(mEpisodes.LevelCountForMode(episode, mode), kMaxLevels);
}

int Progression::EpisodeStars(int episode) const {
    auto it = mEpisodeStars.find(episode);
    return it == mEpisodeStars.end() ? 0 : it->second;
}

int Progression::Stars(int episode, int level, int mode) const {
    auto it = mStars.find({episode, level, mode});
    return it == mStars.end() ? 0 : it->second;
}

int Progression::StarsPossible() const {
    // Summed as long long and capped at INT_MAX. Example: an episode with 10 normal and 5 hardcore
    // levels adds 15 levels, giving 135 stars possible.
    long long levels = 0;
    for (const auto& [episode, entry] : mEpisodes.Entries())
        if (entry.normalLevels > 0)
            levels += LevelCount(episode, 1) + std::max(0, LevelCount(episode, 3));
    return static_cast<int>(std::min<long long>(9 * levels, std::numeric_limits<int>::max()));
}

bool Progression::EpisodeOpen(int episode) const {
    return mEpisodes.EpisodeOpen(episode, mTotal);
}

bool Progression::HardcoreOpen(int episode) const {
    return mEpisodes.HardcoreOpen(episode, EpisodeStars(episode));
}

int Progression::NextLevel(int episode, int mode) const {
    const int count = LevelCount(episode, mode);
    if (count <= 0)
        return -1;
    // Counted records only name levels below the count, so this walk ends within them.
    int level = 0;
    // Example: with 5 levels and stars on levels 0 and 1, the walk stops at 2. With stars on all
    // five it reaches 5, and min returns 4.
    while (level < count && Stars(episode, level, mode) > 0)
        ++level;
    return std::min(level, count - 1);
}

bool Progression::LevelPlayable(int episode, int level, int mode) const {
    return level >= 0 && level < LevelCount(episode, mode) && level <= NextLevel(episode, mode);
}
