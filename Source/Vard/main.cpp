#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Tarnwell/Core/App/Application.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Vard/App/Game.h"
#include "Vard/Shell/GameInfo.h"

namespace {

// Every option, one line each.
const char kUsage[] =
    "Usage: ostvarren [option]...\n"
    "  --data_path <folder>          play from the data root in <folder> instead of the installed one\n"
    "  --pack <name>                 build the data packs instead of playing\n"
    "  --level <e>-<l>[-<m>]         start level <l> of episode <e> (from 1) without the menus; mode 0-2 "
    "easy to hard, 3 hardcore\n"
    "  --autoplay <e>-<l>[-<m>]      start that level and let the game's bot play it\n"
    "  --autoplay-episode <e>[-<m>]  let the bot play every level of episode <e> in turn\n"
    "  --help                        show this and exit\n"
    "  --version                     show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    // Questions about the program are answered without starting the game.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", game_info::kExecutableName, game_info::Version());
            return 0;
        }
    }
#ifdef __GLIBC__
    // Loading makes and drops many buffers of a few megabytes (decoded images, texture levels, sound
    // samples). By default each one is mapped fresh from the system and given back when freed, and
    // every page of it is faulted in again, which costs a good part of the start-up. Kept in the heap
    // and grown in larger steps, the same memory serves one buffer after another.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    // The arguments after the program name.
    std::vector<base::WString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(base::FromUtf8(argv[i]));

    app::Application::SetFactory(&Game::Create);
    app::Application& application = app::Application::Instance();
    application.SetArguments(std::move(arguments));

    if (TW_FAILED(application.InitPlatform()))
        return 0;
    application.RunApplication();
    return application.GetExitCode();
}
