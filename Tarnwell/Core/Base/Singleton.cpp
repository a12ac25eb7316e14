#include "Tarnwell/Core/Base/Singleton.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace base {

namespace {

struct Registry {
    std::vector<SingletoneBase*> live;                               // construction order until sorted
    std::vector<std::pair<SingletoneBase*, SingletoneBase*>> pairs;  // (dependent, dependency)
};

// Never destroyed: singletons may still unregister while static objects are going away.
Registry& GetRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

std::ptrdiff_t IndexOf(const std::vector<SingletoneBase*>& list, const SingletoneBase* s) {
    auto it = std::find(list.begin(), list.end(), s);
    return it == list.end() ? -1 : it - list.begin();
}

// Moves every singleton in front of the singletons it depends on. Passes repeat until nothing moves;
// a dependency cycle would never settle, so the passes are bounded and the order is then left as it is.
void SortForExit(Registry& r) {
    std::vector<SingletoneBase*>& list = r.live;
    const size_t maxPasses = list.size() * list.size() + 2;
    for (size_t pass = 0; pass < maxPasses; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < list.size(); ++i) {
            SingletoneBase* s = list[i];
            std::vector<SingletoneBase*> deps;
            s->GetDependencies(deps);
            for (SingletoneBase* dep : deps) {
                std::ptrdiff_t self = IndexOf(list, s);
                std::ptrdiff_t j = IndexOf(list, dep);
                if (j >= 0 && j < self) {
                    std::swap(list[j], list[self]);
                    moved = true;
                }
            }
        }
        for (const auto& [dependent, dependency] : r.pairs) {
            std::ptrdiff_t a = IndexOf(list, dependent);
            std::ptrdiff_t b = IndexOf(list, dependency);
            if (a >= 0 && b >= 0 && b < a) {
                std::swap(list[a], list[b]);
                moved = true;
            }
        }
        if (!moved)
            return;
    }
    std::fputs("singletons: dependency cycle, destroying in the current order\n", stderr);
}

// Destroys what is left at process exit.
struct ExitGuard {
    ~ExitGuard() { singletones::DestroyAll(); }
} gExitGuard;

}  // namespace

SingletoneBase::SingletoneBase() {
    GetRegistry().live.push_back(this);
}

SingletoneBase::~SingletoneBase() {
    Registry& r = GetRegistry();
    r.live.erase(std::remove(r.live.begin(), r.live.end(), this), r.live.end());
    std::erase_if(r.pairs, [this](const auto& p) { return p.first == this || p.second == this; });
}

void SingletoneBase::GetDependencies(std::vector<SingletoneBase*>&) const {}

namespace singletones {

void AddPair(SingletoneBase* dependent, SingletoneBase* dependency) {
    if (dependent && dependency && dependent != dependency)
        GetRegistry().pairs.emplace_back(dependent, dependency);
}

void DestroyAll() {
    Registry& r = GetRegistry();
    // A destructor may create a singleton again (say, by logging); that one is ordered and destroyed in
    // the next round. Destructors that keep recreating each other are given up on after a few rounds.
    for (int round = 0; round < 8 && !r.live.empty(); ++round) {
        SortForExit(r);
        std::vector<SingletoneBase*> order = r.live;
        for (SingletoneBase* s : order) {
            if (IndexOf(r.live, s) >= 0)
                delete s;
        }
    }
    r.pairs.clear();
}

std::vector<SingletoneBase*> Live() {
    return GetRegistry().live;
}

}  // namespace singletones

}  // namespace base
