/*
 * Answers queries on a level's points and links by linear scans, and finds shortest routes with
 * Dijkstra's method. FindRoute makes a PathFinder for one search. Find has a MapExtractor build
 * one PathNode per point with its neighbour ids, then keeps visiting the nearest unvisited node
 * and relaxing its neighbours by straight-line link length. It reads the route back from the goal
 * through the previous indices and reverses it, and RouteLinks turns consecutive ids into link
 * indices.
 */
#include "Vard/Battle/PathFinder.h"

#include <algorithm>
#include <cmath>

const VardPoint* MapGraph::FindPoint(int id) const {
    for (const auto& p : mPoints) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// A point joined to p by two or more links appears once, because of the std::find check.
std::vector<const VardPoint*> MapGraph::Neighbours(const VardPoint& p) const {
    std::vector<const VardPoint*> out;
    for (const auto& l : mLinks) {
        int other;
        if (l.sid == p.id) {
            other = l.eid;
        } else if (l.eid == p.id) {
            other = l.sid;
        } else {
            continue;
        }
        const VardPoint* q = FindPoint(other);
        if (q && std::find(out.begin(), out.end(), q) == out.end())
            out.push_back(q);
    }
    return out;
}

// Returns the first match in link order, so among parallel links the lowest index wins.
int MapGraph::LinkBetween(int a, int b) const {
    for (size_t i = 0; i < mLinks.size(); ++i) {
        const auto& l = mLinks[i];
        if ((l.sid == a && l.eid == b) || (l.sid == b && l.eid == a))
            return static_cast<int>(i);
    }
    return -1;
}

float MapGraph::LinkWeight(const VardPoint& a, const VardPoint& b) const {
    if (LinkBetween(a.id, b.id) < 0)
        return -1.0f;
    return std::hypot(a.x - b.x, a.y - b.y);
}

const VardPoint* MapGraph::FirstSpawn() const {
    for (const auto& p : mPoints) {
        if (p.IsSpawn())
            return &p;
    }
    return nullptr;
}

const VardPoint* MapGraph::Goal() const {
    for (const auto& p : mPoints) {
        if (p.IsGoal())
            return &p;
    }
    return nullptr;
}

// Unlike Goal, it keeps overwriting: with points 2 and 5 marked as goal it returns point 5.
const VardPoint* MapGraph::LastGoal() const {
    const VardPoint* goal = nullptr;
    for (const auto& p : mPoints) {
        if (p.IsGoal())
            goal = &p;
    }
    return goal;
}

std::vector<const VardPoint*> MapGraph::SpawnPoints() const {
    std::vector<const VardPoint*> out;
    for (const auto& p : mPoints) {
        if (p.IsSpawn())
            out.push_back(&p);
    }
    return out;
}

std::vector<int> MapGraph::FindRoute(const VardPoint& from, const VardPoint& to) const {
    return PathFinder(*this).Find(from, to);
}

// A route of k ids gives k - 1 links, and an empty or one-point route gives none.
std::vector<int> MapGraph::RouteLinks(const std::vector<int>& route) const {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < route.size(); ++i)
        out.push_back(LinkBetween(route[i], route[i + 1]));
    return out;
}

// Nodes come out in point order, so a node's index equals its point's index in Points().
void MapExtractor::Fill(std::vector<PathNode>& nodes) const {
    nodes.clear();
    nodes.reserve(mGraph.Points().size());
    for (const auto& p : mGraph.Points()) {
        PathNode n;
        n.point = &p;
        for (const VardPoint* q : mGraph.Neighbours(p))
            n.neighbours.push_back(q->id);
        nodes.push_back(std::move(n));
    }
}

std::vector<int> PathFinder::Find(const VardPoint& from, const VardPoint& to) {
    MapExtractor(mGraph).Fill(mNodes);
    auto nodeOf = [&](int id) -> int {
        for (size_t i = 0; i < mNodes.size(); ++i) {
            if (mNodes[i].point->id == id)
                return static_cast<int>(i);
        }
        return -1;
    };
    // Matches by address first, then by id, so a copy of a point from another vector is still
    // found.
    auto nodeOfPoint = [&](const VardPoint& p) -> int {
        for (size_t i = 0; i < mNodes.size(); ++i) {
            if (mNodes[i].point == &p)
                return static_cast<int>(i);
        }
        return nodeOf(p.id);
    };
    const int start = nodeOfPoint(from);
    const int goal = nodeOfPoint(to);
    if (start < 0 || goal < 0)
        return {};
    mNodes[start].distance = 0.0f;
    int current = start;
    while (current >= 0) {
        PathNode& cur = mNodes[current];
        cur.visited = true;
        for (int id : cur.neighbours) {
            int n = nodeOf(id);
            if (n < 0 || mNodes[n].visited)
                continue;
            const float sum = cur.distance + mGraph.LinkWeight(*cur.point, *mNodes[n].point);
            if (mNodes[n].distance > sum) {
                mNodes[n].previous = current;
                mNodes[n].distance = sum;
            }
        }
        current = -1;
        // The bound sits one above a fresh node's distance, so unreached nodes are still picked
        // and the loop ends only once every node is visited.
        float best = 10000001.0f;
        for (size_t i = 0; i < mNodes.size(); ++i) {
            if (!mNodes[i].visited && mNodes[i].distance < best) {
                best = mNodes[i].distance;
                current = static_cast<int>(i);
            }
        }
    }
    std::vector<int> route;
    int n = goal;
    // The size bound stops the walk if the previous indices form a cycle. An unreached goal has
    // previous -1, so n ends at -1 and the route is empty. When from and to are the same point,
    // the route is that single id.
    while (n >= 0 && route.size() <= mNodes.size()) {
        route.push_back(mNodes[n].point->id);
        if (n == start)
            break;
        n = mNodes[n].previous;
    }
    if (n != start)
        return {};
    std::reverse(route.begin(), route.end());
    return route;
}
