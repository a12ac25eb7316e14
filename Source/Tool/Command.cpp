/*
 * Keeps the tool's command table and the helpers that commands share. Each TW_TOOL_COMMAND
 * registrar inserts its command into a function-local vector kept sorted by name, and Commands and
 * FindCommand read that vector. ShowEngineErrors attaches an ErrorLines output to the main log.
 * That output passes on only the entries wrapped as errors, prints them to standard error and
 * counts them in a file-level counter that EngineErrors returns.
 */
#include "Command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Data/SheetTokenizer.h"
#include "Vard/Shell/GameInfo.h"

namespace tool {

namespace {

// Only ErrorLines::Write raises this count; nothing resets it.
int gEngineErrors = 0;

// An HTML output of the main log that keeps only the entries wrapped as errors.
class ErrorLines : public base::LogOutput {
public:
    void Write(const base::WString& text) override {
        static const base::LogWrapper kError = base::LogWrapper::Ordinary(u"error");
        const size_t open = kError.open.size(), close = kError.close.size();
        // A text shorter than both wrappers together, or one that lacks the open at its start or
        // the close at its end, is dropped. With a 3-unit open and a 4-unit close, a 10-unit text
        // gives the 3 units between them.
        if (text.size() < open + close || text.compare(0, open, kError.open) != 0 ||
            text.compare(text.size() - close, close, kError.close) != 0)
            return;
        ++gEngineErrors;
        std::string line = base::ToUtf8(base::WStringView(text).substr(open, text.size() - open - close));
        // A newline is added when missing so that each error ends its own line.
        if (line.empty() || line.back() != '\n')
            line += '\n';
        std::fprintf(stderr, "error: %s", line.c_str());
    }
};

// Function-local, so that registrars in other files may run before anything here is initialised.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, const char* usage, CommandFunction run) {
    auto& commands = Registry();
    Command command{name, usage, run};
    // lower_bound keeps the vector sorted and puts a new command before any existing one of equal
    // name, so FindCommand returns whichever of those was registered last.
    auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                               [](const Command& c, const std::string& n) { return c.name < n; });
    commands.insert(at, std::move(command));
}

const std::vector<Command>& Commands() {
    return Registry();
}

const Command* FindCommand(const std::string& name) {
    for (const Command& command : Registry()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

std::string DefaultDataRoot() {
    std::error_code ec;
    // On failure read_symlink sets ec and returns an empty path, so the result is an empty string
    // and no data root is searched.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    if (folder.empty())
        return folder;
    return base::ToUtf8(file::FindDataRoot(base::FromUtf8(folder), game_info::kInstalledDataFolder));
}

void PrintUsage(const Command& command) {
    std::istringstream lines(command.usage);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        // An indented line goes on from the usage above it: blanks stand where the program name would be.
        const bool goesOn = !line.empty() && line[0] == ' ';
        // Both prefixes are 15 characters wide. "pack x\n  more" prints "usage: ostvarren-tool
        // pack x", then 6 blanks, a space and 15 blanks before "  more".
        std::fprintf(stderr, "%s %s%s\n", first ? "usage:" : "      ",
                     goesOn ? "               " : "ostvarren-tool ", line.c_str());
        first = false;
    }
}

bool ParseInt(const std::string& text, int& out) {
    return sheet::ParseWholeInt(text, out);
}

void ShowEngineErrors() {
    base::MainLog::Instance().AddHtmlOutput(std::make_unique<ErrorLines>());
}

int EngineErrors() {
    return gEngineErrors;
}

}  // namespace tool
