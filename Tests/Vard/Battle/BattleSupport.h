#pragma once

#include <string>
#include <vector>

#include "Vard/Battle/VardMap.h"

// Records everything the battle tells the world.
class RecordingEvents : public BattleEvents {
public:
    void PlaySound(const WString& tag) override { sounds.push_back(base::ToUtf8(tag)); }
    int PlayEffect(const WString& name, float, float, bool) override {
        effects.push_back(base::ToUtf8(name));
        return static_cast<int>(effects.size());
    }
    void FloatingText(int kind, const WString& text, float, float) override {
        texts.push_back(std::to_string(kind) + ":" + base::ToUtf8(text));
    }
    void TutorialEvent(const WString& name) override { tutorial.push_back(base::ToUtf8(name)); }
    void UpgradeInfo(const WString& key, int percent) override {
        upgradeInfo.push_back(base::ToUtf8(key) + "=" + std::to_string(percent));
    }
    void LevelEnded(bool won) override { ended.push_back(won); }
    int Count(const std::vector<std::string>& list, const std::string& what) const {
        int n = 0;
        for (const auto& s : list)
            n += s == what;
        return n;
    }

    std::vector<std::string> sounds, effects, texts, tutorial, upgradeInfo;
    std::vector<bool> ended;
};

// Definition rows for tests.
VardUnitDef Enemy(int id, float health, float speed, float cost = 5.0f, float strength = 1.0f);
VardUnitDef Tower(int id, float strength, float cooldown, float r, float cost, int ammo);
VardUnitDef Ammo(int id, float r, bool aimed);

// A map with a straight road from (0, 300) to (1000, 300) (spawn point 1, goal point 2), spots at
// (500, 250) and (500, 350), and the given waves ("<wave ...>...</wave>" elements).
struct TestBattle {
    TestBattle(const std::string& waves, int budget = 1000);
    void Run(float seconds, float dt = 1.0f / 60.0f);
    // Runs until the level ends or the time runs out; the seconds it took.
    float RunToEnd(float limit, float dt = 1.0f / 60.0f);

    RecordingEvents events;
    VardMap map;
};

std::string LevelXml(const std::string& waves, int budget = 1000, const std::string& spots = "");
