#pragma once

#include <memory>
#include <vector>

#include "Vard/Battle/EnemyHandle.h"
#include "Vard/Battle/VardModifier.h"
#include "Vard/Data/Upgrade.h"

class VardMap;
class VardEnemy;
class VardUnitDef;
struct BuildSpot;

class VardTower {
public:
    enum State { kIdle = 0, kTurning = 1, kFiring = 3, kAiming = 4, kBeam = 5, kLobbed = 7, kResting = 9 };

    VardTower(const VardUnitDef& base, BuildSpot& spot, int spotIndex);

    // The row of level n (-1: the current level); null when the base row has no such level.
    const VardUnitDef* Level(int n) const;
    const VardUnitDef& Current() const { return *Level(-1); }
    float Range() const;
    float RadiusMult() const;
    // Live enemies in range + extra that this tower may aim at.
    void EnemiesInRange(const VardMap& map, float extra, std::vector<VardEnemy*>& out) const;
    void MakeOwnEffects();
    void Update(VardMap& map, float a);
    void Fire(VardMap& map);
    // Where its shots start: the tower's position, moved for a rotating tower by the muzzle of its current
    // direction ("s_point" frame 32 - direction, the first beyond 31) relative to the set's base point.
    void Muzzle(float& mx, float& my) const;
    bool IsBooster() const;

    const VardUnitDef* base = nullptr;
    int level = 0;
    BuildSpot* spot = nullptr;
    int spotIndex = -1;
    float x = 0.0f, y = 0.0f;
    TowerBonus bonus;  // rebuilt every frame by boosts and shop upgrades
    int state = kIdle;
    float angle = 0.0f;
    float targetAngle = 0.0f;
    int dirIndex = 0;
    float reload = 0.0f;
    float rest = 0.0f;
    float stateClock = 0.0f;
    EnemyHandle target;  // resolved through the map
    bool disabled = false;
    bool debuffed = false;
    bool protect = false;
    bool boosted = false;
    int tierSteps = 0;
    float tierBonusR = 0.0f;
    float tierStrength = 0.0f;
    std::vector<std::unique_ptr<VardModifier>> effects;
    EnemyHandle beamTarget;
    int beamEffect = -1;
    float animClock = 0.0f;

private:
    void ChooseTarget(const VardMap& map, const std::vector<VardEnemy*>& list, bool preferSelected);
    void Aim(float a);
    void CheckBlocked(VardMap& map);
};

// Sector of an angle: 32 sectors of 11.25 degrees.
int AngleSector(float angle);
