// ostvarren-tool tutorial check: the tutorial script against the game: events the game never sends (or
// never sends where the step waits for them), hint folders and text places the layout lacks, string keys
// the strings file lacks, unknown commands, the skip button's layout, and hint boxes (a step's text places
// and its "panel" pictures) or the skip button lying over what the step points at.
// ostvarren-tool tutorial targets: where each step's targets are on the screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Vard/Battle/BattleSetup.h"
#include "Vard/Battle/VardTowerMenu.h"
#include "Vard/Data/EpisodeSetup.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Data/Level.h"
#include "Vard/Data/TutorialScript.h"
#include "Vard/Shell/LocalStrings.h"

namespace {

using base::WString;

// Prints the message to stderr after the command's name and returns exit status 1, so Check can
// end with a single `return Fail(...)` after any setup failure.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool tutorial: %s\n", message.c_str());
    return 1;
}

// Converts a wide string to UTF-8 for the printed problem lines and target names.
std::string Utf8(const WString& text) {
    return base::ToUtf8(text);
}

// How far a tower's picture reaches above its spot, and how wide a wave marker's countdown line is.
constexpr float kTowerHeight = 110.0f;
// The countdown line is centred under the wave marker, half this width to each side. Its centre is
// clamped so the whole line stays within x 0 to 1024.
constexpr float kCountdownWidth = 300.0f;

// A rectangle on the screen (virtual units, the battlefield's view unmoved, as the hints show it) and what it
// is.
struct Area {
    // Edges, not a size: left, top, right and bottom, with x1 and y1 as the far ends.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string what;

    // Turns a position-and-size rectangle into edges, e.g. x 10, y 20, width 30, height 40 gives
    // the edges 10, 20 to 40, 60.
    static Area Of(const render::ImageRect& r, std::string what) {
        return {r.x, r.y, r.x + r.width, r.y + r.height, std::move(what)};
    }
    // Reaches the given distance from the point on each side; a spot at (500, 300) with 40, 110,
    // 40, 40 spans 460, 190 to 540, 340.
    static Area Around(float x, float y, float left, float top, float right, float bottom, std::string what) {
        return {x - left, y - top, x + right, y + bottom, std::move(what)};
    }
    // The comparisons are strict, so two areas that only touch along an edge (one's x1 equal to
    // the other's x0) do not count as overlapping.
    bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Prints x, y, width and height, each rounded to the nearest whole unit; the area 460, 190 to
    // 540, 340 prints "460 190 80 150".
    std::string Rect() const {
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return n(x0) + " " + n(y0) + " " + n(x1 - x0) + " " + n(y1 - y0);
    }
};

// Reports each problem as one "where: what" line and counts it. Parsed level files, one loaded
// battle, target layouts and the skip button's area are cached, so steps that share a level or
// layout read it only once.
class Checker {
public:
    // Holds references to the script and the episode setup, and a non-owning layout pointer that
    // may be null. All three must outlive the checker.
    Checker(const TutorialScript& script, layer::ImageContainer* layout, const EpisodeSetup& episodes)
        : mScript(script), mLayout(layout), mEpisodes(episodes) {}

    // Check turns any nonzero count into exit status 1.
    int problems = 0;

    // Each target's areas, one line each: "step <id>\t<what>\t<x> <y> <width> <height>".
    void PrintTargets() {
        // Finding a target's areas can itself report problems, such as a missing entry or a spot
        // out of range, so printing targets can raise the count too.
        for (const TutorialStepDef& step : mScript.steps)
            for (const TutorialTarget& target : step.targets)
                for (const Area& area : TargetAreas(step, target))
                    std::printf("step %d\t%s\t%s\n", step.id, area.what.c_str(), area.Rect().c_str());
    }

    // Problems go to stdout, in the same stream as the target lines and the final summary.
    void Problem(const std::string& where, const std::string& what) {
        std::printf("%s: %s\n", where.c_str(), what.c_str());
        ++problems;
    }

    // Script parse problems come first, then duplicate ids, then the per-step checks, then the
    // skip button once. All ids are gathered before any step is checked, so a completeStep command
    // may name a later step.
    void Run() {
        for (const std::string& p : mScript.problems)
            Problem("script", p);
        // ids holds every id seen, and repeated lets each duplicated id be reported once: ids 3,
        // 3, 3 give one problem, not two.
        std::set<int> ids, repeated;
        for (const TutorialStepDef& step : mScript.steps)
            if (!ids.insert(step.id).second && repeated.insert(step.id).second)
                Problem(Step(step), "the id is used by more than one step: they share one state");
        for (const TutorialStepDef& step : mScript.steps) {
            CheckBinding(step);
            CheckEvent(step, step.activate, "activate");
            CheckEvent(step, step.complete, "complete");
            CheckCommands(step, step.commands, ids);
            CheckCommands(step, step.completion, ids);
            CheckShow(step);
            CheckTargets(step);
        }
        CheckSkipButton();
    }

private:
    static std::string Step(const TutorialStepDef& step) { return "step " + std::to_string(step.id); }

    // Names are one-based while the arguments are zero-based: episode 0, level 2 prints as "1-3".
    static std::string LevelName(int episode, int level) {
        return std::to_string(episode + 1) + "-" + std::to_string(level + 1);
    }

    // A level exists if it lies below either the normal or the hardcore count of its episode. A
    // negative level never exists.
    bool LevelExists(int episode, int level) const {
        return level >= 0 &&
               (level < mEpisodes.LevelCount(episode) || level < mEpisodes.HardcoreLevelCount(episode));
    }

    // The level file a bound step plays in (the normal one, else the hardcore one); null when neither reads.
    const LevelData* Level(int episode, int level) {
        const auto key = std::make_pair(episode, level);
        auto it = mLevels.find(key);
        if (it != mLevels.end())
            return it->second.get();
        std::unique_ptr<LevelData> data;
        // Mode 1 is tried before mode 3, and the first file that is non-empty and parses wins.
        // Each try parses into a fresh LevelData, so a partly filled failure is never kept.
        for (int mode : {1, 3}) {
            const std::string text = file::ReadTextFile(LevelFilePath(mode, episode, level));
            auto parsed = std::make_unique<LevelData>();
            if (!text.empty() && ParseLevel(text, *parsed)) {
                data = std::move(parsed);
                break;
            }
        }
        // A failed read is cached as null too, so an unreadable level is tried once and later
        // calls return null at once.
        return mLevels.emplace(key, std::move(data)).first->second.get();
    }

    // Only steps bound to a level are checked. A level out of range is reported first; otherwise
    // an existing level whose file reads in neither mode is reported.
    void CheckBinding(const TutorialStepDef& step) {
        if (!step.BoundToLevel())
            return;
        if (!LevelExists(step.episode, step.level))
            Problem(Step(step), "its condition binds it to level " + LevelName(step.episode, step.level) +
                                    ", which the game does not have: it never reacts");
        else if (!Level(step.episode, step.level))
            Problem(Step(step), "its condition binds it to level " + LevelName(step.episode, step.level) +
                                    ", whose level file cannot be read");
    }

    // Checks one event a step waits for, according to the kind its name classifies to. The role
    // only labels the message.
    void CheckEvent(const TutorialStepDef& step, const WString& name, const char* role) {
        const std::string where = Step(step), quoted = std::string(role) + " event \"" + Utf8(name) + "\"";
        const TutorialEventName event = ClassifyTutorialEvent(name);
        switch (event.kind) {
            case TutorialEventName::kUnknown:
                Problem(where, "the game never sends the " + quoted);
                return;
            case TutorialEventName::kLevelStart:
                // Event numbers are one-based and step bindings are zero-based, hence the minus
                // one: an event for level 1-3 means episode 0, level 2.
                if (!LevelExists(event.episode - 1, event.level - 1))
                    Problem(where, "the game never sends the " + quoted + ": there is no level " +
                                       std::to_string(event.episode) + "-" + std::to_string(event.level));
                else if (step.BoundToLevel() &&
                         (event.episode - 1 != step.episode || event.level - 1 != step.level))
                    Problem(where, "the " + quoted + " comes only in another level than " +
                                       LevelName(step.episode, step.level) + ", where the step is bound");
                return;
            case TutorialEventName::kWaveVanish:
                // Only checked for bound steps whose level file reads. With 4 waves in the level,
                // an event for wave 5 is reported. An unreadable level is left to CheckBinding's
                // report.
                if (step.BoundToLevel())
                    if (const LevelData* level = Level(step.episode, step.level);
                        level && event.wave > static_cast<int>(level->waves.size()))
                        Problem(where, "the " + quoted + " never comes: level " +
                                           LevelName(step.episode, step.level) + " has " +
                                           std::to_string(level->waves.size()) + " waves");
                return;
            case TutorialEventName::kFixed:
                // Of the fixed events, only the marked-tower selection is checked: the bound level
                // must have a build spot at exactly the marked coordinates.
                if (name == tutorial_events::kMarkedTowerSelect && step.BoundToLevel())
                    if (const LevelData* level = Level(step.episode, step.level)) {
                        const bool marked =
                            std::any_of(level->spots.begin(), level->spots.end(), [](const BuildSpot& s) {
                                return s.x == tutorial_events::kMarkedSpotX &&
                                       s.y == tutorial_events::kMarkedSpotY;
                            });
                        if (!marked)
                            Problem(where, "the " + quoted + " never comes: level " +
                                               LevelName(step.episode, step.level) +
                                               " has no build spot at (896, 563)");
                    }
                return;
        }
    }

    // Run calls this twice per step, for its commands and its completion commands, both against
    // every id in the script.
    void CheckCommands(const TutorialStepDef& step, const std::vector<TutorialCommand>& commands,
                       const std::set<int>& ids) {
        for (const TutorialCommand& command : commands) {
            const TutorialCommandKind kind = TutorialCommandKindOf(command.name);
            if (kind == TutorialCommandKind::kUnknown)
                Problem(Step(step), "unknown command \"" + Utf8(command.name) + "\"");
            else if (kind == TutorialCommandKind::kCompleteStep && !ids.count(command.value))
                Problem(Step(step), "\"completeStep\" names step " + std::to_string(command.value) +
                                        ", which the script does not have");
        }
    }

    // String keys are checked even when the tutorial layout did not open. The folder and text
    // place checks below need the layout.
    void CheckShow(const TutorialStepDef& step) {
        LocalStrings& strings = LocalStrings::Instance();
        for (const auto& [place, key] : step.texts)
            if (!strings.HasKey(key))
                Problem(Step(step), "the string key \"" + Utf8(key) + "\" is missing from the strings file");
        if (!mLayout)
            return;
        std::vector<WString> entries;
        // Lists the entries under the step's show folder. An empty list is taken to mean the
        // folder is absent, and the text places are then not checked.
        mLayout->ListEntries(step.showFolder, true, entries, false);
        if (entries.empty()) {
            Problem(Step(step),
                    "the show folder \"" + Utf8(step.showFolder) + "\" is missing from the layout");
            return;
        }
        for (const auto& [place, key] : step.texts) {
            const render::ImageInfo* entry = mLayout->FindEntry(place);
            // A text place must exist in the layout and also be listed under the step's folder. An
            // entry found elsewhere in the layout still counts as missing.
            if (!entry || std::find(entries.begin(), entries.end(), place) == entries.end())
                Problem(Step(step), "the text place \"" + Utf8(place) +
                                        "\" is missing from the layout folder \"" + Utf8(step.showFolder) +
                                        "\"");
            else if (layer::HasPicture(*mLayout, *entry))
                Problem(Step(step), "the text place \"" + Utf8(place) + "\" is a picture");
        }
    }

    // The battle of a level as a new player finds it loaded, for its spots, menus and wave markers (its
    // lanes are not wanted); null when the level cannot be read.
    VardMap* Battle(int episode, int level) {
        // One BattleSetup serves every spot and wave target. It is created on the first target
        // that needs it.
        if (!mBattle)
            mBattle = std::make_unique<BattleSetup>(VardGameTables::DataFileReader());
        VardMap& map = mBattle->Map();
        // The level is loaded again only when it differs from the one last loaded. TargetAreas
        // clears mBattleLevel after each spot target, so a spot target always gets a fresh load.
        if (mBattleLevel != std::make_pair(episode, level)) {
            mBattleLevel = {episode, level};
            map.SetMode(1);
            map.ChooseLevel(episode, level);
            map.Rules().reloadTables(map);
            std::string xml;
            // An unreadable file leaves the text empty, and the check on the level's points below
            // then yields null.
            if (!map.Rules().readFile(LevelFilePath(map.Mode(), episode, level), xml))
                xml.clear();
            map.LoadLevel(xml);
        }
        // A loaded level without points counts as unreadable.
        return map.Level().points.empty() ? nullptr : &map;
    }

    // The areas a target covers: a layout entry's rectangle; a spot's click circle (40 units) with the tower
    // that may stand on it, and the entries of the menu it opens with their prices under them; a wave's
    // marker with its countdown. A target that cannot be found is reported and has none.
    std::vector<Area> TargetAreas(const TutorialStepDef& step, const TutorialTarget& target) {
        const std::string where = Step(step);
        std::vector<Area> areas;
        if (target.kind == TutorialTarget::kLayoutEntry) {
            // Each target layout is opened once and kept by name. A failed open stores null and is
            // tried again by the next target that names that layout.
            std::unique_ptr<layer::ImageContainer>& layout = mTargetLayouts[target.layout];
            if (!layout)
                layout = layer::OpenLayout(target.layout);
            const render::ImageInfo* entry = layout ? layout->FindEntry(target.entry) : nullptr;
            if (!entry)
                Problem(where, "the target \"" + Utf8(target.entry) + "\" is missing from the layout \"" +
                                   Utf8(target.layout) + "\"");
            else
                areas.push_back(Area::Of(entry->rect, Utf8(target.layout) + " " + Utf8(target.entry)));
            return areas;
        }
        // A target of kind nothing has no areas and raises no problem.
        if (target.kind == TutorialTarget::kNothing)
            return areas;
        // Spot and wave targets need the battle of the level the step is bound to. An unbound
        // step, or a level that does not load, is reported.
        VardMap* map = step.BoundToLevel() ? Battle(step.episode, step.level) : nullptr;
        if (!map) {
            Problem(where, "its spot or wave target needs the level the step is bound to");
            return areas;
        }
        const std::string level = LevelName(step.episode, step.level);
        if (target.kind == TutorialTarget::kWave) {
            const auto& waves = map->Level().waves;
            // Target waves are one-based, so wave 1 reads waves[0]. A number out of range, or a
            // spawn point the map cannot find, leaves spawn null.
            const VardPoint* spawn = target.wave >= 1 && target.wave <= static_cast<int>(waves.size())
                                         ? map->FindPoint(waves[static_cast<size_t>(target.wave - 1)]->spawn)
                                         : nullptr;
            if (!spawn) {
                Problem(where, "the target wave " + std::to_string(target.wave) + " has no marker in level " +
                                   level);
                return areas;
            }
            // The marker is laid out by IncomingHint from the spawn point. Its first frame gives
            // the top-left corner and the marker gives the size.
            IncomingHint marker;
            marker.Add(spawn->x, spawn->y);
            const IncomingHint::Frame& f = marker.frames.front();
            const std::string name = "wave " + std::to_string(target.wave) + " marker";
            areas.push_back({f.x, f.y, f.x + marker.width, f.y + marker.height, name});
            // Its countdown line under it, kept on the battlefield.
            const float cx =
                std::clamp(f.x + marker.width / 2, kCountdownWidth / 2, 1024 - kCountdownWidth / 2);
            areas.push_back(Area::Around(cx, f.y + marker.height, kCountdownWidth / 2, 0, kCountdownWidth / 2,
                                         26, name + "'s countdown"));
            return areas;
        }
        const int count = static_cast<int>(map->Level().spots.size());
        // Spots are zero-based indexes into the level's spot list.
        if (target.spot < 0 || target.spot >= count) {
            Problem(where, "the target spot " + std::to_string(target.spot) + " is not in level " + level +
                               ", which has " + std::to_string(count) + " spots");
            return areas;
        }
        const BuildSpot& spot = map->Level().spots[static_cast<size_t>(target.spot)];
        const std::string name = "spot " + std::to_string(target.spot);
        // A tower built on it stands up to kTowerHeight above it.
        areas.push_back(Area::Around(spot.x, spot.y, 40, kTowerHeight, 40, 40, name));
        std::optional<VardTowerMenu> menu;
        // "build" and "tower" both start from the spot's build menu. An empty menu name adds only
        // the spot's own area.
        if (target.menu == u"build" || target.menu == u"tower") {
            menu = VardTowerMenu::Build(*map, target.spot);
            if (target.menu == u"tower") {
                // The menu of the tower its build menu's first entry builds.
                map->AddCoins(100000);
                VardTower* tower =
                    menu->entries.empty() ? nullptr : map->Build(menu->entries.front().key, target.spot);
                menu.reset();
                // An empty build menu, or a Build that returns null, leaves no menu, so only the
                // spot's area is given.
                if (tower)
                    menu = VardTowerMenu::ForTower(*map, *tower);
            }
        } else if (target.menu == u"buy") {
            menu = VardTowerMenu::BuySpot(*map, target.spot);
        } else if (!target.menu.empty()) {
            Problem(where, "the target's menu \"" + Utf8(target.menu) + "\" is none of build, buy and tower");
        }
        // Each entry reaches 32 units left, right and up and 48 down, the extra covering its
        // price. An entry at (300, 200) spans 268, 168 to 332, 248.
        if (menu)
            for (const VardTowerMenu::Entry& e : menu->entries)
                areas.push_back(
                    Area::Around(e.x, e.y, 32, 32, 32, 48,
                                 name + " " + Utf8(target.menu) + " menu entry " + std::to_string(e.key)));
        // The next target starts from the level as it was loaded.
        mBattleLevel = {-1, -1};
        return areas;
    }

    // A hint box (a text place or a "panel" picture of the step's folder) or the skip button over one of
    // the step's targets hides what the hint points at.
    void CheckTargets(const TutorialStepDef& step) {
        // Every target's areas are gathered first. A step without any areas is not checked against
        // its hint boxes or the skip button.
        std::vector<Area> targets;
        for (const TutorialTarget& target : step.targets)
            for (Area& area : TargetAreas(step, target))
                targets.push_back(std::move(area));
        if (targets.empty())
            return;
        std::vector<Area> boxes;
        // Only two kinds of entry in the step's folder count as boxes: those whose name ends in
        // "/panel", and those with no picture (text places). Other pictures are left out.
        if (mLayout) {
            std::vector<WString> entries;
            mLayout->ListEntries(step.showFolder, true, entries, false);
            for (const WString& name : entries) {
                const render::ImageInfo* entry = mLayout->FindEntry(name);
                const std::string text = Utf8(name);
                // The suffix test works on the UTF-8 name: "hint/panel" matches, while
                // "hint/panels" and "panel" alone do not.
                const bool panel = text.size() >= 6 && text.compare(text.size() - 6, 6, "/panel") == 0;
                if (entry && (panel || !layer::HasPicture(*mLayout, *entry)))
                    boxes.push_back(Area::Of(entry->rect, "the hint box \"" + text + "\""));
            }
        }
        // The skip button is checked against the targets of every step that has any.
        if (const Area* skip = SkipButtonArea())
            boxes.push_back(*skip);
        // Each overlapping pair of box and target is reported as its own problem.
        for (const Area& box : boxes)
            for (const Area& target : targets)
                if (box.Overlaps(target))
                    Problem(Step(step), box.what + " covers its target " + target.what);
    }

    // The skip layout is read once. mSkipRead marks the attempt even when the layout or its entry
    // is missing, so a missing button is not looked up again. The pointer returned points into
    // mSkipArea.
    const Area* SkipButtonArea() {
        if (!mSkipRead) {
            mSkipRead = true;
            std::unique_ptr<layer::ImageContainer> skip = layer::OpenLayout(TutorialScript::kSkipLayoutPath);
            if (const render::ImageInfo* entry = skip ? skip->FindEntry(TutorialScript::kSkipOver) : nullptr)
                mSkipArea = Area::Of(entry->rect, "the skip button");
        }
        return mSkipArea ? &*mSkipArea : nullptr;
    }

    // The layout is checked first, then both button pictures. The three string keys are checked
    // even when the layout is missing.
    void CheckSkipButton() {
        const std::string where = Utf8(TutorialScript::kSkipLayoutPath);
        std::unique_ptr<layer::ImageContainer> skip = layer::OpenLayout(TutorialScript::kSkipLayoutPath);
        if (!skip) {
            Problem(where, "the skip button's layout is missing");
        } else {
            for (const char16_t* name : {TutorialScript::kSkipOver, TutorialScript::kSkipNormal}) {
                const render::ImageInfo* entry = skip->FindEntry(name);
                if (!entry || !layer::HasPicture(*skip, *entry))
                    Problem(where, "the picture \"" + Utf8(name) + "\" is missing");
            }
        }
        for (const char* key : {"tutorial_skip_label", "tutorial_skip_caption", "tutorial_skip_message"})
            if (!LocalStrings::Instance().HasKey(base::FromUtf8(key)))
                Problem(where,
                        std::string("the string key \"") + key + "\" is missing from the strings file");
    }

    const TutorialScript& mScript;
    layer::ImageContainer* mLayout;
    const EpisodeSetup& mEpisodes;
    // Parsed levels keyed by zero-based episode and level. A null value marks a level that could
    // not be read.
    std::map<std::pair<int, int>, std::unique_ptr<LevelData>> mLevels;
    std::map<WString, std::unique_ptr<layer::ImageContainer>> mTargetLayouts;
    std::unique_ptr<BattleSetup> mBattle;
    // The pair (-1, -1) marks no level as loaded, so the next Battle call loads its level.
    std::pair<int, int> mBattleLevel{-1, -1};
    bool mSkipRead = false;
    // Stays empty when the skip layout or its entry cannot be found.
    std::optional<Area> mSkipArea;
};

// "check" reports what is wrong with the script; "targets" prints where its steps' targets are.
int Check(const std::vector<std::string>& args, bool targets) {
    std::string root, scriptFile;
    // Arguments are read in flag-value pairs. Any other argument, or a flag with no value after
    // it, prints the usage and returns 2. A repeated flag keeps its last value.
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--data" || args[i] == "--script") && i + 1 < args.size()) {
            (args[i] == "--data" ? root : scriptFile) = args[i + 1];
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: ostvarren-tool tutorial check|targets [--data <root>] [--script <file>]\n");
            return 2;
        }
    }
    if (root.empty())
        root = tool::DefaultDataRoot();
    // Entering the data root may change the working folder.
    if (!scriptFile.empty())
        scriptFile = std::filesystem::absolute(scriptFile).string();
    // A data root that cannot be entered ends the run with status 1 before anything is read.
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(root)) != TW_OK)
        return Fail("cannot enter the data root '" + root + "'");
    LocalStrings::Instance().SetAppendPath(u"");

    std::string text;
    // Without --script, the data root's script is read through the file manager. With it, the
    // given file is read from disk as bytes. An empty file fails just like an unreadable one.
    if (scriptFile.empty()) {
        scriptFile = Utf8(TutorialScript::kFilePath);
        text = file::ReadTextFile(TutorialScript::kFilePath);
    } else {
        std::ifstream in(scriptFile, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (text.empty())
        return Fail("cannot read the script '" + scriptFile + "'");
    TutorialScript script;
    if (!ParseTutorialScript(text, script))
        return Fail("'" + scriptFile + "' is no tutorial document (an XML file with a \"tutorial\" root)");
    // The strings file is checked only after the script has parsed. An empty strings table ends
    // the run, because every key would be reported missing.
    if (LocalStrings::Instance().Size() == 0)
        return Fail("cannot read the strings file '" + Utf8(LocalStrings::kFilePath) + "'");

    EpisodeSetup episodes;
    // The episode setup is loaded from whatever text the setup sheet reads to.
    episodes.Load(file::ReadTextFile(VardGameTables::kSetupSheet));
    std::unique_ptr<layer::ImageContainer> layout = layer::OpenLayout(TutorialScript::kLayoutPath);
    Checker checker(script, layout.get(), episodes);
    // The targets mode only prints areas. It skips the layout report and Run's checks, but exits 1
    // if finding the targets raised any problem.
    if (targets) {
        checker.PrintTargets();
        return checker.problems == 0 ? 0 : 1;
    }
    if (!layout)
        checker.Problem(Utf8(TutorialScript::kLayoutPath), "the tutorial's layout is missing");
    checker.Run();
    // The summary gives the step count and the problem count, with a plural "s" unless there is
    // exactly one problem.
    std::printf("tutorial: %zu steps, %d problem%s\n", script.steps.size(), checker.problems,
                checker.problems == 1 ? "" : "s");
    return checker.problems == 0 ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
    // The first argument picks the mode and the rest go to Check. A missing or unknown mode prints
    // the usage and returns 2.
    if (args.empty() || (args[0] != "check" && args[0] != "targets")) {
        std::fprintf(stderr,
                     "usage: ostvarren-tool tutorial check|targets [--data <root>] [--script <file>]\n");
        return 2;
    }
    return Check(std::vector<std::string>(args.begin() + 1, args.end()), args[0] == "targets");
}

}  // namespace

// Hands the command's name, its help text and Run to TW_TOOL_COMMAND.
TW_TOOL_COMMAND(
    "tutorial",
    "tutorial check|targets [--data <root>] [--script <file>]\n"
    "    check: checks the tutorial script (the data root's, or the given file) against the game:\n"
    "    events the game never sends where a step waits, show folders and text places the layout\n"
    "    lacks, string keys the strings file lacks, unknown commands, hint boxes (text places and\n"
    "    \"panel\" pictures) and the skip button over a step's targets; exit status 1 when anything\n"
    "    is wrong. targets: one line per area of each step's targets on the screen,\n"
    "    \"step <id>\\t<what>\\t<x> <y> <width> <height>\"",
    Run);
