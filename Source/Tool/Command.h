#pragma once

#include <string>
#include <vector>

// The commands of ostvarren-tool. Each command lives in its own source file and registers itself with a
// static registrar, so adding a command never touches main.cpp:
//
//     static int RunPack(const std::vector<std::string>& args);
//     TW_TOOL_COMMAND("pack", "pack build <data-root> <pack-file> | ...", RunPack);
//
// `args` holds the words after the command name. The function returns the process exit code (0 success).
namespace tool {

using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string name;
    std::string usage;  // one or more lines, without the program name
    CommandFunction run = nullptr;
};

// Every registered command, sorted by name.
const std::vector<Command>& Commands();
// The command of that name, or null.
const Command* FindCommand(const std::string& name);
// Prints "usage: ostvarren-tool <usage>" for one command to standard error.
void PrintUsage(const Command& command);
// Reads a whole argument as a decimal integer; false when it is not one (or does not fit an int).
bool ParseInt(const std::string& text, int& out);
// The data root a command uses when it is given none: the game's own, found as the game finds it (beside
// this program, else where an installed game keeps it).
std::string DefaultDataRoot();
// From then on the engine's error lines go to standard error as they are logged (other log lines are
// dropped); main() does this before it runs a command.
void ShowEngineErrors();
// The number of engine error lines logged so far: a command compares it before and after a read that the
// engine reports only through its log.
int EngineErrors();

class CommandRegistrar {
public:
    CommandRegistrar(const char* name, const char* usage, CommandFunction run);
};

}  // namespace tool

#define TW_TOOL_CONCAT_INNER(a, b) a##b
#define TW_TOOL_CONCAT(a, b) TW_TOOL_CONCAT_INNER(a, b)
#define TW_TOOL_COMMAND(name, usage, function) \
    static ::tool::CommandRegistrar TW_TOOL_CONCAT(sToolCommand_, __LINE__)(name, usage, function)
