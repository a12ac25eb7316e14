/*
 * Declares the battle test fixture. RecordingEvents turns every BattleEvents call into readable
 * strings or effect records, and a few helpers build definition rows and level XML. TestBattle
 * owns a recorder together with a map that reports to it. Tests drive `map` and then compare the
 * recorder's lists with expected strings.
 */
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Vard/Battle/VardMap.h"

// One particle effect as the battle played and changed it.
struct EffectRecord {
    // The name as sent, converted to UTF-8.
    std::string name;
    // The start position; each stretch overwrites it with the near end.
    float x = 0.0f, y = 0.0f;
    EffectParams params;
    // Every position sent by MoveEffect, in order.
    std::vector<std::pair<float, float>> moves;
    float toX = 0.0f, toY = 0.0f;  // the far end of the last stretch
    // How many times StretchEffect renewed this effect.
    int stretches = 0;
    bool stopped = false;
};

// Records everything the battle tells the world.
class RecordingEvents : public BattleEvents {
public:
    void PlaySound(const WString& tag) override { sounds.push_back(base::ToUtf8(tag)); }
    // The handle answered is the record's index in `played`. `effects` keeps only the names, in
    // play order.
    int PlayEffect(const WString& name, float x, float y, const EffectParams& params) override {
        effects.push_back(base::ToUtf8(name));
        // Moves, far end and stretch count start empty or zero, and the effect is not stopped.
        played.push_back({base::ToUtf8(name), x, y, params, {}, 0.0f, 0.0f, 0, false});
        return static_cast<int>(played.size() - 1);
    }
    // A handle outside `played` lands on one shared static record instead of in the list.
    void MoveEffect(int handle, float x, float y) override { Effect(handle).moves.emplace_back(x, y); }
    void StretchEffect(int handle, float x0, float y0, float x1, float y1) override {
        EffectRecord& e = Effect(handle);
        e.x = x0, e.y = y0, e.toX = x1, e.toY = y1;
        ++e.stretches;
    }
    void StopEffect(int handle) override { Effect(handle).stopped = true; }
    void ShowPicture(const WString& name, float x, float y, EnemyHandle follow) override {
        // Recorded as "name@x,y" with the coordinates cut to whole numbers, plus "~serial" when
        // the picture follows an enemy; for example "vard/disabletower@500,250".
        pictures.push_back(base::ToUtf8(name) + "@" + std::to_string(static_cast<int>(x)) + "," +
                           std::to_string(static_cast<int>(y)) +
                           (follow.Empty() ? "" : "~" + std::to_string(follow.serial)));
    }
    void PlayAnimation(const WString& set, float x, float y, float fps, float alpha) override {
        char buffer[128];
        // %g writes the shortest form, so 300 prints as "300" and 0.5 as "0.5". Anything past 127
        // characters is cut off.
        std::snprintf(buffer, sizeof buffer, "%s@%g,%g fps %g alpha %g", base::ToUtf8(set).c_str(), x, y, fps,
                      alpha);
        animations.push_back(buffer);
    }
    // The position is ignored; only the kind and the text are kept, as "kind:text".
    void FloatingText(int kind, const WString& text, float, float) override {
        texts.push_back(std::to_string(kind) + ":" + base::ToUtf8(text));
    }
    void TutorialEvent(const WString& name) override {
        tutorial.push_back(base::ToUtf8(name));
        // Each tutorial event goes into both its own list and the ordered start list.
        starts.push_back("tutorial " + tutorial.back());
    }
    // Level start events in their order (tutorial events join them).
    void PlayMusic(const WString& track) override { starts.push_back("music " + base::ToUtf8(track)); }
    void LevelStarting(int episode, int level, int mode) override {
        starts.push_back("starting " + std::to_string(episode) + " " + std::to_string(level) + " " +
                         std::to_string(mode));
    }
    void ShowLevelName() override { starts.push_back("name"); }
    void ShowUnlockMessage(const std::vector<int>& ids) override {
        std::string s = "unlocks";
        for (int id : ids)
            s += " " + std::to_string(id);
        starts.push_back(s);
    }
    void UpgradeInfo(const WString& key, int percent) override {
        upgradeInfo.push_back(base::ToUtf8(key) + "=" + std::to_string(percent));
    }
    // One entry per level end, holding whether it was won.
    void LevelEnded(bool won) override { ended.push_back(won); }
    // Counts the entries equal to `what`, matching the whole string.
    int Count(const std::vector<std::string>& list, const std::string& what) const {
        int n = 0;
        for (const auto& s : list)
            n += s == what;
        return n;
    }
    // The first effect of that name, or null.
    const EffectRecord* Find(const std::string& name) const {
        for (const auto& e : played) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    }
    EffectRecord& Effect(int handle) {
        // The one record shared by every recorder; whatever is written to it through a bad handle
        // stays.
        static EffectRecord none;
        return handle >= 0 && handle < static_cast<int>(played.size()) ? played[handle] : none;
    }

    std::vector<std::string> sounds, effects, texts, tutorial, upgradeInfo, pictures, animations, starts;
    std::vector<EffectRecord> played;
    std::vector<bool> ended;
};

// Definition rows for tests.
VardUnitDef Enemy(int id, float health, float speed, float cost = 5.0f, float strength = 1.0f);
// Type, cooldown, range and ammo are set as the tower's definition in the .cpp shows.
VardUnitDef Tower(int id, float strength, float cooldown, float r, float cost, int ammo);
VardUnitDef Ammo(int id, float r, bool aimed);

// A map with a straight road from (0, 300) to (1000, 300) (spawn point 1, goal point 2), spots at
// (500, 250) and (500, 350), and the given waves ("<wave ...>...</wave>" elements).
struct TestBattle {
    // Starts the level right away, so the recorder already holds the start events.
    TestBattle(const std::string& waves, int budget = 1000);
    void Run(float seconds, float dt = 1.0f / 60.0f);
    // Runs until the level ends or the time runs out; the seconds it took.
    float RunToEnd(float limit, float dt = 1.0f / 60.0f);

    // Declared before `map`, so the recorder is built before the map that reports to it and
    // destroyed after it.
    RecordingEvents events;
    VardMap map;
};

// An empty `spots` string gives the two default spots.
std::string LevelXml(const std::string& waves, int budget = 1000, const std::string& spots = "");
