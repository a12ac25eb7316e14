#pragma once

#include <vector>

#include "Vard/Data/UnitDef.h"

struct BuildSpot;
class VardTower;
class VardMap;

// The radial menu of a build spot or a tower.
class VardTowerMenu {
public:
    enum Kind { kTower = 0, kBuild = 1, kBuySpot = 2, kTierStep = 3 };
    // What an entry shows around its centre: its disc (64 wide), the marks of its row's abilities above it
    // (kMarksAbove), its price below (kPriceBelow). The layout keeps all of it on the battlefield.
    static constexpr float kMarksAbove = 34.0f, kPriceBelow = 34.0f;
    static constexpr float kEntryHalfWidth = 50.0f, kEntryAbove = 46.0f, kEntryBelow = 48.0f;
    struct Entry {
        int key = 0;  // definition id (build), level number (tower), 0 sell
        int index = 0;
        float x = 0.0f, y = 0.0f;
        VardUnitDef upgraded;
        float price = 0.0f;
    };

    // The menus; each lays its entries out at once.
    static VardTowerMenu Build(const VardMap& map, int spotIndex);
    static VardTowerMenu BuySpot(const VardMap& map, int spotIndex);
    static VardTowerMenu ForTower(const VardMap& map, VardTower& tower);

    // Key of the entry within 32 pixels of the point, or -1; only a fully open menu takes clicks.
    int Hit(float x, float y) const;
    // On screen a menu grows open and shrinks shut. Starts the opening from nothing.
    void StartOpening();
    // Starts shrinking; false when it was already closing.
    bool StartClosing();
    bool Closing() const { return closing; }
    // Advances the opening or closing by real time; false once a closing menu is shut.
    bool Animate(float f);
    const Entry* Find(int key) const;
    // Places the entries on an arc around the centre, moved in from the battlefield's edges.
    void Layout();

    Kind kind = kBuild;
    int spotIndex = -1;
    VardTower* tower = nullptr;
    float centerX = 0.0f, centerY = 0.0f;
    float arcStart = 90.0f, arcEnd = 270.0f;
    float radius = 80.0f;
    bool open = true;       // fully open: takes clicks
    float openness = 1.0f;  // 0 shut .. 1 open
    bool closing = false;
    std::vector<Entry> entries;
};
