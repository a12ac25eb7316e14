#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vard/Battle/PathCache.h"
#include "Vard/Battle/VardBullet.h"
#include "Vard/Battle/VardEnemy.h"
#include "Vard/Battle/VardEvents.h"
#include "Vard/Battle/VardModifier.h"
#include "Vard/Battle/VardResources.h"
#include "Vard/Battle/VardScore.h"
#include "Vard/Battle/VardTower.h"
#include "Vard/Battle/VardTowerMenu.h"
#include "Vard/Battle/VardWaveManager.h"
#include "Vard/Data/Level.h"
#include "Vard/Data/UnitDef.h"

// What the battle asks of the game around it: files, the tables with the player's upgrades and unlocks,
// and the profile's record of bought spots. Every hook may stay empty: no files, everything unlocked, no
// upgrades, no spots bought earlier.
struct BattleRules {
    // Reads a file of the data root; false when it cannot be opened.
    std::function<bool(const WString& path, std::string& bytes)> readFile;
    // Applies the global upgrades and reads the sheets again (fills the definition store and the three
    // level values of the map).
    std::function<void(VardMap& map)> reloadTables;
    std::function<bool(int id)> isUnlocked;
    // Applies the shop upgrades to a copy of a definition.
    std::function<void(VardUnitDef& def)> upgradeDefinition;
    // Adds the shop-upgrade bonuses of a tower's current row.
    std::function<void(const VardUnitDef& current, TowerBonus& bonus)> addTowerBonus;
    std::function<bool(const WString& spot, int episode, int level)> spotBought;
    std::function<void(const WString& spot, int episode, int level)> recordSpot;
    // Spell number -> definition id of its slot.
    std::map<int, int> spellDefinitions;
    // The ids a level announces when it starts (episode, level, mode); empty when missing.
    std::function<std::vector<int>(int episode, int level, int mode)> newUnlocks;
};

// The battle: owns every battle object, starts levels, steps them and turns clicks into actions.
class VardMap {
public:
    // The battlefield, in pixels.
    static constexpr float kFieldWidth = 1024.0f, kFieldHeight = 768.0f;

    VardMap();
    ~VardMap();
    VardMap(const VardMap&) = delete;
    VardMap& operator=(const VardMap&) = delete;

    // --- level flow ---
    // False when the level file cannot be read or is no level: the battlefield stays empty and nothing
    // of the level's start (music, events, the tutorial) happens.
    bool StartLevel();
    void RequestRestart() { restartRequested = true; }
    // Loads the level from the text of its file (empty: an empty battlefield) and the bytes of its cache.
    void LoadLevel(const std::string& xml);
    void PrepareSamples(const std::string* cacheBytes);
    void FrameStep(float f);
    void SetGameSpeed(int speed) { gameSpeed = speed; }
    bool Won() const { return endState == 1; }
    bool Lost() const { return endState == 2; }
    bool Playing() const { return endState == 0; }

    // --- player actions ---
    // A click on the battlefield at a screen point, as the headless runs make it: a shown hint calls the
    // next wave, an enemy under it is selected, an open menu takes it (or closes), else the menu of the
    // spot or tower under it opens.
    void Click(float x, float y);
    // The battlefield's part of a mouse-down on screen: a shown hint calls the next wave when `waveCall`
    // allows it, an enemy under the point is selected, and an open menu takes the click or starts closing
    // (the screens open menus on the release). True when it acted: a wave called or a menu entry chosen.
    bool PointerDown(float x, float y, bool waveCall);
    // Screen point -> battlefield point.
    void ToField(float sx, float sy, float& x, float& y) const {
        x = (sx - viewOffsetX) / viewScale;
        y = (sy - viewOffsetY) / viewScale;
    }
    // Build on a spot; null when the purse is too small, the definition is missing or the spot is taken.
    VardTower* Build(int definitionId, int spotIndex);
    bool Upgrade(VardTower& tower, int level, float price);
    void Sell(VardTower& tower);
    // What selling a tower pays: half of its row's sheet cost plus its parent row's, rounded down.
    int SellRefund(const VardTower& tower) const;
    bool BuySpot(int spotIndex);
    bool TierStep(VardTower& tower);
    bool CastSpell(int spellNumber, float x, float y);
    float SpellRecharge(int spellNumber) const;
    void OpenMenuAt(float x, float y);
    void CloseMenu() { menu.reset(); }
    // The upgraded copy of a definition (shop upgrades applied).
    VardUnitDef Upgraded(const VardUnitDef& def) const;
    bool IsUnlocked(int id) const { return !rules.isUnlocked || rules.isUnlocked(id); }

    // --- queries ---
    const VardUnitDef* FindDef(int id) const { return store.Find(id); }
    int TowerOnSpot(int spotIndex) const;
    VardEnemy* EnemyAt(float x, float y) const;
    const std::vector<std::unique_ptr<VardEnemy>>& Enemies() const { return waves.Enemies(); }
    // The enemy a handle names while it is in the battle; null once it is removed.
    VardEnemy* Resolve(EnemyHandle handle) const { return waves.Resolve(handle); }
    // The enemy the player selected (towers in range shoot it first); null when none is.
    VardEnemy* SelectedEnemy() const { return waves.Resolve(mSelected); }
    // Selects an enemy (null: none).
    void Select(const VardEnemy* enemy) { mSelected = enemy ? enemy->Handle() : EnemyHandle{}; }
    MapGraph Graph() const { return MapGraph(level.points, level.links); }
    const VardPoint* FindPoint(int id) const { return level.FindPoint(id); }
    const VardPoint* FirstSpawn() const { return Graph().FirstSpawn(); }
    const VardPoint* Goal() const { return Graph().Goal(); }
    const std::vector<PathSample>* Samples(int link, int lane) { return pathCache.Get(level, link, lane); }
    float Difficulty() const { return mode == 0 ? -0.1f : (mode == 2 ? 0.1f : 0.0f); }

    // --- battle internals used by the battle objects ---
    VardEnemy* Spawn(WaveUnit& unit, const VardPoint& point);
    void ReachGoal(VardEnemy& enemy);
    void Win();
    // The level is lost: health 0, the battle stops and the world is told (once).
    void Lose();
    void Hit(VardEnemy& enemy, VardBullet& bullet, bool direct);
    void Impact(const VardUnitDef* ammo, float x, float y);
    void PlaySound(const WString& tag);
    void PlaySoundf(const char* format, int number);
    int PlayEffect(const std::string& name, float x, float y, bool loop = false);
    int PlayEffect(const std::string& name, float x, float y, const EffectParams& params);
    void MoveEffect(int handle, float x, float y);
    void StretchEffect(int handle, float x0, float y0, float x1, float y1);
    void StopEffect(int handle);
    void ShowPicture(const char16_t* name, float x, float y, EnemyHandle follow = {});
    void PlayAnimation(const std::string& spriteSet, float x, float y, float fps, float alpha);
    void FloatingText(int kind, const std::string& text, float x, float y);
    void Tutorial(const std::string& event);
    void RefreshHud();
    float AnimationLength(const VardUnitDef& def, const char* group) const;
    void RemoveTower(VardTower& tower);
    // While the towers update, enemies stand still: their places in list order and the enemies whose rows
    // block or weaken towers are taken once for all towers. Null outside that part of the frame.
    struct EnemyPlace {
        float x, y;
        VardEnemy* enemy;
    };
    const std::vector<EnemyPlace>* EnemyPlaces() const { return mPlacesTaken ? &mPlaces : nullptr; }
    const std::vector<VardEnemy*>* TowerBlockers() const { return mPlacesTaken ? &mBlockers : nullptr; }

    // --- the level chosen and its mode ---
    // 0 easy, 1 normal, 2 hard, 3 the one-life mode.
    int Mode() const { return mode; }
    void SetMode(int value) { mode = value; }
    int Episode() const { return episode; }
    int LevelIndex() const { return levelIndex; }
    // The level StartLevel loads next (episode and level from 0).
    void ChooseLevel(int episodeIndex, int level) {
        episode = episodeIndex;
        levelIndex = level;
    }
    const LevelData& Level() const { return level; }
    // The loaded level for changing in place (tests and tools move or add spots).
    LevelData& EditLevel() { return level; }

    // --- what the battle is made of and whom it tells ---
    const VardUnitDefStore& Definitions() const { return store; }
    // The rows for changing in place (balance runs, sprite sets pointed at, test rows).
    VardUnitDefStore& EditDefinitions() { return store; }
    void SetDefinitions(const VardUnitDefStore& definitions) { store = definitions; }
    void AddDefinition(const VardUnitDef& def) { store.Add(def); }
    const BattleRules& Rules() const { return rules; }
    BattleRules& EditRules() { return rules; }
    BattleEvents* Events() const { return events; }
    // Not owned; may be null.
    void SetEvents(BattleEvents* listener) { events = listener; }
    const VardResources* Resources() const { return resources; }
    // The sprite sets the rows are pointed at whenever the tables are read (not owned); null: no sets, so
    // nothing animates and animations take no time.
    void SetResources(const VardResources* sets) { resources = sets; }
    // The three values the tables give a level: lives added to its start, the share added to kill rewards
    // and to the start budget.
    void SetTableBonuses(int lives, float killReward, float budget) {
        extraLives = lives;
        killBonus = killReward;
        budgetBonus = budget;
    }
    int ExtraLives() const { return extraLives; }
    float KillBonus() const { return killBonus; }
    float BudgetBonus() const { return budgetBonus; }

    // --- the battle's state ---
    double GameTime() const { return gameTime; }
    int GameSpeed() const { return gameSpeed; }
    long long Frames() const { return frames; }
    // The serial of the next enemy (each enemy of the map gets its own).
    int TakeSerial() { return nextSerial++; }
    float Lives() const { return lives; }
    float StartLives() const { return startLives; }
    void SetLives(float value) { lives = value; }
    void SetStartLives(float value) { startLives = value; }
    // The purse and the score.
    const VardScore& Score() const { return score; }
    VardScore& EditScore() { return score; }
    int Coins() const { return score.coins; }
    void AddCoins(int amount) { score.AddCoins(amount); }
    void PayCoins(int amount) { score.PayCoins(amount); }
    void AddGems(int amount) { score.AddGems(amount); }
    // The profile's gems mirrored into the purse.
    void SetGems(int gems) { score.gems = gems; }
    // The waves and the hint of the coming ones.
    const VardWaveManager& Waves() const { return waves; }
    VardWaveManager& EditWaves() { return waves; }
    const IncomingHint& Hint() const { return hint; }
    IncomingHint& EditHint() { return hint; }
    const std::vector<std::unique_ptr<VardTower>>& Towers() const { return towers; }
    const std::vector<std::unique_ptr<VardBullet>>& Bullets() const { return bullets; }
    // A new shot or cast spell; it moves from the next bullet update on.
    VardBullet& AddBullet(std::unique_ptr<VardBullet> bullet);
    const std::vector<std::unique_ptr<VardModifier>>& MapModifiers() const { return mapModifiers; }
    void AddMapModifier(std::unique_ptr<VardModifier> modifier) {
        mapModifiers.push_back(std::move(modifier));
    }
    // Seconds until a spell may be cast again (set: a cheat or a test; reset: every spell ready).
    void SetSpellRecharge(int spellNumber, float seconds) { spellRecharge[spellNumber] = seconds; }
    void ResetSpellRecharge() { spellRecharge.clear(); }
    // The open tower menu (none: empty).
    const std::optional<VardTowerMenu>& Menu() const { return menu; }
    // Opens a menu (it animates open), replacing any other.
    void OpenMenu(VardTowerMenu opened);
    // The open menu starts closing; false when there is none or it is closing already.
    bool StartClosingMenu() { return menu && menu->StartClosing(); }
    // While not -1, only the build spot with this index opens a build or buy menu (the tutorial's marked
    // spot); towers open theirs as always.
    int TutorialSpot() const { return tutorialSpot; }
    void SetTutorialSpot(int index) { tutorialSpot = index; }
    // False while the tutorial marks another spot than this one (index into the level's spots) for building.
    bool SpotOpensMenu(int index) const;
    // Battlefield point -> screen point: the field drawn at `ViewScale` from the view offset.
    float ViewScale() const { return viewScale; }
    float ViewOffsetX() const { return viewOffsetX; }
    float ViewOffsetY() const { return viewOffsetY; }
    void SetView(float scale, float offsetX, float offsetY) {
        viewScale = scale;
        viewOffsetX = offsetX;
        viewOffsetY = offsetY;
    }
    // The testers' mode of the options dialog (never cleared) and the three debug drawings its keys toggle.
    bool CheatMode() const { return cheatMode; }
    void SetCheatMode(bool on) { cheatMode = on; }
    bool DebugDraw(int index) const { return debugDraw[index]; }
    void ToggleDebugDraw(int index) { debugDraw[index] = !debugDraw[index]; }

private:
    int mode = 1;
    int episode = 0;
    int levelIndex = 0;
    bool running = true;
    int gameSpeed = 1;
    double gameTime = 0.0;
    float lastFrameTime = 0.0f;
    float lives = 25.0f;
    float startLives = 25.0f;
    int extraLives = 0;
    float killBonus = 0.0f;
    float budgetBonus = 0.0f;
    float sellFactor = 0.5f;
    float mapScale = 1.0f;
    float viewScale = 1.0f;
    float viewOffsetX = 0.0f, viewOffsetY = 0.0f;
    bool restartRequested = false;
    int endState = 0;
    int tutorialSpot = -1;
    std::optional<VardTowerMenu> menu;
    int nextSerial = 1;
    long long frames = 0;
    bool cheatMode = false;
    bool debugDraw[3] = {false, false, false};
    BattleRules rules;
    BattleEvents* events = nullptr;
    const VardResources* resources = nullptr;
    VardUnitDefStore store;
    LevelData level;
    PathCache pathCache;
    VardWaveManager waves;
    IncomingHint hint;
    std::vector<std::unique_ptr<VardTower>> towers;
    std::vector<std::unique_ptr<VardBullet>> bullets;
    std::vector<std::unique_ptr<VardModifier>> mapModifiers;
    std::map<int, float> spellRecharge;
    VardScore score;

    void ClearBattle();
    void PlaceStartTowers();
    void SortTowers();
    void MenuChoice(int key);
    // Field points: a click inside a shown hint forces the next wave (true); the enemy under a point
    // becomes the selected one.
    bool CallWaveAt(float x, float y);
    void SelectAt(float x, float y);
    const std::vector<int>& RouteFrom(const VardPoint& point);
    EnemyHandle mSelected;
    std::map<int, std::vector<int>> mRoutes;  // route to the goal by start point id
    std::vector<EnemyPlace> mPlaces;
    std::vector<VardEnemy*> mBlockers;
    bool mPlacesTaken = false;
};

// The level file path of the map's mode, episode and level.
WString LevelPathOf(const VardMap& map);
// The music track of a level of an episode (from 0): "vard/data/music/ingame<n>.ogg" for episodes 0 to 6,
// the first track for any other.
WString LevelMusicPath(int episode);
