// ostvarren-content: draws every picture of the game from the sheets and level files of Content/root into
// the data root next to the executable. Unchanged inputs are skipped through a cache of input hashes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Content.h"
#include "Dialogs.h"
#include "Lettering.h"
#include "Paint.h"

namespace fs = std::filesystem;
using namespace art;

namespace art {

// Slashes in the layout path become underscores for the contact sheet's file name, so
// "vard/data/tutorial" becomes "vard_data_tutorial.png". The folder is written first, and either
// write failing makes the result false.
bool Output::Folder(const LayoutWriter& layout) const {
    std::string sheet = layout.Path();
    for (char& c : sheet)
        c = c == '/' ? '_' : c;
    bool ok = layout.WriteFolder(root);
    if (!contact.empty())
        ok &= layout.WriteContactSheet(contact + "/" + sheet + ".png");
    return ok;
}

// The same as Folder, writing one sized file instead of a folder.
bool Output::Psd(const LayoutWriter& layout, int w, int h) const {
    std::string sheet = layout.Path();
    for (char& c : sheet)
        c = c == '/' ? '_' : c;
    bool ok = layout.WritePsd(root, w, h);
    if (!contact.empty())
        ok &= layout.WriteContactSheet(contact + "/" + sheet + ".png");
    return ok;
}

bool Output::Image(const std::string& path, int w, int h, const DrawFn& fn) const {
    Surface s = Render(w, h, fn);
    return WritePng(s.s, root + "/" + path + ".png");
}

}  // namespace art

namespace {

struct Job {
    std::string name;
    std::string input;  // everything the job's pictures depend on besides the program itself
    std::function<bool()> run;
};

// The whole file as bytes. A file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Hashes the running executable through the Linux /proc link, so rebuilding the generator changes
// every job's hash and redraws everything.
uint64_t ProgramHash() {
    std::string self = ReadFile("/proc/self/exe");
    return HashText(self);
}

// Reads whitespace-separated name and hash pairs. A missing file gives an empty cache, and a
// repeated name keeps its last hash.
std::map<std::string, std::string> ReadCache(const fs::path& file) {
    std::map<std::string, std::string> cache;
    std::ifstream in(file);
    std::string name, hash;
    while (in >> name >> hash)
        cache[name] = hash;
    return cache;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: ostvarren-content --root <Content/root> --out <data root> [--contact <folder>] "
                 "[--icon <png file>] [--force] [--only <text>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root, only, icon;
    Output out;
    bool force = false;
    // A flag that needs a value but is the last argument, or any unknown argument, ends with the
    // usage text and exit code 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out.root = argv[++i];
        else if (a == "--contact" && i + 1 < argc)
            out.contact = argv[++i];
        else if (a == "--icon" && i + 1 < argc)
            icon = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--force")
            force = true;
        else
            return Usage();
    }
    if (root.empty() || out.root.empty())
        return Usage();
    const auto start = std::chrono::steady_clock::now();

    const std::string vard = root + "/vard/";
    std::vector<Row> towers = ReadSheet(vard + "towers_sheet.csv");
    std::vector<Row> units = ReadSheet(vard + "units_sheet.csv");
    std::vector<Row> ammo = ReadSheet(vard + "ammo_sheet.csv");
    std::vector<Row> spells = ReadSheet(vard + "spells_sheet.csv");

    std::vector<Job> jobs;

    // Sprite sets, one layout per "layout" column value; rows sharing a "psd" share one set.
    struct SetRow {
        const Row* row;
        int kind;  // 0 enemy, 1 tower, 2 ammunition
    };
    // A map keeps the layouts in name order, so the jobs run in the same order each time.
    std::map<std::string, std::vector<SetRow>> byLayout;
    auto collect = [&](const std::vector<Row>& rows, int kind) {
        for (const Row& r : rows) {
            if (r.Get("layout").empty() || r.Get("psd").empty())
                continue;
            // The jobs keep pointers into units, towers and ammo, which live until main returns.
            byLayout[r.Get("layout")].push_back({&r, kind});
        }
    };
    collect(units, 0);
    collect(towers, 1);
    collect(ammo, 2);
    for (const auto& [layout, rows] : byLayout) {
        std::string input;
        // Each row's kind and raw line, in order. Editing, adding or reordering a row changes the
        // set's hash.
        for (const SetRow& s : rows)
            input += std::to_string(s.kind) + ":" + s.row->line + "\n";
        // The layout and rows are captured by value because the loop's bindings end with each
        // pass.
        jobs.push_back({layout, input, [&out, layout = layout, rows = rows]() {
                            LayoutWriter w(layout);
                            std::set<std::string> done;
                            for (const SetRow& s : rows) {
                                // Only the first row of each "psd" is drawn, and later rows
                                // sharing it are skipped.
                                if (!done.insert(s.row->Get("psd")).second)
                                    continue;
                                if (s.kind == 0)
                                    DrawEnemySet(w, *s.row);
                                else if (s.kind == 1)
                                    DrawTowerSet(w, *s.row);
                                else
                                    DrawAmmoSet(w, *s.row);
                            }
                            return out.Folder(w);
                        }});
    }
    // With an empty input, this job is redrawn only when the program changes or with --force. The
    // same holds for levelresult, tutorial and dialogs.
    jobs.push_back({"effects", "", [&]() {
                        WriteEffects(out);
                        return true;
                    }});
    std::string spellInput;
    for (const Row& r : spells)
        spellInput += r.line + "\n";
    jobs.push_back({"interface", spellInput, [&]() {
                        WriteInterface(out, spells);
                        return true;
                    }});
    jobs.push_back({"levelresult", "", [&]() {
                        WriteLevelResult(out);
                        return true;
                    }});
    // Lettering depends on the font files too.
    std::string fonts;
    // Each font's path and content hash, so replacing a font file redraws the jobs that letter
    // text.
    for (Typeface face : {Typeface::Display, Typeface::Label, Typeface::Heading})
        fonts += TypefaceFile(face) + ":" + std::to_string(HashText(ReadFile(TypefaceFile(face)))) + "\n";
    jobs.push_back({"menus", fonts, [&]() {
                        WriteMenus(out);
                        return true;
                    }});
    jobs.push_back({"logos", fonts, [&]() {
                        WriteLogos(out);
                        return true;
                    }});
    jobs.push_back({"tutorial", "", [&]() {
                        WriteTutorial(out);
                        return true;
                    }});

    // The selection screens, the shop and the unlock message, from the tables they show.
    const std::vector<Row> setup = ReadSheet(vard + "setup_sheet.csv");
    const std::string upgradesXml = ReadFile(vard + "upgrades.xml");
    const std::string unlocksText = ReadFile(vard + "unlocks.csv");
    std::string setupInput, unitInput;
    for (const Row& r : setup)
        setupInput += r.line + "\n";
    for (const std::vector<Row>* rows : {&units, &towers, &ammo})
        for (const Row& r : *rows)
            unitInput += r.line + "\n";
    const SheetSet sheetSet{&units, &towers, &ammo};
    jobs.push_back({"selection", setupInput, [&]() { return WriteSelectionScreens(out, setup); }});
    jobs.push_back(
        {"shop", upgradesXml + unitInput, [&]() { return WriteShop(out, upgradesXml, sheetSet); }});
    jobs.push_back({"unlock_message", unlocksText + unitInput,
                    [&]() { return WriteUnlockMessage(out, unlocksText, sheetSet); }});

    // Level pictures, from every level file of both modes and the generator's own test levels.
    std::vector<fs::path> levelFiles;
    // The error_code overload makes a missing folder contribute no files instead of throwing.
    for (const char* folder : {"levels_normal", "levels_hardcore"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(vard + folder, ec)) {
            if (e.path().extension() == ".xml")
                levelFiles.push_back(e.path());
        }
    }
    // For a root of "Content/root" this is "Content/Generator/levels".
    const fs::path testLevels = fs::path(root).parent_path() / "Generator" / "levels";
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(testLevels, ec)) {
            if (e.path().extension() == ".xml")
                levelFiles.push_back(e.path());
        }
    }
    // Sorting keeps the level jobs in a fixed order, whatever order the directory listing returns.
    std::sort(levelFiles.begin(), levelFiles.end());
    for (const fs::path& p : levelFiles) {
        std::string text = ReadFile(p);
        std::string name = "level:" + p.parent_path().filename().string() + "/" + p.filename().string();
        jobs.push_back(
            {name, text, [&out, text, p]() { return WriteLevelPicture(out, text, p.filename().string()); }});
    }

    jobs.push_back({"dialogs", "", [&]() { return WriteDialogs(out); }});
    // The desktop's icon lies outside the data root; its path is part of the job's input.
    if (!icon.empty())
        jobs.push_back({"icon", icon, [&]() { return WriteIcon(icon); }});

    const fs::path cacheFile = fs::path(out.root) / ".content-cache";
    // --force redraws the selected jobs but keeps what the cache knows of the others.
    std::map<std::string, std::string> cache = ReadCache(cacheFile);
    // A missing icon file drops its cache entry, so the icon job runs again.
    if (!icon.empty() && !fs::exists(icon))
        cache.erase("icon");
    const uint64_t program = ProgramHash();
    int ran = 0, skipped = 0, failed = 0;
    for (const Job& job : jobs) {
        // --only keeps the jobs whose name contains the text. The others are neither run nor
        // counted, and their cache entries stay as read.
        if (!only.empty() && job.name.find(only) == std::string::npos)
            continue;
        char hash[32];
        // The hash covers the name and input, joined by a newline, with the program hash as
        // HashText's second argument. It is formatted as 16 hex digits.
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(HashText(job.name + "\n" + job.input, program)));
        // A job missing from the cache compares against an empty string and so always runs. Its
        // entry is then set or erased below.
        if (!force && cache[job.name] == hash) {
            ++skipped;
            continue;
        }
        if (job.run()) {
            cache[job.name] = hash;
            ++ran;
        } else {
            std::fprintf(stderr, "ostvarren-content: %s failed\n", job.name.c_str());
            // A failed job loses its entry so the next run tries it again.
            cache.erase(job.name);
            ++failed;
        }
    }
    // The whole cache is rewritten, including entries of jobs filtered out by --only.
    std::ofstream c(cacheFile, std::ios::trunc);
    for (const auto& [name, hash] : cache)
        c << name << " " << hash << "\n";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ostvarren-content: %d drawn, %d unchanged, %d failed in %.1f s\n", ran, skipped, failed,
                seconds);
    // Any failed job makes the exit code 1.
    return failed ? 1 : 0;
}
