// ostvarren-tool fx: the effects of an effect file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Particles/PtcEmitter.h"
#include "Tarnwell/Particles/PtcFile.h"

namespace {

// The usage line; a wrong word count or a word other than list prints it and exits 2.
constexpr char kUsage[] = "fx list <file.ptc>   atlases and every effect with its folder, kinds and timing";

int RunFx(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0] != "list") {
        std::fprintf(stderr, "usage: ostvarren-tool %s\n", kUsage);
        return 2;
    }
    std::ifstream in(args[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ostvarren-tool fx: cannot open %s\n", args[1].c_str());
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::string error;
    // A file that fails to open or to parse exits 1, with the parser's error after the path.
    auto file = render::PtcFile::Open(text.data(), text.size(), error);
    if (!file) {
        std::fprintf(stderr, "ostvarren-tool fx: %s: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    for (size_t i = 0; i < file->Atlases().size(); ++i)
        std::printf("atlas %zu: %s\n", i, file->Atlases()[i].c_str());
    std::vector<std::pair<std::string, std::string>> list;
    file->ListEmitters(list);
    // ListEmitters gives (folder, name) pairs, where the folder is a slash-separated path and is
    // empty at the root.
    for (const auto& [folder, name] : list) {
        // The current folder is reset to the root, then set once for each part of the path in
        // order: "ui/menu" sets "ui" and then "menu" before the emitter is loaded by name. An
        // empty folder skips the loop.
        file->SetCurrentFolder("");
        size_t start = 0;
        while (!folder.empty() && start <= folder.size()) {
            const size_t slash = folder.find('/', start);
            file->SetCurrentFolder(
                folder.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            // The last part has no slash after it, which ends the walk.
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        auto emitter = file->LoadEmitter(name);
        const render::PtcEmitterDef& d = emitter->Def();
        // Prints each effect as folder/name, with its particle kinds, duration and whether it
        // loops.
        std::printf("%s%s%s: %zu kind(s), duration %gs%s\n", folder.c_str(), folder.empty() ? "" : "/",
                    name.c_str(), d.particles.size(), d.duration, d.loop ? ", loops" : "");
    }
    // The total is the number of pairs that ListEmitters returned.
    std::printf("%zu effects\n", list.size());
    return 0;
}

}  // namespace

// Registered during static initialisation, before main runs.
TW_TOOL_COMMAND("fx", kUsage, RunFx);
