#include <vector>

#include "Tarnwell/Core/App/Application.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Vard/App/Game.h"

int main(int argc, char** argv) {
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
