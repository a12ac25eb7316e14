/*
 * Reads a semicolon-separated unlock sheet into two maps keyed by (episode, level) and answers
 * lookups from them. Load fills both maps in one pass. It carries a running list, so each line's
 * cumulative entry holds its own ids after the ids of every usable line above it. The query
 * methods only read those maps and return a shared empty list for a key that is not there.
 * Hardcore mode (3) does not consult the maps for IsUnlocked and NewUnlocks.
 */
#include "Vard/Data/UnlockTable.h"

#include <algorithm>
#include <string>

#include "Vard/Data/SheetTokenizer.h"

namespace {
// Returned by reference for absent keys, so it has to outlive every caller; a namespace-scope
// const does.
const std::vector<int> kEmpty;

// Also true when -1 appears anywhere in the list, so that wildcard unlocks every id.
bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end() ||
           std::find(list.begin(), list.end(), -1) != list.end();
}
}  // namespace

void UnlockTable::Load(std::string_view text) {
    mCumulative.clear();
    mNew.clear();
    std::vector<int> running;
    for (std::string line : sheet::SplitLines(text, true)) {
        // Spaces go before splitting, so "0; 1; 3, 4" reads the same as "0;1;3,4".
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        const auto fields = sheet::SplitFields(line);
        if (fields.size() < 2)
            continue;
        const Key key(sheet::ToInt(fields[0]), sheet::ToInt(fields[1]));
        std::vector<int> ids;
        for (const std::string& part :
             SheetTokenizer(fields.size() > 2 ? fields[2] : std::string(), ',', false).Rest()) {
            // A trailing comma, or a carriage return left by CRLF line ends, adds no id 0.
            if (part.empty() || part == "\r")
                continue;
            ids.push_back(sheet::ToInt(part));
        }
        // Appended before the move below, because ids is empty after it. Example: lines "0;0;1,2"
        // and "0;1;5" give cumulative (0,1) = 1,2,5 and new (0,1) = 5.
        running.insert(running.end(), ids.begin(), ids.end());
        mNew[key] = std::move(ids);
        mCumulative[key] = running;
    }
}

const std::vector<int>& UnlockTable::Cumulative(int episode, int level) const {
    auto it = mCumulative.find(Key(episode, level));
    return it == mCumulative.end() ? kEmpty : it->second;
}

const std::vector<int>& UnlockTable::New(int episode, int level) const {
    auto it = mNew.find(Key(episode, level));
    return it == mNew.end() ? kEmpty : it->second;
}

bool UnlockTable::IsUnlocked(int id, int episode, int level, int mode) const {
    if (mode == 3)
        return true;
    return Contains(Cumulative(episode, level), id);
}

std::vector<int> UnlockTable::NewUnlocks(int episode, int level, int mode) const {
    // In hardcore only episode 0, level 0 announces anything, and the new lists of the sheet are
    // ignored.
    if (mode == 3) {
        if (episode == 0 && level == 0)
            return {36, 37, 38};
        return {};
    }
    return New(episode, level);
}

bool UnlockTable::IsUnlockedInProgress(int id, int episode, int level) const {
    return Contains(Cumulative(episode, level), id);
}
