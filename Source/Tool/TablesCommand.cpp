// ostvarren-tool tables: prints the game tables as the battle reads them, after the shop upgrades of a
// player profile, so that a content author can check a sheet edit; or, with --progress, what a profile may
// open by the progression rules the screens use. The profiles file is only read.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Command.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Data/Progression.h"

namespace {

// Holds the parsed options. episode, level and mode are passed on and printed exactly as given.
// hasProfileName and hasId tell an explicit value apart from none, so "--profile ''" asks for the
// profile with an empty name.
struct Options {
    std::string dataRoot;
    std::string profilesPath;
    std::string progressPath;
    std::string profileName;
    bool hasProfileName = false;
    int episode = 0;
    int level = 0;
    int mode = 1;
    int id = -1;
    bool hasId = false;
};

// Returns 1. Run turns argument errors into 2 with the comma operator.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool tables: %s\n", message.c_str());
    return 1;
}

// Every option takes a value, so arguments are read in pairs, and a final option without a value
// is an error. The numeric options need an integer; otherwise the pair is reported as a bad
// argument, as is any unknown option. A repeated option keeps its last value.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            error = "missing value after '" + a + "'";
            return false;
        }
        const std::string& v = args[++i];
        int n = 0;
        if (a == "--data")
            o.dataRoot = v;
        else if (a == "--profiles")
            o.profilesPath = v;
        else if (a == "--progress")
            o.progressPath = v;
        else if (a == "--profile")
            o.profileName = v, o.hasProfileName = true;
        else if ((a == "--episode" || a == "--level" || a == "--mode" || a == "--id") &&
                 tool::ParseInt(v, n)) {
            if (a == "--episode")
                o.episode = n;
            else if (a == "--level")
                o.level = n;
            else if (a == "--mode")
                o.mode = n;
            else
                o.id = n, o.hasId = true;
        } else {
            error = "bad argument '" + a + " " + v + "'";
            return false;
        }
    }
    return true;
}

// One profile of a profiles file (a file or the folder holding "profiles.xml"), read without touching it:
// the named one, else the file's current one.
const tinyxml2::XMLElement* FindProfile(tinyxml2::XMLDocument& doc, std::string path, const Options& o,
                                        std::string& name, std::string& error) {
    // The returned element belongs to doc, which the caller must keep alive while using it. Names
    // are compared after converting both sides from UTF-8. With no --profile and no currentProfile
    // attribute, the name is "", which matches a profile with an empty or missing name.
    if (std::filesystem::is_directory(path))
        path = (std::filesystem::path(path) / "profiles.xml").string();
    // Also fails for a well-formed file whose root element is not Profiles.
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !doc.FirstChildElement("Profiles")) {
        error = "cannot read the profiles file '" + path + "'";
        return nullptr;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Profiles");
    name = o.hasProfileName ? o.profileName
                            : (root->Attribute("currentProfile") ? root->Attribute("currentProfile") : "");
    for (const auto* p = root->FirstChildElement("Profile"); p; p = p->NextSiblingElement("Profile")) {
        const char* n = p->Attribute("name");
        if (base::FromUtf8(n ? n : "") == base::FromUtf8(name))
            return p;
    }
    error = "no profile named '" + name + "' in '" + path + "'";
    return nullptr;
}

// Bought upgrade steps of one profile.
struct BoughtSteps {
    // Maps upgrade id to bought level. tinyxml2 reads a missing or non-numeric id or level as 0,
    // and a repeated id keeps the last step.
    std::map<int, int> levels;
    std::string profile;
};

// A profile with no upgrades element succeeds with an empty map. out.profile gets the name looked
// for even when the lookup fails.
bool ReadBoughtSteps(const Options& o, BoughtSteps& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* p = FindProfile(doc, o.profilesPath, o, out.profile, error);
    if (!p)
        return false;
    if (const auto* ups = p->FirstChildElement("upgrades"))
        for (const auto* u = ups->FirstChildElement("upgrade"); u; u = u->NextSiblingElement("upgrade"))
            out.levels[u->IntAttribute("id")] = u->IntAttribute("level");
    return true;
}

// What the profile may open: its stars, then per episode whether it is open and, per mode, which levels
// may be played and the stars of each level.
int PrintProgress(const Options& o, const VardGameTables& tables) {
    // Prints two tab-separated sections under '#' header lines: one row per episode, then one row
    // per open episode and mode. Only the profile options of o are used. Episode numbers are
    // printed from 1, and stars per level come as space-separated numbers in level order, such as
    // "3 2 0" for three levels.
    tinyxml2::XMLDocument doc;
    std::string name, error;
    const tinyxml2::XMLElement* profile = FindProfile(doc, o.progressPath, o, name, error);
    if (!profile)
        return Fail(error);
    const Progression progress(tables.episodes, ReadLevelStars(*profile));
    // Parts of the profile that Progression left out are reported as warnings on stderr.
    for (const std::string& line : progress.Ignored())
        std::fprintf(stderr, "warning: %s\n", line.c_str());
    std::printf("# progress of profile '%s'\n", name.c_str());
    std::printf("stars\t%d\tof %d\n", progress.TotalStars(), progress.StarsPossible());
    std::printf("# episode\tnumber\topen\tstars needed\tepisode stars\thardcore\n");
    for (const auto& [episode, entry] : tables.episodes.Entries()) {
        // The hardcore column is "none" when the episode has no hardcore levels, and otherwise
        // tells whether hardcore is open.
        std::printf("episode\t%d\t%s\t%d\t%d\t%s\n", episode + 1,
                    progress.EpisodeOpen(episode) ? "open" : "locked", entry.starsNeeded,
                    progress.EpisodeStars(episode),
                    entry.hardcoreLevels <= 0        ? "none"
                    : progress.HardcoreOpen(episode) ? "open"
                                                     : "locked");
    }
    // Indexed by mode 0 to 3, the same bound as the loop below.
    static const char* const kModes[] = {"easy", "normal", "hard", "hardcore"};
    std::printf("# mode\tepisode\tmode\tplayable\tlevels\tstars per level\n");
    for (const auto& [episode, entry] : tables.episodes.Entries()) {
        if (!progress.EpisodeOpen(episode))
            continue;
        for (int mode = 0; mode < 4; ++mode) {
            const int count = progress.LevelCount(episode, mode);
            // Leaves out modes without levels and a hardcore mode that is not open.
            if (count <= 0 || (mode == 3 && !progress.HardcoreOpen(episode)))
                continue;
            int playable = 0;
            std::string stars;
            for (int level = 0; level < count; ++level) {
                playable += progress.LevelPlayable(episode, level, mode) ? 1 : 0;
                // Example: three levels with 3, 2 and 0 stars give "3 2 0".
                stars += (level ? " " : "") + std::to_string(progress.Stars(episode, level, mode));
            }
            std::printf("mode\t%d\t%s\t%d\t%d\t%s\n", episode + 1, kModes[mode], playable, count,
                        stars.c_str());
        }
    }
    return 0;
}

// Joins the names of the set flags with ',' in this table's order, or gives "-" when none is set.
// debufftower is compared with 0, so any non-zero value counts.
std::string Flags(const VardUnitDef& d) {
    const std::pair<const char*, bool> flags[] = {
        {"air", d.air},
        {"rotating", d.rotating},
        {"aimed", d.aimed},
        {"haste_buff", d.haste_buff},
        {"fire_dmg_only", d.fire_dmg_only},
        {"poisonImmun", d.poisonImmun},
        {"regen", d.regen},
        {"raiseDead", d.raiseDead},
        {"invisible", d.invisible},
        {"invisibleArea", d.invisibleArea},
        {"blocktower", d.blocktower},
        {"debufftower", d.debufftower != 0},
        {"healer", d.healer},
        {"commander", d.commander},
        {"summon", d.summon},
        {"carrier", d.carrier},
        {"straight", d.straight},
        {"ice", d.ice},
        {"stone", d.stone},
        {"pierce", d.pierce},
        {"splash", d.splash},
        {"firesplash", d.firesplash},
        {"dot", d.dot},
        {"aoe", d.aoe},
        {"hold", d.hold},
        {"stun", d.stun},
        {"boostTower", d.boostTower},
        {"showInvisible", d.showInvisible},
        {"teleportEnemy", d.teleportEnemy},
    };
    std::string out;
    for (const auto& [name, on] : flags)
        if (on)
            out += (out.empty() ? "" : ",") + std::string(name);
    return out.empty() ? "-" : out;
}

// Joins the add-on names with '/', or gives "-" when there are none.
std::string Addons(const VardUnitDef& d) {
    std::string out;
    for (const auto& a : d.addons)
        out += (out.empty() ? "" : "/") + a;
    return out.empty() ? "-" : out;
}

// Prints one line per definition, with the columns of the header Run prints, in the same order. d
// is the upgraded definition and sheetRow the plain one. Only strength, r, cost, cooldown,
// goldIncome and speed are compared for "upgraded". fillColor prints as eight hex digits.
void PrintRow(const char* sheet, const VardUnitDef& d, const VardUnitDef& sheetRow, bool unlocked) {
    const bool changed = d.strength != sheetRow.strength || d.r != sheetRow.r || d.cost != sheetRow.cost ||
                         d.cooldown != sheetRow.cooldown || d.goldIncome != sheetRow.goldIncome ||
                         d.speed != sheetRow.speed;
    std::printf("%s\t%d\t%d\t%d\t%g\t%g\t%g\t%g\t%g\t%g\t%d\t%d\t%g\t%08x\t%s\t%s\t%s\t%s\t%s\n", sheet, d.id,
                d.parent, d.levelid, d.strength, d.cooldown, d.health, d.speed, d.r, d.cost, d.ammoid,
                d.goldIncome, d.fps, d.fillColor, d.psd.empty() ? "-" : d.psd.c_str(), Flags(d).c_str(),
                Addons(d).c_str(), unlocked ? "yes" : "no", changed ? "upgraded" : "-");
}

// Reads the profile's bought upgrades, loads the tables, and applies upgrades and unlocks for the
// chosen episode, level and mode. Then it lists every row of the three sheets, with warnings on
// stderr. With --progress it prints the profile's progress instead. Warnings alone still exit with
// 0.
int Run(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!ParseOptions(args, o, error))
        return Fail(error), 2;

    // Entering the data root changes the current folder: make the profiles path absolute first.
    for (std::string* path : {&o.profilesPath, &o.progressPath})
        if (!path->empty())
            *path = std::filesystem::absolute(*path).string();
    if (o.dataRoot.empty())
        o.dataRoot = tool::DefaultDataRoot();
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(o.dataRoot)) != TW_OK)
        return Fail("cannot enter the data root '" + o.dataRoot + "'");

    BoughtSteps bought;
    // Without --profiles no upgrade is bought, and the header shows "(none)".
    if (!o.profilesPath.empty() && !ReadBoughtSteps(o, bought, error))
        return Fail(error);

    VardGameTables tables;
    const VardGameTables::TextReader read = VardGameTables::DataFileReader();
    // The progress listing needs only the unit sheets, and it ignores the episode, level, mode, id
    // and profiles options.
    if (!o.progressPath.empty()) {
        tables.LoadUnitSheets(read);
        return PrintProgress(o, tables);
    }
    tables.LoadOnce(read);
    UpgradeContext context;
    // Gives the bought step of an upgrade, or -1 when none was bought.
    context.boughtStep = [&](int upgradeId) {
        if (o.mode == 3)
            return -1;  // hardcore ignores bought upgrades
        auto it = bought.levels.find(upgradeId);
        return it == bought.levels.end() ? -1 : it->second;
    };
    // Captures tables and o by reference. PrintRow's unlocked column calls it later through
    // context.
    context.isUnlocked = [&](int id) { return tables.unlocks.IsUnlocked(id, o.episode, o.level, o.mode); };
    tables.StartLevel(read, context);

    // Each sheet on its own, so that every row shows with the sheet it came from; all three must be sheets.
    const std::pair<const char*, const char16_t*> sheets[] = {{"units", VardGameTables::kUnitsSheet},
                                                              {"towers", VardGameTables::kTowersSheet},
                                                              {"ammo", VardGameTables::kAmmoSheet}};
    // Holds one text per sheet, read again separately from the combined load above.
    std::string texts[std::size(sheets)];
    bool readable = true;
    for (size_t i = 0; i < std::size(sheets); ++i) {
        texts[i] = read(sheets[i].second);
        if (!UnitSheetDocument::HasIdColumn(texts[i])) {
            Fail(std::string("the ") + sheets[i].first + " sheet is missing, empty or no unit sheet");
            readable = false;
        }
    }
    if (!readable)
        return 1;

    std::printf("# episode %d level %d mode %d profile %s\n", o.episode, o.level, o.mode,
                bought.profile.empty() ? "(none)" : ("'" + bought.profile + "'").c_str());
    std::printf("# extra lives %d, kill reward bonus %g, start budget bonus %g\n", tables.globals.extraLives,
                tables.globals.killRewardBonus, tables.globals.startBudgetBonus);
    std::printf(
        "sheet\tid\tparent\tlevelid\tstrength\tcooldown\thealth\tspeed\tr\tcost\tammoid\tgoldIncome\tfps\t"
        "fillColor\tpsd\tflags\taddons\tunlocked\tupgrades\n");

    // problems counts warnings only. The exit stays 0 unless --id matched nothing or a sheet was
    // unreadable.
    int problems = 0;
    std::set<int> seen;
    bool found = false;
    for (size_t i = 0; i < std::size(sheets); ++i) {
        const char* name = sheets[i].first;
        UnitSheetDocument doc;
        // Each sheet goes into a document and store of its own. A non-zero result from AddSheet is
        // the number of cells that are not numbers, which read as 0.
        if (const int bad = doc.AddSheet(UnitSheetDocument::kUnits, texts[i], name)) {
            std::fprintf(stderr, "warning: %d values of the %s sheet are not numbers and read as 0\n", bad,
                         name);
            ++problems;
        }
        VardUnitDefStore store;
        doc.BuildStore(store);
        for (const VardUnitDef& top : store.Rows()) {
            // A top-level row followed by its children, so both are checked and printed.
            std::vector<const VardUnitDef*> rows{&top};
            for (const auto& c : top.children)
                rows.push_back(&c);
            for (const VardUnitDef* row : rows) {
                // seen covers all three sheets, so an id repeated across sheets is reported too.
                if (!seen.insert(row->id).second) {
                    std::fprintf(stderr,
                                 "warning: id %d of the %s sheet is used twice; the game finds the first\n",
                                 row->id, name);
                    ++problems;
                }
                // Only top-level rows are tested here, since a row listed among a parent's
                // children already has its parent.
                if (row == &top && top.parent != -1) {
                    std::fprintf(stderr,
                                 "warning: %s row %d names parent %d, which is no earlier top-level row\n",
                                 name, top.id, top.parent);
                    ++problems;
                }
                // The ammunition id is looked up in the combined store of all sheets, not in this
                // sheet's own store, so a row of the ammo sheet can satisfy a tower. 0 means no
                // ammunition.
                if (row->ammoid != 0 && !tables.store.Find(row->ammoid)) {
                    std::fprintf(stderr, "warning: %s row %d names ammunition %d, which no row has\n", name,
                                 row->id, row->ammoid);
                    ++problems;
                }
                // The id filter comes after the checks, so every row is still checked when --id is
                // given.
                if (o.hasId && row->id != o.id)
                    continue;
                found = true;
                // The upgrades go onto a copy, so the plain row stays available for the comparison
                // in PrintRow.
                VardUnitDef upgraded = *row;
                tables.upgrades.ApplyToDefinition(upgraded, context);
                PrintRow(name, upgraded, *row, context.isUnlocked(row->id));
            }
        }
    }
    if (o.hasId && !found)
        return Fail("no row with id " + std::to_string(o.id));
    if (problems)
        std::fprintf(stderr, "%d problem(s) found\n", problems);
    return 0;
}

}  // namespace

TW_TOOL_COMMAND("tables",
                "tables [--data <root>] [--profiles <profiles.xml or folder>] [--profile <name>]\n"
                "       [--episode <e>] [--level <l>] [--mode <0-3>] [--id <definition id>]\n"
                "tables [--data <root>] --progress <profiles.xml or folder> [--profile <name>]",
                Run);
