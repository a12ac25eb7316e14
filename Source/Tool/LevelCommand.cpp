// ostvarren-tool level check: the data errors of a level file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Battle/LevelCheck.h"
#include "Vard/Data/GameTables.h"

namespace {

// "check" is skipped only as the first argument. The first later argument that is not "--data
// <root>" becomes the file. A further positional, a "--data" without a value, or another first
// word is refused, here or at the usage check below, with exit 2.
int Run(const std::vector<std::string>& args) {
    std::string path, dataRoot;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "check" && i == 0)
            continue;
        if (args[i] == "--data" && i + 1 < args.size()) {
            dataRoot = args[++i];
        } else if (path.empty() && i > 0) {
            path = args[i];
        } else {
            std::fprintf(stderr, "ostvarren-tool level: bad argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    // Catches an empty argument list and a "check" with no file.
    if (args.empty() || args[0] != "check" || path.empty()) {
        std::fprintf(stderr, "usage: ostvarren-tool level check <file> [--data <root>]\n");
        return 2;
    }
    std::error_code ec;
    // Every message below names the file by this absolute path.
    path = std::filesystem::absolute(path, ec).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ostvarren-tool level: cannot read '%s'\n", path.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (dataRoot.empty())
        dataRoot = tool::DefaultDataRoot();
    auto& files = file::FileManager::Instance();
    if (files.SetDataRoot(base::FromUtf8(dataRoot)) != TW_OK) {
        std::fprintf(stderr, "ostvarren-tool level: cannot enter the data root '%s'\n", dataRoot.c_str());
        return 2;
    }
    // Lets paths under "vard/" be served from data.dat as well. The reader below goes through the
    // file manager, so it sees them.
    files.RegisterPack(u"vard/", u"data.dat");
    VardGameTables tables;
    // A file that cannot be opened reads as "", and at most 64 MiB (64 << 20 bytes) of a file is
    // read.
    tables.LoadUnitSheets([](const base::WString& p) {
        auto stream = file::FileManager::Instance().OpenStream(p);
        if (!stream)
            return std::string();
        const auto bytes = base::ReadAll(*stream, 64u << 20);
        return std::string(bytes.begin(), bytes.end());
    });
    LevelData level;
    // A document that does not parse exits with 1, like a level with problems. Exit 2 stays
    // reserved for argument and reading errors.
    if (!ParseLevel(text.str(), level)) {
        std::printf("%s: not a level document\n", path.c_str());
        return 1;
    }
    // Checks the parsed level against the unit definitions just loaded. An empty list of problems
    // prints "ok".
    const auto problems = CheckLevel(level, tables.store);
    for (const auto& p : problems)
        std::printf("%s: %s\n", path.c_str(), p.c_str());
    if (problems.empty())
        std::printf("%s: ok\n", path.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

TW_TOOL_COMMAND("level", "level check <file> [--data <root>]\n    reports the data errors of a level file",
                Run);
