#pragma once

#include <vector>

#include "Tarnwell/Core/Base/WString.h"

class VardMap;
class VardEnemy;
class VardTower;
class VardUnitDef;
struct WaveUnit;

// A timed effect of the battle. It lives in one of three lists: an enemy's (context: that enemy), a
// tower's own (context: that tower) or the map's (no context).
class VardModifier {
public:
    VardModifier() = default;
    VardModifier(float value_, float duration_, float period_)
        : value(value_), duration(duration_), period(period_) {}
    virtual void Update(VardMap& map, VardEnemy* enemy, VardTower* tower, float a);
    virtual void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a);
    virtual ~VardModifier() = default;
    // A tower is being removed; modifiers that remember it must forget it.
    virtual void OwnerRemoved(VardTower* removed);

    bool active = true;
    base::WString name;
    float value = 0.0f;
    float duration = -1.0f;
    float elapsed = 0.0f;
    float tick = 0.0f;
    float period = -1.0f;
    VardTower* owner = nullptr;
};

// Poison on an enemy: damage every period.
class DotModifier : public VardModifier {
public:
    DotModifier(float value, float duration, float period, VardTower* owner);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

// An area that hands out poison to the enemies in it.
class DotModifierArea : public VardModifier {
public:
    DotModifierArea(float value, float duration, float x, float y, float size);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
    float x, y, size;
};

// Half speed while it lasts.
class StunModifier : public VardModifier {
public:
    StunModifier(float duration, VardTower* owner);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

// Stopped while it lasts.
class HoldModifier : public VardModifier {
public:
    explicit HoldModifier(VardTower* owner);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

// Holds an enemy for three seconds, then sends it back to the start of its route.
class HoldAndTeleport : public VardModifier {
public:
    explicit HoldAndTeleport(VardTower* owner);
    void Update(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
    void OwnerRemoved(VardTower* removed) override;
    int phase = 0;
    float phaseStart = 0.0f;
    bool startPortal = false;
    bool enemyPortal = false;
    int startPortalId = -1;
    int enemyPortalId = -1;
};

// A burning patch: damage every second to the enemies in it.
class FireSplashModifier : public VardModifier {
public:
    FireSplashModifier(float value, float duration, float x, float y, float size);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
    float x, y, size;
};

// Marks an explosion's area for a moment; does nothing itself.
class AreaDamageModifier : public VardModifier {
public:
    AreaDamageModifier(float x, float y, float size);
    float x, y, size;
};

// The blast of a homing shot whose target is gone: its damage is done when it is made.
class BlastModifier : public VardModifier {
public:
    BlastModifier(VardMap& map, float x, float y, const VardUnitDef& towerDef, const VardUnitDef* ammo);
    float x, y;
};

// Every enemy in the area is stopped.
class MapImpassableArea : public VardModifier {
public:
    MapImpassableArea(float duration, float x, float y, float size);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
    float x, y, size;
};

// The hammer spell: every tower hits harder, reaches farther and cannot be blocked.
class TowersBoost : public VardModifier {
public:
    TowersBoost(VardMap& map, float value, float duration, float effectScale);
    ~TowersBoost() override;
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
    void OwnerRemoved(VardTower* removed) override;

private:
    VardMap& mMap;
    float mEffectScale;
    std::vector<VardTower*> mTowers;
    std::vector<int> mEffects;
};

class GoldIncomerModifier : public VardModifier {
public:
    GoldIncomerModifier(int amount, float period);
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class MagicTowerBoost : public VardModifier {
public:
    MagicTowerBoost() = default;
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class ShowInvisible : public VardModifier {
public:
    ShowInvisible() = default;
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class HasteAreaModifier : public VardModifier {
public:
    explicit HasteAreaModifier(float period) : VardModifier(0.0f, -1.0f, period) {}
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class InvisibleAreaModifier : public VardModifier {
public:
    explicit InvisibleAreaModifier(float period) : VardModifier(0.0f, -1.0f, period) {}
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class InvisibleModifier : public VardModifier {
public:
    explicit InvisibleModifier(float period) : VardModifier(0.0f, -1.0f, period) {}
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class RegenModifier : public VardModifier {
public:
    explicit RegenModifier(float period) : VardModifier(0.0f, -1.0f, period) {}
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

class HealerModifier : public VardModifier {
public:
    explicit HealerModifier(float period) : VardModifier(0.0f, -1.0f, period) {}
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;
};

// A summoner's aura: now and then it opens a portal that releases small units.
class ShamanModifier : public VardModifier {
public:
    ShamanModifier(float firstPeriod, float period)
        : VardModifier(0.0f, -1.0f, firstPeriod), mPeriod(period) {}
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;

private:
    float mPeriod;
};

class ShamanPortal : public VardModifier {
public:
    ShamanPortal(VardMap& map, const VardEnemy& shaman, float duration, float period,
                 const base::WString& effect);
    ~ShamanPortal() override;
    void Apply(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) override;

    std::vector<int> route;
    int segment = 0;
    float t = 0.0f;
    int link = -1;
    int tier = 0;
    float laneY = 0.0f;
    float x = 0.0f, y = 0.0f;
    WaveUnit* shamanUnit = nullptr;

private:
    VardMap& mMap;
    int mEffect = -1;
};
