/*
 * Runs the waves of a level and owns its live enemies. Step drops dead or escaped enemies and
 * advances the active waves, which spawn units by their clocks. Once all of them finish, it starts
 * the next wave together with the waves linked to it, and declares the win when none remain.
 * Enemies sit in a list plus a slot table, and an EnemyHandle resolves through its slot and
 * serial.
 */
#include "Vard/Battle/VardWaveManager.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Battle/VardMap.h"

bool IncomingHint::Contains(float px, float py) const {
    for (const auto& f : frames) {
        if (px >= f.x && px < f.x + width && py >= f.y && py < f.y + height)
            return true;
    }
    return false;
}

void IncomingHint::Add(float px, float py) {
    Frame f;
    // The frame stays within x 0 to 1024 and between y = 100 and 668: py = 20 becomes 100, and py
    // = 650 with height 64 becomes 604.
    f.x = std::min(std::max(px, 0.0f), 1024.0f - width);
    f.y = std::min(std::max(py, 0.0f), 768.0f);
    if (f.y < 100.0f)
        f.y = 100.0f;
    if (f.y + height > 668.0f)
        f.y = 668.0f - height;
    frames.push_back(f);
}

void VardWaveManager::Clear() {
    waves.clear();
    active.clear();
    current = 0;
    timer = 0.0f;
    finished = 0;
    started = false;
    ClearEnemies();
}

VardEnemy& VardWaveManager::Add(std::unique_ptr<VardEnemy> enemy) {
    if (mFreeSlots.empty()) {
        enemy->slot = static_cast<int>(mSlots.size());
        mSlots.push_back(enemy.get());
    } else {
        enemy->slot = mFreeSlots.back();
        mFreeSlots.pop_back();
        mSlots[static_cast<size_t>(enemy->slot)] = enemy.get();
    }
    enemies.push_back(std::move(enemy));
    return *enemies.back();
}

VardEnemy* VardWaveManager::Resolve(EnemyHandle handle) const {
    if (handle.slot < 0 || handle.slot >= static_cast<int>(mSlots.size()))
        return nullptr;
    VardEnemy* e = mSlots[static_cast<size_t>(handle.slot)];
    // A slot may hold a later enemy, so the serial must match too; otherwise the handle is stale.
    return e && e->serial == handle.serial ? e : nullptr;
}

void VardWaveManager::Remove(size_t index) {
    const int slot = enemies[index]->slot;
    mSlots[static_cast<size_t>(slot)] = nullptr;
    mFreeSlots.push_back(slot);
    // Erasing rather than swapping keeps the list in arrival order, which EnemiesInCircle reports.
    enemies.erase(enemies.begin() + static_cast<long>(index));
}

void VardWaveManager::ClearEnemies() {
    enemies.clear();
    mSlots.clear();
    mFreeSlots.clear();
}

void VardWaveManager::EnemiesInCircle(float x, float y, float size, std::vector<VardEnemy*>& out) const {
    out.clear();
    const float r2 = size * 0.5f * size * 0.5f;
    for (const auto& e : enemies) {
        const float dx = e->x - x, dy = e->y - y;
        if (dx * dx + dy * dy <= r2)
            out.push_back(e.get());
    }
}

void VardWaveManager::UpdateWave(VardMap& map, VardWaveProto& wave, float a) {
    wave.clock += a;
    if (!wave.active)
        return;
    if (wave.clock < 1.0f)
        map.Tutorial("wave_1_spawned_0");
    for (size_t i = 0; i < wave.units.size(); ++i) {
        WaveUnit& unit = *wave.units[i];
        if (unit.spawned)
            continue;
        // A unit spawns once the clock reaches scale * x / 45 plus the wave's timeout: scale 1, x
        // 90 and timeout 2 spawn it at 4 seconds.
        if (wave.clock < wave.scale * (unit.x / 45.0f) + static_cast<float>(wave.timeout))
            continue;
        unit.spawned = true;
        // Spawn -1 means the map's first spawn point; a missing point or a failed spawn marks the
        // unit killed.
        const VardPoint* point = wave.spawn == -1 ? map.FirstSpawn() : map.FindPoint(wave.spawn);
        VardEnemy* enemy = point ? map.Spawn(unit, *point) : nullptr;
        if (!point)
            TW_LOG_ERROR(u"wave spawn point %d does not exist: unit %d skipped\n", wave.spawn, unit.id);
        if (!enemy) {
            unit.state = WaveUnit::kKilled;
            continue;
        }
        unit.state = WaveUnit::kSpawned;
        ++wave.spawnedCount;
        if (wave.spawnedCount == 2)
            map.Tutorial("wave_1_spawned_2");
        if (wave.spawnedCount == 9)
            map.Tutorial("wave_1_spawned_10");
    }
}

void VardWaveManager::StartNext(VardMap& map) {
    const int count = WaveCount();
    // Waves linked to another one start with it, so they are passed over; if only such waves
    // remain, nothing starts.
    while (current < count && waves[current]->linked != -1)
        ++current;
    if (current >= count)
        return;
    started = true;
    for (int i = 0; i < count; ++i) {
        VardWaveProto& w = *waves[i];
        if (i == current || w.linked == current) {
            w.active = true;
            w.clock = 0.0f;
            active.push_back(&w);
        }
    }
    map.EditHint().Clear();
    // The hint's time is the earliest timeout plus lowest unit x / 45 over the active waves;
    // smallest starts at 0, so only negative x lower it.
    float next = 1e30f;
    for (VardWaveProto* w : active) {
        if (const VardPoint* p = map.FindPoint(w->spawn))
            map.EditHint().Add(p->x, p->y);
        float smallest = 0.0f;
        for (const auto& u : w->units)
            smallest = std::min(smallest, u->x);
        next = std::min(next, static_cast<float>(w->timeout) + smallest / 45.0f);
    }
    map.EditHint().nextWaveTime = next;
}

void VardWaveManager::Step(VardMap& map, float a) {
    // 1. timer and hints
    timer += a;
    if (map.Hint().Shown() && timer >= map.Hint().nextWaveTime)
        map.EditHint().Clear();
    // 2. remove enemies that are gone
    for (size_t i = 0; i < enemies.size();) {
        VardEnemy& e = *enemies[i];
        if (e.alive) {
            ++i;
            continue;
        }
        e.unit->state = e.escaped ? WaveUnit::kEscaped : WaveUnit::kKilled;
        // The wipe award is paid only for a kill, and only when that kill leaves its wave wiped.
        if (!e.escaped && e.unit->wave && e.unit->wave->Wiped())
            map.AddCoins(e.unit->wave->wipeAward);
        Remove(i);
    }
    // 3. active waves
    if (!active.empty()) {
        for (size_t i = 0; i < active.size(); ++i)
            UpdateWave(map, *active[i], a);
        // Any unfinished active wave ends the step here; the next wave starts only after all of
        // them finish.
        for (VardWaveProto* w : active) {
            if (!w->Finished())
                return;
        }
        timer = 0.0f;
        for (VardWaveProto* w : active)
            w->active = false;
        active.clear();
        map.Tutorial("wave_vanish_" + std::to_string(current + 1));
        ++current;
        ++finished;
        map.RefreshHud();
    }
    // 4. start the next waves
    if (current < WaveCount())
        StartNext(map);
    // 5. nothing active and nothing left: won
    if (active.empty() && current >= WaveCount())
        map.Win();
}

void VardWaveManager::ForceNextWave(VardMap& map) {
    for (VardWaveProto* w : active)
        w->clock = map.Hint().nextWaveTime;
    timer = map.Hint().nextWaveTime;
}
