#pragma once

#include "Tarnwell/Framework/GameApplication.h"

// The game's application object: registers the game data pack and names the user-data folders.
class Game : public framework::GameApplication {
public:
    Game();
    ~Game() override;

    // The game as the application singleton's product; main installs it before the first access.
    static app::Application* Create();

    TWResultEnum OnLoad() override;
    TWResultEnum OnStart() override;
    TWResultEnum OnFrameUpdate(float dt) override;
};
