#include "Vard/Battle/VardEnemy.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Data/SheetTokenizer.h"

namespace {

float Approach(float value, float target, float step) {
    if (value < target)
        return std::min(target, value + step);
    return std::max(target, value - step);
}

const char16_t* ShadowOf(const VardUnitDef& def) {
    if (!def.air)
        return u"";
    switch (def.id) {
        case 3:
        case 30:
        case 31:
        case 38:
            return u"vard/data/ui_parts/shadows/wywern_shadow";
        case 10:
        case 32:
        case 33:
            return u"vard/data/ui_parts/shadows/dragon_shadow";
        default:
            return u"";
    }
}

struct Place {
    float x = 0.0f, y = 0.0f;
};

// Where the walk along a link's samples is at t (0 <= t < 1). The place runs over n spacings while t runs
// over n - 1: the walk ends one spacing past the last sample, which is where the link ends (its samples stop
// a spacing short of it).
Place PlaceOnLink(const std::vector<PathSample>& s, float t) {
    const int n = static_cast<int>(s.size());
    const int i = std::min(n - 1, static_cast<int>(std::floor((n - 1) * t)));
    if (i >= n - 1)
        return {s[i].x, s[i].y};
    const float f = n * t - i;
    return {s[i].x + (s[i + 1].x - s[i].x) * f, s[i].y + (s[i + 1].y - s[i].y) * f};
}

// What corners need of a link's walk (at least two samples): where it starts, where it arrives as t reaches
// 1, and how long it is.
struct LinkWalk {
    Place start, end;
    float length = 0.0f;
};

LinkWalk WalkOf(const std::vector<PathSample>& s) {
    const size_t n = s.size();
    LinkWalk w;
    w.start = {s[0].x, s[0].y};
    w.end = {s[n - 2].x + (s[n - 1].x - s[n - 2].x) * 2.0f, s[n - 2].y + (s[n - 1].y - s[n - 2].y) * 2.0f};
    w.length = std::hypot(s[1].x - s[0].x, s[1].y - s[0].y) * static_cast<float>(n);
    return w;
}

// Lanes beside the road do not meet where two links meet at an angle: each link's lane stands beside its own
// end, so the outer lane of a corner leaves a gap there and the inner one runs past the other's start. A
// walker covers half of that gap over the last stretch of the link before the corner and the other half over
// the first stretch of the link after it, so that both walks meet half-way instead of jumping. The stretch is
// twice the gap, so that the walk never turns back on the inner lane, and at most half the link.
// Answers how far the place at t on the link `here` moves, given the walks of the links before and after it
// on the route, if any.
Place CornerShift(const LinkWalk& here, const std::optional<LinkWalk>& before,
                  const std::optional<LinkWalk>& after, float t) {
    Place shift;
    // `from`: where this link's walk is at the corner, `to`: where the other link's walk is; `distance`: how
    // far the place is from the corner along this link.
    auto meet = [&](Place from, Place to, float distance) {
        const float gapX = to.x - from.x, gapY = to.y - from.y;
        const float reach = std::min(2.0f * std::hypot(gapX, gapY), 0.5f * here.length);
        if (distance >= reach)
            return;
        const float share = 0.5f * (1.0f - distance / reach);
        shift.x += gapX * share;
        shift.y += gapY * share;
    };
    if (before)
        meet(here.start, before->end, t * here.length);
    if (after)
        meet(here.end, after->start, (1.0f - t) * here.length);
    return shift;
}

}  // namespace

VardEnemy::VardEnemy(VardMap& map, WaveUnit& unit_, const VardUnitDef& def_, int tier_)
    : serial(map.TakeSerial()), unit(&unit_), def(&def_), tier(tier_) {
    fullHealth = (1.0f + map.Difficulty()) * def->health;
    health = fullHealth;
    lane = LaneOffset(unit->y);
    shadow = ShadowOf(*def);
}

VardEnemy::~VardEnemy() = default;

bool VardEnemy::Stopped() const {
    return slow == def->speed;
}

void VardEnemy::Heal(float amount) {
    health = std::min(fullHealth, health + amount);
}

bool VardEnemy::AddModifier(std::unique_ptr<VardModifier> modifier) {
    for (const auto& m : modifiers) {
        if (m->owner == modifier->owner)
            return false;
    }
    modifiers.push_back(std::move(modifier));
    return true;
}

void VardEnemy::UpdateModifiers(VardMap& map, float a) {
    // Effects may add effects to this enemy while they run: walk by index over the ones present now.
    const size_t count = modifiers.size();
    for (size_t i = 0; i < count && i < modifiers.size(); ++i)
        modifiers[i]->Update(map, this, nullptr, a);
}

void VardEnemy::TakeSegment(VardMap& map, int seg) {
    segment = seg;
    t = 0.0f;
    if (seg + 1 >= static_cast<int>(route.size())) {
        link = -1;
        return;
    }
    link = map.Graph().LinkBetween(route[seg], route[seg + 1]);
    if (const VardPoint* p = map.FindPoint(route[seg]))
        upper = p->Upper();
}

void VardEnemy::CopyWalk(const VardEnemy& other) {
    route = other.route;
    segment = other.segment;
    t = other.t;
    link = other.link;
    upper = other.upper;
    x = prevX = other.x;
    y = prevY = other.y;
}

void VardEnemy::ApplyDamage(VardMap& map, float amount) {
    if (Dying())
        return;
    health -= amount;
    hitTimer = 2.5f;
    if (amount > 0.0f)
        MakeVisible();
    map.PlaySoundf("enemy%dhit", unit->id);
}

void VardEnemy::Die(VardMap& map) {
    if (def->carrier) {
        const VardPoint* start =
            segment < static_cast<int>(route.size()) ? map.FindPoint(route[segment]) : nullptr;
        if (start && unit->wave) {
            const float base = std::clamp(t - 0.1f, 0.0f, 0.85f);
            for (int i = 0; i < 3; ++i) {
                WaveUnit& cargo = unit->wave->AddUnit(11, tier + 1, unit->x, unit->y);
                cargo.spawned = true;
                cargo.state = WaveUnit::kCreated;
                VardEnemy* e = map.Spawn(cargo, *start);
                if (!e)
                    continue;
                e->CopyWalk(*this);
                e->t = base + i * 0.1f;
            }
        }
    }
    state = kDying;
    animClock = 0.0f;
    map.PlaySoundf("enemy%ddie", def->id);

    float bonus = 0.0f;
    for (const auto& tower : map.Towers()) {
        const VardUnitDef& td = tower->Current();
        if (td.goldIncome > 0 && std::hypot(tower->x - x, tower->y - y) < tower->Range())
            bonus += td.health / 100.0f;
    }
    const float r = def->cost;
    const int reward = sheet::ClampToInt(static_cast<double>(r) + std::trunc(r * bonus + 0.5f) +
                                         std::ceil(r * map.KillBonus()));
    map.EditScore().BookKill(reward, x, y);
    map.FloatingText(4, "+ " + std::to_string(reward), x, y - 50.0f);

    if (def->explodeStr > 0.0f) {
        map.PlayEffect("mg_00", x, y);
        for (const auto& e : map.Enemies()) {
            if (e.get() == this || !e->alive || e->state == kDying)
                continue;
            if (std::hypot(e->x - x, e->y - y) <= def->explodeRadius)
                e->ApplyDamage(map, def->explodeStr);
        }
    }
}

void VardEnemy::Remove(VardMap& map) {
    alive = false;
    if (unit->id == 39)
        return;
    VardEnemy* raiser = nullptr;
    for (const auto& e : map.Enemies()) {
        if (!e->alive || e->Dying() || !e->def->raiseDead)
            continue;
        if (e->slow == -e->def->speed)
            continue;
        if (std::hypot(e->x - x, e->y - y) < e->def->r) {
            raiser = e.get();
            break;
        }
    }
    if (!raiser || !unit->wave)
        return;
    const VardPoint* start =
        segment < static_cast<int>(route.size()) ? map.FindPoint(route[segment]) : nullptr;
    if (!start)
        return;
    WaveUnit& risen = unit->wave->AddUnit(39, 1, unit->x, unit->y);
    risen.spawned = true;
    risen.state = WaveUnit::kCreated;
    VardEnemy* e = map.Spawn(risen, *start);
    if (!e)
        return;
    e->CopyWalk(*this);
    e->state = kSpecial;
    e->animClock = 0.0f;
    if (raiser->state != kSpecial) {
        raiser->state = kSpecial;
        raiser->animClock = 0.0f;
    }
}

void VardEnemy::Update(VardMap& map, float a) {
    if (!alive)
        return;
    // 1. timers
    invisTimer -= a;
    alphaTarget = invisTimer > 0.0f ? 0.4f : 1.0f;
    alpha = Approach(alpha, alphaTarget, a);
    hasteTimer -= a;
    if (hasteTimer <= 0.0f) {
        hasteTimer = 0.0f;
        hasteTarget = 1.0f;
    }
    hasteFactor = Approach(hasteFactor, hasteTarget, a);
    hitTimer = std::max(0.0f, hitTimer - a);
    if (fadeRate != 0.0f) {
        fadeAlpha += fadeRate * a;
        if (fadeAlpha > 1.0f) {
            fadeAlpha = 1.0f;
            fadeRate = 0.0f;
        } else if (fadeAlpha < 0.0f) {
            fadeAlpha = 0.0f;
            fadeRate = 0.0f;
        }
    }
    // 2. death
    if (health <= 0.0f && !Dying())
        Die(map);
    // 3. animation clock
    if (def->speed - slow > 0.0f || Dying())
        animClock += a;
    // 4. dying and fading
    if (state == kDying) {
        if (def->air) {
            driftX += 50.0f * a;
            driftY += 80.0f * a;
        }
        const float length = map.AnimationLength(*def, "death");
        if (length <= 0.0f) {
            Remove(map);
            return;
        }
        if (animClock >= length) {
            state = kFading;
            fadeRate = -1.5f;
            animClock = length;
        }
        return;
    }
    if (state == kFading) {
        if (fadeAlpha <= 0.0f)
            Remove(map);
        return;
    }
    // 5. special animation, else walking
    if (state == kSpecial) {
        if (animClock >= map.AnimationLength(*def, "special")) {
            animClock = 0.0f;
            state = kWalking;
            map.PlaySoundf("enemy%dspecial", def->id);
        }
    } else {
        const float walk = map.AnimationLength(*def, "walk");
        if (walk > 0.0f && animClock >= walk)
            animClock = std::fmod(animClock, walk);
    }
    // 6. finished effects
    std::erase_if(modifiers, [](const auto& m) { return !m->active; });
    if (state == kSpecial)
        return;
    Move(map, a);
}

void VardEnemy::Move(VardMap& map, float a) {
    if (def->straight) {
        const VardPoint* goal = map.Goal();
        if (!goal)
            return;
        float dx = goal->x - x, dy = goal->y - y;
        const float len = std::hypot(dx, dy);
        if (len > 0.0f) {
            dirX = dx / len;
            dirY = dy / len;
        }
        prevX = x;
        prevY = y;
        x += dirX * def->speed * a;
        y += dirY * def->speed * a;
        facingLeft = dirX <= -0.05f;
        if (std::hypot(goal->x - x, goal->y - y) < 50.0f)
            map.ReachGoal(*this);
        return;
    }
    const std::vector<PathSample>* samples = link >= 0 ? map.Samples(link, lane) : nullptr;
    if (!samples || samples->size() < 2) {
        if (!mReportedStuck) {
            mReportedStuck = true;
            TW_LOG_ERROR(u"enemy %d has no path samples on link %d lane %d and cannot walk\n", def->id, link,
                         lane);
        }
        return;
    }
    const auto& s = *samples;
    const int n = static_cast<int>(s.size());
    const float step = (def->speed - slow) * a * hasteFactor;
    const float spacing = std::hypot(s[1].x - s[0].x, s[1].y - s[0].y);
    const float next = spacing > 0.0f ? t + step / spacing / static_cast<float>(n - 1) : 1.0f;
    if (next >= 1.0f || next < 0.0f) {
        if (segment + 2 < static_cast<int>(route.size())) {
            TakeSegment(map, segment + 1);
            // t = 0 is the start of the next link's lane: the walker stands there this frame and walks on
            // from there, instead of making up the lost frame with a double step the next.
            const std::vector<PathSample>* ahead = link >= 0 ? map.Samples(link, lane) : nullptr;
            if (ahead && ahead->size() >= 2)
                WalkOn(map, *ahead);
        } else {
            t = 0.0f;
            ++segment;
            map.ReachGoal(*this);
        }
        return;
    }
    t = next;
    const int i = std::min(n - 1, static_cast<int>(std::floor((n - 1) * t)));
    facingLeft = s[i].ny <= -0.05f;
    WalkOn(map, s);
}

const std::vector<PathSample>* VardEnemy::RouteSamples(VardMap& map, int seg) const {
    if (seg < 0 || seg + 1 >= static_cast<int>(route.size()))
        return nullptr;
    const int l = map.Graph().LinkBetween(route[seg], route[seg + 1]);
    return l >= 0 ? map.Samples(l, lane) : nullptr;
}

void VardEnemy::WalkOn(VardMap& map, const std::vector<PathSample>& s) {
    const Place place = PlaceOnLink(s, t);
    const LinkWalk here = WalkOf(s);
    // Only the first and the last half of a link can be near a corner. (The neighbour's lane may be computed
    // now, which can move `s`: it is not used below.)
    std::optional<LinkWalk> before, after;
    const std::vector<PathSample>* other = RouteSamples(map, t < 0.5f ? segment - 1 : segment + 1);
    if (other && other->size() >= 2)
        (t < 0.5f ? before : after) = WalkOf(*other);
    const Place shift = CornerShift(here, before, after, t);
    StepTo(place.x + shift.x, place.y + shift.y);
}

void VardEnemy::StepTo(float toX, float toY) {
    prevX = x;
    prevY = y;
    x = toX;
    y = toY;
    const float dx = x - prevX, dy = y - prevY;
    const float len = std::hypot(dx, dy);
    if (len > 0.0f) {
        dirX = dx / len;
        dirY = dy / len;
    }
}
