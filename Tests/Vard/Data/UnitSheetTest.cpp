#include "Vard/Data/UnitSheet.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {
VardUnitDefStore Build(const char* towers, const char* units = "", const char* ammo = "") {
    UnitSheetDocument doc;
    doc.AddSheet(UnitSheetDocument::kTowers, towers);
    doc.AddSheet(UnitSheetDocument::kUnits, units);
    doc.AddSheet(UnitSheetDocument::kAmmo, ammo);
    VardUnitDefStore store;
    doc.BuildStore(store);
    return store;
}
}  // namespace

TEST(UnitSheet, ReadsEveryKindOfColumn) {
    const char* sheet =
        "id;parent;type;strength;cooldown;r;psd;fillColor;addons;air;rotating;splash;onHit;goldIncome\n"
        "100;-1;1;10;1,5;200;tower_a;ff00FF0g;air//splash/;1;true;0;boom\r\n"
        "200;-1;1;x;;;;;;2;false;yes;;7.9\n";
    {
        UnitSheetDocument doc;  // "x" in a decimal column and "yes" in a flag column are malformed
        EXPECT_EQ(doc.AddSheet(UnitSheetDocument::kTowers, sheet), 2);
    }
    VardUnitDefStore store = Build(sheet);
    ASSERT_EQ(store.Rows().size(), 2u);
    const VardUnitDef& a = store.Rows()[0];
    EXPECT_EQ(a.id, 100);
    EXPECT_EQ(a.parent, -1);
    EXPECT_EQ(a.type, 1);
    EXPECT_FLOAT_EQ(a.strength, 10);
    EXPECT_FLOAT_EQ(a.cooldown, 1.5f);  // decimal comma
    EXPECT_EQ(a.psd, "tower_a");
    EXPECT_EQ(a.fillColor, 0xff00ff00u);  // "g" adds nothing but still shifts
    EXPECT_EQ(a.addons, (std::vector<std::string>{"air", "splash"}));
    EXPECT_TRUE(a.air);
    EXPECT_TRUE(a.rotating);
    EXPECT_FALSE(a.splash);
    EXPECT_EQ(a.onHit, "boom");  // the line's carriage return is cut
    EXPECT_EQ(a.speed, 0);       // a column the sheet lacks

    const VardUnitDef& b = store.Rows()[1];
    EXPECT_EQ(b.strength, 0);             // malformed number
    EXPECT_EQ(b.cooldown, 0);             // empty cell
    EXPECT_EQ(b.fillColor, 0xffffffffu);  // empty colour keeps the default
    EXPECT_TRUE(b.addons.empty());
    EXPECT_FALSE(b.air);  // only exactly 1 flies
    EXPECT_FALSE(b.rotating);
    EXPECT_FALSE(b.splash);      // neither a number nor true/false
    EXPECT_EQ(b.goldIncome, 7);  // "%d" reads the leading integer
}

TEST(UnitSheet, PlacesChildrenUnderTheirParentInFileOrder) {
    // 71 names a parent that comes later, 73 names a child row: both become top-level rows.
    const char* units =
        "id;parent;levelid;health\r\n"
        "7;-1;0;100\r\n"
        "71;70;1;200\r\n"
        "70;;0;50\r\n"
        "72;70;1;90\r\n"
        "74;70;2;95\r\n"
        "73;72;2;1\r\n";
    VardUnitDefStore store = Build("", units);
    std::vector<int> top;
    for (const auto& row : store.Rows())
        top.push_back(row.id);
    EXPECT_EQ(top, (std::vector<int>{7, 71, 70, 73}));
    const VardUnitDef* imp = store.Find(70);
    ASSERT_NE(imp, nullptr);
    ASSERT_EQ(imp->children.size(), 2u);
    EXPECT_EQ(imp->children[0].id, 72);
    EXPECT_EQ(imp->children[1].id, 74);
    ASSERT_NE(imp->Tier(2), nullptr);
    EXPECT_EQ(imp->Tier(2)->id, 74);
    EXPECT_EQ(imp->Tier(5), nullptr);
    EXPECT_EQ(store.Find(72)->health, 90);
    EXPECT_EQ(store.Find(999), nullptr);
}

TEST(UnitSheet, StoreOrderIsUnitsTowersAmmoAndFirstMatchWins) {
    VardUnitDefStore store = Build("id;cost\n5;1\n", "id;cost\n5;2\n6;3\n", "id;cost\n2001;4\n");
    std::vector<int> ids;
    for (const auto& row : store.Rows())
        ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<int>{5, 6, 5, 2001}));
    EXPECT_EQ(store.Find(5)->cost, 2);  // the units sheet comes first
}

TEST(UnitSheet, HeaderLineAndOddLines) {
    // The header is not converted (its comma stays), a repeated column gives its later value, extra
    // fields are dropped, and a line of only a carriage return is a row with an empty first column.
    const char* sheet =
        "id;a,b;cost;cost\n"
        "1;1,5;10;20;99;98\n"
        "\r\n"
        "2;y;1;2\n";
    UnitSheetDocument doc;
    doc.AddSheet(UnitSheetDocument::kTowers, sheet);
    const tinyxml2::XMLElement* towers = doc.CategoryNode(UnitSheetDocument::kTowers);
    VardUnitDefStore store;
    doc.BuildStore(store);
    ASSERT_EQ(store.Rows().size(), 3u);
    EXPECT_EQ(store.Rows()[0].cost, 20);
    EXPECT_EQ(store.Rows()[1].id, 0);
    EXPECT_EQ(store.Rows()[2].id, 2);
    ASSERT_NE(towers, nullptr);
    const tinyxml2::XMLElement* first = towers->FirstChildElement("unit");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->Attribute("a,b"), nullptr);
    EXPECT_STREQ(first->Attribute("a,b"), "1.5");
    EXPECT_EQ(first->Attribute("a.b"), nullptr);
}

TEST(UnitSheet, MissingSheetsGiveNoRows) {
    VardUnitDefStore store = Build("", "", "");
    EXPECT_TRUE(store.Rows().empty());
    store = Build("id;cost\n");  // header only
    EXPECT_TRUE(store.Rows().empty());
}

TEST(UnitSheet, ASheetNamesAnIdColumnInItsFirstLine) {
    const struct {
        const char* text;
        bool sheet;
    } cases[] = {{"id;health\n1;2\n", true},
                 {"\n\n  health ; id \r\n1;2", true},
                 {"id", true},
                 {"", false},
                 {"health;cost\n1;2\n", false},
                 {"ID;health\n", false},
                 {"x\nid;health\n", false},
                 {"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", false}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitSheetDocument::HasIdColumn(c.text), c.sheet) << c.text;
}
