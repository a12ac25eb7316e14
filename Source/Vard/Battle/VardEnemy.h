#pragma once

#include <memory>
#include <vector>

#include "Vard/Battle/EnemyHandle.h"
#include "Vard/Battle/VardModifier.h"
#include "Vard/Data/Level.h"

class VardMap;
class VardUnitDef;

// One enemy on the battlefield.
class VardEnemy {
public:
    enum State { kWalking = 1, kDying = 2, kSpecial = 4, kHeld = 5, kFading = 6 };

    VardEnemy(VardMap& map, WaveUnit& unit, const VardUnitDef& def, int tier);
    ~VardEnemy();

    void Update(VardMap& map, float a);
    // Negative amounts heal.
    void ApplyDamage(VardMap& map, float amount);
    // Adds an effect unless one with the same owner is already on the enemy.
    bool AddModifier(std::unique_ptr<VardModifier> modifier);
    void UpdateModifiers(VardMap& map, float a);
    // Puts the enemy on its route at the start of segment `segment`, taking that segment's link.
    void TakeSegment(VardMap& map, int segment);
    // Copies another walker's route, segment, t, link and position.
    void CopyWalk(const VardEnemy& other);

    bool Dying() const { return state == kDying || state == kFading; }
    bool Invisible() const { return invisTimer > 0.0f; }
    bool Stopped() const;
    float FullHealth() const { return fullHealth; }
    void Heal(float amount);
    void MakeVisible() {
        invisTimer = 0.0f;
        alphaTarget = 1.0f;
    }
    void MakeInvisible() {
        invisTimer = 2.0f;
        alphaTarget = 0.4f;
    }

    // The handle that names this enemy while it is in the battle.
    EnemyHandle Handle() const { return {slot, serial}; }

    int serial = 0;
    int slot = -1;  // given by the wave manager when the enemy enters the battle
    WaveUnit* unit = nullptr;
    const VardUnitDef* def = nullptr;
    int tier = 0;
    int state = kWalking;
    bool alive = true;
    bool escaped = false;
    float health = 0.0f;
    float fullHealth = 0.0f;
    float hitTimer = 0.0f;
    float invisTimer = 0.0f;
    float alpha = 1.0f;
    float alphaTarget = 1.0f;
    float fadeAlpha = 0.0f;
    float fadeRate = 1.5f;
    float slow = 0.0f;
    float hasteTimer = 0.0f;
    float hasteTarget = 1.0f;
    float hasteFactor = 1.0f;
    std::vector<int> route;
    int segment = 0;
    float t = 0.0f;
    int link = -1;
    int lane = 0;
    float x = 0.0f, y = 0.0f;
    float prevX = 0.0f, prevY = 0.0f;
    float dirX = 1.0f, dirY = 0.0f;
    bool facingLeft = false;
    float animClock = 0.0f;
    float driftX = 0.0f, driftY = 0.0f;
    int upper = 0;
    base::WString shadow;
    std::vector<std::unique_ptr<VardModifier>> modifiers;

private:
    void Die(VardMap& map);
    void Move(VardMap& map, float a);
    // The samples of segment `seg` of the route at this walker's lane, or null.
    const std::vector<PathSample>* RouteSamples(VardMap& map, int seg) const;
    // Walks to the place at t on the samples `s` of the current link.
    void WalkOn(VardMap& map, const std::vector<PathSample>& s);
    // Walks to a place: the previous place and the direction of the step follow.
    void StepTo(float toX, float toY);
    void Remove(VardMap& map);
    bool mReportedStuck = false;
};
