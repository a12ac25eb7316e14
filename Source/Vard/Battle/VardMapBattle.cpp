/*
 * Runs one battle on a level. StartLevel resets the counters, reads the level document through
 * rules.readFile and hands it to LoadLevel, which sets the budget, the build spots, the waves and
 * any start towers; it then loads or computes the path samples and tells events that the level has
 * begun. FrameStep advances the battle in a fixed order each frame: tower bonuses are reset, then
 * map modifiers, tower updates, enemy modifiers, enemies, bullets and finally the wave step run.
 * Click and PointerDown turn screen coordinates into field coordinates, then try a wave call,
 * enemy selection and the open tower menu, in that order. Building, upgrading, selling, buying
 * spots and casting spells pay from score, and each call into events here is skipped while events
 * is null.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Random.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Data/SheetTokenizer.h"
#include "Vard/Data/TutorialScript.h"

VardMap::VardMap() = default;

VardMap::~VardMap() {
    ClearBattle();
}

WString LevelPathOf(const VardMap& map) {
    return LevelFilePath(map.Mode(), map.Episode(), map.LevelIndex());
}

// Episodes 0 to 6 map to tracks 1 to 7, and any other episode gets track 1. For example, episode 2
// gives "vard/data/music/ingame3.ogg", while episode 7 or -1 gives "ingame1.ogg".
WString LevelMusicPath(int episode) {
    const int track = episode >= 0 && episode <= 6 ? episode + 1 : 1;
    return u"vard/data/music/ingame" + base::FromAscii(std::to_string(track)) + u".ogg";
}

// ---- events -------------------------------------------------------------------------------------------

void VardMap::PlaySound(const WString& tag) {
    if (events)
        events->PlaySound(tag);
}

// Formats one integer into a 64-byte buffer, and snprintf cuts off a longer result. For example,
// "ammo%dhit" with 2001 gives the sound tag "ammo2001hit".
void VardMap::PlaySoundf(const char* format, int number) {
    if (!events)
        return;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, number);
    events->PlaySound(base::FromAscii(buffer));
}

int VardMap::PlayEffect(const std::string& name, float x, float y, bool loop) {
    EffectParams params;
    params.loop = loop;
    return PlayEffect(name, x, y, params);
}

int VardMap::PlayEffect(const std::string& name, float x, float y, const EffectParams& params) {
    // Names typed into the sheets may carry the line's carriage return.
    std::string_view n = name;
    while (!n.empty() && (n.back() == '\r' || n.back() == '\n'))
        n.remove_suffix(1);
    // If no name is left after stripping, the call returns -1, the same as when there is no events
    // sink. MoveEffect, StretchEffect and StopEffect ignore that negative handle.
    if (!events || n.empty())
        return -1;
    return events->PlayEffect(base::FromUtf8(n), x, y, params);
}

void VardMap::MoveEffect(int handle, float x, float y) {
    if (events && handle >= 0)
        events->MoveEffect(handle, x, y);
}

void VardMap::StretchEffect(int handle, float x0, float y0, float x1, float y1) {
    if (events && handle >= 0)
        events->StretchEffect(handle, x0, y0, x1, y1);
}

void VardMap::StopEffect(int handle) {
    if (events && handle >= 0)
        events->StopEffect(handle);
}

// The returned reference points at the heap object owned by the unique_ptr, so it stays valid when
// the vector grows. It is lost once FrameStep erases the dead bullet.
VardBullet& VardMap::AddBullet(std::unique_ptr<VardBullet> bullet) {
    bullets.push_back(std::move(bullet));
    return *bullets.back();
}

// Replaces any open menu. FrameStep drops the menu again once its Animate returns false.
void VardMap::OpenMenu(VardTowerMenu opened) {
    menu = std::move(opened);
    menu->StartOpening();
}

void VardMap::ShowPicture(const char16_t* name, float x, float y, EnemyHandle follow) {
    if (events)
        events->ShowPicture(name, x, y, follow);
}

void VardMap::PlayAnimation(const std::string& spriteSet, float x, float y, float fps, float alpha) {
    if (events)
        events->PlayAnimation(base::FromUtf8(spriteSet), x, y, fps, alpha);
}

void VardMap::FloatingText(int kind, const std::string& text, float x, float y) {
    if (events)
        events->FloatingText(kind, base::FromUtf8(text), x, y);
}

void VardMap::Tutorial(const std::string& event) {
    if (events)
        events->TutorialEvent(base::FromUtf8(event));
}

void VardMap::RefreshHud() {
    if (events)
        events->RefreshHud();
}

float VardMap::AnimationLength(const VardUnitDef& def, const char* group) const {
    // A definition without sprites has length 0, so Spawn's random walk phase is 0 for it.
    return def.sprites ? def.sprites->Length(group, def.fps) : 0.0f;
}

// Works on a copy, so the stored definition stays as the sheets gave it. Costs, income and spell
// values are read through this copy.
VardUnitDef VardMap::Upgraded(const VardUnitDef& def) const {
    VardUnitDef copy = def;
    if (rules.upgradeDefinition)
        rules.upgradeDefinition(copy);
    return copy;
}

// ---- level start ------------------------------------------------------------------------------------

void VardMap::ClearBattle() {
    // The menu can point at a tower (menu->tower), so it is dropped before the towers are cleared.
    menu.reset();
    mSelected = {};
    hint.Clear();
    bullets.clear();
    mapModifiers.clear();
    towers.clear();
    // The waves hold raw pointers into level.waves, so they must be emptied before anything
    // rewrites the level.
    waves.Clear();
    mRoutes.clear();
    pathCache.Clear();
    spellRecharge.clear();
}

bool VardMap::StartLevel() {
    gameTime = 0.0;
    frames = 0;
    viewOffsetX = viewOffsetY = 0.0f;
    score.Clear(events);
    // These bonuses are zeroed before rules.reloadTables runs, so the rules may set them again for
    // the coming level.
    extraLives = 0;
    killBonus = 0.0f;
    budgetBonus = 0.0f;
    if (rules.reloadTables)
        rules.reloadTables(*this);
    if (resources)
        resources->Attach(store);
    // endState is 0 while playing, 1 after Win and 2 after Lose; FrameStep stops simulating once
    // it is nonzero.
    endState = 0;
    gameSpeed = 1;
    ClearBattle();
    // Mode 3 gives a single life, and every other mode gives 25 plus extraLives.
    lives = mode == 3 ? 1.0f : 25.0f + static_cast<float>(extraLives);
    startLives = lives;
    std::string xml;
    const WString path = LevelPathOf(*this);
    // A missing reader or a failed read is logged, and xml is left empty. LoadLevel still runs,
    // and the result is judged only by level.parsed.
    if (!rules.readFile || !rules.readFile(path, xml)) {
        TW_LOG_ERROR(u"cannot read the level file '%s'\n", path);
        xml.clear();
    }
    LoadLevel(xml);
    // Without its level there is nothing to play: no waves, so the battle would be won at once.
    if (!level.parsed) {
        if (!xml.empty())
            TW_LOG_ERROR(u"the level file '%s' is not a level document: the battlefield stays empty\n", path);
        return false;
    }
    gameSpeed = 1;
    if (events)
        events->PlayMusic(LevelMusicPath(episode));
    std::string cache;
    // The cache file is optional. Without it, PrepareSamples computes the samples from the level
    // itself.
    const bool haveCache = rules.readFile && rules.readFile(LevelCachePath(mode, episode, levelIndex), cache);
    PrepareSamples(haveCache ? &cache : nullptr);
    if (events) {
        events->LevelStarting(episode, levelIndex, mode);
        const std::vector<int> unlocks =
            rules.newUnlocks ? rules.newUnlocks(episode, levelIndex, mode) : std::vector<int>();
        // An empty unlock list shows the level name, and a list that starts with -1 shows nothing.
        // Any other list is shown as an unlock message.
        if (unlocks.empty()) {
            events->ShowLevelName();
        } else if (unlocks.front() != -1) {
            events->ShowUnlockMessage(unlocks);
        }
    }
    RefreshHud();
    return true;
}

void VardMap::LoadLevel(const std::string& xml) {
    // Runs before ParseLevel refills level, so no wave pointer outlives the data it points into.
    ClearBattle();
    if (!ParseLevel(xml, level))
        return;
    // The budget gets its bonus truncated toward zero. For example, a budget of 500 with
    // budgetBonus 0.15 gives 500 + 75 = 575 coins.
    const int budget =
        sheet::ClampToInt(level.budget + std::trunc(static_cast<double>(level.budget * budgetBonus)));
    score.AddCoins(budget);
    score.startBudget = budget;
    for (size_t i = 0; i < level.spots.size(); ++i) {
        BuildSpot& spot = level.spots[i];
        // Spots are named "#0", "#1" and so on by index. SpotOpensMenu and the spot records of
        // rules.spotBought and rules.recordSpot use these names.
        spot.name = u"#" + base::FromAscii(std::to_string(i));
        spot.bought = rules.spotBought && rules.spotBought(spot.name, episode, levelIndex);
        static const char16_t* const kPictures[] = {u"spots/s", u"spots/g", u"spots/p"};
        // A bought spot shows "spots/s". An unbought spot picks by its type, clamped to 0..2, so
        // type 0 also shows "spots/s" and type 9 shows "spots/p".
        spot.picture = spot.bought ? kPictures[0] : kPictures[std::clamp(spot.type, 0, 2)];
        PlaceSpotIcons(spot, 64.0f, 64.0f);
    }
    for (auto& w : level.waves)
        waves.waves.push_back(w.get());
    PlaceStartTowers();
}

// A tower id of 0 means the spot has no start tower. For each named tower, its upgraded cost is
// added first so that Build can pay it, which leaves the coins unchanged when the build succeeds.
void VardMap::PlaceStartTowers() {
    for (size_t i = 0; i < level.spots.size(); ++i) {
        const int id = level.spots[i].towerId;
        if (id == 0)
            continue;
        const VardUnitDef* def = FindDef(id);
        if (!def) {
            TW_LOG_ERROR(u"start tower %d on spot %d names no tower\n", id, static_cast<int>(i));
            continue;
        }
        score.AddCoins(sheet::ClampToInt(Upgraded(*def).cost));
        Build(id, static_cast<int>(i));
    }
}

// The cache is parsed against the number of level links. If it is absent or does not parse, the
// samples are computed from the level instead.
void VardMap::PrepareSamples(const std::string* cacheBytes) {
    pathCache.Clear();
    if (cacheBytes) {
        std::vector<uint8_t> bytes(cacheBytes->begin(), cacheBytes->end());
        std::vector<PathCacheEntry> entries;
        if (ParsePathCache(bytes, level.links.size(), entries)) {
            pathCache.SetEntries(std::move(entries));
            return;
        }
    }
    pathCache.Prepare(level);
}

// ---- frame step -------------------------------------------------------------------------------------

void VardMap::FrameStep(float f) {
    // A restart takes the whole frame: the level is started again and nothing else is simulated
    // until the next call.
    if (restartRequested) {
        restartRequested = false;
        RefreshHud();
        StartLevel();
        return;
    }
    if (!running)
        return;
    // f is real time and a is battle time. gameSpeed 0, which Win sets, freezes gameTime,
    // modifiers, units and waves, while the menu animation and score.Update still run on f.
    const float a = f * static_cast<float>(gameSpeed);
    lastFrameTime = f;
    gameTime += a;
    ++frames;
    // A selected enemy that starts dying is unselected before anything else uses the selection.
    if (const VardEnemy* chosen = SelectedEnemy(); chosen && chosen->Dying())
        mSelected = {};
    if (menu && !menu->Animate(f))
        menu.reset();
    if (endState != 0) {
        // The battle is over: nothing of it takes a click any more, and no wave is coming.
        menu.reset();
        hint.Clear();
        return;
    }
    score.Update(f);
    // Spells recharge in battle time: not while paused, twice as fast at speed 2 (the HUD draws them so).
    for (auto& [number, left] : spellRecharge)
        left = std::max(0.0f, left - a);
    // Bonuses are rebuilt from scratch each frame. Map modifiers such as TowersBoost, the tower
    // updates and rules.addTowerBonus all add to them after this reset.
    for (auto& t : towers) {
        t->bonus = TowerBonus{};
        t->boosted = false;
    }
    for (size_t i = 0; i < mapModifiers.size(); ++i)
        mapModifiers[i]->Update(*this, nullptr, nullptr, a);
    // The enemy positions are snapshotted once before the towers act. mPlacesTaken is true only
    // while the towers update, which marks when the snapshot is current. mBlockers lists the
    // enemies whose definition blocks or debuffs towers.
    mPlaces.clear();
    mBlockers.clear();
    for (const auto& e : waves.Enemies()) {
        mPlaces.push_back({e->x, e->y, e.get()});
        if (e->def->blocktower || e->def->debufftower != 0.0f)
            mBlockers.push_back(e.get());
    }
    mPlacesTaken = true;
    // SortTowers puts boosters first, so a booster updated early in this loop can raise the bonus
    // of towers updated after it in the same frame.
    for (auto& t : towers) {
        if (rules.addTowerBonus)
            rules.addTowerBonus(t->Current(), t->bonus);
        t->Update(*this, a);
    }
    mPlacesTaken = false;
    // The count is fixed and indexes are used instead of iterators. Enemies added to the waves
    // while these loops run are not updated until the next frame. Enemy modifiers run before the
    // enemies, so the slow they set applies in the same frame.
    const size_t count = waves.Enemies().size();
    for (size_t i = 0; i < count; ++i)
        waves.Enemies()[i]->UpdateModifiers(*this, a);
    for (size_t i = 0; i < count; ++i)
        waves.Enemies()[i]->Update(*this, a);
    // Indexing with bullets.size() rechecked on each pass means a bullet added during this loop is
    // updated in the same frame.
    for (size_t i = 0; i < bullets.size(); ++i)
        bullets[i]->Update(*this, a);
    // This must run before the erase below, because it reads each dead bullet's tower to release a
    // lobbing tower back to idle.
    for (auto& b : bullets) {
        if (!b->alive && b->tower && b->tower->state == VardTower::kLobbed)
            b->tower->state = VardTower::kIdle;
    }
    std::erase_if(bullets, [](const auto& b) { return !b->alive; });
    std::erase_if(mapModifiers, [](const auto& m) { return !m->active; });
    waves.Step(*this, a);
    // slow holds only for one frame. Modifiers must set it again each frame, and RegenModifier,
    // HealerModifier and ShamanModifier read a nonzero value as held.
    for (auto& e : waves.Enemies())
        e->slow = 0.0f;
}

// ---- enemies ------------------------------------------------------------------------------------------

const std::vector<int>& VardMap::RouteFrom(const VardPoint& point) {
    // Routes are memoised by point id. An empty route is cached too, so its error is logged once
    // per point. Spawn copies the returned vector.
    auto it = mRoutes.find(point.id);
    if (it != mRoutes.end())
        return it->second;
    std::vector<int> route;
    const MapGraph graph = Graph();
    if (const VardPoint* goal = graph.Goal())
        route = graph.FindRoute(point, *goal);
    if (route.empty())
        TW_LOG_ERROR(u"no route from point %d to the goal\n", point.id);
    return mRoutes[point.id] = std::move(route);
}

VardEnemy* VardMap::Spawn(WaveUnit& unit, const VardPoint& point) {
    const VardUnitDef* row = FindDef(unit.id);
    if (!row) {
        TW_LOG_ERROR(u"wave unit %d names no enemy\n", unit.id);
        return nullptr;
    }
    // The upgrade number is 1-based, so upgrade 1 uses the base row. Upgrade 3 asks the row for
    // tier 2 and falls back to the last child if there is none. A row without children is used at
    // any tier.
    const int tier = unit.upgrade - 1;
    const VardUnitDef* def = row;
    if (tier != 0 && !row->children.empty()) {
        def = row->Tier(tier);
        if (!def)
            def = &row->children.back();
    }
    auto enemy = std::make_unique<VardEnemy>(*this, unit, *def, tier);
    unit.spawned = true;
    // A random start in the walk cycle keeps enemies of one kind from stepping in step.
    enemy->animClock = base::RandomFloat() * AnimationLength(*def, "walk");
    if (def->haste_buff)
        enemy->modifiers.push_back(std::make_unique<HasteAreaModifier>(def->cooldown));
    if (def->invisibleArea)
        enemy->modifiers.push_back(std::make_unique<InvisibleAreaModifier>(def->cooldown));
    if (def->invisible)
        enemy->modifiers.push_back(std::make_unique<InvisibleModifier>(def->cooldown));
    if (def->regen)
        enemy->modifiers.push_back(std::make_unique<RegenModifier>(def->cooldown));
    if (def->healer)
        enemy->modifiers.push_back(std::make_unique<HealerModifier>(def->cooldown));
    if (def->summon) {
        // The first summon comes between one and two cooldowns after spawning. ShamanModifier then
        // returns to the plain cooldown.
        const float first = def->cooldown * (1.0f + base::RandomFloat());
        enemy->modifiers.push_back(std::make_unique<ShamanModifier>(first, def->cooldown));
    }
    enemy->x = enemy->prevX = point.x;
    enemy->y = enemy->prevY = point.y;
    // Straight enemies go from the spawn point to the goal in one segment, with no route search
    // and no TakeSegment. Without a goal, the route holds only the spawn point.
    if (def->straight) {
        const VardPoint* goal = Goal();
        enemy->route = {point.id};
        if (goal)
            enemy->route.push_back(goal->id);
    } else {
        enemy->route = RouteFrom(point);
        enemy->TakeSegment(*this, 0);
    }
    return &waves.Add(std::move(enemy));
}

void VardMap::ReachGoal(VardEnemy& enemy) {
    // The alive guard means an escape is counted once per enemy.
    if (!enemy.alive)
        return;
    enemy.alive = false;
    enemy.escaped = true;
    enemy.unit->state = WaveUnit::kEscaped;
    PlayEffect("damage_h", enemy.x, enemy.y);
    const int strength = static_cast<int>(enemy.def->strength);
    // Escapes and lost strength are counted even after the lives are gone. Only the lives
    // themselves stop at zero, and livesLost adds the strength truncated to an int.
    ++score.escaped;
    score.livesLost += strength;
    if (lives == 0.0f)
        return;
    lives -= enemy.def->strength;
    RefreshHud();
    // Lose is called when the subtraction reaches zero or goes below it, and Lose sets the lives
    // back to exactly zero.
    if (lives <= 0.0f)
        Lose();
}

// The lives are set to zero on every call, but only the first ending call of Win or Lose sets
// endState and reports it.
void VardMap::Lose() {
    lives = 0.0f;
    if (endState != 0)
        return;
    endState = 2;
    if (events)
        events->LevelEnded(false);
}

void VardMap::Win() {
    if (endState != 0)
        return;
    // Winning stops battle time through gameSpeed 0, while Lose leaves the speed as it was.
    gameSpeed = 0;
    endState = 1;
    PlaySound(u"winSound");
    if (events)
        events->LevelEnded(true);
}

VardEnemy* VardMap::EnemyAt(float x, float y) const {
    for (const auto& e : waves.Enemies()) {
        // The hit box is 48 by 48 unless the sprites give their own bounds. It is centred on the
        // enemy with a closed left and top edge and an open right and bottom edge, and the first
        // enemy that contains the point wins.
        float w = 48.0f, h = 48.0f;
        if (e->def->sprites && e->def->sprites->boundsWidth > 0.0f) {
            w = e->def->sprites->boundsWidth;
            h = e->def->sprites->boundsHeight;
        }
        if (x >= e->x - w / 2 && x < e->x + w / 2 && y >= e->y - h / 2 && y < e->y + h / 2)
            return e.get();
    }
    return nullptr;
}

// ---- hits -----------------------------------------------------------------------------------------------

void VardMap::Impact(const VardUnitDef* ammo, float x, float y) {
    if (!ammo)
        return;
    if (!ammo->onHit.empty())
        PlayEffect(ammo->onHit, x, y);
    PlaySoundf("ammo%dhit", ammo->id);
}

void VardMap::Hit(VardEnemy& enemy, VardBullet& bullet, bool direct) {
    // Dead targets and bullets whose tower is already gone do nothing.
    if (enemy.health <= 0.0f || !bullet.tower)
        return;
    VardTower& tower = *bullet.tower;
    const VardUnitDef& def = *bullet.def;
    const VardUnitDef& foe = *enemy.def;
    float damage = tower.bonus.strength + def.strength + tower.tierStrength + tower.spot->damageMult;
    const float R = bullet.ammo ? bullet.ammo->r : 0.0f;
    // Indirect hits fall off linearly with distance from the bullet. For example, R 100 and d 25
    // keep 75% of the damage, and at R or beyond nothing is kept. Ammo with no radius gives
    // indirect hits no damage.
    if (!direct) {
        const float d = std::hypot(bullet.x - enemy.x, bullet.y - enemy.y);
        damage *= R > 0.0f ? std::max(0.0f, (R - d) / R) : 0.0f;
    }
    // Only ammo ids 2001 to 2003 count as fire for enemies that take fire damage only.
    const bool fireAmmo = def.ammoid == 2001 || def.ammoid == 2002 || def.ammoid == 2003;
    // An immune target shows floating text of kind 2 and takes nothing, and no modifier, splash or
    // area is started from this hit.
    if (((foe.ice || foe.stone) && (def.dot || def.stun)) || (foe.poisonImmun && def.hold) ||
        (foe.fire_dmg_only && !fireAmmo)) {
        FloatingText(2, "", enemy.x, enemy.y - 20.0f);
        return;
    }
    if (def.teleportEnemy)
        enemy.AddModifier(std::make_unique<HoldAndTeleport>(&tower));
    if (def.dot)
        enemy.AddModifier(std::make_unique<DotModifier>(0.5f, 2.0f, 0.9f, &tower));
    if (def.stun)
        enemy.AddModifier(std::make_unique<StunModifier>(3.0f, &tower));
    if (def.hold)
        enemy.AddModifier(std::make_unique<HoldModifier>(&tower));
    if (def.firesplash)
        mapModifiers.push_back(std::make_unique<FireSplashModifier>(1.0f, 10.0f, enemy.x, enemy.y, 64.0f));
    // Splash happens on direct hits only, and the recursive hits are indirect, so splash never
    // chains. Victims are gathered around the bullet and not around the target.
    if (direct && def.splash) {
        mapModifiers.push_back(std::make_unique<AreaDamageModifier>(enemy.x, enemy.y, 100.0f));
        std::vector<VardEnemy*> around;
        waves.EnemiesInCircle(bullet.x, bullet.y, R, around);
        for (VardEnemy* other : around) {
            if (other != &enemy)
                Hit(*other, bullet, false);
        }
    }
    enemy.ApplyDamage(*this, damage);
}

// ---- towers ----------------------------------------------------------------------------------------------

int VardMap::TowerOnSpot(int spotIndex) const {
    for (size_t i = 0; i < towers.size(); ++i) {
        if (towers[i]->spotIndex == spotIndex)
            return static_cast<int>(i);
    }
    return -1;
}

void VardMap::SortTowers() {
    // A stable sort moves boosters to the front and keeps each group in its building order.
    std::stable_sort(towers.begin(), towers.end(),
                     [](const auto& a, const auto& b) { return a->IsBooster() && !b->IsBooster(); });
}

// Returns null for a bad index, an occupied or closed spot, an unknown definition or too few
// coins. The price is the upgraded cost.
VardTower* VardMap::Build(int definitionId, int spotIndex) {
    if (spotIndex < 0 || spotIndex >= static_cast<int>(level.spots.size()))
        return nullptr;
    if (TowerOnSpot(spotIndex) >= 0 || !level.spots[spotIndex].IsOpen())
        return nullptr;
    const VardUnitDef* def = FindDef(definitionId);
    if (!def)
        return nullptr;
    const int cost = sheet::ClampToInt(Upgraded(*def).cost);
    if (cost > score.coins)
        return nullptr;
    score.PayCoins(cost);
    auto tower = std::make_unique<VardTower>(*def, level.spots[spotIndex], spotIndex);
    // The raw pointer stays valid after the move and the sort, because the tower itself stays on
    // the heap.
    VardTower* built = tower.get();
    tower->MakeOwnEffects();
    towers.push_back(std::move(tower));
    SortTowers();
    PlaySound(u"buildTower");
    PlayEffect("build", built->x, built->y);
    Tutorial("tower_built");
    return built;
}

bool VardMap::Upgrade(VardTower& tower, int newLevel, float price) {
    const VardUnitDef* next = tower.Level(newLevel);
    // The float price is compared with the coins and the floored price is paid. For example, a
    // price of 149.7 fails with 149 coins, but with 150 coins it costs 149.
    if (!next || price > static_cast<float>(score.coins))
        return false;
    score.PayCoins(sheet::ClampToInt(std::floor(price)));
    const VardUnitDef& old = tower.Current();
    // Each change is reported as a whole percent. For example, range 100 to 120 reports 20, and a
    // cooldown of 2 to 1.5 reports -25. A stat whose old value is zero is not reported.
    auto report = [&](const char16_t* key, float from, float to) {
        if (from != 0.0f && events)
            events->UpgradeInfo(key, static_cast<int>((to / from - 1.0f) * 100.0f));
    };
    report(u"towerUpgradeInfoRange", old.r, next->r);
    if (old.strength > 0.0f)
        report(u"towerUpgradeInfoDamage", old.strength, next->strength);
    report(u"towerUpgradeInfoRof", old.cooldown, next->cooldown);
    report(u"towerUpgradeInfoIncome", static_cast<float>(old.goldIncome),
           static_cast<float>(next->goldIncome));
    tower.level = newLevel;
    // A new level starts its tier steps from zero.
    tower.tierSteps = 0;
    tower.MakeOwnEffects();
    SortTowers();
    PlaySound(u"upgradeTower");
    Tutorial("tower_upgraded");
    return true;
}

void VardMap::RemoveTower(VardTower& tower) {
    // Every modifier forgets the tower before it is erased, and a menu open on it is closed.
    // Bullets are not touched here, and Sell ends them first.
    for (auto& m : mapModifiers)
        m->OwnerRemoved(&tower);
    for (auto& e : waves.Enemies()) {
        for (auto& m : e->modifiers)
            m->OwnerRemoved(&tower);
    }
    if (menu && menu->tower == &tower)
        menu.reset();
    std::erase_if(towers, [&](const auto& t) { return t.get() == &tower; });
}

int VardMap::SellRefund(const VardTower& tower) const {
    const VardUnitDef& current = tower.Current();
    // The refund is sellFactor times the current cost plus the parent's cost, floored. For
    // example, 100 plus 80 at a factor of 0.5 gives 90.
    double c = sheet::ClampToInt(current.cost);
    if (current.parent != -1) {
        if (const VardUnitDef* parent = FindDef(current.parent))
            c += sheet::ClampToInt(parent->cost);
    }
    return sheet::ClampToInt(std::floor(sellFactor * c));
}

void VardMap::Sell(VardTower& tower) {
    score.AddCoins(SellRefund(tower));
    // The steps that read the tower (its bullets, its beam target and its position) all run before
    // RemoveTower destroys it.
    for (auto& b : bullets) {
        if (b->tower == &tower)
            b->End(*this);
    }
    std::erase_if(bullets, [&](const auto& b) { return b->tower == &tower; });
    // An enemy held by this tower's beam walks again.
    if (VardEnemy* held = Resolve(tower.beamTarget); held && held->state == VardEnemy::kHeld)
        held->state = VardEnemy::kWalking;
    StopEffect(tower.beamEffect);
    PlayEffect("build", tower.x, tower.y);
    PlaySound(u"sellTower");
    RemoveTower(tower);
}

bool VardMap::BuySpot(int spotIndex) {
    if (spotIndex < 0 || spotIndex >= static_cast<int>(level.spots.size()))
        return false;
    BuildSpot& spot = level.spots[spotIndex];
    // Only a closed spot can be bought, and it needs both enough coins and enough gems.
    if (spot.IsOpen() || score.coins < spot.costGold || score.gems < spot.costReal)
        return false;
    score.coins = sheet::ClampToInt(static_cast<double>(score.coins) - spot.costGold);
    score.PayGems(spot.costReal);
    spot.bought = true;
    spot.picture = u"spots/s";
    if (rules.recordSpot)
        rules.recordSpot(spot.name, episode, levelIndex);
    PlaySound(u"buySpot");
    Tutorial("buildspot_bought");
    RefreshHud();
    return true;
}

bool VardMap::TierStep(VardTower& tower) {
    // Each step pays the current level's tierCost. tierBonusR grows by steps times k times r,
    // while tierStrength is set, not added to. With k 0.1, r 200 and strength 50, two steps give a
    // tierBonusR of 20 + 40 = 60 and a tierStrength of 10. Past base.tierUpdates the count returns
    // to 0, the price is still paid and the bonuses stay as they were.
    const VardUnitDef& current = tower.Current();
    const int price = sheet::ClampToInt(current.tierCost);
    if (price > score.coins)
        return false;
    score.PayCoins(price);
    ++tower.tierSteps;
    const VardUnitDef& base = *tower.base;
    if (tower.tierSteps <= base.tierUpdates) {
        tower.tierBonusR += tower.tierSteps * base.tierK * base.r;
        tower.tierStrength = tower.tierSteps * base.tierK * base.strength;
    } else {
        tower.tierSteps = 0;
    }
    return true;
}

// ---- spells -----------------------------------------------------------------------------------------------

float VardMap::SpellRecharge(int spellNumber) const {
    // A spell that has never been cast has no entry and is ready at once.
    auto it = spellRecharge.find(spellNumber);
    return it == spellRecharge.end() ? 0.0f : it->second;
}

// The spell number maps to a definition id through rules.spellDefinitions. Casting fails while the
// spell recharges or when either lookup fails, and nothing is paid.
bool VardMap::CastSpell(int spellNumber, float x, float y) {
    auto slot = rules.spellDefinitions.find(spellNumber);
    if (slot == rules.spellDefinitions.end() || SpellRecharge(spellNumber) > 0.0f)
        return false;
    const VardUnitDef* row = FindDef(slot->second);
    if (!row)
        return false;
    PlaySoundf("spell%d", spellNumber);
    auto spell = std::make_unique<VardSpell>(*row, x, y);
    VardSpell& cast = *spell;
    // The spell is stored with the bullets, so FrameStep updates and erases it like any bullet.
    // The reference taken before the move stays valid.
    bullets.push_back(std::move(spell));
    const VardUnitDef g = Upgraded(*row);
    if (g.firesplash)
        mapModifiers.push_back(std::make_unique<FireSplashModifier>(g.strength, g.speed, x, y, g.r));
    if (g.splash) {
        std::vector<VardEnemy*> list;
        waves.EnemiesInCircle(x, y, g.r, list);
        for (VardEnemy* e : list) {
            e->ApplyDamage(*this, g.strength);
            // Serials of the enemies hurt at once are kept on the spell.
            cast.hit.push_back(e->serial);
        }
    }
    if (g.hold)
        mapModifiers.push_back(std::make_unique<MapImpassableArea>(g.speed, x, y, g.r));
    if (g.dot)
        mapModifiers.push_back(std::make_unique<DotModifierArea>(g.strength, g.speed, x, y, g.r));
    if (g.boostTower) {
        // Effects and boosts are scaled by base speed over upgraded speed. For example, a base
        // speed of 10 upgraded to 20 gives 0.5.
        const float scale = g.speed != 0.0f ? row->speed / g.speed : 1.0f;
        mapModifiers.push_back(std::make_unique<TowersBoost>(*this, g.strength / 100.0f, g.speed, scale));
    }
    if (!g.onAmmo.empty()) {
        EffectParams params;
        params.timeScale = g.speed != 0.0f ? row->speed / g.speed : 1.0f;
        PlayEffect(g.onAmmo, x, y, params);
    }
    if (row->sprites && row->sprites->FrameCount("") > 0) {
        PlayAnimation(row->psd, x, y, g.fps, 1.0f);
        // One full-alpha animation plays at the cast point, and four half-alpha copies play 25
        // units to each side.
        static const float kAround[][2] = {{-25.0f, 0.0f}, {25.0f, 0.0f}, {0.0f, -25.0f}, {0.0f, 25.0f}};
        for (const auto& o : kAround)
            PlayAnimation(row->psd, x + o[0], y + o[1], g.fps, 0.5f);
    }
    Tutorial("spell_casted");
    // The recharge is set last, from the upgraded cooldown, and FrameStep counts it down in battle
    // time.
    spellRecharge[spellNumber] = g.cooldown;
    return true;
}

// ---- clicks
// -------------------------------------------------------------------------------------------------

bool VardMap::SpotOpensMenu(int index) const {
    // tutorialSpot -1 lifts the limit. Otherwise, only the spot named "#" plus that number, which
    // is the spot at that index, opens a menu.
    return tutorialSpot == -1 || (index >= 0 && static_cast<size_t>(index) < level.spots.size() &&
                                  level.spots[static_cast<size_t>(index)].name ==
                                      u"#" + base::FromAscii(std::to_string(tutorialSpot)));
}

void VardMap::OpenMenuAt(float x, float y) {
    for (size_t i = 0; i < level.spots.size(); ++i) {
        const BuildSpot& spot = level.spots[i];
        // Only the first spot within 32 units of the click is considered.
        if (std::hypot(spot.x - x, spot.y - y) > 32.0f)
            continue;
        const int t = TowerOnSpot(static_cast<int>(i));
        // A spot that holds a tower opens the tower's menu even during a tutorial limit. Only
        // empty spots are held back.
        if (t >= 0) {
            menu = VardTowerMenu::ForTower(*this, *towers[t]);
            Tutorial("tower_select");
            if (spot.x == tutorial_events::kMarkedSpotX && spot.y == tutorial_events::kMarkedSpotY)
                Tutorial("tower_select_3");
            return;
        }
        if (!SpotOpensMenu(static_cast<int>(i)))
            return;
        if (!spot.IsOpen())
            menu = VardTowerMenu::BuySpot(*this, static_cast<int>(i));
        else
            menu = VardTowerMenu::Build(*this, static_cast<int>(i));
        Tutorial("tower_select");
        return;
    }
}

void VardMap::MenuChoice(int key) {
    // The menu is moved out and dropped before acting. RemoveTower may reset the menu itself
    // during a sale, and the moved copy keeps the kind, the spot and the tower for this call.
    VardTowerMenu m = std::move(*menu);
    menu.reset();
    switch (m.kind) {
        case VardTowerMenu::kBuild:
            Build(key, m.spotIndex);
            break;
        case VardTowerMenu::kBuySpot:
            BuySpot(m.spotIndex);
            break;
        case VardTowerMenu::kTierStep:
        case VardTowerMenu::kTower:
            if (!m.tower)
                break;
            // On tower menus, key 0 sells. Any other key makes a tier step on a tier menu, or on
            // an upgrade menu serves as the new level, with the price taken from that entry.
            if (key == 0) {
                Sell(*m.tower);
            } else if (m.kind == VardTowerMenu::kTierStep) {
                TierStep(*m.tower);
            } else if (const auto* entry = m.Find(key)) {
                Upgrade(*m.tower, key, entry->price);
            }
            break;
    }
}

bool VardMap::CallWaveAt(float x, float y) {
    if (endState != 0 || !hint.Shown() || !hint.Contains(x, y))
        return false;
    Tutorial("wave_forced");
    PlaySound(u"simple");
    // Calling early pays 2 coins per second still to wait. For example, 7.5 seconds left gives 15
    // coins.
    const int amount = sheet::ClampToInt((hint.nextWaveTime - waves.timer) * 2.0f);
    score.AddCoins(amount);
    FloatingText(4, "+ " + std::to_string(amount), x, y);
    waves.ForceNextWave(*this);
    hint.Clear();
    return true;
}

void VardMap::SelectAt(float x, float y) {
    if (VardEnemy* e = EnemyAt(x, y))
        Select(e);
}

// The wave call and the selection are both tried before the menu. A click off the open menu closes
// it at once and falls through, so the same click can open another spot's menu.
void VardMap::Click(float sx, float sy) {
    float x, y;
    ToField(sx, sy, x, y);
    CallWaveAt(x, y);
    SelectAt(x, y);
    if (menu) {
        const int key = menu->Hit(x, y);
        if (key >= 0) {
            MenuChoice(key);
            return;
        }
        menu.reset();
    }
    OpenMenuAt(x, y);
}

// A wave is called only when waveCall is set. A miss on the menu starts its closing animation
// instead of resetting it, and no new menu is opened. The result tells whether the press did
// something.
bool VardMap::PointerDown(float sx, float sy, bool waveCall) {
    float x, y;
    ToField(sx, sy, x, y);
    const bool called = waveCall && CallWaveAt(x, y);
    SelectAt(x, y);
    if (!menu)
        return called;
    const int key = menu->Hit(x, y);
    if (key >= 0) {
        MenuChoice(key);
        return true;
    }
    if (menu->StartClosing())
        PlaySound(u"context_out");
    return called;
}
