/*
 * Loads the shop upgrades from an XML document into a list in file order, then applies the bought
 * ones to level values and unit definitions. Load builds each VardUpgrade with its targets and
 * priced steps. The apply methods walk that list and ask the UpgradeContext callbacks for the
 * bought step and the unlock state, using BoughtStep and AppliesTo as the shared filters.
 * ApplyGlobal serves upgrades whose first target is -1; ApplyToDefinition and AddTowerBonus serve
 * upgrades whose targets hold the definition's id.
 */
#include "Vard/Data/Upgrade.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <tinyxml2.h>

#include "Vard/Data/UnitDef.h"

bool UpgradeList::Load(std::string_view xmlText) {
    // Cleared first, so a failed parse leaves an empty list instead of the previous file's
    // upgrades.
    mUpgrades.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("upgrades");
    if (!root)
        return false;
    for (const tinyxml2::XMLElement* u = root->FirstChildElement("upgrade"); u;
         u = u->NextSiblingElement("upgrade")) {
        VardUpgrade up;
        // Missing attributes read as 0 through IntAttribute, and a missing unlock element leaves
        // episode and level at 0.
        up.id = u->IntAttribute("id");
        up.section = u->IntAttribute("section");
        if (const char* icon = u->Attribute("icon"))
            up.icon = base::FromUtf8(icon);
        if (const tinyxml2::XMLElement* unlock = u->FirstChildElement("unlock")) {
            up.unlockEpisode = unlock->IntAttribute("episode");
            up.unlockLevel = unlock->IntAttribute("level");
        }
        if (const tinyxml2::XMLElement* targets = u->FirstChildElement("targets")) {
            for (const tinyxml2::XMLElement* t = targets->FirstChildElement("target"); t;
                 t = t->NextSiblingElement("target"))
                up.targets.push_back(t->IntAttribute("id"));
        }
        if (const tinyxml2::XMLElement* steps = u->FirstChildElement("steps")) {
            for (const tinyxml2::XMLElement* s = steps->FirstChildElement("step"); s;
                 s = s->NextSiblingElement("step")) {
                UpgradeStep step;
                step.costCoins = s->IntAttribute("cost_g");
                step.costGems = s->IntAttribute("cost_r");
                // A step without an attributes element keeps an empty bag.
                if (const tinyxml2::XMLElement* attributes = s->FirstChildElement("attributes"))
                    step.values.Read(*attributes);
                up.steps.push_back(std::move(step));
            }
        }
        mUpgrades.push_back(std::move(up));
    }
    return true;
}

const VardUpgrade* UpgradeList::Find(int id) const {
    for (const auto& u : mUpgrades)
        if (u.id == id)
            return &u;
    return nullptr;
}

std::vector<int> UpgradeList::Ids() const {
    std::vector<int> ids;
    for (const auto& u : mUpgrades)
        ids.push_back(u.id);
    return ids;
}

const UpgradeStep* UpgradeList::BoughtStep(const VardUpgrade& upgrade, const UpgradeContext& context) {
    // Without a callback, no upgrade counts as bought.
    if (!context.boughtStep)
        return nullptr;
    const int step = context.boughtStep(upgrade.id);
    // A profile may name a step that this upgrade file no longer has: treat it as nothing bought.
    if (step < 0 || static_cast<size_t>(step) >= upgrade.steps.size())
        return nullptr;
    return &upgrade.steps[static_cast<size_t>(step)];
}

bool UpgradeList::AppliesTo(const VardUpgrade& upgrade, int id, const UpgradeContext& context) {
    // Not a target: no answer below can be true, so the unlock queries are skipped.
    if (std::find(upgrade.targets.begin(), upgrade.targets.end(), id) == upgrade.targets.end())
        return false;
    // The loop stops at the first target that is -1 or unlocked. An upgrade whose targets are all
    // still locked therefore does not apply, not even to an id it lists.
    for (int target : upgrade.targets) {
        if (target == -1 || (context.isUnlocked && context.isUnlocked(target)))
            return std::find(upgrade.targets.begin(), upgrade.targets.end(), id) != upgrade.targets.end();
    }
    return false;
}

GlobalUpgradeValues UpgradeList::ApplyGlobal(const UpgradeContext& context) const {
    GlobalUpgradeValues values;
    for (const auto& u : mUpgrades) {
        if (!u.IsGlobal())
            continue;
        const UpgradeStep* step = BoughtStep(u, context);
        if (!step)
            continue;
        const float maxHP = step->values.Get("maxHP");
        const float enemyCost = step->values.Get("enemyCost");
        const float startBudget = step->values.Get("startBudget");
        // Each value overwrites instead of adding, so for two bought global upgrades that both set
        // maxHP, the later one in file order wins. Zero or negative values keep the earlier value.
        // Example: enemyCost 25 gives killRewardBonus 0.25.
        if (maxHP > 0)
            values.extraLives = static_cast<int>(maxHP);
        if (enemyCost > 0)
            values.killRewardBonus = enemyCost / 100.0f;
        if (startBudget > 0)
            values.startBudgetBonus = startBudget / 100.0f;
    }
    return values;
}

void UpgradeList::ApplyToDefinition(VardUnitDef& def, const UpgradeContext& context) const {
    for (const auto& u : mUpgrades) {
        if (!AppliesTo(u, def.id, context))
            continue;
        const UpgradeStep* step = BoughtStep(u, context);
        if (!step)
            continue;
        const PropertyBag& p = step->values;
        // Each applying upgrade works on the result of the one before, so two +10% radius upgrades
        // turn r 100 into 110 and then 121. Strength rounds its increase up (15 at 10% gives 17),
        // cost and speed round theirs down, goldIncome truncates, and cooldown is lowered, not
        // raised.
        def.r = def.r + def.r * p.Get("radius") / 100.0f;
        def.strength = def.strength + std::ceil(def.strength * p.Get("strength") / 100.0f);
        def.cost = def.cost + std::floor(def.cost * p.Get("cost") / 100.0f);
        def.cooldown = def.cooldown - def.cooldown * p.Get("cooldown") / 100.0f;
        def.goldIncome = def.goldIncome + static_cast<int>(def.goldIncome * p.Get("goldIncome") / 100.0f);
        def.speed = def.speed + std::floor(def.speed * p.Get("speed") / 100.0f);
    }
}

void UpgradeList::AddTowerBonus(const VardUnitDef& def, TowerBonus& bonus,
                                const UpgradeContext& context) const {
    for (const auto& u : mUpgrades) {
        if (!AppliesTo(u, def.id, context))
            continue;
        const UpgradeStep* step = BoughtStep(u, context);
        if (!step)
            continue;
        const PropertyBag& p = step->values;
        // Unlike ApplyToDefinition, each percentage here is taken of the unchanged definition and
        // added, so two +10% radius upgrades on r 100 add 20, not 21. Cooldown grows as a positive
        // reduction, which matches TowerBonus.
        bonus.r += def.r * p.Get("radius") / 100.0f;
        bonus.strength += std::ceil(def.strength * p.Get("strength") / 100.0f);
        bonus.cooldown += def.cooldown * p.Get("cooldown") / 100.0f;
        // Truncated to a whole number, then stored as a float: goldIncome 15 at 10% adds 1.
        bonus.goldIncome +=
            static_cast<float>(static_cast<int>(def.goldIncome * p.Get("goldIncome") / 100.0f));
        bonus.cost += def.cost * p.Get("cost") / 100.0f;
    }
}
