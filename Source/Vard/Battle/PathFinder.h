#pragma once

#include <vector>

#include "Vard/Data/Level.h"

// Read-only queries on the map graph of a level: points are the nodes, links the undirected edges.
class MapGraph {
public:
    MapGraph(const std::vector<VardPoint>& points, const std::vector<VardLink>& links)
        : mPoints(points), mLinks(links) {}

    const std::vector<VardPoint>& Points() const { return mPoints; }
    const std::vector<VardLink>& Links() const { return mLinks; }

    const VardPoint* FindPoint(int id) const;
    // Points joined to `p` by a link, in link order, each once; link ends naming no point are skipped.
    std::vector<const VardPoint*> Neighbours(const VardPoint& p) const;
    // Straight distance between two joined points, -1 when no link joins them.
    float LinkWeight(const VardPoint& a, const VardPoint& b) const;
    // Index of the first link joining the two point ids (either order), -1 when none.
    int LinkBetween(int a, int b) const;
    const VardPoint* FirstSpawn() const;
    const VardPoint* Goal() const;      // first point marked as goal
    const VardPoint* LastGoal() const;  // last point marked as goal
    std::vector<const VardPoint*> SpawnPoints() const;

    // Point ids from `from` to `to`, both included; empty when the goal cannot be reached.
    std::vector<int> FindRoute(const VardPoint& from, const VardPoint& to) const;
    // Links between consecutive route points (-1 where none joins them).
    std::vector<int> RouteLinks(const std::vector<int>& route) const;

private:
    const std::vector<VardPoint>& mPoints;
    const std::vector<VardLink>& mLinks;
};

// A node of one shortest-route search.
struct PathNode {
    const VardPoint* point = nullptr;
    int previous = -1;  // index of the previous node
    float distance = 10000000.0f;
    bool visited = false;
    std::vector<int> neighbours;  // point ids
};

// Builds the node list of a search.
class DijkstraDataExtractor {
public:
    virtual ~DijkstraDataExtractor() = default;
    virtual void Fill(std::vector<PathNode>& nodes) const = 0;
};

class MapExtractor : public DijkstraDataExtractor {
public:
    explicit MapExtractor(const MapGraph& graph) : mGraph(graph) {}
    void Fill(std::vector<PathNode>& nodes) const override;

private:
    const MapGraph& mGraph;
};

// One shortest-route search; made for one search and discarded.
class PathFinder {
public:
    explicit PathFinder(const MapGraph& graph) : mGraph(graph) {}
    std::vector<int> Find(const VardPoint& from, const VardPoint& to);

private:
    const MapGraph& mGraph;
    std::vector<PathNode> mNodes;
};
