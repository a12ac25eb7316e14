// ostvarren-tool tutorial check: the tutorial script against the game: events the game never sends (or
// never sends where the step waits for them), hint folders and text places the layout lacks, string keys
// the strings file lacks, unknown commands, and the skip button's layout.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Vard/Data/EpisodeSetup.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Data/Level.h"
#include "Vard/Data/TutorialScript.h"
#include "Vard/Shell/LocalStrings.h"

namespace {

using base::WString;

int Fail(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool tutorial: %s\n", message.c_str());
    return 1;
}

std::string Utf8(const WString& text) {
    return base::ToUtf8(text);
}

class Checker {
public:
    Checker(const TutorialScript& script, layer::ImageContainer* layout, const EpisodeSetup& episodes)
        : mScript(script), mLayout(layout), mEpisodes(episodes) {}

    int problems = 0;

    void Problem(const std::string& where, const std::string& what) {
        std::printf("%s: %s\n", where.c_str(), what.c_str());
        ++problems;
    }

    void Run() {
        for (const std::string& p : mScript.problems)
            Problem("script", p);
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
        }
        CheckSkipButton();
    }

private:
    static std::string Step(const TutorialStepDef& step) { return "step " + std::to_string(step.id); }

    static std::string LevelName(int episode, int level) {
        return std::to_string(episode + 1) + "-" + std::to_string(level + 1);
    }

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
        for (int mode : {1, 3}) {
            const std::string text = file::ReadTextFile(LevelFilePath(mode, episode, level));
            auto parsed = std::make_unique<LevelData>();
            if (!text.empty() && ParseLevel(text, *parsed)) {
                data = std::move(parsed);
                break;
            }
        }
        return mLevels.emplace(key, std::move(data)).first->second.get();
    }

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

    void CheckEvent(const TutorialStepDef& step, const WString& name, const char* role) {
        const std::string where = Step(step), quoted = std::string(role) + " event \"" + Utf8(name) + "\"";
        const TutorialEventName event = ClassifyTutorialEvent(name);
        switch (event.kind) {
            case TutorialEventName::kUnknown:
                Problem(where, "the game never sends the " + quoted);
                return;
            case TutorialEventName::kLevelStart:
                if (!LevelExists(event.episode - 1, event.level - 1))
                    Problem(where, "the game never sends the " + quoted + ": there is no level " +
                                       std::to_string(event.episode) + "-" + std::to_string(event.level));
                else if (step.BoundToLevel() &&
                         (event.episode - 1 != step.episode || event.level - 1 != step.level))
                    Problem(where, "the " + quoted + " comes only in another level than " +
                                       LevelName(step.episode, step.level) + ", where the step is bound");
                return;
            case TutorialEventName::kWaveVanish:
                if (step.BoundToLevel())
                    if (const LevelData* level = Level(step.episode, step.level);
                        level && event.wave > static_cast<int>(level->waves.size()))
                        Problem(where, "the " + quoted + " never comes: level " +
                                           LevelName(step.episode, step.level) + " has " +
                                           std::to_string(level->waves.size()) + " waves");
                return;
            case TutorialEventName::kFixed:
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

    void CheckShow(const TutorialStepDef& step) {
        LocalStrings& strings = LocalStrings::Instance();
        for (const auto& [place, key] : step.texts)
            if (!strings.HasKey(key))
                Problem(Step(step), "the string key \"" + Utf8(key) + "\" is missing from the strings file");
        if (!mLayout)
            return;
        std::vector<WString> entries;
        mLayout->ListEntries(step.showFolder, true, entries, false);
        if (entries.empty()) {
            Problem(Step(step),
                    "the show folder \"" + Utf8(step.showFolder) + "\" is missing from the layout");
            return;
        }
        for (const auto& [place, key] : step.texts) {
            const render::ImageInfo* entry = mLayout->FindEntry(place);
            if (!entry || std::find(entries.begin(), entries.end(), place) == entries.end())
                Problem(Step(step), "the text place \"" + Utf8(place) +
                                        "\" is missing from the layout folder \"" + Utf8(step.showFolder) +
                                        "\"");
            else if (layer::HasPicture(*mLayout, *entry))
                Problem(Step(step), "the text place \"" + Utf8(place) + "\" is a picture");
        }
    }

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
    std::map<std::pair<int, int>, std::unique_ptr<LevelData>> mLevels;
};

int Check(const std::vector<std::string>& args) {
    std::string root, scriptFile;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--data" || args[i] == "--script") && i + 1 < args.size()) {
            (args[i] == "--data" ? root : scriptFile) = args[i + 1];
            ++i;
        } else {
            std::fprintf(stderr, "usage: ostvarren-tool tutorial check [--data <root>] [--script <file>]\n");
            return 2;
        }
    }
    if (root.empty())
        root = tool::DefaultDataRoot();
    // Entering the data root may change the working folder.
    if (!scriptFile.empty())
        scriptFile = std::filesystem::absolute(scriptFile).string();
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(root)) != TW_OK)
        return Fail("cannot enter the data root '" + root + "'");
    LocalStrings::Instance().SetAppendPath(u"");

    std::string text;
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
    if (LocalStrings::Instance().Size() == 0)
        return Fail("cannot read the strings file '" + Utf8(LocalStrings::kFilePath) + "'");

    EpisodeSetup episodes;
    episodes.Load(file::ReadTextFile(VardGameTables::kSetupSheet));
    std::unique_ptr<layer::ImageContainer> layout = layer::OpenLayout(TutorialScript::kLayoutPath);
    Checker checker(script, layout.get(), episodes);
    if (!layout)
        checker.Problem(Utf8(TutorialScript::kLayoutPath), "the tutorial's layout is missing");
    checker.Run();
    std::printf("tutorial: %zu steps, %d problem%s\n", script.steps.size(), checker.problems,
                checker.problems == 1 ? "" : "s");
    return checker.problems == 0 ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "check") {
        std::fprintf(stderr, "usage: ostvarren-tool tutorial check [--data <root>] [--script <file>]\n");
        return 2;
    }
    return Check(std::vector<std::string>(args.begin() + 1, args.end()));
}

}  // namespace

TW_TOOL_COMMAND(
    "tutorial",
    "tutorial check [--data <root>] [--script <file>]\n"
    "    checks the tutorial script (the data root's, or the given file) against the game: events\n"
    "    the game never sends where a step waits, show folders and text places the layout lacks,\n"
    "    string keys the strings file lacks, unknown commands; exit status 1 when anything is wrong",
    Run);
