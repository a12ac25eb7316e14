/*
 * Turns each map link into walking paths. A LinkCurve is the quadratic curve from the start point,
 * bent by the link's anchor, to the end point. Sample shifts it sideways by a lane offset and cuts
 * it into twenty points equally spaced by length. PathCache keeps these samples per link and lane:
 * Get computes a missing pair on first use and returns the stored one afterwards. Prepare fills
 * the cache in advance for every link on the route from each spawn point to the last goal, in each
 * lane used by the units of the waves starting there.
 */
#include "Vard/Battle/PathCache.h"

#include <cmath>

#include "Tarnwell/Core/Base/Log.h"

LinkCurve::LinkCurve(const VardPoint& start, const VardPoint& end, const VardLink& link)
    : mSx(start.x), mSy(start.y), mAx(link.anchorX), mAy(link.anchorY), mEx(end.x), mEy(end.y) {}

CurvePoint LinkCurve::At(float t) const {
    const float u = 1.0f - t;
    // Quadratic curve: t = 0 gives the start, t = 1 the end, and the anchor pulls the middle, at t
    // = 0.5 weighting it by a half.
    return {u * u * mSx + 2.0f * t * u * mAx + t * t * mEx, u * u * mSy + 2.0f * t * u * mAy + t * t * mEy};
}

CurvePoint LinkCurve::Normal(float t) const {
    if (t > 1.0f)
        t = 1.0f;
    CurvePoint b = At(t);
    float dx, dy;
    // From t = 0.99 on, the step ahead would pass the end, so the direction is taken back towards
    // At(0.98) and negated to keep pointing along travel.
    if (t + 0.01f >= 1.0f) {
        CurvePoint p = At(0.98f);
        dx = -(p.x - b.x);
        dy = -(p.y - b.y);
    } else {
        CurvePoint n = At(t + 0.01f);
        dx = n.x - b.x;
        dy = n.y - b.y;
    }
    const float len = std::sqrt(dx * dx + dy * dy);
    // A degenerate curve, with all three points equal, gives a zero normal, so every lane
    // collapses onto the curve.
    if (len == 0.0f)
        return {0.0f, 0.0f};
    // The direction is turned a quarter turn and normalised, so an offset is measured in plain
    // distance units.
    return {-dy / len, dx / len};
}

CurvePoint LinkCurve::Lane(float t, float offset) const {
    CurvePoint b = At(t);
    CurvePoint n = Normal(t);
    return {b.x + offset * n.x, b.y + offset * n.y};
}

std::vector<PathSample> LinkCurve::Sample(int offset) const {
    constexpr int kSteps = 10000;
    constexpr float kDt = 1.0f / kSteps;
    const float o = static_cast<float>(offset);
    float length = 0.0f;
    // First pass: the lane's length, as the sum of 10000 short chords.
    CurvePoint prev = Lane(0.0f, o);
    for (int k = 1; k <= kSteps; ++k) {
        CurvePoint c = Lane(k * kDt, o);
        length += std::hypot(c.x - prev.x, c.y - prev.y);
        prev = c;
    }
    // Samples lie a twentieth of the length apart, and walkers go one spacing past the last one (see
    // VardEnemy::Move), so there are twenty. A twenty-first could only be the end of the link, reached by
    // rounding when the small steps add up to the spacing exactly: walkers would overshoot by a spacing.
    constexpr size_t kCount = 20;
    const float step = length / static_cast<float>(kCount);
    std::vector<PathSample> out;
    int k = 0;
    // Second pass: for a length of 400 the spacing is 20. After each sample, chords are added
    // until their sum reaches 20, and the next sample goes there.
    while (k <= kSteps && out.size() < kCount) {
        const float t = k * kDt;
        CurvePoint n = Normal(t);
        CurvePoint c = Lane(t, o);
        out.push_back(PathSample{0, n.x, n.y, c.x, c.y});
        float sum = 0.0f;
        CurvePoint last = c;
        do {
            ++k;
            CurvePoint next = Lane(k * kDt, o);
            sum += std::hypot(next.x - last.x, next.y - last.y);
            last = next;
        } while (sum < step && k <= kSteps);
    }
    return out;
}

// A linear search over links; within a link, lanes are looked up by their offset.
const std::vector<PathSample>* PathCache::Find(int link, int lane) const {
    for (const auto& e : mEntries) {
        if (e.link != link)
            continue;
        auto it = e.lanes.find(lane);
        if (it != e.lanes.end())
            return &it->second;
    }
    return nullptr;
}

PathCacheEntry* PathCache::Entry(int link) {
    for (auto& e : mEntries) {
        if (e.link == link)
            return &e;
    }
    return nullptr;
}

const std::vector<PathSample>* PathCache::Get(const LevelData& level, int link, int lane) {
    if (const auto* found = Find(link, lane))
        return found;
    // An out-of-range link, or one whose ends name missing points, returns null and caches
    // nothing.
    if (link < 0 || static_cast<size_t>(link) >= level.links.size())
        return nullptr;
    const VardLink& l = level.links[link];
    const VardPoint* s = level.FindPoint(l.sid);
    const VardPoint* e = level.FindPoint(l.eid);
    if (!s || !e)
        return nullptr;
    PathCacheEntry* entry = Entry(link);
    if (!entry) {
        mEntries.push_back(PathCacheEntry{});
        entry = &mEntries.back();
        entry->link = link;
    }
    // This lane was not found above, so a new map slot is created here and filled.
    auto& samples = entry->lanes[lane];
    samples = LinkCurve(*s, *e, l).Sample(lane);
    return &samples;
}

void PathCache::Prepare(const LevelData& level) {
    // With no points there is no level, so nothing is prepared.
    if (level.points.empty())
        return;  // no level (its loading said why), so nothing to walk
    MapGraph graph(level.points, level.links);
    // The paths lead to the last goal.
    const VardPoint* goal = graph.LastGoal();
    auto spawns = graph.SpawnPoints();
    if (!goal || spawns.empty()) {
        TW_LOG_ERROR(u"level has no %s: no paths prepared\n", goal ? u"spawn point" : u"goal point");
        return;
    }
    for (const VardPoint* spawn : spawns) {
        auto route = graph.FindRoute(*spawn, *goal);
        if (route.empty()) {
            TW_LOG_ERROR(u"spawn point %d cannot reach the goal %d\n", spawn->id, goal->id);
            continue;
        }
        auto links = graph.RouteLinks(route);
        for (const auto& wave : level.waves) {
            if (wave->spawn != spawn->id)
                continue;
            for (const auto& unit : wave->units) {
                // Each unit's y picks its lane. A lane already cached is returned by Get without
                // being sampled again.
                const int lane = LaneOffset(unit->y);
                for (int link : links) {
                    if (link >= 0)
                        Get(level, link, lane);
                }
            }
        }
    }
}
