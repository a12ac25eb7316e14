/*
 * Lists the data errors of a level as readable lines, in a fixed order. The checks are repeated
 * point ids, link ends naming no point, a missing goal, more than one goal, no spawn point, and
 * spawns with no route to the goal. Then come unknown starting towers, and waves with a bad spawn,
 * a bad linked wave or unknown units. An empty result means none of these were found. Point
 * lookups, goals, spawns and routes all come from one MapGraph built over the level's points and
 * links.
 */
#include "Vard/Battle/LevelCheck.h"

#include <set>

#include "Vard/Battle/PathFinder.h"
#include "Vard/Data/UnitDef.h"

std::vector<std::string> CheckLevel(const LevelData& level, const VardUnitDefStore& store) {
    std::vector<std::string> out;
    const MapGraph graph(level.points, level.links);
    std::set<int> ids;
    for (const auto& p : level.points) {
        // Each repeat after the first adds a line, so an id used three times gives two lines.
        if (!ids.insert(p.id).second)
            out.push_back("point id " + std::to_string(p.id) + " is used twice");
    }
    for (size_t i = 0; i < level.links.size(); ++i) {
        const VardLink& l = level.links[i];
        // Both ends are checked, so a link whose two ends are both missing gives two lines.
        for (int end : {l.sid, l.eid}) {
            if (!graph.FindPoint(end)) {
                out.push_back("link " + std::to_string(i) + " names the missing point " +
                              std::to_string(end));
            }
        }
    }
    const VardPoint* goal = graph.Goal();
    if (!goal)
        out.push_back("no point is marked as the goal");
    std::vector<int> goals;
    for (const auto& p : level.points) {
        if (p.IsGoal())
            goals.push_back(p.id);
    }
    if (goals.size() > 1) {
        // Enemies walk to the first goal while the paths are prepared for the last.
        std::string list = std::to_string(goals[0]);
        for (size_t i = 1; i < goals.size(); ++i)
            list += (i + 1 == goals.size() ? " and " : ", ") + std::to_string(goals[i]);
        out.push_back("points " + list + " are marked as the goal: a level has one");
    }
    const auto spawns = graph.SpawnPoints();
    if (spawns.empty())
        out.push_back("no point is marked as a spawn point");
    // Reachability is tested only when a goal exists.
    if (goal) {
        for (const VardPoint* s : spawns) {
            if (graph.FindRoute(*s, *goal).empty()) {
                out.push_back("spawn point " + std::to_string(s->id) + " cannot reach the goal");
            }
        }
    }
    for (size_t i = 0; i < level.spots.size(); ++i) {
        const int id = level.spots[i].towerId;
        // Tower id 0 is an empty spot and is never looked up.
        if (id != 0 && !store.Find(id)) {
            out.push_back("spot " + std::to_string(i) + " starts with the unknown tower " +
                          std::to_string(id));
        }
    }
    for (size_t w = 0; w < level.waves.size(); ++w) {
        const VardWaveProto& wave = *level.waves[w];
        const std::string name = "wave " + std::to_string(w);
        // Spawn −1 is an error only when the level has no spawn point at all. Any other id must
        // name an existing point.
        if (wave.spawn == -1 ? spawns.empty() : !graph.FindPoint(wave.spawn)) {
            out.push_back(name + " spawns at " + std::to_string(wave.spawn) + ", which is no point");
        }
        // −1 means not linked. Any other value must be the index of a wave.
        if (wave.linked != -1 && (wave.linked < 0 || wave.linked >= static_cast<int>(level.waves.size()))) {
            out.push_back(name + " is linked to the missing wave " + std::to_string(wave.linked));
        }
        std::set<int> reported;
        for (const auto& u : wave.units) {
            // Within one wave, each unknown id is reported once, however often it appears.
            if (!store.Find(u->id) && reported.insert(u->id).second) {
                out.push_back(name + " names the unknown unit " + std::to_string(u->id));
            }
        }
    }
    return out;
}
