#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Data/PropertyBag.h"

using base::WString;

// A node of the map graph.
struct VardPoint {
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
    PropertyBag props;
    bool IsSpawn() const { return props.Get("spawn") == 1.0f; }
    bool IsGoal() const { return props.Get("goal") == 1.0f; }
    int Upper() const { return static_cast<int>(props.Get("upper")); }
};

// An undirected curved edge of the map graph: from the start point through the pull of the anchor to the
// end point.
struct VardLink {
    int sid = 0;
    int eid = 0;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

// A small boost icon shown under a build spot.
struct SpotIcon {
    enum Kind { kRadius, kDamage, kIncome };
    Kind kind = kRadius;
    WString picture;  // layout frame or image path
    int x = 0;
    int y = 0;
};

struct BuildSpot {
    float x = 0.0f;  // centre
    float y = 0.0f;
    PropertyBag props;
    int costGold = 0;
    int costReal = 0;
    int type = 0;  // picture kind 0, 1, 2
    float radiusMult = 0.0f;
    float damageMult = 0.0f;
    float incomeMult = 0.0f;
    int towerId = 0;
    WString name;     // picture frame name, "#<counter>"
    WString picture;  // "spots/s", "spots/g" or "spots/p"
    bool bought = false;
    std::vector<SpotIcon> icons;

    bool IsOpen() const { return bought || (costGold == 0 && costReal == 0); }
};

struct VardWaveProto;

// One unit of a wave. x is its spawn time in 1/45 s from the wave start; y picks its lane.
struct WaveUnit {
    enum State { kNone = 0, kCreated = 1, kKilled = 2, kEscaped = 3, kSpawned = 7 };
    int id = 0;
    int upgrade = 0;
    float x = 0.0f;
    float y = 0.0f;
    int state = kNone;
    bool spawned = false;
    VardWaveProto* wave = nullptr;
};

struct VardWaveProto {
    int timeout = 0;
    int spawn = 0;
    int wipeAward = 0;
    float scale = 1.0f;
    int linked = -1;
    // Owned units; pointers stay valid while units are added during play.
    std::vector<std::unique_ptr<WaveUnit>> units;
    bool active = false;
    float clock = 0.0f;
    int spawnedCount = 0;

    WaveUnit& AddUnit(int id, int upgrade, float x, float y);
    // Every unit killed or escaped.
    bool Finished() const;
    // Every unit killed (a wave without units counts as wiped).
    bool Wiped() const;
};

// The parsed contents of one level file.
struct LevelData {
    bool parsed = false;
    int budget = 0;
    WString layoutName;   // "vard/data/..." layout of the battlefield picture
    WString pictureName;  // last folder and file name of the picture
    std::vector<VardPoint> points;
    std::vector<VardLink> links;
    std::vector<BuildSpot> spots;
    std::vector<std::unique_ptr<VardWaveProto>> waves;

    const VardPoint* FindPoint(int id) const;
};

// Level file paths: mode 3 is hardcore, every other mode uses the normal levels; episode and level count
// from 0 and are written from 1.
WString LevelFilePath(int mode, int episode, int level);
WString LevelCachePath(int mode, int episode, int level);

// The lane offset in pixels of a unit's lane value y: (-y - 65) / 65 * 20, truncated toward zero.
int LaneOffset(float y);

// Parses a level document. Returns false (and leaves `out` empty) when the text is not a level document.
// Data errors (ids naming no point) are logged and the affected records are kept for the battle to skip.
bool ParseLevel(std::string_view xml, LevelData& out);

// Splits a battlefield picture text into its layout name and its picture name; false when the text holds
// no "/vard/data/".
bool SplitLevelPicture(std::string_view text, WString& layoutName, WString& pictureName);

// Lays out the boost icons of a spot: one per multiplier that is not exactly 1, in a row centred under it.
void PlaceSpotIcons(BuildSpot& spot, float width, float height);

// One sample of a lane along a link.
struct PathSample {
    int32_t extra = 0;
    float nx = 0.0f;
    float ny = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// One link's entry of a path cache file.
struct PathCacheEntry {
    int link = 0;
    std::map<int32_t, int32_t> values;
    std::map<int, std::vector<PathSample>> lanes;
};

// Reads a path cache file's bytes. Entries whose link index is not below `linkCount` and lanes without
// samples are dropped with a log line; a truncated file keeps the entries read before the damage.
// Returns false when the data holds no readable header.
bool ParsePathCache(const std::vector<uint8_t>& bytes, size_t linkCount, std::vector<PathCacheEntry>& out);
