#include "Vard/Shell/Profiles.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "ScratchSupport.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Shell/ProfileData.h"

using file::Profiles;

namespace {

class FakeHost : public ProfileHost {
public:
    int mode = -1;
    int startingGems = 5;
    bool windowed = true;
    std::map<int, int> levelCounts{{0, 4}, {1, 3}};
    std::set<int> available{0};
    std::vector<int> upgradeIds{1, 2, 3};
    std::vector<std::pair<int, int>> wallets;  // (gems, mode) handed to the controller
    int tutorialReloads = 0;
    int screenSwitches = 0;
    int reset = 0;

    int StartingGems() const override { return startingGems; }
    int CurrentMode() const override { return mode; }
    bool IsWindowed() const override { return windowed; }
    int LevelCount(int episode, int m) const override {
        auto it = levelCounts.find(episode);
        if (it == levelCounts.end())
            return -1;
        return m == 3 ? 1 : it->second;
    }
    bool IsEpisodeAvailable(int episode) const override { return available.count(episode) != 0; }
    std::vector<int> KnownUpgradeIds() const override { return upgradeIds; }
    void TakeWalletAndMode(int gems, int m) override {
        wallets.emplace_back(gems, m);
        mode = m;
    }
    void ReloadTutorial(ProfileData&) override { ++tutorialReloads; }
    void SwitchScreenMode() override {
        windowed = !windowed;
        ++screenSwitches;
    }
    void OnProfileReset(ProfileData&) override { ++reset; }
};

class ProfilesTest : public ::testing::Test {
protected:
    ProfilesTest() {
        profiles.SetFolder(base::FromUtf8(dir.Path()));
        profiles.SetSaveAtExit(false);
    }

    // Parses the saved file; fails the test when it does not parse.
    std::unique_ptr<tinyxml2::XMLDocument> Saved() {
        auto doc = std::make_unique<tinyxml2::XMLDocument>();
        EXPECT_EQ(doc->Parse(dir.Read("profiles.xml").c_str()), tinyxml2::XML_SUCCESS);
        return doc;
    }

    // Loads the folder's file into another store, as the next start of the game does.
    void LoadAgain(Profiles& again) {
        again.SetFolder(base::FromUtf8(dir.Path()));
        again.SetSaveAtExit(false);
        again.LoadProfiles();
    }

    ScratchFolder dir;
    Profiles profiles;
    FakeHost host;
};

}  // namespace

TEST_F(ProfilesTest, FirstStartSelectsTheDefaultProfileAndWritesOnlyOnChange) {
    ASSERT_EQ(profiles.LoadProfiles(), TW_OK);
    EXPECT_FALSE(profiles.IsDamaged());
    EXPECT_EQ(profiles.CurrentProfileName(), u"Player01234567890123456789");
    EXPECT_FALSE(dir.Exists("profiles.xml"));

    ProfileData data(profiles, &host);
    data.Bind();
    EXPECT_EQ(data.Gems(), 5);  // created with the controller's starting gems
    EXPECT_FALSE(dir.Exists("profiles.xml"));
    data.SetGems(12);
    ASSERT_TRUE(dir.Exists("profiles.xml"));

    const std::string text = dir.Read("profiles.xml");
    EXPECT_EQ(text.rfind("<Profiles currentProfile=\"Player01234567890123456789\">\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n    <Profile name=\"Player01234567890123456789\" version=\"4\">\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<gems amount=\"12\"/>"), std::string::npos);

    Profiles again;
    LoadAgain(again);
    ProfileData reread(again, &host);
    reread.Bind();
    EXPECT_EQ(reread.Gems(), 12);
    again.SaveProfiles();
    EXPECT_EQ(dir.Read("profiles.xml"), text);  // load and save keep the file as it was
}

TEST_F(ProfilesTest, DeletingProfiles) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();
    data.DeleteCurrentProfile();  // the only profile
    EXPECT_EQ(profiles.ListProfileNames(), std::vector<base::WString>{u"Player01234567890123456789"});
    EXPECT_EQ(data.Name(), u"Player01234567890123456789");

    struct Case {
        const char16_t* current;
        const char16_t* after;
    };
    const Case cases[] = {{u"a", u"c"}, {u"b", u"c"}, {u"c", u"b"}};
    for (const auto& c : cases) {
        std::filesystem::remove(dir.Path() + "profiles.xml");
        profiles.LoadProfiles();
        for (const char16_t* n : {u"a", u"b", u"c"})
            data.CreateProfile(n);
        profiles.DeleteProfile(u"Player01234567890123456789");  // not the current one: nothing else changes
        EXPECT_EQ(profiles.CurrentProfileName(), u"c");
        ASSERT_EQ(profiles.ListProfileNames(), (std::vector<base::WString>{u"a", u"b", u"c"}));
        data.SelectForPlay(c.current);
        data.DeleteCurrentProfile();
        EXPECT_EQ(profiles.CurrentProfileName(), c.after) << base::ToUtf8(c.current);
        EXPECT_EQ(data.Name(), c.after);
        EXPECT_EQ(profiles.ListProfileNames().size(), 2u);
        EXPECT_EQ(data.OtherNames().size(), 1u);
    }
    EXPECT_FALSE(host.wallets.empty());
}

TEST_F(ProfilesTest, RenameRefusesAnotherProfilesNameAndResetKeepsTheName) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.CreateProfile(u"anna");
    data.CreateProfile(u"bob");
    EXPECT_EQ(data.RenameCurrentProfile(u"anna"), file::RenameResult::kNameTaken);
    EXPECT_EQ(profiles.CurrentProfileName(), u"bob");
    EXPECT_EQ(data.RenameCurrentProfile(u"bert"), file::RenameResult::kOk);
    EXPECT_EQ(profiles.CurrentProfileName(), u"bert");

    data.SelectForPlay(u"anna");
    data.StoreLevelResult(0, 0, 1, LevelResult{10, 2, 30, 3, 4, 0, 1});
    data.SetUpgradeLevel(1, 2);
    data.ResetCurrentProfile();
    EXPECT_EQ(profiles.CurrentProfileName(), u"anna");
    EXPECT_EQ(profiles.ListProfileNames(),
              (std::vector<base::WString>{u"Player01234567890123456789", u"anna", u"bert"}));
    EXPECT_EQ(data.TotalStars(-1), 0);
    EXPECT_EQ(data.UpgradeLevel(1), -1);
    EXPECT_EQ(host.reset, 1);
}

TEST_F(ProfilesTest, StoringAResultKeepsTheBestStarsAndScore) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();
    data.SetGems(0);
    data.StoreLevelResult(1, 2, 1, LevelResult{100, 5, 40, 3, 2, 0, 1});
    data.StoreLevelResult(1, 2, 1, LevelResult{50, 7, 20, 1, 3, 0, 1});
    const LevelResult r = data.GetLevelResult(1, 2, 1);
    EXPECT_EQ(r.stars, 3);
    EXPECT_EQ(r.kills, 50);
    EXPECT_EQ(r.combo, 7);
    EXPECT_EQ(r.healthBonus, 20);
    EXPECT_EQ(r.gems, 3);
    EXPECT_EQ(r.high, 140);
    EXPECT_EQ(data.Gems(), 5);
    EXPECT_EQ(data.LastEpisode(), 1);
    EXPECT_EQ(data.GetLevelResult(1, 2, 2).stars, 0);  // another mode is another record

    auto doc = Saved();  // stored at once
    const tinyxml2::XMLElement* level = doc->FirstChildElement("Profiles")
                                            ->FirstChildElement("Profile")
                                            ->FirstChildElement("levels")
                                            ->FirstChildElement("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->IntAttribute("stars"), 3);
}

TEST_F(ProfilesTest, LevelProgress) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();
    EXPECT_EQ(data.FirstLevelWithoutStars(0, 1), 0);
    data.StoreLevelResult(0, 0, 1, LevelResult{1, 0, 0, 2, 0, 0, 1});
    data.StoreLevelResult(0, 1, 1, LevelResult{1, 0, 0, 1, 0, 0, 1});
    data.StoreLevelResult(0, 1, 3, LevelResult{1, 0, 0, 3, 0, 0, 3});
    EXPECT_EQ(data.FirstLevelWithoutStars(0, 1), 2);
    EXPECT_TRUE(data.IsLevelOpen(0, 2, 1));
    EXPECT_FALSE(data.IsLevelOpen(0, 3, 1));
    EXPECT_TRUE(data.IsLevelOpen(0, 0, 2));  // the first level is always open
    EXPECT_FALSE(data.IsLevelOpen(0, 1, 2));
    EXPECT_EQ(data.FirstLevelWithoutStars(0, 3), 0);   // the hardcore count is 1 and it has no stars
    EXPECT_EQ(data.FirstLevelWithoutStars(7, 1), -1);  // unknown episode: nothing is open
    EXPECT_EQ(data.TotalStars(0), 6);
    EXPECT_EQ(data.TotalStars(-1), 6);
    EXPECT_EQ(data.TotalStars(1), 0);

    host.mode = 1;
    EXPECT_EQ(data.FurthestProgress(), (std::pair<int, int>(0, 1)));
    data.StoreLevelResult(1, 0, 1, LevelResult{1, 0, 0, 1, 0, 0, 1});
    EXPECT_EQ(data.FurthestProgress(), (std::pair<int, int>(0, 1)));  // episode 1 is not available yet
    host.available.insert(1);
    EXPECT_EQ(data.FurthestProgress(), (std::pair<int, int>(1, 0)));
}

TEST_F(ProfilesTest, UpgradeLevels) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();

    host.mode = 3;  // hardcore: bought upgrades do not count, and the file is not touched
    EXPECT_EQ(data.UpgradeLevel(1), -1);
    EXPECT_FALSE(dir.Exists("profiles.xml"));
    EXPECT_EQ(data.Element()->FirstChildElement("upgrades"), nullptr);

    host.mode = 1;
    EXPECT_EQ(data.UpgradeLevel(2), -1);  // creates one entry per known upgrade and saves
    ASSERT_TRUE(dir.Exists("profiles.xml"));
    int entries = 0;
    for (auto* u = data.Element()->FirstChildElement("upgrades")->FirstChildElement("upgrade"); u;
         u = u->NextSiblingElement("upgrade")) {
        EXPECT_EQ(u->IntAttribute("level"), -1);
        ++entries;
    }
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(data.UpgradeLevel(9), -1);  // not in the list: not bought
    data.SetUpgradeLevel(3, 1);
    data.SetUpgradeLevel(9, 0);
    EXPECT_EQ(data.UpgradeLevel(3), 1);

    ProfileData fresh(profiles, &host);
    fresh.Bind();
    EXPECT_EQ(fresh.UpgradeLevel(3), 1);
    EXPECT_EQ(fresh.UpgradeLevel(9), 0);
    host.mode = 3;
    EXPECT_EQ(fresh.UpgradeLevel(3), -1);
}

TEST_F(ProfilesTest, MarkersEventsTutorialSpotsAndSettings) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();

    data.SetEpisodeMarker(2, 3, 4);
    data.SetEpisodeMarker(2, 1, 6);
    data.SetEvent(5);
    const tinyxml2::XMLElement* visited = data.Element()->FirstChildElement("episodeVisited");
    ASSERT_NE(visited, nullptr);
    EXPECT_EQ(visited->IntAttribute("episode2h"), 4);
    EXPECT_EQ(visited->IntAttribute("episode2n"), 6);
    EXPECT_EQ(data.EpisodeMarker(2, 0), 6);
    EXPECT_EQ(data.EpisodeMarker(3, 1), 0);
    EXPECT_TRUE(visited->BoolAttribute("event5"));
    EXPECT_TRUE(data.Event(5));
    EXPECT_FALSE(data.Event(0));

    EXPECT_TRUE(data.TutorialAvailable());
    EXPECT_EQ(data.TutorialParameter(u"coins"), 0);
    EXPECT_FALSE(data.TutorialAvailable());  // created without "avail"
    data.SetTutorialAvailable(true);
    EXPECT_EQ(data.TutorialStepState(4), 0);
    data.SetTutorialStepState(4, 2);
    data.SetTutorialParameter(u"coins", 7);
    EXPECT_EQ(data.TutorialStepState(4), 2);
    EXPECT_EQ(data.TutorialParameter(u"coins"), 7);

    host.mode = 1;
    data.OpenSpot(u"spot_3", 0, 2);
    EXPECT_TRUE(data.IsSpotOpened(u"spot_3", 0, 2));
    EXPECT_FALSE(data.IsSpotOpened(u"spot_3", 0, 1));
    host.mode = 3;
    EXPECT_FALSE(data.IsSpotOpened(u"spot_3", 0, 2));
    data.OpenSpot(u"spot_3", 0, 2);
    EXPECT_TRUE(data.IsSpotOpened(u"spot_3", 0, 2));

    EXPECT_FLOAT_EQ(data.MusicVolume(), 1.0f);
    data.SetSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(data.SoundVolume(), 0.25f);
    host.windowed = false;
    EXPECT_TRUE(data.FullScreen());
    data.SetFullScreen(false);
    EXPECT_FALSE(data.FullScreen());
    EXPECT_EQ(data.Mode(), 0);
    data.SetMode(2);
    EXPECT_EQ(data.Mode(), 2);
}

TEST_F(ProfilesTest, OddNamesSurviveTheFile) {
    // Broken UTF-8 in the file, control characters and characters outside the basic plane.
    dir.Write("profiles.xml",
              "<Profiles currentProfile=\"b\xFFr\"><Profile name=\"b\xFFr\" version=\"4\"><gems "
              "amount=\"3\"/></Profile>"
              "</Profiles>");
    profiles.LoadProfiles();
    EXPECT_FALSE(profiles.IsDamaged());
    EXPECT_EQ(profiles.CurrentProfileName(), u"b\uFFFDr");
    EXPECT_EQ(profiles.ListProfileNames().size(), 1u);  // the same profile, not a new one

    ProfileData data(profiles, &host);
    data.CreateProfile(
        u"a\x01"
        u"b\n\U0001F600\uFFFF<&\"");
    EXPECT_EQ(profiles.CurrentProfileName(), u"ab\U0001F600<&\"");

    Profiles again;
    LoadAgain(again);
    EXPECT_FALSE(again.IsDamaged());
    EXPECT_EQ(again.CurrentProfileName(), u"ab\U0001F600<&\"");
    EXPECT_EQ(again.ListProfileNames().size(), 2u);
}

TEST_F(ProfilesTest, ADamagedFileIsKeptAsideAndReported) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in the middle",
         "<Profiles currentProfile=\"anna\">\n    <Profile name=\"anna\" version=\"4\">\n    <lev"},
        {"empty", ""},
        {"no profiles root", "<Something/>"},
    };
    for (const auto& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove(e.path());
        dir.Write("profiles.xml", c.bytes);
        profiles.LoadProfiles();
        EXPECT_TRUE(profiles.IsDamaged()) << c.name;
        EXPECT_EQ(profiles.CurrentProfileName(), u"Player01234567890123456789");
        const std::string copy = base::ToUtf8(profiles.DamagedCopyPath());
        ASSERT_FALSE(copy.empty()) << c.name;
        EXPECT_EQ(copy.rfind(dir.Path() + "profiles.xml.damaged-", 0), 0u) << copy;

        ProfileData data(profiles, &host);
        data.Bind();
        data.SetGems(1);  // the first save writes a fresh file ...
        Saved();
        std::ifstream in(copy, std::ios::binary);  // ... and the player's old copy is still there
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes)
            << c.name;
        profiles.ClearDamaged();
        EXPECT_FALSE(profiles.IsDamaged());
    }
}

TEST_F(ProfilesTest, KillingTheProcessWhileSavingLeavesTheOldOrTheNewFile) {
    // A profile big enough that writing it takes a while.
    profiles.LoadProfiles();
    {
        ProfileData data(profiles, &host);
        data.Bind();
        data.SetGems(0);
        for (int i = 0; i < 400; ++i)
            data.Element()->FirstChildElement("levels")->InsertNewChildElement("level")->SetAttribute("n", i);
        profiles.SaveProfiles();
    }
    std::mt19937 random(1234);
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Profiles p;
            p.SetFolder(base::FromUtf8(dir.Path()));
            p.SetSaveAtExit(false);
            p.LoadProfiles();
            ProfileData data(p, nullptr);
            data.Bind();
            for (int i = 1;; ++i)
                data.SetGems(i);  // every save is a complete document
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(dir.Read("profiles.xml").c_str()), tinyxml2::XML_SUCCESS) << "round " << round;
        const tinyxml2::XMLElement* profile = doc.FirstChildElement("Profiles")->FirstChildElement("Profile");
        ASSERT_NE(profile, nullptr);
        int levels = 0;
        for (auto* l = profile->FirstChildElement("levels")->FirstChildElement("level"); l;
             l = l->NextSiblingElement("level"))
            ++levels;
        EXPECT_EQ(levels, 400);
        EXPECT_GE(profile->FirstChildElement("gems")->IntAttribute("amount"), 0);
    }
    profiles.LoadProfiles();  // a later start clears what the killed saves left behind
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename(), "profiles.xml");
}

TEST_F(ProfilesTest, AFileTheGameWritesAlwaysLoadsAgain) {
    // Written compact just under the reader's limit: indenting it on the next save would cross the limit.
    const std::string note = "<note t=\"" + std::string(48, 'x') + "\"/>";
    std::string text =
        "<Profiles currentProfile=\"big\"><Profile name=\"big\" version=\"4\"><gems amount=\"3\"/>";
    const size_t limit = 64u << 20;
    while (text.size() + note.size() + 64 < limit)
        text += note;
    text += "</Profile></Profiles>";
    dir.Write("profiles.xml", text);
    profiles.LoadProfiles();
    ASSERT_FALSE(profiles.IsDamaged());
    {
        ProfileData data(profiles, &host);
        data.Bind();
        data.SetGems(7);  // saves
    }
    EXPECT_LE(std::filesystem::file_size(dir.Path() + "profiles.xml"), limit);

    Profiles again;
    LoadAgain(again);
    EXPECT_FALSE(again.IsDamaged());
    ProfileData data(again, &host);
    data.Bind();
    EXPECT_EQ(again.CurrentProfileName(), u"big");
    EXPECT_EQ(data.Gems(), 7);
}

TEST_F(ProfilesTest, AStoredNameWithControlCharactersKeepsItsProgress) {
    // Names typed in lose their control characters, but a file may hold such a name (an older game, a
    // hand-edited file): the profile must stay the current one, with its progress, and be selectable and
    // deletable by the name the list shows.
    struct Case {
        const char* stored;  // as written in the file
        const char16_t* name;
    };
    const Case cases[] = {
        {"a&#x9;b", u"a\tb"},
        {"a&#xA;b", u"a\nb"},
        {"a&#x1;b",
         u"a\x01"
         u"b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        dir.Write("profiles.xml", std::string("<Profiles currentProfile=\"") + c.stored +
                                      "\"><Profile name=\"other\" version=\"4\"/><Profile name=\"" +
                                      c.stored +
                                      "\" version=\"4\"><gems amount=\"50\"/></Profile></Profiles>");
        profiles.LoadProfiles();
        ASSERT_FALSE(profiles.IsDamaged());
        EXPECT_EQ(profiles.CurrentProfileName(), c.name);
        EXPECT_EQ(profiles.ListProfileNames(), (std::vector<base::WString>{u"other", c.name}));

        ProfileData data(profiles, &host);
        data.Bind();
        EXPECT_EQ(data.Gems(), 50);

        // Chosen again from the list after another one.
        data.SelectForPlay(u"other");
        data.SelectForPlay(profiles.ListProfileNames()[1]);
        EXPECT_EQ(data.Name(), c.name);
        EXPECT_EQ(data.Gems(), 50);
        EXPECT_EQ(profiles.ListProfileNames().size(), 2u);

        // Saved and read again, it is still the same profile.
        Profiles again;
        LoadAgain(again);
        EXPECT_EQ(again.CurrentProfileName(), c.name);
        EXPECT_EQ(again.ListProfileNames().size(), 2u);

        data.DeleteCurrentProfile();
        EXPECT_EQ(profiles.ListProfileNames(), std::vector<base::WString>{u"other"});
        EXPECT_EQ(data.Name(), u"other");
    }
}

TEST_F(ProfilesTest, ResettingProgressKeepsTheSettings) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.CreateProfile(u"anna");
    data.SetMusicVolume(0.25f);
    data.SetSoundVolume(0.5f);
    data.SetFullScreen(false);
    data.SetMode(2);
    // Progress of every kind.
    data.SetGems(40);
    data.StoreLevelResult(0, 1, 2, LevelResult{10, 2, 30, 3, 4, 0, 2});
    data.SetUpgradeLevel(1, 2);
    data.SetEpisodeMarker(0, 2, 3);
    data.SetEvent(1);
    data.SetTutorialAvailable(false);
    data.SetTutorialStepState(4, 2);
    data.OpenSpot(u"spot_1", 0, 1);

    host.windowed = false;  // a missing full-screen choice would now read as full screen
    data.ResetCurrentProfile();

    auto check = [&](ProfileData& d) {
        EXPECT_EQ(d.Name(), u"anna");
        EXPECT_FLOAT_EQ(d.MusicVolume(), 0.25f);
        EXPECT_FLOAT_EQ(d.SoundVolume(), 0.5f);
        EXPECT_FALSE(d.FullScreen());
        EXPECT_EQ(d.Mode(), 2);
        EXPECT_EQ(d.Gems(), host.startingGems);
        EXPECT_EQ(d.TotalStars(-1), 0);
        EXPECT_EQ(d.LastEpisode(), 0);
        EXPECT_EQ(d.UpgradeLevel(1), -1);
        EXPECT_EQ(d.EpisodeMarker(0, 2), 0);
        EXPECT_FALSE(d.Event(1));
        EXPECT_TRUE(d.TutorialAvailable());
        EXPECT_FALSE(d.IsSpotOpened(u"spot_1", 0, 1));
    };
    {
        SCOPED_TRACE("in memory");
        check(data);
    }
    Profiles again;  // and in the file
    LoadAgain(again);
    ProfileData reread(again, &host);
    reread.Bind();
    SCOPED_TRACE("read again");
    check(reread);
}

TEST_F(ProfilesTest, BindingFillsTheListOfOtherProfiles) {
    dir.Write("profiles.xml",
              "<Profiles currentProfile=\"bert\"><Profile name=\"anna\"/><Profile name=\"bert\"/>"
              "<Profile name=\"cleo\"/></Profiles>");
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();  // what the controller does at start, before any profile operation
    EXPECT_EQ(data.Name(), u"bert");
    EXPECT_EQ(data.OtherNames(), (std::vector<base::WString>{u"bert", u"cleo"}));
}

TEST_F(ProfilesTest, ARefusedRenameSaysWhyAndChangesNothing) {
    struct Case {
        const char16_t* name;
        file::RenameResult result;
        const char* reasonKey;
        const char16_t* nameAfter;
    };
    const Case cases[] = {
        {u"anna", file::RenameResult::kNameTaken, "profile_name_taken", u"bob"},
        {u"", file::RenameResult::kEmptyName, "profile_name_empty", u"bob"},
        {u"\x01\t", file::RenameResult::kEmptyName, "profile_name_empty", u"bob"},  // nothing left
        {u"an\tna", file::RenameResult::kNameTaken, "profile_name_taken", u"bob"},  // "anna" once cleaned
        {u"bob", file::RenameResult::kOk, "", u"bob"},                              // its own name
        {u"bo\nris", file::RenameResult::kOk, "", u"boris"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::ToUtf8(c.name));
        std::filesystem::remove(dir.Path() + "profiles.xml");
        profiles.LoadProfiles();
        ProfileData data(profiles, &host);
        data.CreateProfile(u"anna");
        data.CreateProfile(u"bob");
        const std::string before = dir.Read("profiles.xml");

        EXPECT_EQ(data.RenameCurrentProfile(c.name), c.result);
        EXPECT_STREQ(file::RenameFailureKey(c.result), c.reasonKey);
        EXPECT_EQ(profiles.CurrentProfileName(), c.nameAfter);
        EXPECT_EQ(data.Name(), c.nameAfter);
        EXPECT_EQ(profiles.ListProfileNames(),
                  (std::vector<base::WString>{u"Player01234567890123456789", u"anna", c.nameAfter}));
        if (c.result != file::RenameResult::kOk)
            EXPECT_EQ(dir.Read("profiles.xml"), before);
        else
            EXPECT_NE(dir.Read("profiles.xml").find("currentProfile=\"" + base::ToUtf8(c.nameAfter) + "\""),
                      std::string::npos);
    }

    Profiles empty;  // nothing loaded: there is no profile to rename
    empty.SetFolder(base::FromUtf8(dir.Path()));
    empty.SetSaveAtExit(false);
    EXPECT_EQ(empty.RenameCurrentProfile(u"zed"), file::RenameResult::kNoProfile);
    EXPECT_STRNE(file::RenameFailureKey(file::RenameResult::kNoProfile), "");
}

TEST_F(ProfilesTest, ChoosingAProfileHandsItsStateToTheController) {
    const std::string file =
        "<Profiles currentProfile=\"plain\">"
        "<Profile name=\"plain\"/>"
        "<Profile name=\"full\"><gems amount=\"40\"/><mode v=\"2\"/><fs v=\"true\"/>"
        "<upgrades><upgrade id=\"1\" level=\"2\"/></upgrades></Profile>"
        "<Profile name=\"windowed\"><gems amount=\"7\"/><mode v=\"3\"/><fs v=\"false\"/></Profile>"
        "</Profiles>";
    struct Case {
        const char16_t* name;
        bool windowedBefore;
        std::pair<int, int> wallet;  // gems, mode
        bool switched;
        int upgrade1;  // the bought level of upgrade 1 as the new profile answers it
    };
    const Case cases[] = {
        {u"full", true, {40, 2}, true, 2},       // full screen wanted while windowed
        {u"full", false, {40, 2}, false, 2},     // already full screen
        {u"windowed", false, {7, 3}, true, -1},  // windowed wanted while full screen; hardcore
        {u"windowed", true, {7, 3}, false, -1},  //
        {u"plain", false, {5, 0}, false, -1},    // no choice stored: the window's mode stands
        {u"newcomer", true, {5, 0}, false, -1},  // created by the choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::ToUtf8(c.name) + (c.windowedBefore ? " from a window" : " from full screen"));
        dir.Write("profiles.xml", file);
        profiles.LoadProfiles();
        ProfileData data(profiles, &host);
        data.Bind();
        host = FakeHost();
        EXPECT_EQ(data.UpgradeLevel(1), -1);  // "plain" has bought nothing; the answer is cached
        host.windowed = c.windowedBefore;

        data.SelectForPlay(c.name);
        EXPECT_EQ(profiles.CurrentProfileName(), c.name);
        EXPECT_EQ(host.wallets, (std::vector<std::pair<int, int>>{c.wallet}));
        EXPECT_EQ(host.tutorialReloads, 1);
        EXPECT_EQ(host.screenSwitches, c.switched ? 1 : 0);
        EXPECT_EQ(host.windowed, !data.FullScreen());
        EXPECT_EQ(data.UpgradeLevel(1), c.upgrade1);  // not the cached answer of the profile before
        EXPECT_NE(dir.Read("profiles.xml").find("currentProfile=\"" + base::ToUtf8(c.name) + "\""),
                  std::string::npos);  // saved at once
    }
}

TEST_F(ProfilesTest, GemsAndVolumesAreStoredAtOnce) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();
    data.AddGems(7);  // no gems yet: the amount starts from what is added, not from the starting gems
    EXPECT_EQ(data.Gems(), 7);
    data.AddGems(-3);
    EXPECT_EQ(data.Gems(), 4);
    EXPECT_FLOAT_EQ(data.MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(data.SoundVolume(), 1.0f);
    data.SetMusicVolume(0.3f);
    data.SetSoundVolume(0.0f);

    Profiles again;
    LoadAgain(again);
    ProfileData reread(again, &host);
    reread.Bind();
    EXPECT_EQ(reread.Gems(), 4);
    EXPECT_FLOAT_EQ(reread.MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(reread.SoundVolume(), 0.0f);
}

TEST_F(ProfilesTest, AnUnknownUpgradeIsNeverBought) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();
    host.mode = 1;
    // Asked before the profile has its upgrade list, again from the cache, then from the list itself.
    const int unknown = 99;
    EXPECT_EQ(data.UpgradeLevel(unknown), -1);
    EXPECT_EQ(data.UpgradeLevel(unknown), -1);
    data.ClearUpgradeCache();
    EXPECT_EQ(data.UpgradeLevel(unknown), -1);
    EXPECT_EQ(data.UpgradeLevel(unknown), -1);
    EXPECT_EQ(data.UpgradeLevel(2), -1);  // a known upgrade not bought answers the same
}

// A folder that cannot be written fails every save the same way: the log says it once, not at every change,
// and says when saving works again.
TEST_F(ProfilesTest, AFolderThatCannotBeWrittenIsReportedOnce) {
    class Capture : public base::LogOutput {
    public:
        explicit Capture(std::vector<std::string>* lines) : mLines(lines) {}
        void Write(const base::WString& text) override { mLines->push_back(base::ToUtf8(text)); }

    private:
        std::vector<std::string>* mLines;
    };
    // The log keeps writing to it after the test, up to its own end at exit.
    static std::vector<std::string>& lines = *new std::vector<std::string>;
    base::MainLog::Instance().AddPlainOutput(std::make_unique<Capture>(&lines));
    auto count = [](const char* text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    const std::string folder = dir.Path() + "not-yet/";
    profiles.SetFolder(base::FromUtf8(folder));
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.Bind();
    for (int gems = 1; gems <= 4; ++gems)
        data.SetGems(gems);
    EXPECT_EQ(count("Cannot save the profiles"), 1);
    EXPECT_EQ(count("saved again"), 0);

    std::filesystem::create_directory(folder);
    data.SetGems(7);
    EXPECT_EQ(count("saved again"), 1);
    EXPECT_NE(dir.Read("not-yet/profiles.xml").find("<gems amount=\"7\"/>"), std::string::npos);
    std::filesystem::remove_all(folder);
    data.SetGems(8);
    EXPECT_EQ(count("Cannot save the profiles"), 2);  // failing again after a success is news
}

// The tutorial asks for every step and resets the unfinished ones at each start: none of that is a change, so
// nothing is written; a real change is written at once.
TEST_F(ProfilesTest, TutorialStateIsWrittenOnlyWhenItChanges) {
    profiles.LoadProfiles();
    ProfileData data(profiles, &host);
    data.CreateProfile(u"anna");
    const std::string created = dir.Read("profiles.xml");
    const auto written = std::filesystem::last_write_time(dir.Path() + "profiles.xml");
    for (int id = 0; id < 10; ++id) {
        EXPECT_EQ(data.TutorialStepState(id), 0);
        data.SetTutorialStepState(id, 0);
    }
    EXPECT_EQ(data.TutorialParameter(u"spot"), 0);
    data.SetTutorialParameter(u"spot", 0);
    EXPECT_EQ(dir.Read("profiles.xml"), created);
    EXPECT_EQ(std::filesystem::last_write_time(dir.Path() + "profiles.xml"), written);

    data.SetTutorialStepState(3, 2);
    data.SetTutorialParameter(u"spot", 5);
    Profiles again;
    LoadAgain(again);
    ProfileData reread(again, &host);
    reread.Bind();
    EXPECT_EQ(reread.TutorialStepState(3), 2);
    EXPECT_EQ(reread.TutorialStepState(4), 0);
    EXPECT_EQ(reread.TutorialParameter(u"spot"), 5);
}
