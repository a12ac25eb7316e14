/*
 * Builds the radial menus of a build spot or a tower: each factory fills the entries and calls
 * Layout, which spreads them on an arc, turns the arc away from a nearby battlefield edge and
 * shifts the menu back inside the field. StartOpening, Animate and StartClosing move openness
 * between 0 and 1, and Hit answers only once Animate has set open.
 */
#include "Vard/Battle/VardTowerMenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Vard/Battle/VardMap.h"

VardTowerMenu VardTowerMenu::Build(const VardMap& map, int spotIndex) {
    VardTowerMenu menu;
    menu.kind = kBuild;
    menu.spotIndex = spotIndex;
    const BuildSpot& spot = map.Level().spots[spotIndex];
    menu.centerX = spot.x;
    menu.centerY = spot.y;
    menu.arcStart = 90.0f;
    menu.arcEnd = 270.0f;
    // Only unlocked rows of type 1 are offered, in definition order, each priced at its cost after
    // the map's upgrades.
    for (const auto& row : map.Definitions().Rows()) {
        if (row.type != 1 || !map.IsUnlocked(row.id))
            continue;
        Entry e;
        e.key = row.id;
        e.index = static_cast<int>(menu.entries.size());
        e.upgraded = map.Upgraded(row);
        e.price = e.upgraded.cost;
        menu.entries.push_back(std::move(e));
    }
    menu.Layout();
    return menu;
}

VardTowerMenu VardTowerMenu::BuySpot(const VardMap& map, int spotIndex) {
    VardTowerMenu menu;
    menu.kind = kBuySpot;
    menu.spotIndex = spotIndex;
    const BuildSpot& spot = map.Level().spots[spotIndex];
    menu.centerX = spot.x;
    menu.centerY = spot.y;
    Entry e;
    e.key = 1;
    e.price = static_cast<float>(spot.costGold);
    menu.entries.push_back(std::move(e));
    menu.Layout();
    return menu;
}

VardTowerMenu VardTowerMenu::ForTower(const VardMap& map, VardTower& tower) {
    VardTowerMenu menu;
    menu.kind = kTower;
    menu.tower = &tower;
    menu.spotIndex = tower.spotIndex;
    menu.centerX = tower.x;
    menu.centerY = tower.y;
    menu.arcStart = 0.0f;
    menu.arcEnd = 360.0f;
    Entry sell;
    // The sell entry, key 0, is always first.
    sell.key = 0;
    sell.upgraded = tower.Current();
    menu.entries.push_back(std::move(sell));
    const VardUnitDef& base = *tower.base;
    // While tier steps remain, the only other entry is the next step, priced by tierCost; the
    // children appear once tierSteps reaches tierUpdates.
    if (tower.tierSteps < base.tierUpdates) {
        menu.kind = kTierStep;
        Entry step;
        step.key = 1;
        step.index = 1;
        step.upgraded = tower.Current();
        step.price = tower.Current().tierCost;
        menu.entries.push_back(std::move(step));
    } else {
        for (const auto& child : base.children) {
            if (child.require < tower.level || !map.IsUnlocked(child.id))
                continue;
            // Price: the costs along the "require" chain back to the current level.
            float price = 0.0f;
            const VardUnitDef* row = &child;
            bool reached = false;
            // Walks back through the tiers the child requires, adding each upgraded cost, until a
            // row requires the current level: at level 1, a child requiring 2 whose tier 2
            // requires 1 costs both. The guard ends a require cycle, and reaching the base row or
            // a missing tier leaves the child unreached.
            for (int guard = 0; row && guard <= static_cast<int>(base.children.size()); ++guard) {
                price += map.Upgraded(*row).cost;
                if (row->require == tower.level) {
                    reached = true;
                    break;
                }
                row = row->require == 0 ? &base : base.Tier(row->require);
                if (row == &base)
                    break;
            }
            if (!reached)
                continue;
            Entry e;
            e.key = child.levelid;
            e.index = static_cast<int>(menu.entries.size());
            e.upgraded = map.Upgraded(child);
            e.price = price;
            menu.entries.push_back(std::move(e));
        }
    }
    menu.Layout();
    return menu;
}

void VardTowerMenu::Layout() {
    const int n = static_cast<int>(entries.size());
    // Near an edge of the battlefield (two edges in a corner) the entries open away from it, on the half
    // circle around the way into the field; a single entry stands on that way.
    float awayX = 0.0f, awayY = 0.0f;
    if (centerY < 150.0f)
        awayY = 1.0f;
    else if (centerY > 650.0f)
        awayY = -1.0f;
    if (centerX < 150.0f)
        awayX = 1.0f;
    else if (centerX > 874.0f)
        awayX = -1.0f;
    const bool edge = awayX != 0.0f || awayY != 0.0f;
    const float away = std::atan2(awayY, awayX) * 180.0f / std::numbers::pi_v<float>;
    // A spot at x = 100, y = 400 gets away = 0, an arc from -90 to 90 and, from the default 80, a
    // radius of 104; in a corner such as (100, 100) away is 45 degrees.
    if (edge) {
        arcStart = away - 90.0f;
        arcEnd = away + 90.0f;
        radius *= 1.3f;
    }
    float first = arcStart, step = 0.0f;
    if (edge) {
        first = n > 1 ? arcStart : away;
        // On an edge both arc ends carry an entry, so three entries stand at -90, 0 and 90;
        // elsewhere the span is divided by n, so a full circle never puts its last entry on its
        // first.
        step = n > 1 ? (arcEnd - arcStart) / (n - 1) : 0.0f;
    } else if (n > 0) {
        step = (arcEnd - arcStart) / n;
    }
    constexpr float kPi = 3.14f;  // as the entries have always been placed
    for (int i = 0; i < n; ++i) {
        Entry& e = entries[i];
        float angle = first + i * step;
        // Away from the edges, a build menu puts the four keys 10000 to 40000 at fixed angles,
        // whatever their list order.
        if (!edge && kind == kBuild) {
            switch (e.key) {
                case 10000:
                    angle = 270.0f;
                    break;
                case 20000:
                    angle = 180.0f;
                    break;
                case 30000:
                    angle = 0.0f;
                    break;
                case 40000:
                    angle = 90.0f;
                    break;
                default:
                    break;
            }
        }
        e.x = centerX + std::cos(angle * kPi / 180.0f) * radius;
        e.y = centerY + std::sin(angle * kPi / 180.0f) * radius;
    }
    // In a corner, or near an edge with a spot close to it, entries still reach past the edge: the whole
    // menu moves in until every entry shows with its marks and its price.
    if (n == 0)
        return;
    float left = VardMap::kFieldWidth, top = VardMap::kFieldHeight, right = 0.0f, bottom = 0.0f;
    for (const Entry& e : entries) {
        left = std::min(left, e.x - kEntryHalfWidth);
        right = std::max(right, e.x + kEntryHalfWidth);
        top = std::min(top, e.y - kEntryAbove);
        bottom = std::max(bottom, e.y + kEntryBelow);
    }
    // Each axis moves by its low-side overflow minus its high-side overflow: an entry at x = 30
    // has left = -20, so all entries shift 20 to the right.
    const float dx = std::max(0.0f, -left) - std::max(0.0f, right - VardMap::kFieldWidth);
    const float dy = std::max(0.0f, -top) - std::max(0.0f, bottom - VardMap::kFieldHeight);
    for (Entry& e : entries) {
        e.x += dx;
        e.y += dy;
    }
}

int VardTowerMenu::Hit(float x, float y) const {
    if (!open)
        return -1;
    for (const auto& e : entries) {
        // Where discs overlap, the first entry in list order wins.
        if (std::hypot(e.x - x, e.y - y) <= 32.0f)
            return e.key;
    }
    return -1;
}

void VardTowerMenu::StartOpening() {
    openness = 0.0f;
    // Clicks wait until Animate brings openness back to 1.
    open = false;
    closing = false;
}

bool VardTowerMenu::StartClosing() {
    if (closing)
        return false;
    closing = true;
    open = false;
    return true;
}

bool VardTowerMenu::Animate(float f) {
    constexpr float kOpenTime = 0.2f, kCloseTime = 0.15f;
    if (closing) {
        openness -= f / kCloseTime;
        return openness > 0.0f;
    }
    // Opening lasts 0.2 seconds: steps of 0.05 reach 1 on the fourth call.
    openness = std::min(1.0f, openness + f / kOpenTime);
    open = openness >= 1.0f;
    return true;
}

const VardTowerMenu::Entry* VardTowerMenu::Find(int key) const {
    for (const auto& e : entries) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}
