#include "Vard/Shell/Game.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Shell/GameInfo.h"

Game::Game() {
    publisherFolder = game_info::kPublisherFolder;
    applicationFolder = game_info::kApplicationFolder;
    minWidth = 1024;
    designHeight = 768;
    maxWidth = 1366;
}

Game::~Game() = default;

app::Application* Game::Create() {
    return new Game();
}

TWResultEnum Game::OnLoad() {
    file::FileManager::Instance().RegisterPack(u"vard/", u"data.dat");
    return TW_OK;
}

TWResultEnum Game::OnStart() {
    TW_LOG(u"%s %s started\n", game_info::kExecutableName, game_info::Version());
    if (!GetWindow())
        TW_LOG(u"No window: nothing to run\n");
    return TW_OK;
}

TWResultEnum Game::OnFrameUpdate(float) {
    return TW_OK;
}
