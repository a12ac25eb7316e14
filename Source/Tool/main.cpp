// ostvarren-tool: command-line helpers for content authors. The first word picks a command; every
// command registers itself (see Command.h).
#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"

namespace {

void PrintAllUsage() {
    std::fprintf(stderr, "usage: ostvarren-tool <command> [arguments]\n\ncommands:\n");
    for (const tool::Command& command : tool::Commands()) {
        std::fprintf(stderr, "  %s\n", command.name.c_str());
    }
    std::fprintf(stderr, "\n'ostvarren-tool help <command>' describes one command.\n");
}

}  // namespace

// Exit code 2 is a usage error (no command, or an unknown one). 0 is a help request. Any other run
// ends with the command's own result.
int main(int argc, char** argv) {
    if (argc < 2) {
        PrintAllUsage();
        return 2;
    }
    std::string name = argv[1];
    // The words after the command name, handed to the command. This is empty when only the name is
    // given.
    std::vector<std::string> args(argv + 2, argv + argc);

    // "help <command>" describes that one command. "help" alone lists them all, the same as
    // running with no arguments, but with exit code 0.
    if (name == "help" || name == "--help" || name == "-h") {
        if (!args.empty()) {
            if (const tool::Command* command = tool::FindCommand(args[0])) {
                tool::PrintUsage(*command);
                return 0;
            }
            std::fprintf(stderr, "ostvarren-tool: unknown command '%s'\n", args[0].c_str());
            return 2;
        }
        PrintAllUsage();
        return 0;
    }

    const tool::Command* command = tool::FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "ostvarren-tool: unknown command '%s'\n\n", name.c_str());
        PrintAllUsage();
        return 2;
    }
    // Only reached with a known command, so help and usage errors never get here.
    tool::ShowEngineErrors();
    return command->run(args);
}
