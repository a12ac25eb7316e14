/*
 * Tests the tutorial script reader. ParseTutorialScript turns a tutorial document into steps in
 * file order and collects readable problem lines in script.problems, while TutorialCommandKindOf
 * and ClassifyTutorialEvent map command and event names to kinds. A broken document gives no
 * steps, a step missing a required part is dropped on its own, and a bad number or target costs
 * only a problem line. Mentions searches those lines for a fragment, so tests can check the
 * wording without matching whole messages.
 */
#include <gtest/gtest.h>

#include "Vard/Data/TutorialScript.h"

namespace {

// True when any problem line contains the text as a substring.
bool Mentions(const TutorialScript& script, const std::string& text) {
    for (const std::string& p : script.problems)
        if (p.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(TutorialScript, StepsAreReadInFileOrderWithTheirFields) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="4" activate="tower_select_3" complete="tower_upgraded">
    <condition shop="0" level="2" episode="1"/>
    <show folder="upgrade">
      <text place="upgrade/text" string="first_key"/>
      <text place="upgrade/more" string="more_key"/>
      <text place="upgrade/text" string="second_key"/>
    </show>
    <cmds><cmd param="pause" value="1"/><note/><cmd param="blockUI" value="2"/><cmd param="spot"/></cmds>
    <onComplete><cmd param="pause" value="-7"/></onComplete>
  </step>
  <ignored id="9"/>
  <step activate="wave_vanish_2" complete="game_play">
    <condition shop="-1"/>
    <show folder="naïve"/>
  </step>
</tutorial>)";
    TutorialScript script;
    ASSERT_TRUE(ParseTutorialScript(xml, script));
    EXPECT_TRUE(script.problems.empty());
    // The element named ignored sits between the steps and neither becomes a step nor raises a
    // problem.
    ASSERT_EQ(script.steps.size(), 2u);

    const TutorialStepDef& a = script.steps[0];
    EXPECT_EQ(a.id, 4);
    EXPECT_EQ(a.activate, u"tower_select_3");
    EXPECT_EQ(a.complete, u"tower_upgraded");
    EXPECT_EQ(a.shop, 0);
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.episode, 1);
    // Step a names a level and an episode and is bound. Step b names neither, has shop -1 and is
    // not bound.
    EXPECT_TRUE(a.BoundToLevel());
    EXPECT_EQ(a.showFolder, u"upgrade");
    // A later text for the same place replaces the earlier one.
    const std::map<WString, WString> texts = {{u"upgrade/more", u"more_key"},
                                              {u"upgrade/text", u"second_key"}};
    EXPECT_EQ(a.texts, texts);
    // The note element among the commands is skipped, so the three cmd elements keep their
    // indexes.
    ASSERT_EQ(a.commands.size(), 3u);
    EXPECT_EQ(a.commands[0].name, u"pause");
    EXPECT_EQ(a.commands[0].value, 1);
    EXPECT_EQ(a.commands[1].name, u"blockUI");
    EXPECT_EQ(a.commands[1].value, 2);
    EXPECT_EQ(a.commands[2].name, u"spot");
    EXPECT_EQ(a.commands[2].value, 0);  // absent: 0
    ASSERT_EQ(a.completion.size(), 1u);
    EXPECT_EQ(a.completion[0].value, -7);

    const TutorialStepDef& b = script.steps[1];
    EXPECT_EQ(b.id, 0);  // absent: 0
    EXPECT_EQ(b.shop, -1);
    EXPECT_FALSE(b.BoundToLevel());
    EXPECT_EQ(b.level, 0);
    EXPECT_EQ(b.episode, 0);
    // The UTF-8 "ï" becomes the single UTF-16 unit 0x00EF.
    EXPECT_EQ(b.showFolder, u"na\u00efve");
    EXPECT_TRUE(b.commands.empty());
    EXPECT_TRUE(b.texts.empty());
}

TEST(TutorialScript, TargetsNameALayoutEntryASpotWithItsMenuOrAWave) {
    const char* xml = R"(<tutorial>
  <step id="1" activate="tower_built" complete="game_play">
    <condition/>
    <show folder="play">
      <target layout="vard/ui" entry="button/play_btn"/>
      <target spot="9" menu="build"/>
      <target spot="6"/>
      <target wave="4"/>
      <target spot="1" wave="2"/>
      <target/>
      <target spot="x"/>
    </show>
  </step>
</tutorial>)";
    TutorialScript script;
    ASSERT_TRUE(ParseTutorialScript(xml, script));
    // The step stays in even though three of its targets are faulty.
    ASSERT_EQ(script.steps.size(), 1u);
    using T = TutorialTarget;
    const struct {
        T::Kind kind;
        const char16_t* layout;
        const char16_t* entry;
        int spot;
        const char16_t* menu;
        int wave;
    } expected[] = {
        {T::kLayoutEntry, u"vard/ui", u"button/play_btn", -1, u"", 0},
        {T::kSpot, u"", u"", 9, u"build", 0},
        {T::kSpot, u"", u"", 6, u"", 0},
        {T::kWave, u"", u"", -1, u"", 4},
        {T::kNothing, u"", u"", -1, u"", 0},  // two things at once
        {T::kNothing, u"", u"", -1, u"", 0},  // nothing
        {T::kSpot, u"", u"", 0, u"", 0},      // not a number: spot 0, reported
    };
    const std::vector<TutorialTarget>& targets = script.steps[0].targets;
    ASSERT_EQ(targets.size(), std::size(expected));
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(targets[i].kind, expected[i].kind);
        EXPECT_EQ(targets[i].layout, expected[i].layout);
        EXPECT_EQ(targets[i].entry, expected[i].entry);
        EXPECT_EQ(targets[i].spot, expected[i].spot);
        EXPECT_EQ(targets[i].menu, expected[i].menu);
        EXPECT_EQ(targets[i].wave, expected[i].wave);
    }
    // A target that names not one thing is reported but leaves the step in.
    EXPECT_EQ(script.problems.size(), 3u);
    EXPECT_TRUE(Mentions(script, "\"target\" (line 9) names not one of a layout entry, a spot or a wave"));
    EXPECT_TRUE(Mentions(script, "\"target\" (line 10) names not one"));
    EXPECT_TRUE(Mentions(script, "\"spot\" of \"target\" (line 11) is not a whole number: 'x'"));
}

TEST(TutorialScript, ADocumentThatIsNoTutorialGivesNoSteps) {
    for (const char* xml :
         {"", "<tutorial><step", "<steps><step id=\"1\"/></steps>", "plain text", "<tutorial/>"}) {
        TutorialScript script;
        // The three steps put in beforehand check that parsing clears the output on every path,
        // failure included.
        script.steps.resize(3);
        const bool parsed = ParseTutorialScript(xml, script);
        // Only "<tutorial/>" parses as a success, and it gives no steps.
        EXPECT_EQ(parsed, std::string(xml) == "<tutorial/>") << xml;
        EXPECT_TRUE(script.steps.empty()) << xml;
    }
}

// A step missing a required part is left out with a line that says why; the other steps stay.
TEST(TutorialScript, AStepMissingARequiredPartIsLeftOut) {
    const struct {
        const char* step;
        const char* problem;
    } cases[] = {
        {R"(<step id="1" complete="b"><condition/><show folder="f"/></step>)", "no \"activate\" attribute"},
        {R"(<step id="1" activate="a"><condition/><show folder="f"/></step>)", "no \"complete\" attribute"},
        {R"(<step id="1" activate="a" complete="b"><show folder="f"/></step>)", "no \"condition\" element"},
        {R"(<step id="1" activate="a" complete="b"><condition/></step>)", "no \"show\" element"},
        {R"(<step id="1" activate="a" complete="b"><condition/><show/></step>)", "no \"folder\" attribute"},
        {R"(<step id="1" activate="a" complete="b"><condition/><show folder="f"><text string="k"/></show></step>)",
         "no \"place\" attribute"},
        {R"(<step id="1" activate="a" complete="b"><condition/><show folder="f"><text place="f/t"/></show></step>)",
         "no \"string\" attribute"},
        {R"(<step id="1" activate="a" complete="b"><condition/><show folder="f"/><cmds><cmd value="1"/></cmds></step>)",
         "no \"param\" attribute"},
        {R"(<step id="1" activate="a" complete="b"><condition/><show folder="f"/><onComplete><cmd/></onComplete></step>)",
         "no \"param\" attribute"},
    };
    for (const auto& c : cases) {
        // Each faulty step comes before a good step with id 2, which shows that the rest of the
        // script survives.
        const std::string xml =
            std::string("<tutorial>") + c.step +
            R"(<step id="2" activate="x" complete="y"><condition/><show folder="g"/></step>)" + "</tutorial>";
        TutorialScript script;
        ASSERT_TRUE(ParseTutorialScript(xml, script)) << c.step;
        ASSERT_EQ(script.steps.size(), 1u) << c.step;
        EXPECT_EQ(script.steps[0].id, 2);
        EXPECT_TRUE(Mentions(script, c.problem)) << c.step;
        EXPECT_TRUE(Mentions(script, "step 1 (line 1)")) << c.step;
        EXPECT_TRUE(Mentions(script, "left out")) << c.step;
    }
}

TEST(TutorialScript, IntegersAreWholeDecimalNumbersOrZero) {
    const struct {
        const char* text;
        int value;
        bool problem;
    } cases[] = {
        {"12", 12, false}, {"-3", -3, false}, {" 7 ", 7, false},        {"0x10", 0, true},
        {"1.5", 0, true},  {"abc", 0, true},  {"99999999999", 0, true}, {"", 0, true},
    };
    // These integers are stricter than sheet::ParseInt. Spaces around the number are allowed, but
    // hex, a decimal, text, an empty value or a number past the int range give 0 and a problem
    // line.
    for (const auto& c : cases) {
        const std::string xml =
            std::string(R"(<tutorial><step id="1" activate="a" complete="b"><condition/>)") +
            R"(<show folder="f"/><cmds><cmd param="addMoney" value=")" + c.text +
            R"("/></cmds></step></tutorial>)";
        TutorialScript script;
        ASSERT_TRUE(ParseTutorialScript(xml, script));
        ASSERT_EQ(script.steps.size(), 1u) << c.text;  // a bad number does not cost the step
        EXPECT_EQ(script.steps[0].commands.at(0).value, c.value) << c.text;
        EXPECT_EQ(Mentions(script, "not a whole number"), c.problem) << c.text;
    }
}

TEST(TutorialScript, CommandNamesAreComparedExactly) {
    const struct {
        const char16_t* name;
        TutorialCommandKind kind;
    } cases[] = {
        {u"pause", TutorialCommandKind::kPause},
        {u"dropChanceOverride", TutorialCommandKind::kDropChanceOverride},
        {u"blockShop", TutorialCommandKind::kBlockShop},
        {u"blockUI", TutorialCommandKind::kBlockUI},
        {u"addGems", TutorialCommandKind::kAddGems},
        {u"addMoney", TutorialCommandKind::kAddMoney},
        {u"spot", TutorialCommandKind::kSpot},
        {u"resetSpell", TutorialCommandKind::kResetSpell},
        {u"completeStep", TutorialCommandKind::kCompleteStep},
        {u"Pause", TutorialCommandKind::kUnknown},
        {u"blockui", TutorialCommandKind::kUnknown},
        {u" spot", TutorialCommandKind::kUnknown},
        {u"", TutorialCommandKind::kUnknown},
    };
    // Names must match exactly, with case kept and no trimming, so "Pause", "blockui" and " spot"
    // are all unknown.
    for (const auto& c : cases)
        EXPECT_EQ(TutorialCommandKindOf(c.name), c.kind) << base::ToUtf8(c.name);
}

// Event names are either fixed names or two patterns. In level_E_L_start, E and L are positive
// decimals with no leading zero that fit in an int. In wave_vanish_N, N is 1 or more. Anything
// else, including a near match, is unknown.
TEST(TutorialScript, EventsTheGameSends) {
    using K = TutorialEventName;
    const struct {
        const char16_t* name;
        K::Kind kind;
        int episode, level, wave;
    } cases[] = {
        {u"game_play", K::kFixed, 0, 0, 0},
        {u"wave_1_spawned_10", K::kFixed, 0, 0, 0},
        {u"tower_select_3", K::kFixed, 0, 0, 0},
        {u"shop_state_changed", K::kFixed, 0, 0, 0},
        {u"level_1_5_start", K::kLevelStart, 1, 5, 0},
        {u"level_10_12_start", K::kLevelStart, 10, 12, 0},
        {u"level_01_5_start", K::kUnknown, 0, 0, 0},
        {u"level_0_5_start", K::kUnknown, 0, 0, 0},
        {u"level_1_5_start_", K::kUnknown, 0, 0, 0},
        {u"level_1__start", K::kUnknown, 0, 0, 0},
        {u"level_-1_1_start", K::kUnknown, 0, 0, 0},
        {u"level_99999999999_1_start", K::kUnknown, 0, 0, 0},
        {u"wave_vanish_3", K::kWaveVanish, 0, 0, 3},
        {u"wave_vanish_0", K::kUnknown, 0, 0, 0},
        {u"wave_vanish_", K::kUnknown, 0, 0, 0},
        {u"wave_vanish_2x", K::kUnknown, 0, 0, 0},
        {u"game_paused", K::kUnknown, 0, 0, 0},
        {u"level_started", K::kUnknown, 0, 0, 0},
        {u"tower_build", K::kUnknown, 0, 0, 0},
        {u"", K::kUnknown, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const K e = ClassifyTutorialEvent(c.name);
        EXPECT_EQ(e.kind, c.kind) << base::ToUtf8(c.name);
        EXPECT_EQ(e.episode, c.episode) << base::ToUtf8(c.name);
        EXPECT_EQ(e.level, c.level) << base::ToUtf8(c.name);
        EXPECT_EQ(e.wave, c.wave) << base::ToUtf8(c.name);
    }
    // LevelStartEvent takes zero-based indexes and writes them one-based, so (0, 4) gives
    // level_1_5_start. Classifying that name gives back the one-based numbers as written.
    EXPECT_EQ(LevelStartEvent(0, 4), u"level_1_5_start");
    EXPECT_EQ(LevelStartEvent(9, 11), u"level_10_12_start");
    EXPECT_EQ(ClassifyTutorialEvent(LevelStartEvent(2, 0)).kind, K::kLevelStart);
}
