#pragma once

#include <memory>
#include <string_view>

#include "Vard/Data/UnitDef.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// The intermediate row document of the unit sheets: three category nodes ("units", "towers", "ammo")
// whose "unit" elements carry one attribute per column. A row with a "parent" becomes the last child of
// the first already placed top-level row with that id, otherwise it goes to the end of its category.
class UnitSheetDocument {
public:
    enum Category { kUnits, kTowers, kAmmo, kCategoryCount };

    UnitSheetDocument();
    ~UnitSheetDocument();

    // Converts the text of one sheet into rows of the category. Values that are not numbers where the
    // column wants one read as 0; the sheet's name is logged with the count and the first of them.
    // Answers the number of such values.
    int AddSheet(Category category, std::string_view text, std::string_view sheetName = "sheet");
    // Whether the first line of a sheet names an "id" column; without one, the text is no unit sheet (its
    // rows, if any, all read as id 0) and AddSheet logs that.
    static bool HasIdColumn(std::string_view text);
    // Rebuilds the store: top-level rows of units, towers, then ammunition, each with its children.
    void BuildStore(VardUnitDefStore& store) const;

    const tinyxml2::XMLElement* CategoryNode(Category category) const { return mCategories[category]; }

private:
    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    tinyxml2::XMLElement* mCategories[kCategoryCount] = {};
};
