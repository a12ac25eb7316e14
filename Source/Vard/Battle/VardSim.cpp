/*
 * Plays one level without a screen, at a fixed frame of 1/60 second, and reports the outcome as a
 * SimResult and as JSON. ParseScript turns script text into actions sorted by time. Run sets the
 * mode, picks and starts the level and sets the speed, then steps frames. After each frame it lets
 * the bot think or carries out the script actions that are due through Act. Act turns each command
 * word into map clicks or direct map calls, so spot actions follow the same menu path a player
 * would.
 */
#include "Vard/Battle/VardSim.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "Tarnwell/Core/Base/Log.h"

std::string SimResult::Json() const {
    char buffer[512];
    // The output goes into a fixed 512-byte buffer, and snprintf cuts off anything longer.
    // levelRead and tablesRead are not written.
    std::snprintf(buffer, sizeof buffer,
                  "{\"won\": %s, \"lives\": %g, \"start_lives\": %g, \"stars\": %d, \"kill_score\": %d, "
                  "\"combo_total\": %d, \"coins\": %d, \"gems\": %d, \"waves\": %d, \"waves_done\": %d, "
                  "\"escaped\": %d, \"game_time\": %.3f, \"frames\": %lld}",
                  won ? "true" : "false", lives, startLives, stars, killScore, comboTotal, coins, gems, waves,
                  wavesDone, escaped, gameTime, frames);
    return buffer;
}

// Example with 10 starting lives: 10 or more left gives 3 stars, 5 gives 2, 4 gives 1 and 0 gives
// 0. Zero or negative starting lives always give 0.
int VardSim::Stars(float lives, float startLives) {
    if (startLives <= 0.0f)
        return 0;
    const float f = lives / startLives;
    if (f >= 1.0f)
        return 3;
    if (f >= 0.5f)
        return 2;
    if (f > 0.0f)
        return 1;
    return 0;
}

bool VardSim::ParseScript(const std::string& text, std::vector<SimAction>& out, std::string& error) {
    static const char* const kCommands[] = {"click", "build", "upgrade", "sell",
                                            "buy",   "spell", "force",   "speed"};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        SimAction a;
        // A line that is blank after the comment is cut off is skipped. A line whose first word is
        // not a number is an error.
        if (!(words >> a.time)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            error = "line " + std::to_string(number) + ": no time";
            return false;
        }
        if (!(words >> a.command)) {
            error = "line " + std::to_string(number) + ": no command";
            return false;
        }
        bool known = false;
        // Command words must match exactly, including case.
        for (const char* c : kCommands)
            known = known || a.command == c;
        if (!known) {
            error = "line " + std::to_string(number) + ": unknown command '" + a.command + "'";
            return false;
        }
        float v;
        while (words >> v)
            a.args.push_back(v);
        // The number loop stops either at the end of the line, which sets eof, or at a word that
        // is not a number, which does not set it. Only the second case is an error.
        if (!words.eof()) {
            error = "line " + std::to_string(number) + ": bad number";
            return false;
        }
        out.push_back(std::move(a));
    }
    // The stable sort keeps file order among actions with equal times. After an error, the actions
    // from earlier lines stay appended to `out` unsorted.
    std::stable_sort(out.begin(), out.end(),
                     [](const SimAction& a, const SimAction& b) { return a.time < b.time; });
    return true;
}

// mMap refers to the map inside mSetup. This works because mSetup is declared, and so built,
// before mMap.
VardSim::VardSim(VardGameTables::TextReader read) : mSetup(std::move(read)), mMap(mSetup.Map()) {}

void VardSim::Act(const SimAction& a) {
    // A missing argument reads as 0, so "sell" with no numbers acts on spot 0.
    auto arg = [&](size_t i) { return i < a.args.size() ? a.args[i] : 0.0f; };
    auto spot = [&]() -> const BuildSpot* {
        const int i = static_cast<int>(arg(0));
        // A negative or too large spot index yields null, and the action is then ignored.
        return i >= 0 && i < static_cast<int>(mMap.Level().spots.size()) ? &mMap.Level().spots[i] : nullptr;
    };
    // Spot actions go through the spot's menu as clicks do.
    auto viaMenu = [&](int key) {
        const BuildSpot* s = spot();
        if (!s)
            return;
        // The first click opens the spot's menu. The second click presses the entry with the given
        // key, if the menu has one. The menu is closed either way.
        mMap.Click(s->x, s->y);
        if (!mMap.Menu())
            return;
        if (const auto* e = mMap.Menu()->Find(key))
            mMap.Click(e->x, e->y);
        mMap.CloseMenu();
    };
    if (a.command == "click") {
        mMap.Click(arg(0), arg(1));
    } else if (a.command == "build") {
        // "build" and "upgrade" both press the menu entry keyed by the second number. "sell"
        // always presses key 0 and "buy" always presses key 1.
        viaMenu(static_cast<int>(arg(1)));
    } else if (a.command == "upgrade") {
        viaMenu(static_cast<int>(arg(1)));
    } else if (a.command == "sell") {
        viaMenu(0);
    } else if (a.command == "buy") {
        viaMenu(1);
    } else if (a.command == "spell") {
        mMap.CastSpell(static_cast<int>(arg(0)), arg(1), arg(2));
    } else if (a.command == "force") {
        // Clicks one unit inside the first frame of the hint, and only while the hint is shown.
        if (mMap.Hint().Shown())
            mMap.Click(mMap.Hint().frames[0].x + 1, mMap.Hint().frames[0].y + 1);
    } else if (a.command == "speed") {
        mMap.SetGameSpeed(static_cast<int>(arg(0)));
    }
}

SimResult VardSim::Run(int episode, int level, int mode, Player player, const std::vector<SimAction>& script,
                       int speed, double limit) {
    mMap.SetMode(mode);
    mMap.ChooseLevel(episode, level);
    mMap.StartLevel();
    mMap.SetGameSpeed(speed);
    VardBot bot;
    size_t next = 0;
    // A paused game (a script may set speed 0) never reaches the limit in game time: count frames too.
    const double maxFrames = std::ceil(limit / kFrameTime);
    // The loop stops at whichever comes first: the level ends, game time reaches the limit, or the
    // frame cap is hit. With the default limit of 7200 seconds the cap is 432000 frames.
    for (double frame = 0; mMap.Playing() && mMap.GameTime() < limit && frame < maxFrames; ++frame) {
        mMap.FrameStep(kFrameTime);
        if (player == kBot)
            bot.Think(mMap);
        // An action runs after the frame that brings game time to or past its time. Several
        // actions due together all run in script order, which relies on the script being sorted.
        while (player == kScript && next < script.size() && script[next].time <= mMap.GameTime())
            Act(script[next++]);
    }
    SimResult r;
    r.won = mMap.Won();
    r.lives = mMap.Lives();
    r.startLives = mMap.StartLives();
    // A lost level always gets 0 stars, whatever lives remain.
    r.stars = r.won ? Stars(mMap.Lives(), mMap.StartLives()) : 0;
    r.killScore = mMap.Score().killScore;
    r.comboTotal = mMap.Score().comboTotal;
    r.coins = mMap.Coins();
    r.gems = mMap.Score().gems;
    r.waves = mMap.Waves().WaveCount();
    r.wavesDone = mMap.Waves().finished;
    r.escaped = mMap.Score().escaped;
    r.gameTime = mMap.GameTime();
    r.frames = mMap.Frames();
    r.levelRead = mMap.Level().parsed;
    r.tablesRead = !mMap.Definitions().Rows().empty();
    return r;
}
