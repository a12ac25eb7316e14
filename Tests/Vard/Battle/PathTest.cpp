/*
 * Tests the route graph, the link curves and the lane path cache that enemies walk on, and the
 * level checker's reports. MapGraph is built from lists of points and links and answers neighbour,
 * weight, route and spawn or goal queries. LinkCurve turns a link with an anchor into positions,
 * normals and evenly spaced lane samples. PathCache prepares those samples per link and lane, and
 * computes missing ones on request. CheckLevel lists the data errors of a parsed level in a fixed
 * order of kinds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Vard/Battle/PathCache.h"
#include "Vard/Battle/PathFinder.h"

namespace {

// Spawn and goal are marked as properties set to "1", the way a level file marks them.
VardPoint Pt(int id, float x, float y, bool spawn = false, bool goal = false) {
    VardPoint p;
    p.id = id;
    p.x = x;
    p.y = y;
    if (spawn)
        p.props.Set("spawn", "1");
    if (goal)
        p.props.Set("goal", "1");
    return p;
}

// The anchor defaults to (0, 0).
VardLink Ln(int s, int e, float ax = 0, float ay = 0) {
    return VardLink{s, e, ax, ay};
}

TEST(MapGraphTest, NeighboursWeightsAndLinkLookup) {
    std::vector<VardPoint> points = {Pt(1, 0, 0), Pt(2, 30, 40), Pt(3, 100, 0)};
    // Links count in both directions: point 1 reaches 2 through links 0 and 2, and reaches 3
    // through link 1. The link to point 99 names no point.
    std::vector<VardLink> links = {Ln(1, 2), Ln(3, 1), Ln(2, 1), Ln(1, 99)};
    MapGraph g(points, links);
    auto n = g.Neighbours(points[0]);
    ASSERT_EQ(n.size(), 2u);  // 2 once, 3; the missing point 99 is skipped
    EXPECT_EQ(n[0]->id, 2);
    EXPECT_EQ(n[1]->id, 3);
    // The weight is the straight distance, hypot(30, 40) = 50. With no link between the points it
    // is -1.
    EXPECT_FLOAT_EQ(g.LinkWeight(points[0], points[1]), 50.0f);
    EXPECT_FLOAT_EQ(g.LinkWeight(points[1], points[2]), -1.0f);
    // The answer is the link's index in the list, in either direction.
    EXPECT_EQ(g.LinkBetween(2, 1), 0);  // the first in file order wins
    EXPECT_EQ(g.LinkBetween(1, 3), 1);
    EXPECT_EQ(g.LinkBetween(2, 3), -1);
}

TEST(MapGraphTest, RoutesTakeTheShortestWayAndSettleTiesInPointOrder) {
    // A diamond: 1 -> (2 or 3) -> 4, both ways of equal length; 2 is listed after 3.
    std::vector<VardPoint> points = {Pt(1, 0, 0, true), Pt(3, 50, 50), Pt(2, 50, -50),
                                     Pt(4, 100, 0, false, true), Pt(5, 500, 500)};
    std::vector<VardLink> links = {Ln(1, 2), Ln(1, 3), Ln(2, 4), Ln(3, 4)};
    MapGraph g(points, links);
    EXPECT_EQ(g.FindRoute(points[0], points[3]), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(g.FindRoute(points[3], points[0]), (std::vector<int>{4, 3, 1}));
    // Point 5 has no links, so there is no route to it. A route from a point to itself is that
    // point alone.
    EXPECT_TRUE(g.FindRoute(points[0], points[4]).empty());  // unreachable
    EXPECT_EQ(g.FindRoute(points[0], points[0]), (std::vector<int>{1}));

    // A shorter detour beats a long direct link.
    std::vector<VardPoint> p2 = {Pt(1, 0, 0), Pt(2, 100, 0), Pt(3, 50, 1)};
    std::vector<VardLink> l2 = {Ln(1, 2), Ln(1, 3), Ln(3, 2)};
    MapGraph g2(p2, l2);
    EXPECT_EQ(g2.FindRoute(p2[0], p2[1]), (std::vector<int>{1, 2}));
    // At y = 0 both ways are exactly 100, and the direct link is settled first.
    p2[2].y = 0;
    EXPECT_EQ(g2.FindRoute(p2[0], p2[1]), (std::vector<int>{1, 2}));  // equal: direct settled first
    // Each consecutive pair maps to its link index: (1, 3) to 1 and (3, 2) to 2. A pair with no
    // link maps to -1.
    EXPECT_EQ(g2.RouteLinks({1, 3, 2}), (std::vector<int>{1, 2}));
    EXPECT_EQ(g2.RouteLinks({1, 7}), (std::vector<int>{-1}));
}

TEST(MapGraphTest, SpawnAndGoalQueries) {
    // Spawn and goal queries go by list order, not by id: the first spawn listed is 1, the first
    // goal 4 and the last goal 3.
    std::vector<VardPoint> points = {Pt(4, 0, 0, false, true), Pt(1, 0, 0, true), Pt(2, 0, 0, true),
                                     Pt(3, 0, 0, false, true)};
    std::vector<VardLink> links;
    MapGraph g(points, links);
    EXPECT_EQ(g.FirstSpawn()->id, 1);
    EXPECT_EQ(g.Goal()->id, 4);
    EXPECT_EQ(g.LastGoal()->id, 3);
    EXPECT_EQ(g.SpawnPoints().size(), 2u);
}

TEST(LinkCurveTest, NormalPointsToTheWalkersRight) {
    VardPoint s = Pt(1, 0, 0), e = Pt(2, 100, 0);
    // An anchor at the midpoint keeps the curve straight. The normal stays (0, 1) even near the
    // end and past t = 1.
    LinkCurve c(s, e, Ln(1, 2, 50, 0));
    // Walking along +x with y downwards, the right-hand side is +y.
    for (float t : {0.0f, 0.5f, 0.995f, 1.0f, 1.2f}) {
        CurvePoint n = c.Normal(t);
        EXPECT_NEAR(n.x, 0.0f, 1e-5) << t;
        EXPECT_NEAR(n.y, 1.0f, 1e-5) << t;
    }
    LinkCurve bent(s, e, Ln(1, 2, 50, 100));
    // With the anchor as the control point of a quadratic curve, the midpoint y is 0.25 * 0 + 0.5
    // * 100 + 0.25 * 0 = 50.
    EXPECT_NEAR(bent.At(0.5f).y, 50.0f, 1e-4);
    VardPoint same = Pt(3, 0, 0);
    LinkCurve dot(s, same, Ln(1, 3, 0, 0));
    // A link of no length has no direction, so its normal has x = 0.
    EXPECT_EQ(dot.Normal(0.3f).x, 0.0f);
}

TEST(LinkCurveTest, StraightLinkSamplesAreEvenAndOffsetByTheLane) {
    VardPoint s = Pt(1, 0, 100), e = Pt(2, 200, 100);
    // A 200-unit link sampled about 10 apart gives 20 to 22 samples, each moved by the lane along
    // the normal (0, 1). The spacing is checked only between inner samples.
    LinkCurve c(s, e, Ln(1, 2, 100, 100));
    for (int lane : {0, 20, -20}) {
        auto samples = c.Sample(lane);
        ASSERT_GE(samples.size(), 20u);
        ASSERT_LE(samples.size(), 22u);
        for (size_t i = 0; i < samples.size(); ++i) {
            EXPECT_NEAR(samples[i].y, 100.0f + lane, 1e-3);
            EXPECT_NEAR(samples[i].ny, 1.0f, 1e-5);
            EXPECT_EQ(samples[i].extra, 0);
            if (i > 0 && i + 1 < samples.size()) {
                EXPECT_NEAR(samples[i].x - samples[i - 1].x, 10.0f, 0.05f);
            }
        }
        EXPECT_NEAR(samples.front().x, 0.0f, 1e-4);
    }
}

TEST(LinkCurveTest, SamplesStopOneSpacingBeforeTheEndOfTheLink) {
    // Walkers go one spacing past the last sample, so no sample may sit on the end. The diagonal link's
    // sums of small steps come out exactly at the spacing, which once put a twenty-first sample there.
    const struct {
        float ex, ey, ax, ay;
        int lane;
    } cases[] = {
        {130, 260, 70, 180, 0}, {130, 260, 70, 180, -20},  {210, 100, 110, 100, 0}, {210, 100, 110, 100, 20},
        {40, 52, 25, 76, 0},    {700, 300, 300, 500, -20}, {10, 100, 10, 100, 0},  // a link of no length
    };
    for (const auto& c : cases) {
        const VardPoint s = Pt(1, 10, 100), e = Pt(2, c.ex, c.ey);
        const LinkCurve curve(s, e, Ln(1, 2, c.ax, c.ay));
        const auto samples = curve.Sample(c.lane);
        ASSERT_EQ(samples.size(), 20u) << c.ex << "," << c.ey << " lane " << c.lane;
        // The lane's own end point, so that the remainder is measured on the same offset line.
        const CurvePoint end = curve.Lane(1.0f, static_cast<float>(c.lane));
        const float spacing = std::hypot(samples[1].x - samples[0].x, samples[1].y - samples[0].y);
        const float left = std::hypot(end.x - samples.back().x, end.y - samples.back().y);
        EXPECT_NEAR(left, spacing, 0.1f * spacing + 1e-4f) << c.ex << "," << c.ey << " lane " << c.lane;
    }
}

LevelData ForkLevel() {
    LevelData level;
    // Spawn 1 leads through 2 to goal 3, and spawn 5 joins at point 2. Link 3 names the missing
    // point 9. The one wave starts at spawn 1 with two units, whose offsets give the lanes 0 and
    // -20 checked below.
    level.points = {Pt(1, 0, 0, true), Pt(2, 100, 0), Pt(3, 200, 0, false, true), Pt(5, 100, 100, true)};
    level.links = {Ln(1, 2, 50, 0), Ln(2, 3, 150, 0), Ln(5, 2, 100, 50), Ln(9, 3)};
    auto w = std::make_unique<VardWaveProto>();
    w->spawn = 1;
    w->AddUnit(1, 0, 0, -65);
    w->AddUnit(1, 0, 0, 0);
    level.waves.push_back(std::move(w));
    return level;
}

TEST(PathCacheTest, PrepareSamplesTheLanesOfEachSpawnPointsWaves) {
    LevelData level = ForkLevel();
    PathCache cache;
    cache.Prepare(level);
    for (int link : {0, 1}) {
        // Links 0 and 1 lie on the route from spawn 1 and are prepared only for the wave's two
        // lanes.
        EXPECT_NE(cache.Find(link, 0), nullptr);
        EXPECT_NE(cache.Find(link, -20), nullptr);
        EXPECT_EQ(cache.Find(link, 20), nullptr);
    }
    EXPECT_EQ(cache.Find(2, 0), nullptr);  // no wave starts at point 5
    // On first use a missing lane is computed; missing links or points give none.
    const auto* lane = cache.Get(level, 2, 20);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(cache.Find(2, 20), lane);
    // Link 3 names a missing point, and indices 17 and -1 are outside the link list: all three
    // give none.
    EXPECT_EQ(cache.Get(level, 3, 0), nullptr);
    EXPECT_EQ(cache.Get(level, 17, 0), nullptr);
    EXPECT_EQ(cache.Get(level, -1, 0), nullptr);
}

TEST(PathCacheTest, NoGoalOrNoSpawnPreparesNothing) {
    LevelData level = ForkLevel();
    // Point 3 loses its goal mark, so there is no route to prepare.
    level.points[2].props = PropertyBag{};
    PathCache cache;
    cache.Prepare(level);
    EXPECT_TRUE(cache.Entries().empty());
    level = ForkLevel();
    // Both spawn marks are cleared this time, leaving no route start.
    level.points[0].props = PropertyBag{};
    level.points[3].props = PropertyBag{};
    cache.Prepare(level);
    EXPECT_TRUE(cache.Entries().empty());
}

}  // namespace

#include "Vard/Battle/LevelCheck.h"
#include "Vard/Data/UnitDef.h"

namespace {

TEST(LevelCheckTest, ReportsEveryKindOfDataError) {
    LevelData level;
    // The level holds one error of each kind. Link 4-9 names a missing point and also leaves spawn
    // 4 without a way to the goal. Spot 0 starts with an unknown tower, wave 0 spawns at no point
    // and names unit 5 twice, and wave 1 links to a wave that does not exist.
    ASSERT_TRUE(ParseLevel(R"(<map><points>
        <p id="1" x="0" y="0"><spawn>1</spawn></p><p id="2" x="10" y="0"/><p id="3" x="20" y="0"><goal>1</goal></p>
        <p id="4" x="30" y="0"><spawn>1</spawn></p></points>
        <links><l sid="1" eid="2"/><l sid="2" eid="3"/><l sid="4" eid="9"/></links>
        <spots><spot x="1" y="1"><p name="tower_id" value="777"/></spot></spots>
        <waves><wave spawn="8"><u id="1"/><u id="5"/><u id="5"/></wave><wave spawn="1" linked="4"><u id="1"/></wave></waves>
        </map>)",
                           level));
    // The store knows only unit 1, so 5 and 777 are unknown.
    VardUnitDefStore store;
    VardUnitDef grunt;
    grunt.id = 1;
    store.Add(grunt);
    const auto problems = CheckLevel(level, store);
    // The reports come in the order links, spawn reach, spots, waves. Indices are zero-based, and
    // unit 5 is reported once even though it is listed twice.
    const std::vector<std::string> expected = {
        "link 2 names the missing point 9",         "spawn point 4 cannot reach the goal",
        "spot 0 starts with the unknown tower 777", "wave 0 spawns at 8, which is no point",
        "wave 0 names the unknown unit 5",          "wave 1 is linked to the missing wave 4",
    };
    EXPECT_EQ(problems, expected);
    // More than one goal: enemies walk to the first, the paths are prepared for the last.
    const struct {
        const char* goals;
        const char* problem;
    } goalCases[] = {
        {"<p id='3' x='20' y='0'><goal>1</goal></p>", nullptr},
        {"<p id='3' x='20' y='0'><goal>1</goal></p><p id='7' x='30' y='0'><goal>1</goal></p>",
         "points 3 and 7 are marked as the goal: a level has one"},
        {"<p id='3' x='20' y='0'><goal>1</goal></p><p id='7' x='30' y='0'><goal>1</goal></p>"
         "<p id='8' x='40' y='0'><goal>1</goal></p>",
         "points 3, 7 and 8 are marked as the goal: a level has one"},
    };
    for (const auto& c : goalCases) {
        LevelData goals;
        ASSERT_TRUE(ParseLevel(std::string("<map><points><p id='1' x='0' y='0'><spawn>1</spawn></p>") +
                                   c.goals + "</points><links><l sid='1' eid='3'/></links></map>",
                               goals));
        const auto found = CheckLevel(goals, store);
        // A single goal reports nothing; two or more are reported in one line naming them all.
        EXPECT_EQ(found, c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{})
            << c.goals;
    }
    LevelData empty;
    // An empty map reports the missing goal before the missing spawn.
    ParseLevel("<map/>", empty);
    EXPECT_EQ(CheckLevel(empty, store), (std::vector<std::string>{"no point is marked as the goal",
                                                                  "no point is marked as a spawn point"}));
}

}  // namespace
