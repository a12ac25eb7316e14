#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Tarnwell/Core/App/Application.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Vard/App/Game.h"

int main(int argc, char** argv) {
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
