/*
 * Runs one tower on a build spot. Each Update first checks whether nearby enemies disable or
 * weaken the tower, then ticks timers, picks a target, turns toward it in 32 direction sectors,
 * steps a state machine (turning, resting, aiming, firing, beam), and finally updates the tower's
 * own effects. Targets are kept as handles and resolved through the map each time, so an enemy
 * that is gone resolves to null instead of a dangling pointer. Fire either hands a bullet to the
 * map or, for beam towers that teleport enemies, holds the enemy and applies the hit at once.
 * Current() supplies the definition of the present level, and MakeOwnEffects rebuilds the own
 * effects from it.
 */
#include "Vard/Battle/VardTower.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Base/Random.h"
#include "Vard/Battle/VardMap.h"

// Each sector is 360/32 = 11.25 degrees wide, and the angle is rounded to the nearest sector.
// Example: 20 degrees gives 1.78 + 0.5, truncated to sector 2.
int AngleSector(float angle) {
    return static_cast<int>(angle / 11.25f + 0.5f);
}

VardTower::VardTower(const VardUnitDef& base_, BuildSpot& spot_, int spotIndex_)
    : base(&base_), spot(&spot_), spotIndex(spotIndex_), x(spot_.x), y(spot_.y) {}

// n = -1 means the current level. Level 0 is the base row. A higher level uses its tier row, or
// the last child row when the tier is missing, or the base when there are no children.
const VardUnitDef* VardTower::Level(int n) const {
    if (n != -1)
        return base->Tier(n);
    if (level == 0)
        return base;
    if (const VardUnitDef* d = base->Tier(level))
        return d;
    return base->children.empty() ? base : &base->children.back();
}

// A multiplier of zero on the spot counts as unset and is treated as 1.
float VardTower::RadiusMult() const {
    return spot->radiusMult == 0.0f ? 1.0f : spot->radiusMult;
}

float VardTower::Range() const {
    return (Current().r + bonus.r + tierBonusR) * RadiusMult() * 0.5f;
}

bool VardTower::IsBooster() const {
    return Current().boostTower;
}

// `out` is cleared first. The edge is exclusive, ground towers skip air enemies, and dead, dying
// or invisible enemies are left out. The map's place list is preferred when it exists; otherwise
// the live enemy positions are used.
void VardTower::EnemiesInRange(const VardMap& map, float extra, std::vector<VardEnemy*>& out) const {
    out.clear();
    const float reach = Range() + extra;
    const float reach2 = reach * reach;
    const bool air = Current().air;
    auto consider = [&](VardEnemy* e, float ex, float ey) {
        const float dx = ex - x, dy = ey - y;
        if (dx * dx + dy * dy >= reach2)
            return;
        if (!e->alive || e->Dying() || e->Invisible())
            return;
        if (!air && e->def->air)
            return;
        out.push_back(e);
    };
    if (const auto* places = map.EnemyPlaces()) {
        for (const auto& p : *places)
            consider(p.enemy, p.x, p.y);
        return;
    }
    for (const auto& e : map.Enemies())
        consider(e.get(), e->x, e->y);
}

// Any earlier own effects are dropped. The gold income uses the tower's cooldown as its period.
void VardTower::MakeOwnEffects() {
    effects.clear();
    const VardUnitDef& def = Current();
    if (def.goldIncome > 0)
        effects.push_back(std::make_unique<GoldIncomerModifier>(def.goldIncome, def.cooldown));
    if (def.boostTower)
        effects.push_back(std::make_unique<MagicTowerBoost>());
    if (def.showInvisible)
        effects.push_back(std::make_unique<ShowInvisible>());
}

void VardTower::Muzzle(float& mx, float& my) const {
    mx = x;
    my = y;
    const VardUnitDef& def = Current();
    if (!def.rotating || !def.sprites)
        return;
    const auto* muzzles = def.sprites->Group("s_point");
    if (!muzzles || muzzles->empty())
        return;
    // The muzzle frame runs opposite to dirIndex: dirIndex 5 uses frame 27, and dirIndex 0 (index
    // 32) falls back to frame 0, as does any index past the frames present.
    int index = 32 - dirIndex;
    if (index > 31 || index >= static_cast<int>(muzzles->size()))
        index = 0;
    const VardSpriteFrame& m = (*muzzles)[index];
    const VardSpriteFrame* basePoint = def.sprites->First("base_point");
    // The offset is taken relative to the base_point anchor, or to the centre of the set's bounds
    // when there is no anchor.
    mx += m.x - (basePoint ? basePoint->x : def.sprites->boundsWidth / 2);
    my += m.y - (basePoint ? basePoint->y : def.sprites->boundsHeight / 2);
}

// Both flags are worked out afresh each call, and protected towers are never affected. A blocking
// enemy disables the tower within half its r, a debuffing one weakens it within its full r, and
// stopped enemies count for neither. Each picture shows only on the frame its flag turns on.
void VardTower::CheckBlocked(VardMap& map) {
    const bool wasDisabled = disabled, wasDebuffed = debuffed;
    disabled = false;
    debuffed = false;
    if (protect)
        return;
    auto check = [&](const VardEnemy* e) {
        if (!e->def->blocktower && e->def->debufftower == 0.0f)
            return;
        if (!e->alive || e->Dying() || e->Stopped())
            return;
        const float d = std::hypot(e->x - x, e->y - y);
        if (e->def->blocktower && d <= e->def->r * 0.5f)
            disabled = true;
        if (e->def->debufftower != 0.0f && d <= e->def->r)
            debuffed = true;
    };
    if (const auto* blockers = map.TowerBlockers()) {
        for (const VardEnemy* e : *blockers)
            check(e);
    } else {
        for (const auto& e : map.Enemies())
            check(e.get());
    }
    if (disabled && !wasDisabled)
        map.ShowPicture(u"vard/disabletower", x, y);
    if (debuffed && !wasDebuffed)
        map.ShowPicture(u"vard/tower_debuff", x, y);
}

// Priority, when preferSelected is set: the player's selected enemy if it is listed, then the kept
// target if still listed, then a new pick. The new pick is the nearest enemy when preferSelected
// is false. Otherwise it takes the weakest enemy by health among air enemies if any are listed,
// else among all, with ties going to the nearer one.
void VardTower::ChooseTarget(const VardMap& map, const std::vector<VardEnemy*>& list, bool preferSelected) {
    auto contains = [&](VardEnemy* e) { return e && std::find(list.begin(), list.end(), e) != list.end(); };
    auto dist2 = [&](const VardEnemy* e) { return (e->x - x) * (e->x - x) + (e->y - y) * (e->y - y); };
    if (VardEnemy* selected = map.SelectedEnemy(); preferSelected && contains(selected)) {
        target = selected->Handle();
        return;
    }
    if (contains(map.Resolve(target)))
        return;
    target = {};
    if (list.empty())
        return;
    VardEnemy* chosen = nullptr;
    if (!preferSelected) {
        for (VardEnemy* e : list) {
            if (!chosen || dist2(e) < dist2(chosen))
                chosen = e;
        }
        target = chosen->Handle();
        return;
    }
    std::vector<VardEnemy*> considered;
    for (VardEnemy* e : list) {
        if (e->def->air)
            considered.push_back(e);
    }
    if (considered.empty())
        considered = list;
    float lowest = considered.front()->health;
    for (VardEnemy* e : considered)
        lowest = std::min(lowest, e->health);
    for (VardEnemy* e : considered) {
        if (e->health == lowest && (!chosen || dist2(e) < dist2(chosen)))
            chosen = e;
    }
    target = chosen->Handle();
}

// When the angle and the target lie in the same sector, the angle snaps to the target. Otherwise
// it turns by at most 360·a degrees along the shorter way. Example: from 350 to 10, diff = (10 −
// 350 + 540) mod 360 − 180 = +20. dirIndex then counts down as the angle grows: 0 degrees gives 31
// and 359 gives 0.
void VardTower::Aim(float a) {
    if (AngleSector(angle) == AngleSector(targetAngle)) {
        angle = targetAngle;
    } else {
        float diff = std::fmod(targetAngle - angle + 540.0f, 360.0f) - 180.0f;
        const float turn = 360.0f * a;
        angle += diff > 0.0f ? std::min(turn, diff) : std::max(-turn, diff);
        if (AngleSector(angle) == AngleSector(targetAngle))
            angle = targetAngle;
    }
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    int d = 31 - static_cast<int>(std::floor(angle / 11.25f));
    dirIndex = d < 0 ? 31 : d;
}

// A disabled tower skips everything below, including its timers and its own effects.
void VardTower::Update(VardMap& map, float a) {
    CheckBlocked(map);
    if (disabled)
        return;
    // 1. timers
    reload = std::max(0.0f, reload - a);
    rest = std::max(0.0f, rest - a);
    animClock += a;
    stateClock += a;
    const VardUnitDef& def = Current();
    // 2 and 3. targets
    bool inRange = false;
    // A strength of −1 marks a tower that never targets.
    if (def.strength == -1.0f) {
        target = {};
    } else {
        static thread_local std::vector<VardEnemy*> list;
        EnemiesInRange(map, 0.0f, list);
        if (list.empty()) {
            // When no enemy is in range, a search 100 units wider lets the tower turn toward
            // approaching enemies. It cannot fire at them, because inRange stays false. With no
            // enemy at all, an idle tower starts turning to a random heading.
            EnemiesInRange(map, 100.0f, list);
            if (list.empty()) {
                target = {};
                if (state == kIdle) {
                    state = kTurning;
                    targetAngle = base::RandomFloat(0.0f, 360.0f);
                }
            } else {
                ChooseTarget(map, list, false);
                state = kAiming;
            }
        } else {
            inRange = true;
            ChooseTarget(map, list, true);
            if (state == kIdle)
                state = kAiming;
        }
    }
    // 4. aim
    if (const VardEnemy* aim = map.Resolve(target); aim && state != kBeam && state != kLobbed) {
        // The angle is in whole degrees, offset by 90 so that a target at smaller y and the same x
        // gives 0 and one at larger x gives 90. It is not changed while in kBeam or kLobbed.
        targetAngle = std::floor(std::atan2(aim->y - y, aim->x - x) * 180.0f / 3.14159265f + 90.0f);
        targetAngle = std::fmod(targetAngle + 360.0f, 360.0f);
    }
    Aim(a);
    const bool facing = AngleSector(angle) == AngleSector(targetAngle);
    // 5. states
    switch (state) {
        case kTurning:
            if (facing) {
                // After the turn, the tower rests 3 seconds, then goes idle and may pick another
                // random heading.
                rest = 3.0f;
                state = kResting;
            }
            break;
        case kResting:
            if (rest <= 0.0f)
                state = kIdle;
            break;
        case kAiming:
            if (inRange && facing && reload <= 0.0f) {
                state = kFiring;
                stateClock = 0.0f;
                animClock = 0.0f;
            }
            break;
        case kFiring: {
            // Rotating towers wait the time of four frames at their fps, and others the length of
            // the "blast" animation, before firing.
            const float length =
                def.rotating ? (def.fps > 0.0f ? 4.0f / def.fps : 0.0f) : map.AnimationLength(def, "blast");
            if (stateClock >= length) {
                Fire(map);
                // Example: a cooldown of 2 with a bonus of 0.5 gives 1.5 seconds, or 2.25 seconds
                // while debuffed.
                reload = (def.cooldown - bonus.cooldown) * (debuffed ? 1.5f : 1.0f);
                stateClock = 0.0f;
                if (def.ammoid == 2003) {
                    state = kLobbed;
                } else if (def.teleportEnemy) {
                    state = kBeam;
                } else {
                    state = kIdle;
                }
            }
            break;
        }
        case kBeam: {
            VardEnemy* held = map.Resolve(beamTarget);
            if (held) {
                float mx, my;
                Muzzle(mx, my);
                map.StretchEffect(beamEffect, mx, my, held->x, held->y);
            }
            // The beam is re-stretched to the held enemy each frame for 0.2 seconds. The enemy is
            // then released to walking only if none of its active modifiers belongs to this tower.
            if (stateClock >= 0.2f) {
                map.StopEffect(beamEffect);
                beamEffect = -1;
                if (held && held->state == VardEnemy::kHeld) {
                    bool holding = false;
                    for (const auto& m : held->modifiers)
                        holding = holding || (m->owner == this && m->active);
                    if (!holding)
                        held->state = VardEnemy::kWalking;
                }
                beamTarget = {};
                state = kIdle;
            }
            break;
        }
        default:
            break;
    }
    // 6. own effects
    for (auto& e : effects)
        e->Update(map, nullptr, this, a);
    // Inactive effects are removed only after all of them have updated.
    std::erase_if(effects, [](const auto& e) { return !e->active; });
}

void VardTower::Fire(VardMap& map) {
    VardEnemy* aim = map.Resolve(target);
    // With no live target there is no shot and no sound.
    if (!aim)
        return;
    const VardUnitDef& def = Current();
    map.PlaySoundf("tower%dshot", def.id);
    if (def.speed == -1.0f && def.teleportEnemy) {
        // A beam tower fires again only when no enemy is held by its beam and the target is not
        // already held. The hit is applied at once through a temporary bullet rather than a flying
        // one.
        if (map.Resolve(beamTarget) || aim->state == VardEnemy::kHeld)
            return;
        float mx, my;
        Muzzle(mx, my);
        beamEffect = map.PlayEffect("t_line", mx, my, true);
        map.StretchEffect(beamEffect, mx, my, aim->x, aim->y);
        beamTarget = aim->Handle();
        aim->state = VardEnemy::kHeld;
        aim->animClock = 0.0f;
        VardBullet shot(map, *this, *aim);
        map.Hit(*aim, shot, true);
        return;
    }
    map.AddBullet(std::make_unique<VardBullet>(map, *this, *aim)).Launch(map);
}
