/*
 * Plays a level by itself. On the first Think of a level, Prepare scans the wave units for needs
 * and health shares and lays weighted path samples along each spawn's route. Every 0.25 game
 * seconds after that, Think casts ready spells, then scores towers on free spots, purchases of
 * closed spots and tower upgrades by worth times path coverage per coin. It hands the best one to
 * Hands when it can be paid. Worth reads the shares that Prepare sets, and Reset clears all of
 * this for the next level.
 */
#include "Vard/Battle/VardBot.h"

#include <algorithm>
#include <cmath>

#include "Vard/Battle/VardMap.h"

// Damage per second of a tower row against one target, with a rough worth of its side effects; hits that
// the level's enemies ignore count for nothing.
float VardBot::Worth(const VardUnitDef& def) const {
    // Example: strength 30 and cooldown 1.5 give 20 dps. Splash makes that 36, and a dot makes it
    // 46.8. With a cold share of 0.25 and a row outside ammunition 2001 to 2003 facing a fire-only
    // share of 0.1, the result is 46.8 × 0.65 = 30.42.
    if (def.strength <= 0.0f || def.cooldown <= 0.0f)
        return 0.0f;
    float dps = def.strength / def.cooldown;
    if (def.splash || def.ammoid == 2003 || def.ammoid == 2002)
        dps *= 1.8f;
    if (def.dot || def.stun || def.hold || def.firesplash)
        dps *= 1.3f;
    if (def.teleportEnemy)
        dps *= 2.0f;
    float ignored = 0.0f;
    if (def.dot || def.stun)
        ignored += mColdShare;
    if (def.hold)
        ignored += mHoldShare;
    if (!(def.ammoid >= 2001 && def.ammoid <= 2003))
        ignored += mFireOnlyShare;
    // The shares can add up to more than 1, and the max keeps the worth at zero instead of
    // negative.
    return dps * std::max(0.0f, 1.0f - ignored);
}

void VardBot::Prepare(VardMap& map) {
    // Set first, so a level without a goal is still prepared only once.
    mPrepared = true;
    const MapGraph graph = map.Graph();
    const VardPoint* goal = graph.Goal();
    float health = 0.0f, cold = 0.0f, hold = 0.0f, fireOnly = 0.0f;
    // Each unit of each wave counts separately, so the shares weigh enemy kinds by how much total
    // health they bring. Units with no definition are skipped.
    for (const auto& wave : map.Level().waves) {
        for (const auto& unit : wave->units) {
            const VardUnitDef* def = map.FindDef(unit->id);
            if (!def)
                continue;
            mNeedsAir = mNeedsAir || def->air;
            mNeedsReveal = mNeedsReveal || def->invisible || def->invisibleArea;
            mNeedsFire = mNeedsFire || def->fire_dmg_only;
            health += def->health;
            // The ternary binds looser than ||, so the whole health counts when the unit is ice or
            // stone.
            cold += def->ice || def->stone ? def->health : 0.0f;
            hold += def->poisonImmun ? def->health : 0.0f;
            fireOnly += def->fire_dmg_only ? def->health : 0.0f;
        }
    }
    if (health > 0.0f) {
        mColdShare = cold / health;
        mHoldShare = hold / health;
        mFireOnlyShare = fireOnly / health;
    }
    // Without a goal, no path samples exist and coverage is zero for every spot.
    if (!goal)
        return;
    for (const VardPoint* spawn : graph.SpawnPoints()) {
        // 41 points from spawn to goal at t = 0, 1/40, … 1, so 400 pixels gives a point every 10
        // pixels. They are added again for each spawn.
        if (mNeedsAir) {
            // Flyers cross the field on the straight line to the goal.
            for (int i = 0; i <= 40; ++i) {
                const float t = static_cast<float>(i) / 40.0f;
                mPathX.push_back(spawn->x + (goal->x - spawn->x) * t);
                mPathY.push_back(spawn->y + (goal->y - spawn->y) * t);
                mPathWeight.push_back(0.5f);
            }
        }
        // An unreachable goal gives an empty route and no samples from that spawn.
        const auto route = graph.FindRoute(*spawn, *goal);
        const auto links = graph.RouteLinks(route);
        for (size_t i = 0; i < links.size(); ++i) {
            const auto* samples = map.Samples(links[i], 0);
            if (!samples)
                continue;
            for (const auto& s : *samples) {
                mPathX.push_back(s.x);
                mPathY.push_back(s.y);
                // Points nearer the goal count a little more: every tower there sees every enemy.
                mPathWeight.push_back(1.0f +
                                      0.5f * static_cast<float>(i) / std::max<size_t>(1, links.size()));
            }
        }
    }
}

// The menu is closed whether or not it offered `key`; when the click opens no menu, nothing else
// happens.
void VardBot::Hands::Choose(VardMap& map, float spotX, float spotY, int key) {
    map.Click(spotX, spotY);
    if (!map.Menu())
        return;
    if (const auto* entry = map.Menu()->Find(key))
        map.Click(entry->x, entry->y);
    map.CloseMenu();
}

void VardBot::Hands::Cast(VardMap& map, int spellNumber, float x, float y) {
    map.CastSpell(spellNumber, x, y);
}

// Spells still recharging or not unlocked are skipped, and so are those without a definition row.
void VardBot::CastSpells(VardMap& map) {
    for (const auto& [number, id] : map.Rules().spellDefinitions) {
        if (map.SpellRecharge(number) > 0.0f || !map.IsUnlocked(id))
            continue;
        const VardUnitDef* def = map.FindDef(id);
        if (!def)
            continue;
        if (def->boostTower) {
            // A tower counts as busy when its target still resolves; with at least three busy
            // towers, the boost is cast at (512, 384).
            int busy = 0;
            for (const auto& t : map.Towers())
                busy += map.Resolve(t->target) != nullptr;
            if (busy >= 3)
                mHands->Cast(map, number, 512, 384);
            continue;
        }
        // The densest group of walking enemies.
        const VardEnemy* best = nullptr;
        int bestCount = 0;
        std::vector<VardEnemy*> around;
        for (const auto& e : map.Enemies()) {
            if (!e->alive || e->Dying())
                continue;
            // The radius is at least 60 even for spells with a smaller r. Ties keep the first
            // enemy found, and a cast needs at least four enemies in the circle.
            map.Waves().EnemiesInCircle(e->x, e->y, std::max(60.0f, def->r), around);
            const int n = static_cast<int>(around.size());
            if (n > bestCount) {
                bestCount = n;
                best = e.get();
            }
        }
        if (best && bestCount >= 4)
            mHands->Cast(map, number, best->x, best->y);
    }
}

void VardBot::Reset() {
    mPrepared = false;
    // Zero so that the first Think of the next level is not delayed by the old game time.
    mNextThink = 0.0f;
    mNeedsAir = mNeedsReveal = mNeedsFire = false;
    mColdShare = mHoldShare = mFireOnlyShare = 0.0f;
    mPathX.clear();
    mPathY.clear();
    mPathWeight.clear();
}

void VardBot::Think(VardMap& map) {
    if (!map.Playing())
        return;
    if (mHands->Busy())
        return;
    // Preparing comes before the time check, so it happens on the first Think that finds the game
    // playing and the hands idle.
    if (!mPrepared)
        Prepare(map);
    if (static_cast<float>(map.GameTime()) < mNextThink)
        return;
    mNextThink = static_cast<float>(map.GameTime()) + 0.25f;
    CastSpells(map);

    // Candidate actions: a tower on a free spot, or an upgrade; the best worth per coin wins, and the bot
    // saves up for it when it cannot pay yet.
    struct Action {
        float value = 0.0f;
        float price = 0.0f;
        float x = 0.0f, y = 0.0f;
        int key = -1;
        bool buySpot = false;
    } best;
    // Only a strictly greater value replaces the best, so candidates worth 0 are never chosen and
    // ties go to the one considered first.
    auto consider = [&](const Action& a) {
        if (a.value > best.value)
            best = a;
    };
    // Sums the weights of samples strictly inside the circle, comparing squared distances. With
    // range 100, a sample 60 right and 80 down is at exactly 10000 and is left out.
    auto coverage = [&](float x, float y, float range) {
        float c = 0.0f;
        const float r2 = range * range;
        for (size_t i = 0; i < mPathX.size(); ++i) {
            const float dx = mPathX[i] - x, dy = mPathY[i] - y;
            if (dx * dx + dy * dy < r2)
                c += mPathWeight[i];
        }
        return c;
    };
    int airTowers = 0, revealTowers = 0, fireTowers = 0;
    for (const auto& t : map.Towers()) {
        airTowers += t->Current().air;
        revealTowers += t->Current().showInvisible;
        fireTowers += t->Current().ammoid >= 2001 && t->Current().ammoid <= 2003;
    }
    const size_t towerCount = map.Towers().size();
    // The tower rows the player may build, with the shop upgrades applied once per thought.
    std::vector<std::pair<const VardUnitDef*, VardUnitDef>> buildable;
    for (const auto& row : map.Definitions().Rows()) {
        if (row.type == 1 && map.IsUnlocked(row.id))
            buildable.emplace_back(&row, map.Upgraded(row));
    }
    for (size_t i = 0; i < map.Level().spots.size(); ++i) {
        const BuildSpot& spot = map.Level().spots[i];
        // A multiplier of 0 counts as 1.
        const float mult = spot.radiusMult == 0.0f ? 1.0f : spot.radiusMult;
        if (map.TowerOnSpot(static_cast<int>(i)) >= 0)
            continue;
        if (!spot.IsOpen()) {
            // Closed spots are bought only for gold and only once three towers stand. They are
            // valued at 0.4 of the coverage within 150 × mult.
            if (spot.costReal > 0 || towerCount < 3)
                continue;
            Action a;
            a.buySpot = true;
            a.price = static_cast<float>(spot.costGold);
            a.x = spot.x;
            a.y = spot.y;
            a.key = 1;
            a.value = coverage(spot.x, spot.y, 150.0f * mult) * 0.4f / std::max(1.0f, a.price);
            consider(a);
            continue;
        }
        for (const auto& [rowPtr, up] : buildable) {
            const VardUnitDef& row = *rowPtr;
            // Coverage uses half of the upgraded row's r, so r = 300 on a spot with multiplier 1.2
            // covers a circle of 180.
            float value = Worth(up) * coverage(spot.x, spot.y, up.r * 0.5f * mult);
            // The override comes before the multipliers and the division by cost, so a reveal
            // tower still outranks ordinary towers.
            if (row.showInvisible && mNeedsReveal && revealTowers == 0 && towerCount >= 3) {
                value = 1e6f;
            }
            if (up.air && mNeedsAir && airTowers < 2)
                value *= 3.0f;
            if ((up.ammoid >= 2001 && up.ammoid <= 2003) && mNeedsFire && fireTowers < 2)
                value *= 3.0f;
            Action a;
            a.price = up.cost;
            a.x = spot.x;
            a.y = spot.y;
            a.key = row.id;
            // Dividing by at least 1 keeps rows that cost under one coin from being inflated.
            a.value = value / std::max(1.0f, up.cost);
            consider(a);
        }
    }
    for (const auto& t : map.Towers()) {
        const VardTowerMenu menu = VardTowerMenu::ForTower(map, *t);
        const float now = Worth(t->Current());
        const float cover = coverage(t->x, t->y, t->Range());
        for (const auto& e : menu.entries) {
            // Entries with key 0 and menus of kind kTierStep are never chosen. Upgrades are judged
            // against the tower's current range and scaled by 0.9.
            if (e.key == 0 || menu.kind == VardTowerMenu::kTierStep)
                continue;
            const float gain = Worth(e.upgraded) - now;
            if (gain <= 0.0f)
                continue;
            Action a;
            a.price = e.price;
            a.x = t->x;
            a.y = t->y;
            a.key = e.key;
            a.value = gain * cover / std::max(1.0f, e.price) * 0.9f;
            consider(a);
        }
    }
    // With no candidate, or a best one that costs more than the coins held, the bot does nothing
    // rather than choosing a cheaper action.
    if (best.key < 0 || best.price > static_cast<float>(map.Coins()))
        return;
    mHands->Choose(map, best.x, best.y, best.key);
}
