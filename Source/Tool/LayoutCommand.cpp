// ostvarren-tool layout: lists a layout's entries as the game reads them, and checks that every sprite set
// the sheets name exists with the groups and frame counts the battle needs.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"

namespace {

using base::WString;

// Prints on stderr with the command's prefix and returns 1. For usage errors, callers turn that
// into 2 with the comma operator, as List and Run do.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool layout: %s\n", message.c_str());
    return 1;
}

// The data root: "--data <folder>" anywhere in the arguments, else the game's own.
bool EnterDataRoot(std::vector<std::string>& args) {
    // Only the first "--data" is taken, and both it and its value are erased so that only
    // positional arguments remain. The bound i + 1 < size leaves a trailing "--data" with no value
    // in place, and the caller's argument count then rejects it.
    std::string root;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--data") {
            root = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    // An empty value such as "--data ''" falls back to the default, just as an absent one does.
    if (root.empty())
        root = tool::DefaultDataRoot();
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(root)) != TW_OK) {
        Fail("cannot enter the data root '" + root + "'");
        return false;
    }
    return true;
}

// Builds one tab-separated line per entry: name, "x y width height", opacity, index and kind, then
// either the atlas path with its u v w h to six places or "raw". The kind is "image" when the
// entry has an image. Without one, a zero-sized rectangle such as 10 20 0 0 gives "center", and
// any other gives "box". snprintf cuts anything past the 512-byte buffer.
std::string Describe(const render::ImageInfo& e) {
    char buf[512];
    const char* kind = e.hasImage ? "image" : (e.rect.width == 0 && e.rect.height == 0 ? "center" : "box");
    std::snprintf(buf, sizeof buf, "%g %g %g %g\topacity %d\tindex %d\t%s", e.rect.x, e.rect.y, e.rect.width,
                  e.rect.height, e.opacity, e.index, kind);
    std::string out = base::ToUtf8(e.name) + "\t" + buf;
    if (e.isAtlas) {
        std::snprintf(buf, sizeof buf, "\tatlas %s %.6f %.6f %.6f %.6f", base::ToUtf8(e.atlasPath).c_str(),
                      e.atlasRect.u, e.atlasRect.v, e.atlasRect.w, e.atlasRect.h);
        out += buf;
    } else if (e.isRaw) {
        out += "\traw";
    }
    return out;
}

// Takes the arguments by value because EnterDataRoot erases "--data" from them before the count is
// checked.
int List(std::vector<std::string> args) {
    if (!EnterDataRoot(args))
        return 1;
    if (args.size() != 1)
        return Fail("usage: layout list <layout> [--data <root>]"), 2;
    // The engine's error count is taken before the open, so only errors logged while reading this
    // layout make the command fail.
    const int errors = tool::EngineErrors();
    auto layout = layer::OpenLayout(base::FromUtf8(args[0]));
    if (!layout)
        return Fail("no layout '" + args[0] + "'");
    // A damaged layers.xml still gives a layout, without entries; the engine logs why.
    if (tool::EngineErrors() != errors)
        return Fail("cannot read the layout '" + args[0] + "'");
    for (size_t i = 0; i < layout->EntryCount(); ++i)
        std::printf("%s\n", Describe(*layout->EntryAt(i)).c_str());
    return 0;
}

// One data line of a sheet, keyed by the header's column names. Get gives "" for a column the row
// or the header lacks, and Int reads the cell with atoi, so a missing or non-numeric cell counts
// as 0.
struct SheetRow {
    std::map<std::string, std::string> cells;
    std::string Get(const std::string& k) const {
        auto it = cells.find(k);
        return it == cells.end() ? std::string() : it->second;
    }
    int Int(const std::string& k) const { return std::atoi(Get(k).c_str()); }
};

// The first non-blank line is the header, and every later non-blank line becomes a row. Cells are
// split at each ';' with no quoting, and a trailing '\r' is dropped. Cells beyond the header are
// ignored, and a short line simply lacks its last columns. Example: "psd;layout\r\nfoo;a/b;x\n"
// gives one row {psd: foo, layout: a/b}. Text that reads as empty gives no rows.
std::vector<SheetRow> ReadSheet(const WString& path) {
    std::vector<SheetRow> rows;
    std::vector<std::string> header;
    std::string text = file::ReadTextFile(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // After the last line this moves start to size + 1 or beyond, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        size_t from = 0, semi;
        while ((semi = line.find(';', from)) != std::string::npos) {
            cells.push_back(line.substr(from, semi - from));
            from = semi + 1;
        }
        cells.push_back(line.substr(from));
        if (header.empty()) {
            header = cells;
            continue;
        }
        SheetRow row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row.cells[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Row checks one sheet row against the layout it names and the frame counts its sheet asks for,
// and Problem prints and counts each finding. Layouts are opened once and kept for the whole run.
// Each pair of layout and sprite set is checked only once.
class Checker {
public:
    int problems = 0;
    int sets = 0;

    void Row(const SheetRow& row, const char* sheet) {
        const std::string psd = row.Get("psd"), path = row.Get("layout");
        // Rows that name no sprite set or no layout are skipped and not counted.
        if (psd.empty() || path.empty())
            return;
        // The key holds no sheet name, so a pair named by two sheets is checked only by the rules
        // of the sheet read first.
        if (!mDone.insert(path + "|" + psd).second)
            return;
        ++sets;
        layer::ImageContainer* layout = Open(path);
        if (!layout)
            return Problem(sheet, psd, "layout '" + path + "' is missing");
        std::vector<WString> names;
        layout->ListEntries(base::FromUtf8(psd), true, names, true);
        // Frames are grouped by the part of their name before the first '/', and names without a
        // slash fall in the group "". Example: "walk/03" counts for "walk", and "icon" counts for
        // "".
        std::map<std::string, int> groups;
        for (const WString& n : names) {
            const std::string name = base::ToUtf8(n);
            const size_t slash = name.find('/');
            groups[slash == std::string::npos ? std::string() : name.substr(0, slash)]++;
        }
        if (names.empty())
            return Problem(sheet, psd, "no sprite set in '" + path + "'");
        // A count of zero or less means the sheet asks for nothing. Otherwise the group must hold
        // exactly that many frames.
        auto need = [&](const std::string& group, int count) {
            if (count <= 0)
                return;
            if (groups[group] != count) {
                Problem(sheet, psd,
                        "group \"" + group + "\" has " + std::to_string(groups[group]) +
                            " frames, the sheet says " + std::to_string(count));
            }
        };
        const std::string s(sheet);
        if (s == "units") {
            // A unit with no walk or death count gets this problem but no frame check for that
            // group, since need skips counts of zero.
            if (row.Int("walkFrames") <= 0 || row.Int("deathFrames") <= 0)
                Problem(sheet, psd, "an enemy needs \"walk\" and \"death\" frames in the sheet");
            need("walk", row.Int("walkFrames"));
            need("death", row.Int("deathFrames"));
            need("special", row.Int("specialFrames"));
        } else if (s == "towers") {
            need("base_point", 1);
            if (row.Int("rotating")) {
                // A rotating tower needs 32 times its blast frames among the ungrouped frames, or
                // 32 when blastFrames is 0 or missing. Example: 3 blast frames give 96.
                need("", 32 * std::max(1, row.Int("blastFrames")));
                need("s_point", 32);
            } else {
                need("idle", row.Int("idleFrames"));
                need("blast", row.Int("blastFrames"));
                // groups[""] is also zero when the set has only grouped frames.
                if (groups[""] == 0)
                    Problem(sheet, psd, "no layer of its own for the build menu");
            }
        } else {
            // Any other sheet name, which here is only the ammunition sheet.
            need("shot", row.Int("shotFrames"));
            need("", row.Int("animFrames"));
        }
    }

    // Public so that Check can report a sheet with no rows, using "-" for the sprite set.
    void Problem(const char* sheet, const std::string& psd, const std::string& what) {
        std::printf("%s: %s: %s\n", sheet, psd.c_str(), what.c_str());
        ++problems;
    }

private:
    // A layout that fails to open is cached as null too. It is tried only once but reported for
    // every set that names it.
    layer::ImageContainer* Open(const std::string& path) {
        auto it = mLayouts.find(path);
        if (it == mLayouts.end())
            it = mLayouts.emplace(path, layer::OpenLayout(base::FromUtf8(path))).first;
        return it->second.get();
    }

    std::map<std::string, std::unique_ptr<layer::ImageContainer>> mLayouts;
    std::set<std::string> mDone;
};

// Reads the three sheets below the data root in this order and feeds every row to one Checker.
// Exits with 1 when anything was reported.
int Check(std::vector<std::string> args) {
    if (!EnterDataRoot(args))
        return 1;
    if (!args.empty())
        return Fail("usage: layout check [--data <root>]"), 2;
    Checker checker;
    const struct {
        const char* sheet;
        const char16_t* file;
    } sheets[] = {{"units", u"vard/units_sheet.csv"},
                  {"towers", u"vard/towers_sheet.csv"},
                  {"ammo", u"vard/ammo_sheet.csv"}};
    for (const auto& s : sheets) {
        std::vector<SheetRow> rows = ReadSheet(s.file);
        // A sheet holding only its header counts as empty as well.
        if (rows.empty()) {
            checker.Problem(s.sheet, "-", "the sheet is missing or empty");
            continue;
        }
        for (const SheetRow& row : rows)
            checker.Row(row, s.sheet);
    }
    std::printf("%d sprite sets checked, %d problems\n", checker.sets, checker.problems);
    return checker.problems ? 1 : 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail("usage: layout list <layout> | layout check"), 2;
    // The subcommand is dropped, so List and Check see only their own arguments.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "list")
        return List(rest);
    if (args[0] == "check")
        return Check(rest);
    return Fail("unknown layout command '" + args[0] + "'"), 2;
}

}  // namespace

TW_TOOL_COMMAND(
    "layout",
    "layout list <layout> [--data <root>]   every entry: name, rectangle, opacity, index, kind, atlas\n"
    "layout check [--data <root>]           every sprite set of the sheets with its groups",
    Run);
