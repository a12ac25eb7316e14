/*
 * Parses the tutorial XML with tinyxml2 into a TutorialScript. Each "step" element goes through a
 * StepReader, which writes every problem into the script and decides whether the step is kept. The
 * file also maps command names to kinds. It splits event names into fixed, level-start and
 * wave-vanish forms, taking their numbers with helpers that consume the front of a string view.
 */
#include "Vard/Data/TutorialScript.h"

#include <tinyxml2.h>

#include <cstring>

#include "Vard/Data/SheetTokenizer.h"

namespace {

using base::WStringView;

// Collects what is wrong with one step; a missing required part leaves the step out.
class StepReader {
public:
    // The reader keeps references, so the step element and the script must outlive it;
    // ParseTutorialScript uses it as a temporary for one step.
    StepReader(const tinyxml2::XMLElement& step, TutorialScript& script) : mStep(step), mScript(script) {}

    bool Read(TutorialStepDef& def) {
        def.id = Int(mStep, "id");
        def.activate = Text(mStep, "activate");
        def.complete = Text(mStep, "complete");
        // A missing condition or show is recorded by Child and reading goes on, so the other gaps
        // of the same step still get reported in one pass.
        if (const tinyxml2::XMLElement* condition = Child("condition", true)) {
            def.shop = Int(*condition, "shop");
            def.level = Int(*condition, "level");
            def.episode = Int(*condition, "episode");
        }
        if (const tinyxml2::XMLElement* show = Child("show", true)) {
            def.showFolder = Text(*show, "folder");
            for (auto* text = show->FirstChildElement("text"); text;
                 text = text->NextSiblingElement("text")) {
                // A missing place or string marks the step as left out; a repeated place keeps the
                // last key.
                const WString place = Text(*text, "place");
                const WString key = Text(*text, "string");
                def.texts[place] = key;
            }
            for (auto* target = show->FirstChildElement("target"); target;
                 target = target->NextSiblingElement("target"))
                def.targets.push_back(Target(*target));
        }
        // Both command lists are optional; only the "cmd" elements of a present list need a
        // "param".
        Commands("cmds", def.commands);
        Commands("onComplete", def.completion);
        // The summary line comes after the specific problems already listed for this step.
        if (mMissing)
            mScript.problems.push_back(Where() + "the step is left out");
        return !mMissing;
    }

private:
    std::string Where() const {
        const char* id = mStep.Attribute("id");
        return "step " + std::string(id ? id : "without id") + " (line " +
               std::to_string(mStep.GetLineNum()) + "): ";
    }

    void Missing(const std::string& what) {
        mScript.problems.push_back(Where() + what);
        mMissing = true;
    }

    const tinyxml2::XMLElement* Child(const char* name, bool required) {
        const tinyxml2::XMLElement* child = mStep.FirstChildElement(name);
        if (!child && required)
            Missing(std::string("no \"") + name + "\" element");
        return child;
    }

    WString Text(const tinyxml2::XMLElement& element, const char* name) {
        const char* value = element.Attribute(name);
        // An empty attribute counts as present; only an absent one marks the step as missing.
        if (!value) {
            Missing(std::string("\"") + element.Name() + "\" (line " + std::to_string(element.GetLineNum()) +
                    ") has no \"" + name + "\" attribute");
            return WString();
        }
        return base::FromUtf8(value);
    }

    int Int(const tinyxml2::XMLElement& element, const char* name) {
        const char* value = element.Attribute(name);
        int number = 0;
        // An absent attribute reads 0 silently; a present one that is not a whole number, such as
        // "1.5", is reported but keeps the step.
        if (value && !sheet::ParseWholeInt(value, number)) {
            mScript.problems.push_back(Where() + "\"" + name + "\" of \"" + element.Name() + "\" (line " +
                                       std::to_string(element.GetLineNum()) + ") is not a whole number: '" +
                                       value + "'; it reads as 0");
            number = 0;
        }
        return number;
    }

    // A target names one thing; one that names none or several is reported and checks nothing.
    TutorialTarget Target(const tinyxml2::XMLElement& element) {
        TutorialTarget target;
        // Either layout or entry selects the layout kind; the bools are summed, so spot plus wave
        // gives 2 and is refused.
        const bool layout = element.Attribute("layout") || element.Attribute("entry");
        const bool spot = element.Attribute("spot") != nullptr;
        const bool wave = element.Attribute("wave") != nullptr;
        if (layout + spot + wave != 1) {
            mScript.problems.push_back(Where() + "\"target\" (line " + std::to_string(element.GetLineNum()) +
                                       ") names not one of a layout entry, a spot or a wave");
            return target;
        }
        if (layout) {
            target.kind = TutorialTarget::kLayoutEntry;
            // When only one of layout and entry is given, the other silently becomes empty.
            target.layout = base::FromUtf8(element.Attribute("layout") ? element.Attribute("layout") : "");
            target.entry = base::FromUtf8(element.Attribute("entry") ? element.Attribute("entry") : "");
        } else if (spot) {
            target.kind = TutorialTarget::kSpot;
            target.spot = Int(element, "spot");
            if (const char* menu = element.Attribute("menu"))
                target.menu = base::FromUtf8(menu);
        } else {
            target.kind = TutorialTarget::kWave;
            target.wave = Int(element, "wave");
        }
        return target;
    }

    void Commands(const char* list, std::vector<TutorialCommand>& out) {
        const tinyxml2::XMLElement* element = Child(list, false);
        if (!element)
            return;
        for (auto* cmd = element->FirstChildElement("cmd"); cmd; cmd = cmd->NextSiblingElement("cmd"))
            out.push_back({Text(*cmd, "param"), Int(*cmd, "value")});
    }

    const tinyxml2::XMLElement& mStep;
    TutorialScript& mScript;
    bool mMissing = false;
};

// A positive decimal number without sign or leading zeros that fits 32 bits, taken from the front of
// `text`; the rest stays in `text`.
bool TakeNumber(WStringView& text, int& out) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    // Checking digits first keeps text[0] in range; capping at 10 digits keeps the sum from
    // overflowing, and the leading-zero test refuses "0" itself.
    if (digits == 0 || digits > 10 || text[0] == u'0')
        return false;
    long long value = 0;
    for (size_t i = 0; i < digits; ++i)
        value = value * 10 + (text[i] - u'0');
    // Ten digits can still exceed the range: "2147483648" is refused here, and text is left
    // untouched on every failure.
    if (value > 0x7fffffff)
        return false;
    out = static_cast<int>(value);
    text.remove_prefix(digits);
    return true;
}

bool TakePrefix(WStringView& text, WStringView prefix) {
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

bool ParseTutorialScript(std::string_view xml, TutorialScript& out) {
    // Reset first, so a parse failure leaves no steps and no problems behind.
    out = TutorialScript{};
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "tutorial") != 0)
        return false;
    for (auto* step = root->FirstChildElement("step"); step; step = step->NextSiblingElement("step")) {
        TutorialStepDef def;
        if (StepReader(*step, out).Read(def))
            out.steps.push_back(std::move(def));
    }
    return true;
}

TutorialCommandKind TutorialCommandKindOf(const WString& name) {
    // Built once on first call; lookup is exact and case-sensitive, and any other name is
    // kUnknown.
    static const std::map<WString, TutorialCommandKind> kNames = {
        {u"pause", TutorialCommandKind::kPause},
        {u"dropChanceOverride", TutorialCommandKind::kDropChanceOverride},
        {u"blockShop", TutorialCommandKind::kBlockShop},
        {u"blockUI", TutorialCommandKind::kBlockUI},
        {u"addGems", TutorialCommandKind::kAddGems},
        {u"addMoney", TutorialCommandKind::kAddMoney},
        {u"spot", TutorialCommandKind::kSpot},
        {u"resetSpell", TutorialCommandKind::kResetSpell},
        {u"completeStep", TutorialCommandKind::kCompleteStep},
    };
    const auto it = kNames.find(name);
    return it == kNames.end() ? TutorialCommandKind::kUnknown : it->second;
}

TutorialEventName ClassifyTutorialEvent(const WString& name) {
    using namespace tutorial_events;
    static const char16_t* const kFixed[] = {
        kGamePlay,          kWaveForced,        kWaveStarting,     kWaveSecondUnit, kWaveNinthUnit,
        kTowerSelect,       kMarkedTowerSelect, kTowerBuilt,       kTowerUpgraded,  kBuildSpotBought,
        kUnlockWindowClose, kSpellCasted,       kShopStateChanged,
    };
    TutorialEventName result;
    // Fixed names are tried first, so names such as "wave_1_spawned_0" never reach the numbered
    // forms.
    for (const char16_t* fixed : kFixed) {
        if (name == fixed) {
            result.kind = TutorialEventName::kFixed;
            return result;
        }
    }
    WStringView rest = name;
    // Each take consumes the front of rest: "level_2_3_start" leaves "_start" after episode 2 and
    // level 3; "level_02_3_start" fails on the leading zero.
    if (TakePrefix(rest, u"level_") && TakeNumber(rest, result.episode) && TakePrefix(rest, u"_") &&
        TakeNumber(rest, result.level) && rest == u"_start") {
        result.kind = TutorialEventName::kLevelStart;
        return result;
    }
    rest = name;
    if (TakePrefix(rest, u"wave_vanish_") && TakeNumber(rest, result.wave) && rest.empty()) {
        result.kind = TutorialEventName::kWaveVanish;
        return result;
    }
    // A fresh value drops any number a failed partial match wrote into result.
    return TutorialEventName{};
}

WString LevelStartEvent(int episode, int level) {
    // Adds 1 to each so ClassifyTutorialEvent reads the name back with 1-based numbers; an index
    // of -1 writes "0", which it refuses.
    return base::FromAscii("level_" + std::to_string(episode + 1) + "_" + std::to_string(level + 1) +
                           "_start");
}
