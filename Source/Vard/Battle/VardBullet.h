#pragma once

#include <algorithm>
#include <vector>

#include "Vard/Battle/EnemyHandle.h"

class VardMap;
class VardEnemy;
class VardTower;
class VardUnitDef;

// A projectile of a tower.
class VardBullet {
public:
    VardBullet() = default;
    VardBullet(VardMap& map, VardTower& tower, VardEnemy& target);
    virtual ~VardBullet() = default;
    virtual void Update(VardMap& map, float a);
    // Plays the muzzle effect of a fired shot and starts its trail.
    void Launch(VardMap& map);
    // The bullet is done: it stops its trail and is removed after this frame's bullets have moved.
    void End(VardMap& map);

    VardTower* tower = nullptr;
    const VardUnitDef* def = nullptr;   // the tower's row when fired
    const VardUnitDef* ammo = nullptr;  // its ammunition row
    EnemyHandle target;                 // resolved through the map
    float x = 0.0f, y = 0.0f;
    float destX = 0.0f, destY = 0.0f;
    float dirX = 0.0f, dirY = 0.0f;
    float speed = 0.0f;
    int rotFrame = 0;
    float animClock = 0.0f;
    int phase = 0;
    float phaseTime = 0.0f;
    float curveX0 = 0, curveY0 = 0, curveCX = 0, curveCY = 0, curveX1 = 0, curveY1 = 0;
    int trailEffect = -1;  // the ammunition's "onAmmo" effect following the bullet
    bool alive = true;

private:
    void Step(VardMap& map, float a);
};

// A cast spell: lives with the bullets and damages each enemy in its area once while it lasts.
class VardSpell : public VardBullet {
public:
    VardSpell(const VardUnitDef& definition, float x, float y);
    void Update(VardMap& map, float a) override;

    const VardUnitDef* spellDef = nullptr;
    float elapsed = 0.0f;
    bool active = true;
    std::vector<int> hit;  // enemy serials
};
