// Every key the game asks for must have a text in the shipped strings file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Vard/Data/EpisodeSetup.h"
#include "Vard/Data/UnlockTable.h"
#include "Vard/Data/Upgrade.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"

namespace {

const std::string kRoot = std::string(TW_SOURCE_DIR) + "/Content/root/vard/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys that the screens and the battle quote by name.
const char* const kFixedKeys[] = {
    "game_caption",
    "game_wave",
    "game_nextwave",
    "game_incoming",
    "towerUpgradeInfoRange",
    "towerUpgradeInfoDamage",
    "towerUpgradeInfoRof",
    "towerUpgradeInfoIncome",
    "level_d",
    "ingame_caption",
    "episodes_caption",
    "unlockEpisodeText",
    "comingSoon",
    "episodeSelectNew",
    "HardcoreTitle",
    "HardcoreDescMessage",
    "HardcoreUnlockMessage",
    "level_missing_caption",
    "level_missing_message",
    "game_win",
    "game_lose",
    "diff_easy",
    "diff_normal",
    "diff_hard",
    "",
    "game_kill_score",
    "game_combo_bonus",
    "game_life_bonus",
    "game_total_score",
    "game_best_score",
    "gems",
    "greet_1",
    "greet_2",
    "unnamed_player",
    "default_player",
    "profiles_caption",
    "profiles_select",
    "empty_profile",
    "profiles_error",
    "profiles_maxcount",
    "profile_corrupt",
    "profile_edit_caption",
    "profile_delete_caption",
    "profile_delete_message",
    "profile_reset_caption",
    "profile_reset_message",
    "progress_confirm_text",
    "restart_confirm_text",
    "tutorial_skip_caption",
    "tutorial_skip_message",
    "tutorial_skip_label",
    "options_OptionsTitle",
    "options_OptionsSounds",
    "options_OptionsGameType",
    "options_OptionsWindowType",
    "options_OptionsOk",
    "options_caption",
    "options_window_add",
    "options_fs",
    "IllegalResolutionMessage",
    "shop",
    "unlock_caption",
    "unlock_button",
    // Button labels of the main menu, the profiles screen and the modal prompts (the key is the button's
    // sub-folder name in its layout).
    "b2_play",
    "b1_shop",
    "b1_options",
    "b1_cloze",
    "b1_create",
    "b1_rename",
    "b1_delete",
    "b1_confirm",
    "b1_ok",
    "b1_cancel",
};

// Keys built from the game data: shop texts, unlock messages and episode titles.
std::set<std::string> DataKeys() {
    std::set<std::string> keys;
    UpgradeList upgrades;
    EXPECT_TRUE(upgrades.Load(ReadFile(kRoot + "upgrades.xml")));
    for (const auto& u : upgrades.Upgrades()) {
        const std::string base = "upgrade_" + std::to_string(u.id);
        keys.insert(base + "_name");
        keys.insert(base + "_complete");
        for (size_t i = 0; i < u.steps.size(); ++i)
            keys.insert(base + "_step" + std::to_string(i));
    }
    UnlockTable unlocks;
    unlocks.Load(ReadFile(kRoot + "unlocks.csv"));
    EpisodeSetup setup;
    setup.Load(ReadFile(kRoot + "setup_sheet.csv"));
    for (int e = 0; e < setup.EpisodeCount(); ++e) {
        keys.insert("episode" + std::to_string(e));
        keys.insert("episodeHardcore" + std::to_string(e));
        for (int level = 0; level < setup.LevelCount(e); ++level)
            for (int id : unlocks.New(e, level))
                keys.insert("unlock_" + std::to_string(id));
    }
    for (int id : unlocks.NewUnlocks(0, 0, 3))
        keys.insert("unlock_" + std::to_string(id));
    return keys;
}

// Keys quoted in the code: GetString(u"key") and GetString("key").
std::set<std::string> SourceKeys() {
    std::set<std::string> keys;
    const std::regex call(R"re(GetString\(\s*u?"([^"]*)"\s*\))re");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TW_SOURCE_DIR) + "/Source")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        const std::string text = ReadFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            keys.insert((*it)[1]);
    }
    return keys;
}

// Keys named by the tutorial script.
std::set<std::string> TutorialKeys() {
    std::set<std::string> keys;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile((kRoot + "tutorial.xml").c_str()) != tinyxml2::XML_SUCCESS)
        return keys;
    std::vector<const tinyxml2::XMLElement*> stack{doc.RootElement()};
    while (!stack.empty()) {
        const tinyxml2::XMLElement* e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (const char* key = e->Attribute("string"))
            keys.insert(key);
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            stack.push_back(c);
    }
    return keys;
}

// Keys of the reasons the profile store gives for refusing a name.
std::set<std::string> ProfileKeys() {
    std::set<std::string> keys;
    for (auto r :
         {file::RenameResult::kEmptyName, file::RenameResult::kNameTaken, file::RenameResult::kNoProfile})
        keys.insert(file::RenameFailureKey(r));
    return keys;
}

}  // namespace

TEST(StringsContent, EveryKeyTheGameAsksForHasAText) {
    LocalStrings strings;
    strings.SetAppendPath(u"");
    strings.Load(ReadFile(kRoot + "strings_en.csv"));
    ASSERT_GT(strings.Size(), 100u);

    std::set<std::string> wanted(std::begin(kFixedKeys), std::end(kFixedKeys));
    for (const auto& set : {DataKeys(), SourceKeys(), TutorialKeys(), ProfileKeys()})
        wanted.insert(set.begin(), set.end());

    std::string missing;
    for (const std::string& key : wanted)
        if (!strings.HasKey(base::FromUtf8(key)))
            missing += " '" + key + "'";
    EXPECT_TRUE(missing.empty()) << "keys without a text in strings_en.csv:" << missing;

    // No shipped text is a placeholder.
    for (const std::string& key : wanted)
        if (strings.HasKey(base::FromUtf8(key))) {
            EXPECT_NE(strings.GetString(base::FromUtf8(key)), u"???") << key;
        }
}

// The name offered for a new profile is "default_player" followed by a number; typing can only produce
// lower-case letters and digits, so the offered name must be made of them too, or the player could not
// type it back after erasing a letter.
TEST(StringsContent, DefaultPlayerNameIsTypeable) {
    LocalStrings strings;
    strings.SetAppendPath(u"");
    strings.Load(ReadFile(kRoot + "strings_en.csv"));
    const std::u16string name = strings.GetString(u"default_player");
    ASSERT_FALSE(name.empty());
    EXPECT_LE(name.size() + 1, 16u) << "no room left for the profile number";
    for (char16_t c : name)
        EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            << "default_player holds a character that cannot be typed: " << static_cast<int>(c);
}

// A value cannot hold ";": the reader keeps only the text before it, so such a line loses its end.
TEST(StringsContent, NoShippedTextIsCutAtASemicolon) {
    std::istringstream lines(ReadFile(kRoot + "strings_en.csv"));
    std::string line;
    while (std::getline(lines, line))
        EXPECT_LE(std::count(line.begin(), line.end(), ';'), 1) << line;
}
