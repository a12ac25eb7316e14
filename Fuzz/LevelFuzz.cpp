// libFuzzer target: a level file and a path cache from arbitrary bytes, and the level's data check.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Vard/Battle/LevelCheck.h"
#include "Vard/Data/Level.h"
#include "Vard/Data/UnitDef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelData level;
    if (ParseLevel(std::string_view(reinterpret_cast<const char*>(data), size), level) &&
        level.points.size() < 200) {
        const VardUnitDefStore store;
        CheckLevel(level, store);
    }
    std::vector<PathCacheEntry> entries;
    ParsePathCache(std::vector<uint8_t>(data, data + size), 8, entries);
    return 0;
}
