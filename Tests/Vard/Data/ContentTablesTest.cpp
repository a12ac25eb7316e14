// The shipped game tables hold together: every id the battle relies on exists, references resolve, and
// the tower levels grow stronger.
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "Vard/Data/GameTables.h"

namespace {

// Reads each path relative to Content/root under the source tree; a file that fails to open yields
// an empty string rather than an error. LoadOnce runs before LoadUnitSheets, both with the same
// reader.
VardGameTables LoadShipped() {
    const std::string root = std::string(TW_SOURCE_DIR) + "/Content/root/";
    auto read = [root](const base::WString& path) {
        std::ifstream in(root + base::ToUtf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    VardGameTables tables;
    tables.LoadOnce(read);
    tables.LoadUnitSheets(read);
    return tables;
}

}  // namespace

TEST(ContentTables, TowerFamiliesHaveTheBuildMenuIdsAndGrowStronger) {
    VardGameTables t = LoadShipped();
    // Each family base must be a root of type 1, with parent -1 and a non-empty psd.
    for (int family : {10000, 20000, 30000, 40000}) {
        const VardUnitDef* base = t.store.Find(family);
        ASSERT_NE(base, nullptr) << family;
        EXPECT_EQ(base->type, 1) << family;
        EXPECT_EQ(base->parent, -1) << family;
        EXPECT_FALSE(base->psd.empty()) << family;
        // Tiers 1 to 4 map to these offsets, and their require values say which tier each is built
        // from. For family 20000: 20001 builds on the base, 20002 on 20001, and both 20100 and
        // 20200 branch from 20002.
        const int children[] = {family + 1, family + 2, family + 100, family + 200};
        const int requires_[] = {0, 1, 2, 2};
        for (int i = 0; i < 4; ++i) {
            const VardUnitDef* level = base->Tier(i + 1);
            ASSERT_NE(level, nullptr) << family << " level " << i + 1;
            EXPECT_EQ(level->id, children[i]);
            EXPECT_EQ(level->require, requires_[i]) << level->id;
            EXPECT_FALSE(level->psd.empty()) << level->id;
            // A require of 0 means the base itself; any other value names the tier to compare
            // against.
            const VardUnitDef* from = level->require == 0 ? base : base->Tier(level->require);
            ASSERT_NE(from, nullptr);
            // Visibly stronger: more damage, range, income or a new ability, never cheaper than nothing.
            const bool stronger = level->strength > from->strength || level->r > from->r ||
                                  level->goldIncome > from->goldIncome || level->boostTower;
            // Any single gain passes: more strength, more range r, more gold income, or the boost
            // flag.
            EXPECT_TRUE(stronger) << level->id;
            EXPECT_GT(level->cost, 0) << level->id;
        }
    }
    EXPECT_TRUE(t.store.Find(20000)->rotating);
    EXPECT_EQ(t.store.Find(30000)->ammoid, 2003);
}

TEST(ContentTables, ReferencesResolve) {
    VardGameTables t = LoadShipped();
    std::set<int> ids;
    // Row ids and child ids share one set, so insert reports a clash even between a child and an
    // unrelated row.
    for (const auto& row : t.store.Rows()) {
        EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id " << row.id;
        for (const auto& c : row.children)
            EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
    }
    // Fixed ids of the battle.
    for (int id : {0, 3, 10, 11, 30, 31, 32, 33, 38, 39, 2001, 2002, 2003, 3004})
        EXPECT_TRUE(ids.count(id)) << id;
    // These fixed ids must also be flagged as air units.
    for (int id : {3, 30, 31, 38, 10, 32, 33})
        EXPECT_TRUE(t.store.Find(id)->air) << id;
    EXPECT_TRUE(t.store.Find(3004)->boostTower);

    for (const auto& row : t.store.Rows()) {
        std::vector<const VardUnitDef*> all{&row};
        for (const auto& c : row.children)
            all.push_back(&c);
        for (const VardUnitDef* d : all) {
            // An ammoid of 0 means no ammunition and is not looked up.
            if (d->ammoid != 0) {
                EXPECT_TRUE(ids.count(d->ammoid)) << d->id << " names ammunition " << d->ammoid;
            }
            EXPECT_FALSE(d->psd.empty()) << d->id;
        }
    }
    for (const auto& slot : t.spells.Slots())
        EXPECT_TRUE(ids.count(slot.definitionId)) << slot.definitionId;
    // Spell numbers 0 to 4 must all resolve, and number 4 must point at 3004, the boost tower
    // checked above.
    for (int n = 0; n < 5; ++n)
        EXPECT_NE(t.spells.FindBySpellNumber(n), nullptr) << "spell " << n;
    EXPECT_EQ(t.spells.FindBySpellNumber(4)->definitionId, 3004);

    ASSERT_GE(t.episodes.EpisodeCount(), 3);
    // Every level of every episode must unlock at least one known id, and the stars needed must
    // rise strictly from one episode to the next.
    for (int e = 0; e < t.episodes.EpisodeCount(); ++e) {
        for (int level = 0; level < t.episodes.LevelCount(e); ++level) {
            EXPECT_FALSE(t.unlocks.New(e, level).empty()) << "episode " << e << " level " << level;
            for (int id : t.unlocks.New(e, level))
                EXPECT_TRUE(ids.count(id)) << "unlock of unknown id " << id;
        }
        if (e > 0) {
            EXPECT_GT(t.episodes.StarsNeeded(e), t.episodes.StarsNeeded(e - 1));
        }
    }

    ASSERT_GE(t.upgrades.Upgrades().size(), 12u);
    std::set<int> sections;
    std::set<std::string> globals;
    for (const auto& u : t.upgrades.Upgrades()) {
        sections.insert(u.section);
        EXPECT_FALSE(u.steps.empty()) << u.id;
        // A target of -1 names no definition and is skipped.
        for (int target : u.targets)
            if (target != -1) {
                EXPECT_TRUE(ids.count(target)) << "upgrade " << u.id << " targets " << target;
            }
        // Only global upgrades add their step value names, and together those names must be
        // exactly the three listed below.
        if (u.IsGlobal())
            for (const auto& s : u.steps)
                for (const auto& [name, value] : s.values.Numbers())
                    globals.insert(name);
    }
    // Upgrades must span sections 0, 1 and 2 and no others.
    EXPECT_EQ(sections, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(globals, (std::set<std::string>{"maxHP", "enemyCost", "startBudget"}));
}
