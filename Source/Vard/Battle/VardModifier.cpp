/*
 * Modifiers are timed effects on an enemy, on a tower or on the whole map. Update adds battle time
 * to tick and elapsed, calls Apply each time tick passes period, and switches itself off once
 * elapsed passes duration. A duration of -1 never ends, and a period of -1 applies on every
 * update. Enemy modifiers receive their enemy and map modifiers receive neither pointer; VardMap
 * erases inactive map modifiers each frame. Slows written here last one frame, because FrameStep
 * clears them after the waves step, and OwnerRemoved lets a modifier drop a tower that is being
 * removed.
 */
#include "Vard/Battle/VardModifier.h"

#include <cmath>

#include "Vard/Battle/VardMap.h"
#include "Vard/Data/SheetTokenizer.h"

namespace {

float Dist(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

float SpotRadiusFactor(const VardTower& t) {
    return t.RadiusMult();
}

}  // namespace

void VardModifier::Update(VardMap& map, VardEnemy* enemy, VardTower* tower, float a) {
    if (!active)
        return;
    tick += a;
    elapsed += a;
    // With period 1.0 and steps of 0.4, tick runs 0.4, 0.8, 1.2 and applies on the third step. The
    // leftover 0.2 is dropped when tick returns to 0.
    if (period < tick) {
        tick = 0.0f;
        Apply(map, enemy, tower, a);
    }
    // Apply runs before this check, so even a modifier whose duration has just run out applies
    // once more on its last update.
    if (duration != -1.0f && duration < elapsed)
        active = false;
}

void VardModifier::Apply(VardMap&, VardEnemy*, VardTower*, float) {}

void VardModifier::OwnerRemoved(VardTower*) {}

// value is the damage per tick. The one Hit adds (0.5 every 0.9 seconds for 2 seconds) lands about
// twice.
DotModifier::DotModifier(float value_, float duration_, float period_, VardTower* owner_)
    : VardModifier(value_, duration_, period_) {
    name = u"health";
    owner = owner_;
}

void DotModifier::Apply(VardMap& map, VardEnemy* enemy, VardTower*, float) {
    if (!enemy)
        return;
    enemy->ApplyDamage(map, value);
    map.ShowPicture(u"vard/mob_dot", enemy->x, enemy->y);
}

DotModifierArea::DotModifierArea(float value_, float duration_, float x_, float y_, float size_)
    : VardModifier(value_, duration_, 1.0f), x(x_), y(y_), size(size_) {}

// Each second, every enemy in the area is given a fresh ownerless damage-over-time modifier with
// the area's value and duration.
void DotModifierArea::Apply(VardMap& map, VardEnemy*, VardTower*, float) {
    std::vector<VardEnemy*> list;
    map.Waves().EnemiesInCircle(x, y, size, list);
    for (VardEnemy* e : list)
        e->AddModifier(std::make_unique<DotModifier>(value, duration, 1.0f, nullptr));
}

// Period -1 reapplies the half-speed slow every frame, because FrameStep clears slow after each
// frame.
StunModifier::StunModifier(float duration_, VardTower* owner_) : VardModifier(0.5f, duration_, -1.0f) {
    name = u"speed";
    owner = owner_;
}

void StunModifier::Apply(VardMap&, VardEnemy* enemy, VardTower*, float) {
    if (enemy)
        enemy->slow = enemy->def->speed * 0.5f;
}

HoldModifier::HoldModifier(VardTower* owner_) : VardModifier(0.5f, 3.0f, -1.0f) {
    name = u"speed";
    owner = owner_;
}

// The slow equals the full speed, so the enemy stands for the 3 seconds.
void HoldModifier::Apply(VardMap&, VardEnemy* enemy, VardTower*, float) {
    if (enemy)
        enemy->slow = enemy->def->speed;
}

HoldAndTeleport::HoldAndTeleport(VardTower* owner_) : VardModifier(0.0f, -1.0f, -1.0f) {
    owner = owner_;
}

void HoldAndTeleport::OwnerRemoved(VardTower* removed) {
    if (owner == removed)
        owner = nullptr;
}

// This overrides Update, so the base timing never runs and duration -1 plays no part. Phase 0
// holds the enemy for 3 seconds: a portal opens on the enemy after 1 second and at the route's
// first point after 2 seconds. At 3 seconds the enemy is put back at that first point and its
// tower is freed. Phase 2 closes the start portal half a second later and ends the modifier.
void HoldAndTeleport::Update(VardMap& map, VardEnemy* enemy, VardTower*, float a) {
    if (!active || !enemy)
        return;
    elapsed += a;
    if (phase == 0) {
        enemy->slow = enemy->def->speed;
        const float remaining = 3.0f - elapsed;
        // An empty route opens no start portal and leaves the enemy where it stands at the
        // teleport.
        if (remaining < 1.0f && !startPortal && !enemy->route.empty()) {
            startPortal = true;
            if (const VardPoint* p = map.FindPoint(enemy->route.front())) {
                startPortalId = map.PlayEffect("portal_1", p->x, p->y, true);
            }
        }
        if (remaining < 2.0f && !enemyPortal) {
            enemyPortal = true;
            enemyPortalId = map.PlayEffect("portal_1", enemy->x, enemy->y - 15.0f, true);
        }
        if (elapsed >= 3.0f) {
            phase = 2;
            phaseStart = elapsed;
            const float oldX = enemy->x, oldY = enemy->y;
            enemy->segment = 0;
            enemy->t = 0.0f;
            if (!enemy->route.empty()) {
                if (const VardPoint* p = map.FindPoint(enemy->route.front())) {
                    enemy->x = enemy->prevX = p->x;
                    enemy->y = enemy->prevY = p->y;
                }
            }
            map.PlaySound(u"teleportEnemy");
            // owner is nulled by OwnerRemoved when the tower goes, so a sold tower is not touched
            // here.
            if (owner) {
                owner->state = VardTower::kIdle;
                owner->target = {};
            }
            map.PlayEffect("blow_bub", oldX, oldY);
            map.StopEffect(enemyPortalId);
            enemyPortalId = -1;
            if (!enemy->def->straight) {
                enemy->TakeSegment(map, 0);
                enemy->state = VardEnemy::kWalking;
            }
        }
    } else if (elapsed - phaseStart >= 0.5f) {
        active = false;
        map.StopEffect(startPortalId);
        startPortalId = -1;
    }
}

FireSplashModifier::FireSplashModifier(float value_, float duration_, float x_, float y_, float size_)
    : VardModifier(value_, duration_, 1.0f), x(x_), y(y_), size(size_) {}

// Each tick deals value to every enemy in the area. The Hit version deals 1 per second for 10
// seconds over size 64.
void FireSplashModifier::Apply(VardMap& map, VardEnemy*, VardTower*, float) {
    std::vector<VardEnemy*> list;
    map.Waves().EnemiesInCircle(x, y, size, list);
    for (VardEnemy* e : list)
        e->ApplyDamage(map, value);
}

// The effect lasts 1.5 seconds of battle time.
AreaDamageModifier::AreaDamageModifier(float x_, float y_, float size_)
    : VardModifier(0.0f, 1.5f, -1.0f), x(x_), y(y_), size(size_) {}

// The damage lands once, in the constructor, using the tower's strength within the ammo radius,
// which is 0 without ammo. Duration 0 ends the modifier on its first update with any elapsed time.
BlastModifier::BlastModifier(VardMap& map, float x_, float y_, const VardUnitDef& towerDef,
                             const VardUnitDef* ammo)
    : VardModifier(0.0f, 0.0f, -1.0f), x(x_), y(y_) {
    std::vector<VardEnemy*> list;
    map.Waves().EnemiesInCircle(x, y, ammo ? ammo->r : 0.0f, list);
    for (VardEnemy* e : list)
        e->ApplyDamage(map, towerDef.strength);
    if (ammo && !ammo->onHit.empty())
        map.PlayEffect(ammo->onHit, x, y);
}

MapImpassableArea::MapImpassableArea(float duration_, float x_, float y_, float size_)
    : VardModifier(0.0f, duration_, -1.0f), x(x_), y(y_), size(size_) {}

void MapImpassableArea::Apply(VardMap& map, VardEnemy*, VardTower*, float) {
    for (const auto& e : map.Enemies()) {
        // Only enemies within half of size are held. CastSpell passes the spell's r as size.
        if (Dist(e->x, e->y, x, y) <= size * 0.5f)
            e->slow = e->def->speed;
    }
}

TowersBoost::TowersBoost(VardMap& map, float value_, float duration_, float effectScale)
    : VardModifier(value_, duration_, -1.0f), mMap(map), mEffectScale(effectScale) {}

// Stops every hammer effect and clears protect on every tower on the map.
TowersBoost::~TowersBoost() {
    for (int e : mEffects)
        mMap.StopEffect(e);
    for (const auto& t : mMap.Towers())
        t->protect = false;
}

void TowersBoost::OwnerRemoved(VardTower* removed) {
    for (size_t i = 0; i < mTowers.size(); ++i) {
        if (mTowers[i] == removed) {
            mMap.StopEffect(mEffects[i]);
            mTowers.erase(mTowers.begin() + i);
            mEffects.erase(mEffects.begin() + i);
            return;
        }
    }
}

// Every frame, each tower gets value times its own strength and range; CastSpell passes percent
// over 100, so 50 adds 20 to a strength of 40. The first time a tower is seen, it gets a looping
// hammer effect and protect is set. mTowers and mEffects stay index-aligned, which OwnerRemoved
// depends on when it erases both at one index.
void TowersBoost::Apply(VardMap& map, VardEnemy*, VardTower*, float) {
    (void)mEffectScale;
    for (const auto& t : map.Towers()) {
        const VardUnitDef& def = t->Current();
        t->bonus.strength += def.strength * value;
        t->bonus.r += def.r * value;
        bool seen = false;
        for (VardTower* s : mTowers)
            seen = seen || s == t.get();
        if (!seen) {
            mTowers.push_back(t.get());
            mEffects.push_back(map.PlayEffect("hammer", t->x, t->y - 50.0f, true));
            t->protect = true;
        }
    }
}

GoldIncomerModifier::GoldIncomerModifier(int amount, float period_)
    : VardModifier(static_cast<float>(amount), -1.0f, period_) {}

// The income comes from the upgraded definition times the spot's income multiplier, not from
// value. For example, a goldIncome of 10 with incomeMult 1.5 pays 15. Towers with less than 1
// income do nothing.
void GoldIncomerModifier::Apply(VardMap& map, VardEnemy*, VardTower* tower, float) {
    if (!tower)
        return;
    const VardUnitDef& def = tower->Current();
    if (def.goldIncome < 1)
        return;
    map.PlaySoundf("tower%dshot", def.id);
    const VardUnitDef upgraded = map.Upgraded(def);
    const int amount = sheet::ClampToInt(upgraded.goldIncome * tower->spot->incomeMult);
    map.FloatingText(4, "+" + std::to_string(amount), tower->x, tower->y);
    map.AddCoins(amount);
    tower->state = VardTower::kFiring;
    tower->stateClock = 0.0f;
}

void MagicTowerBoost::Apply(VardMap& map, VardEnemy*, VardTower* booster, float) {
    if (!booster)
        return;
    const VardUnitDef& def = booster->Current();
    // speed holds the boost percent. With speed 25, r 300 and a radius multiplier of 1, other
    // non-booster towers within 150 get 25% of their own strength and range.
    const float p = def.speed / 100.0f;
    const float reach = def.r * 0.5f * SpotRadiusFactor(*booster);
    for (const auto& t : map.Towers()) {
        if (t.get() == booster || t->IsBooster())
            continue;
        if (Dist(t->x, t->y, booster->x, booster->y) > reach)
            continue;
        const VardUnitDef& own = t->Current();
        t->bonus.strength += own.strength * p;
        t->bonus.r += own.r * p;
        t->boosted = true;
    }
}

void ShowInvisible::Apply(VardMap& map, VardEnemy*, VardTower* tower, float) {
    if (!tower)
        return;
    // The reach is half the tower's range times its radius multiplier, the same reach
    // MagicTowerBoost uses.
    const float reach = tower->Current().r * 0.5f * SpotRadiusFactor(*tower);
    for (const auto& e : map.Enemies()) {
        if (e->alive && Dist(e->x, e->y, tower->x, tower->y) <= reach)
            e->MakeVisible();
    }
}

void HasteAreaModifier::Apply(VardMap& map, VardEnemy* enemy, VardTower*, float) {
    if (!enemy || enemy->Dying())
        return;
    for (const auto& e : map.Enemies()) {
        if (e.get() == enemy || !e->alive)
            continue;
        if (Dist(e->x, e->y, enemy->x, enemy->y) <= enemy->def->r) {
            // Other living enemies within the hasting enemy's r get a haste target of 2 for a
            // timer of 5.
            e->hasteTarget = 2.0f;
            e->hasteTimer = 5.0f;
        }
    }
}

void InvisibleAreaModifier::Apply(VardMap& map, VardEnemy* enemy, VardTower*, float) {
    if (!enemy || enemy->Dying())
        return;
    for (const auto& e : map.Enemies()) {
        if (e.get() == enemy)
            continue;
        if (Dist(e->x, e->y, enemy->x, enemy->y) <= enemy->def->r)
            e->MakeInvisible();
    }
}

void InvisibleModifier::Apply(VardMap&, VardEnemy* enemy, VardTower*, float) {
    if (enemy && !enemy->Dying())
        enemy->MakeInvisible();
}

void RegenModifier::Apply(VardMap&, VardEnemy* enemy, VardTower*, float) {
    // Heals 10% of full health per tick, but not while slowed, dying or already full.
    if (!enemy || enemy->slow != 0.0f || enemy->Dying() || enemy->health >= enemy->FullHealth())
        return;
    enemy->Heal(enemy->FullHealth() * 0.1f);
}

void HealerModifier::Apply(VardMap& map, VardEnemy* healer, VardTower*, float) {
    if (!healer || healer->slow != 0.0f || healer->Dying())
        return;
    bool healed = false;
    for (const auto& e : map.Enemies()) {
        if (e.get() == healer || !e->alive || e->Dying())
            continue;
        if (Dist(e->x, e->y, healer->x, healer->y) > healer->def->r)
            continue;
        if (e->health >= e->FullHealth())
            continue;
        e->Heal(e->FullHealth() * 0.1f);
        map.ShowPicture(u"vard/mob_heal", e->x, e->y, e->Handle());
        healed = true;
    }
    // The healer plays its special animation only when it healed at least one other enemy.
    if (healed) {
        healer->state = VardEnemy::kSpecial;
        healer->animClock = 0.0f;
    }
}

void ShamanModifier::Apply(VardMap& map, VardEnemy* shaman, VardTower*, float) {
    // The random first delay from the constructor is used once. From here on the plain cooldown
    // sets the period.
    period = mPeriod;
    // A dying summoner does nothing, nor does one whose killing blow came this frame before its own update
    // noticed it: the special state would take it out of dying, and it would die and pay a second time.
    if (!shaman || shaman->slow != 0.0f || shaman->Dying() || shaman->health <= 0.0f)
        return;
    shaman->state = VardEnemy::kSpecial;
    shaman->animClock = 0.0f;
    // The summon comes from the definition named by the shaman's ammoid: its cooldown is the
    // portal's duration, its speed the spawn period and its onFire the effect.
    const VardUnitDef* row = map.FindDef(shaman->def->ammoid);
    if (!row)
        return;
    map.AddMapModifier(
        std::make_unique<ShamanPortal>(map, *shaman, row->cooldown, row->speed, base::FromUtf8(row->onFire)));
}

// Copies the shaman's place on its route and its position when the portal is made. The portal
// keeps spawning there even after the shaman has moved on or died, and the looping effect stops
// with the portal.
ShamanPortal::ShamanPortal(VardMap& map, const VardEnemy& shaman, float duration_, float period_,
                           const base::WString& effect)
    : VardModifier(0.0f, duration_, period_),
      route(shaman.route),
      segment(shaman.segment),
      t(shaman.t),
      link(shaman.link),
      tier(shaman.tier),
      laneY(shaman.unit->y),
      x(shaman.x),
      y(shaman.y),
      shamanUnit(shaman.unit),
      mMap(map) {
    if (!effect.empty())
        mEffect = map.PlayEffect(base::ToUtf8(effect), x, y, true);
}

ShamanPortal::~ShamanPortal() {
    mMap.StopEffect(mEffect);
}

void ShamanPortal::Apply(VardMap& map, VardEnemy*, VardTower*, float) {
    if (!shamanUnit || !shamanUnit->wave || route.empty())
        return;
    // A segment past the end of the route falls back to the last route point.
    const int at = segment < static_cast<int>(route.size()) ? route[segment] : route.back();
    const VardPoint* point = map.FindPoint(at);
    if (!point)
        return;
    WaveUnit& unit = shamanUnit->wave->AddUnit(0, 1, -1.0f, laneY);
    unit.spawned = true;
    unit.state = WaveUnit::kCreated;
    VardEnemy* e = map.Spawn(unit, *point);
    if (!e)
        return;
    // Spawn starts the new enemy at the route point. It is then moved to the saved route, segment,
    // progress and position, so it appears where the shaman stood.
    e->route = route;
    e->segment = segment;
    e->t = t;
    e->link = link;
    e->x = e->prevX = x;
    e->y = e->prevY = y;
}
