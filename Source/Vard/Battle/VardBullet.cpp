/*
 * Moves tower projectiles and spell areas each frame. A bullet keeps the tower's current row and
 * its ammunition row from when it was fired, and aims at where the target stood then. Step chooses
 * a motion: a rise and curve for ammunition 2003, an instant hit for speed -1, homing for aimed
 * ammunition, or a straight flight. Each motion finishes through End, which clears alive and stops
 * the trail. The target is kept as a handle and resolved each step, so it may come back null.
 * VardSpell reuses the position fields and damages each enemy serial once while it lasts.
 */
#include "Vard/Battle/VardBullet.h"

#include <algorithm>
#include <cmath>

#include "Vard/Battle/VardMap.h"

VardBullet::VardBullet(VardMap& map, VardTower& tower_, VardEnemy& target_)
    : tower(&tower_), def(&tower_.Current()), target(target_.Handle()) {
    ammo = map.FindDef(def->ammoid);
    tower->Muzzle(x, y);
    if (def->ammoid == 2003)
        y -= 15.0f;
    destX = target_.x;
    destY = target_.y;
    const float dx = destX - x, dy = destY - y;
    const float len = std::hypot(dx, dy);
    // When the target stands at the muzzle, the direction stays zero.
    if (len > 0.0f) {
        dirX = dx / len;
        dirY = dy / len;
    }
    speed = def->speed;
    // Degrees plus 90, wrapped into 0 to 360 and split into 32 frames of 11.25 degrees. Moving
    // right (0 degrees) gives 90 / 11.25 = frame 8, and moving up (dirY = -1) gives frame 0.
    rotFrame =
        static_cast<int>(std::fmod(std::atan2(dirY, dirX) * 180.0f / 3.14159265f + 450.0f, 360.0f) / 11.25f) %
        32;
}

void VardBullet::Launch(VardMap& map) {
    // Without an ammunition row, no effects play and the trail handle stays -1.
    if (!ammo)
        return;
    EffectParams muzzle;
    muzzle.angle = tower->angle - 180.0f;
    map.PlayEffect(ammo->onFire, x, y, muzzle);
    trailEffect = map.PlayEffect(ammo->onAmmo, x, y, true);
}

void VardBullet::End(VardMap& map) {
    alive = false;
    map.StopEffect(trailEffect);
    trailEffect = -1;
}

void VardBullet::Update(VardMap& map, float a) {
    if (!alive)
        return;
    // The trail moves only when the bullet is still alive after the step, so an ended bullet does
    // not move its stopped effect.
    Step(map, a);
    if (alive)
        map.MoveEffect(trailEffect, x, y);
}

void VardBullet::Step(VardMap& map, float a) {
    VardEnemy* aim = map.Resolve(target);
    animClock += a;
    // 1. lobbed shots rise, follow their curve, then land
    if (def->ammoid == 2003 && phase != 4) {
        phaseTime += a;
        if (phase == 0) {
            y -= speed * a;
            // After rising for 0.5 seconds, the curve is fixed towards the target's position at
            // that moment. The control point lies midway in x and above. From (100, 200) to (300,
            // 260), it is (200, 200 - 30 - 35) = (200, 135).
            if (phaseTime >= 0.5f) {
                const float tx = aim ? aim->x : destX;
                const float ty = aim ? aim->y : destY;
                curveX0 = x;
                curveY0 = y;
                curveX1 = tx;
                curveY1 = ty;
                curveCX = x + (tx - x) * 0.5f;
                curveCY = y - (ty - y) * 0.5f - 35.0f;
                phase = 1;
                phaseTime = 0.0f;
            }
            return;
        }
        // The curve takes one second of phaseTime. Direction changes only when the bullet moved,
        // which avoids a zero-length division.
        const float t = std::min(1.0f, phaseTime);
        const float u = 1.0f - t;
        const float nx = u * u * curveX0 + 2 * t * u * curveCX + t * t * curveX1;
        const float ny = u * u * curveY0 + 2 * t * u * curveCY + t * t * curveY1;
        if (nx != x || ny != y) {
            const float len = std::hypot(nx - x, ny - y);
            dirX = (nx - x) / len;
            dirY = (ny - y) / len;
        }
        x = nx;
        y = ny;
        if (phaseTime < 1.0f)
            return;
        // Once landed, the step goes on to the checks below in the same frame. A bullet that is
        // neither instant nor aimed goes straight to the area hit at the end.
        phase = 4;
        destX = curveX1;
        destY = curveY1;
    }
    // 2. instant hits
    if (speed == -1.0f) {
        // An instant shot ends even when its target no longer resolves.
        if (aim)
            map.Hit(*aim, *this, true);
        End(map);
        return;
    }
    // 4. homing
    if (ammo && ammo->aimed) {
        const bool gone = !aim || !aim->alive || aim->Dying() || aim->health <= 0.0f;
        // A target that is gone or has left the tower's range, measured from the tower, turns the
        // shot into a blast where the bullet is.
        if (gone || std::hypot(aim->x - tower->x, aim->y - tower->y) > tower->Range()) {
            map.AddMapModifier(std::make_unique<BlastModifier>(map, x, y, *def, ammo));
            End(map);
            return;
        }
        const float dx = aim->x - x, dy = aim->y - y;
        const float d = std::hypot(dx, dy);
        if (d <= 10.0f) {
            map.Hit(*aim, *this, true);
            map.Impact(ammo, x, y);
            End(map);
            return;
        }
        dirX = dx / d;
        dirY = dy / d;
        // The move is capped at the remaining distance, so the bullet never overshoots the target.
        const float move = std::min(d, speed * a);
        x += dirX * move;
        y += dirY * move;
        return;
    }
    // 5. straight
    if (phase != 4) {
        x += dirX * speed * a;
        y += dirY * speed * a;
        // The range is measured from the tower, so a straight shot that misses ends silently at
        // the edge of the range.
        if (std::hypot(x - tower->x, y - tower->y) > tower->Range()) {
            End(map);
            return;
        }
    }
    if (phase == 4 || std::hypot(destX - x, destY - y) <= 10.0f) {
        std::vector<VardEnemy*> list;
        // The area is twice the ammunition's r, or zero without an ammunition row. Each enemy
        // found gets its own impact effect and a Hit with false as the last argument, unlike the
        // direct hits above.
        map.Waves().EnemiesInCircle(x, y, ammo ? ammo->r * 2.0f : 0.0f, list);
        for (VardEnemy* e : list) {
            map.Impact(ammo, e->x, e->y);
            map.Hit(*e, *this, false);
        }
        map.Impact(ammo, x, y);
        End(map);
    }
}

VardSpell::VardSpell(const VardUnitDef& definition, float x_, float y_) : spellDef(&definition) {
    def = &definition;
    x = destX = x_;
    y = destY = y_;
}

void VardSpell::Update(VardMap& map, float a) {
    elapsed += a;
    // The spell row's speed serves as the duration in seconds. With speed 3, the spell hits from
    // the first frame until elapsed reaches 3, and the frame that ends it deals no damage.
    active = elapsed < spellDef->speed;
    if (!active) {
        alive = false;
        return;
    }
    std::vector<VardEnemy*> list;
    map.Waves().EnemiesInCircle(x, y, spellDef->r, list);
    for (VardEnemy* e : list) {
        // Serials are recorded so that an enemy staying in the area is hit only once. Damage is
        // taken straight off health, and the stun is pushed with a null owner for the spell's
        // duration.
        if (std::find(hit.begin(), hit.end(), e->serial) != hit.end())
            continue;
        e->health -= spellDef->strength;
        if (spellDef->stun)
            e->modifiers.push_back(std::make_unique<StunModifier>(spellDef->speed, nullptr));
        hit.push_back(e->serial);
    }
}
