/*
 * Converts ";"-separated unit sheets into an in-memory XML document, one "unit" element per data
 * line with the header's column names as attributes, then turns that document into a
 * VardUnitDefStore. AddSheet is called per sheet into the units, towers or ammo category. A row
 * whose parent names an earlier top-level id of the same category is nested under it. BuildStore
 * reads the categories in that order, which sets the store's order.
 */
#include "Vard/Data/UnitSheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Data/SheetTokenizer.h"

// The category elements are owned by the document, which the unique pointer keeps alive as long as
// this object.
UnitSheetDocument::UnitSheetDocument() : mDocument(std::make_unique<tinyxml2::XMLDocument>()) {
    tinyxml2::XMLElement* root = mDocument->NewElement("sheets");
    mDocument->InsertEndChild(root);
    const char* names[kCategoryCount] = {"units", "towers", "ammo"};
    for (int i = 0; i < kCategoryCount; ++i) {
        mCategories[i] = mDocument->NewElement(names[i]);
        root->InsertEndChild(mCategories[i]);
    }
}

UnitSheetDocument::~UnitSheetDocument() = default;

namespace {
bool IsMalformed(UnitColumnKind kind, const std::string& value) {
    // Empty cells are never counted as malformed.
    if (value.empty())
        return false;
    int i = 0;
    float f = 0;
    bool b = false;
    switch (kind) {
        case UnitColumnKind::kInt:
            return !sheet::ParseInt(value, i);
        case UnitColumnKind::kFloat:
            return !sheet::ParseFloat(value, f);
        case UnitColumnKind::kBool:
            return !sheet::ParseBool(value, b);
        default:
            return false;
    }
}
}  // namespace

int UnitSheetDocument::AddSheet(Category category, std::string_view text, std::string_view sheetName) {
    tinyxml2::XMLElement* node = mCategories[category];
    std::vector<std::string> lines = sheet::SplitLines(text, true);
    if (lines.empty())
        return 0;
    // Only logged; the sheet is still read.
    if (!HasIdColumn(text))
        TW_LOG_ERROR(u"%s: the first line names no \"id\" column: this is no unit sheet\n", sheetName);

    std::string header = lines[0];
    sheet::CutCarriageReturn(header);
    const std::vector<std::string> columns = sheet::SplitFields(header);
    std::vector<UnitColumnKind> kinds;
    for (const auto& c : columns)
        kinds.push_back(GetUnitColumnKind(c));
    int malformed = 0;
    std::string firstMalformed;

    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        // Decimal commas become dots before splitting, in every field including text ones: "1,5"
        // reads 1.5.
        std::replace(line.begin(), line.end(), ',', '.');
        sheet::CutCarriageReturn(line);
        const std::vector<std::string> fields = sheet::SplitFields(line);

        tinyxml2::XMLElement* row = mDocument->NewElement("unit");
        // Extra fields past the header are dropped; a short row leaves its last columns absent, so
        // they read as defaults.
        const size_t n = std::min(fields.size(), columns.size());
        for (size_t c = 0; c < n; ++c) {
            if (columns[c].empty())
                continue;  // a nameless column cannot be read
            row->SetAttribute(columns[c].c_str(), fields[c].c_str());
            // Only the first malformed value is kept for the log; rows count non-empty lines with
            // the header as row 1.
            if (IsMalformed(kinds[c], fields[c]) && malformed++ == 0)
                firstMalformed =
                    "row " + std::to_string(i + 1) + ", column '" + columns[c] + "': '" + fields[c] + "'";
        }

        int parent = -1;
        if (const char* text = row->Attribute("parent")) {
            if (!sheet::ParseInt(text, parent))
                parent = -1;
        }
        tinyxml2::XMLElement* owner = nullptr;
        if (parent != -1) {
            // Only top-level rows already added to this category are searched, so a parent must
            // come earlier; a parent that is itself a child, or is not found, leaves the row
            // top-level.
            for (tinyxml2::XMLElement* top = node->FirstChildElement("unit"); top;
                 top = top->NextSiblingElement("unit")) {
                const char* id = top->Attribute("id");
                if (id && sheet::ToInt(id) == parent) {
                    owner = top;
                    break;
                }
            }
        }
        (owner ? owner : node)->InsertEndChild(row);
    }
    if (malformed > 0)
        TW_LOG_ERROR(u"%s: %d values are not numbers and read as 0 (first at %s)\n", sheetName, malformed,
                     firstMalformed);
    return malformed;
}

bool UnitSheetDocument::HasIdColumn(std::string_view text) {
    // Reads only the first non-empty line; fields are trimmed, so " id " matches but "ID" does
    // not.
    SheetTokenizer lines(text, '\n', true);
    std::string header;
    if (!lines.Next(header))
        return false;
    sheet::CutCarriageReturn(header);
    const std::vector<std::string> columns = sheet::SplitFields(header);
    return std::find(columns.begin(), columns.end(), "id") != columns.end();
}

void UnitSheetDocument::BuildStore(VardUnitDefStore& store) const {
    store.Clear();
    // AddSheet nests only one level, so top rows and their direct children are all there is to
    // read.
    for (const tinyxml2::XMLElement* node : mCategories) {
        for (const tinyxml2::XMLElement* top = node->FirstChildElement("unit"); top;
             top = top->NextSiblingElement("unit")) {
            VardUnitDef def;
            def.ReadRow(*top);
            for (const tinyxml2::XMLElement* child = top->FirstChildElement("unit"); child;
                 child = child->NextSiblingElement("unit")) {
                VardUnitDef tier;
                tier.ReadRow(*child);
                def.children.push_back(std::move(tier));
            }
            store.Add(std::move(def));
        }
    }
}
