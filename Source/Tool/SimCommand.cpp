// ostvarren-tool sim: plays one level headless and prints its result as one JSON object.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Battle/VardSim.h"

namespace {

// Argument errors keep the default 2, and failures of the data pass 1.
int Fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "ostvarren-tool sim: %s\n", message.c_str());
    return code;
}

// Options may come in any order and among the numbers, and every other integer is collected as the
// episode or the level. A "--script", "--data", "--mode" or "--speed" with no value, or one with a
// non-integer value, falls through to the integer test of the flag itself and becomes a bad
// argument. The last of "--bot", "--idle" and "--script" sets the player.
int Run(const std::vector<std::string>& args) {
    std::vector<int> numbers;
    int mode = 1, speed = 1;
    VardSim::Player player = VardSim::kBot;
    std::string scriptPath, dataRoot;
    bool hasDataRoot = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        int n = 0;
        if (a == "--bot") {
            player = VardSim::kBot;
        } else if (a == "--idle") {
            player = VardSim::kIdle;
        } else if ((a == "--script" || a == "--data") && i + 1 < args.size()) {
            (a == "--script" ? scriptPath : dataRoot) = args[++i];
            if (a == "--script")
                player = VardSim::kScript;
            else
                hasDataRoot = true;
        } else if ((a == "--mode" || a == "--speed") && i + 1 < args.size() &&
                   tool::ParseInt(args[i + 1], n)) {
            (a == "--mode" ? mode : speed) = n;
            ++i;
        } else if (tool::ParseInt(a, n)) {
            numbers.push_back(n);
        } else {
            return Fail("bad argument '" + a + "'");
        }
    }
    // Needs exactly two numbers, both counted from 1. They become 0-based below, so "sim 2 5"
    // plays episode index 1, level index 4.
    if (numbers.size() != 2 || numbers[0] < 1 || numbers[1] < 1)
        return Fail("give the episode and the level (from 1)");
    if (mode < 0 || mode > 3)
        return Fail("the mode is 0, 1, 2 or 3");
    if (speed < 0 || speed > 2)
        return Fail("the speed is 0, 1 or 2");
    // Speed 0 passes the range check, but a paused game would never finish, so it is refused
    // separately.
    if (speed == 0)
        return Fail("a paused game never ends");
    // Tells an empty "--data ''" apart from no "--data", which falls back to the default.
    if (hasDataRoot && dataRoot.empty())
        return Fail("the data root given with --data is empty");
    if (player == VardSim::kScript && scriptPath.empty())
        return Fail("the script file given with --script is empty");
    std::string scriptText;
    if (!scriptPath.empty()) {
        std::error_code ec;
        // Made absolute here because the script is read only after the data root has been entered.
        scriptPath = std::filesystem::absolute(scriptPath, ec).string();
    }
    if (dataRoot.empty())
        dataRoot = tool::DefaultDataRoot();
    auto& files = file::FileManager::Instance();
    if (files.SetDataRoot(base::FromUtf8(dataRoot)) != TW_OK)
        return Fail("cannot enter the data root '" + dataRoot + "'");
    files.RegisterPack(u"vard/", u"data.dat");
    std::vector<SimAction> script;
    if (!scriptPath.empty()) {
        FILE* f = std::fopen(scriptPath.c_str(), "rb");
        if (!f)
            return Fail("cannot read the script '" + scriptPath + "'");
        char buffer[4096];
        size_t got;
        // Reads in 4096-byte chunks and stops once the text has reached 1 MiB, so it can exceed
        // that by less than one chunk.
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && scriptText.size() < (1u << 20)) {
            scriptText.append(buffer, got);
        }
        const bool failed = std::ferror(f) != 0;  // a folder opens but cannot be read
        std::fclose(f);
        if (failed)
            return Fail("cannot read the script '" + scriptPath + "'");
        std::string error;
        if (!VardSim::ParseScript(scriptText, script, error))
            return Fail("script " + error);
    }
    // The simulation's file reader: a file that cannot be opened reads as "", and at most 64 MiB
    // of a file is read.
    VardSim sim([](const base::WString& path) {
        auto stream = file::FileManager::Instance().OpenStream(path);
        if (!stream)
            return std::string();
        const auto bytes = base::ReadAll(*stream, 64u << 20);
        return std::string(bytes.begin(), bytes.end());
    });
    // The sprites are loaded and handed to the map before Run, and they live until Run has
    // returned.
    VardResources sprites;
    sprites.Load();
    sim.Map().SetResources(&sprites);
    const SimResult r = sim.Run(numbers[0] - 1, numbers[1] - 1, mode, player, script, speed);
    // An empty battlefield is won at once: without its level or its tables the run says nothing.
    if (!r.levelRead) {
        const std::string level = base::ToUtf8(LevelFilePath(mode, numbers[0] - 1, numbers[1] - 1));
        return Fail("cannot read the level '" + level + "' of the data root '" + dataRoot + "'", 1);
    }
    // Checked after the level, so when both are missing the level is the one reported.
    if (!r.tablesRead)
        return Fail("the data root '" + dataRoot + "' gives no unit definitions", 1);
    // Only a run that read both its level and its tables prints JSON, on stdout, with exit 0.
    std::printf("%s\n", r.Json().c_str());
    return 0;
}

}  // namespace

TW_TOOL_COMMAND(
    "sim",
    "sim <episode> <level> [--mode 0|1|2|3] [--bot | --script <file> | --idle] [--speed 1|2] "
    "[--data <root>]\n"
    "    plays a level headless (episode and level from 1; frames of 1/60 s times the speed) and\n"
    "    prints {won, lives, start_lives, stars, kill_score, combo_total, coins, gems, waves,\n"
    "    waves_done, escaped, game_time, frames}. Script lines: <game time> click x y | build spot id |\n"
    "    upgrade spot level | sell spot | buy spot | spell number x y | force | speed n",
    Run);
