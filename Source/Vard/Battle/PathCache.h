#pragma once

#include <vector>

#include "Vard/Battle/PathFinder.h"
#include "Vard/Data/Level.h"

// Point of a link's quadratic curve at t: (1 - t)^2 S + 2t(1 - t) A + t^2 E.
struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Geometry of one link: the curve, its unit normal (to the walker's right) and lanes beside it.
class LinkCurve {
public:
    LinkCurve(const VardPoint& start, const VardPoint& end, const VardLink& link);
    CurvePoint At(float t) const;
    CurvePoint Normal(float t) const;
    CurvePoint Lane(float t, float offset) const;
    // Twenty samples spaced evenly along the lane at `offset` pixels, from its start to one spacing
    // before its end.
    std::vector<PathSample> Sample(int offset) const;

private:
    float mSx, mSy, mAx, mAy, mEx, mEy;
};

// The path samples of the current level, by link and lane offset.
class PathCache {
public:
    void Clear() { mEntries.clear(); }
    // Replaces the contents by the entries of a cache file.
    void SetEntries(std::vector<PathCacheEntry> entries) { mEntries = std::move(entries); }
    const std::vector<PathCacheEntry>& Entries() const { return mEntries; }

    // Samples stored for (link, lane), or null.
    const std::vector<PathSample>* Find(int link, int lane) const;
    // Samples for (link, lane), computed and stored when missing; null when the link or its points are
    // missing.
    const std::vector<PathSample>* Get(const LevelData& level, int link, int lane);

    // Computes the samples of every lane that the waves of every spawn point walk along its route.
    void Prepare(const LevelData& level);

private:
    PathCacheEntry* Entry(int link);
    std::vector<PathCacheEntry> mEntries;
};
