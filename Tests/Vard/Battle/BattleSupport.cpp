/*
 * Builds the definition rows, the level XML and the battle fixture that the battle tests share.
 * TestBattle hands its recorder to the map, adds two enemies, one tower and that tower's ammo, and
 * serves the generated level through the map's file hook before it starts the level. Run and
 * RunToEnd then step the map at a fixed frame length.
 */
#include "BattleSupport.h"

// Only these five fields are set; every other field, the type included, keeps the default of
// VardUnitDef.
VardUnitDef Enemy(int id, float health, float speed, float cost, float strength) {
    VardUnitDef d;
    d.id = id;
    d.health = health;
    d.speed = speed;
    d.cost = cost;
    d.strength = strength;
    return d;
}

// Type 1 makes the row a tower. The speed of 600 is the speed its shots fly at, which the tests
// that slow an arrow lower.
VardUnitDef Tower(int id, float strength, float cooldown, float r, float cost, int ammo) {
    VardUnitDef d;
    d.id = id;
    d.type = 1;
    d.strength = strength;
    d.cooldown = cooldown;
    d.r = r;
    d.cost = cost;
    d.ammoid = ammo;
    d.speed = 600.0f;
    return d;
}

// Type 2 makes the row a shot; `aimed` is passed in as the homing choice by the handle tests.
VardUnitDef Ammo(int id, float r, bool aimed) {
    VardUnitDef d;
    d.id = id;
    d.type = 2;
    d.r = r;
    d.aimed = aimed;
    return d;
}

std::string LevelXml(const std::string& waves, int budget, const std::string& spots) {
    // With no spots given, the level has two: (500, 250) and (500, 350), each with radius
    // multiplier 1 and damage multiplier 0. A non-empty `spots` string replaces both.
    const std::string spotXml =
        spots.empty()
            ? R"(<spot x="500" y="250"><p name="radius_mult" value="1"/><p name="damage_mult" value="0"/></spot>
                         <spot x="500" y="350"><p name="radius_mult" value="1"/><p name="damage_mult" value="0"/></spot>)"
            : spots;
    // Spawn 1 at (0, 300) and goal 2 at (1000, 300) are joined by one link anchored at its
    // midpoint (500, 300), which makes the road a straight line.
    return "<map><budget>" + std::to_string(budget) +
           R"(</budget><li>./vard/data/levels/test</li>
        <points><p x="0" y="300" id="1"><v name="spawn" value="1"/></p>
                <p x="1000" y="300" id="2"><v name="goal" value="1"/></p></points>
        <links><l sid="1" eid="2" anchor_x="500" anchor_y="300"/></links>
        <spots>)" +
           spotXml + "</spots><waves>" + waves + "</waves></map>";
}

TestBattle::TestBattle(const std::string& waves, int budget) {
    map.SetEvents(&events);
    map.AddDefinition(Enemy(1, 10, 100));
    map.AddDefinition(Enemy(2, 1000, 100));
    // Strength 5, cooldown 1 s, range 300, cost 70, firing ammo 2101.
    map.AddDefinition(Tower(10000, 5, 1.0f, 300, 70, 2101));
    map.AddDefinition(Ammo(2101, 30, true));
    const std::string xml = LevelXml(waves, budget);
    // Every path that contains ".xml" gets the same level text, and any other path fails, so
    // StartLevel reads this level whatever file it asks for.
    map.EditRules().readFile = [xml](const WString& path, std::string& out) {
        if (path.find(u".xml") == WString::npos)
            return false;
        out = xml;
        return true;
    };
    // The level starts last, once the definitions and the hook are in place.
    map.StartLevel();
}

void TestBattle::Run(float seconds, float dt) {
    // Stopping half a step short absorbs float drift. For example, 0.05 s at 1/60 gives t = 0,
    // 1/60 and 2/60, which is three steps, and 1 s gives 60 steps rather than 61.
    for (float t = 0; t < seconds - dt / 2; t += dt)
        map.FrameStep(dt);
}

float TestBattle::RunToEnd(float limit, float dt) {
    // Answers a whole number of steps times dt. The loop stops at the first t at or past `limit`,
    // and the answer is 0 if the level is not playing to begin with.
    float t = 0;
    while (t < limit && map.Playing()) {
        map.FrameStep(dt);
        t += dt;
    }
    return t;
}
