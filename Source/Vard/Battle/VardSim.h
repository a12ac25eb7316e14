#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vard/Battle/BattleSetup.h"
#include "Vard/Battle/VardBot.h"

// A headless run of one level: the game tables of the data root (without any shop upgrades bought), the
// battle, and a player (the bot, a script of timed actions, or nobody).
struct SimResult {
    bool won = false;
    float lives = 0.0f;
    float startLives = 0.0f;
    int stars = 0;
    int killScore = 0;
    int comboTotal = 0;
    int coins = 0;
    int gems = 0;
    int waves = 0;
    int wavesDone = 0;
    int escaped = 0;
    double gameTime = 0.0;
    long long frames = 0;
    // Whether the level file was read as a level, and whether the unit sheets gave any definition; a run
    // without them plays an empty battlefield (not part of the JSON).
    bool levelRead = false;
    bool tablesRead = false;
    std::string Json() const;
};

// One scripted action: at game time `time`, a command word and its numbers.
struct SimAction {
    float time = 0.0f;
    std::string command;  // "click", "build", "upgrade", "sell", "buy", "spell", "force", "speed"
    std::vector<float> args;
};

class VardSim {
public:
    enum Player { kIdle, kBot, kScript };
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Reads the tables through `read` (the file manager's reader in the tool).
    explicit VardSim(VardGameTables::TextReader read);
    // Stars from the remaining lives: 3 at all lives, 2 from half, 1 above none.
    static int Stars(float lives, float startLives);
    // Parses a script ("<time> <command> <numbers...>" per line, "#" comments); false on a bad line.
    static bool ParseScript(const std::string& text, std::vector<SimAction>& out, std::string& error);

    // Plays a level (episode and level from 0) to its end or until `limit` seconds of game time or the
    // frames of `limit` seconds have passed.
    SimResult Run(int episode, int level, int mode, Player player, const std::vector<SimAction>& script,
                  int speed, double limit = 7200.0);

    VardMap& Map() { return mMap; }

private:
    void Act(const SimAction& action);
    BattleSetup mSetup;
    VardMap& mMap;
};
