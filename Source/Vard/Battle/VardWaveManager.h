#pragma once

#include <memory>
#include <vector>

#include "Vard/Battle/EnemyHandle.h"
#include "Vard/Battle/VardEnemy.h"

class VardMap;

// Hints at the spawn points of the waves about to come.
struct IncomingHint {
    struct Frame {
        float x = 0.0f, y = 0.0f;
    };
    std::vector<Frame> frames;
    float nextWaveTime = 0.0f;
    float width = 64.0f;
    float height = 64.0f;
    void Clear() { frames.clear(); }
    bool Shown() const { return !frames.empty(); }
    bool Contains(float x, float y) const;
    // Places a frame at a spawn point, kept inside the battlefield.
    void Add(float x, float y);
};

// The waves of the level: their order, timing and the live enemies.
class VardWaveManager {
public:
    void Clear();
    void Step(VardMap& map, float a);
    void ForceNextWave(VardMap& map);
    // Every enemy whose centre is within size / 2 of (x, y), in list order.
    void EnemiesInCircle(float x, float y, float size, std::vector<VardEnemy*>& out) const;
    int WaveCount() const { return static_cast<int>(waves.size()); }
    bool Started() const { return started; }

    std::vector<VardWaveProto*> waves;  // the level's waves, in file order (owned by the level data)
    std::vector<VardWaveProto*> active;
    int current = 0;
    float timer = 0.0f;
    int finished = 0;
    bool started = false;

    // The enemies in the battle, in the order they came.
    const std::vector<std::unique_ptr<VardEnemy>>& Enemies() const { return enemies; }
    // Takes a new enemy into the battle: it goes last in the list and gets a free slot.
    VardEnemy& Add(std::unique_ptr<VardEnemy> enemy);
    // The enemy a handle names while it is in the battle; null once it is removed or for the empty handle.
    VardEnemy* Resolve(EnemyHandle handle) const;
    // Removes every enemy (handles to them resolve to nothing).
    void ClearEnemies();

private:
    void Remove(size_t index);
    std::vector<std::unique_ptr<VardEnemy>> enemies;
    // Slot index -> the enemy in it (null: free); the free slots, reused last freed first.
    std::vector<VardEnemy*> mSlots;
    std::vector<int> mFreeSlots;
    void UpdateWave(VardMap& map, VardWaveProto& wave, float a);
    void StartNext(VardMap& map);
};
