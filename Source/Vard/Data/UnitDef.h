#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class VardSpriteSet;

// One row of a unit sheet (towers, enemies, ammunition and spells share the record). Every field reads
// the column of the same name; a missing or malformed column leaves the field at 0, false or empty.
class VardUnitDef {
public:
    int id = 0;
    int parent = -1;
    int type = 0;
    int levelid = 0;
    int level = 0;
    int require = 0;
    float strength = 0;  // tower: damage per hit; enemy: lives taken at the goal
    float cooldown = 0;  // tower: seconds between shots; enemy: aura period
    float health = 0;    // enemy: hit points; gold tower: percent bonus on kill rewards in range
    float speed = 0;     // enemy: pixels per second; tower: projectile speed (-1 instant); booster: percent
    float r = 0;         // tower: range diameter; ammunition: splash radius; enemy: aura radius
    float cost = 0;      // tower: price; enemy: kill reward
    int tierUpdates = 0;
    float tierK = 0;
    float tierCost = 0;
    int ammoid = 0;
    std::string special;
    std::string psd;
    float fps = 0;
    float timeout = 0;
    int goldIncome = 0;
    int dropChance = 0;
    int stars = 0;
    float explodeStr = 0;
    float explodeRadius = 0;
    float debufftower = 0;  // non-zero: slows towers near the enemy
    uint32_t fillColor = 0xffffffffu;
    std::string onFire;
    std::string onAmmo;
    std::string onHit;
    std::vector<std::string> addons;

    bool air = false;  // the column is exactly 1
    bool rotating = false;
    bool aimed = false;
    bool haste_buff = false;
    bool fire_dmg_only = false;
    bool poisonImmun = false;
    bool regen = false;
    bool raiseDead = false;
    bool invisible = false;
    bool invisibleArea = false;
    bool blocktower = false;
    bool healer = false;
    bool commander = false;
    bool summon = false;
    bool carrier = false;
    bool straight = false;
    bool ice = false;
    bool stone = false;
    bool pierce = false;
    bool splash = false;
    bool firesplash = false;
    bool dot = false;
    bool aoe = false;
    bool hold = false;
    bool stun = false;
    bool boostTower = false;
    bool showInvisible = false;
    bool teleportEnemy = false;

    // Tier rows (tower levels, enemy tiers) of a top-level row, in file order.
    std::vector<VardUnitDef> children;
    // The row's sprite set, filled in by the battle's resource table (not owned).
    const VardSpriteSet* sprites = nullptr;

    // Reads every column from a row element of the sheet document (children are not read).
    void ReadRow(const tinyxml2::XMLElement& row);
    // The child whose "levelid" is n, or null.
    const VardUnitDef* Tier(int n) const;
};

// How a unit-sheet column is read.
enum class UnitColumnKind { kUnknown, kText, kInt, kFloat, kBool };
UnitColumnKind GetUnitColumnKind(const std::string& column);

// "fillColor": every character shifts the value four bits left and adds its hexadecimal digit (others add 0).
uint32_t ParseFillColor(const std::string& text);

// All top-level rows: units, then towers, then ammunition, each in file order, with their children.
class VardUnitDefStore {
public:
    void Clear() { mRows.clear(); }
    void Add(VardUnitDef def) { mRows.push_back(std::move(def)); }
    const std::vector<VardUnitDef>& Rows() const { return mRows; }
    std::vector<VardUnitDef>& Rows() { return mRows; }

    // Top-level rows in order, each checked before its children; the first match or null.
    const VardUnitDef* Find(int id) const;
    VardUnitDef* Find(int id);

private:
    std::vector<VardUnitDef> mRows;
};
