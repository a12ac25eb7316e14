#include "Tarnwell/Framework/GameApplication.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/UserDataFileContainer.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"

namespace fs = std::filesystem;
using base::WString;

namespace {

// A game application with recorded hooks and folders chosen by the test.
class TestGame : public framework::GameApplication {
public:
    TestGame(const WString& exeFolder, const WString& appData, std::vector<WString> args) {
        mExecutableFolder = exeFolder;
        mAppDataFolder = appData;
        SetArguments(std::move(args));
        publisherFolder = u"Pub";
        applicationFolder = u"App";
        minWidth = 1024;
        designHeight = 768;
        maxWidth = 1366;
    }
    TWResultEnum OnLoad() override {
        calls.push_back("load");
        return TW_OK;
    }
    TWResultEnum OnStart() override {
        calls.push_back("start");
        return startResult;
    }
    TWResultEnum OnFrameUpdate(float) override {
        calls.push_back("frame");
        return TW_OK;
    }
    TWResultEnum StartPackScreen(const WString& argument) override {
        calls.push_back("pack " + base::ToUtf8(argument));
        return TW_OK;
    }
    TWResultEnum OnDialogEffects(const tinyxml2::XMLElement& e) override {
        calls.push_back(std::string("effects ") + e.Attribute("name"));
        return effectsResult;
    }
    TWResultEnum UpdateFrames(float) override {
        calls.push_back("frames");
        return TW_OK;
    }
    void UseRender(std::unique_ptr<render::Render> r) { mRender = std::move(r); }
    void ShowBars() {
        barsDrawn = true;
        bars[0] = {0, 0, 10, 768};
        bars[1] = {1014, 0, 10, 768};
    }

    std::vector<std::string> calls;
    TWResultEnum startResult = TW_OK;
    TWResultEnum effectsResult = TW_OK;
};

struct Deletable : base::DeferredDeletable {
    explicit Deletable(std::vector<std::string>& calls) : mCalls(calls) {}
    ~Deletable() override { mCalls.push_back("deleted"); }
    std::vector<std::string>& mCalls;
};

class GameApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        mOldCwd = fs::current_path();
        mDir = fs::temp_directory_path() / ("tw_gameapp_" + std::to_string(::getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir / "exe" / "data");
        fs::create_directories(mDir / "other" / "data");
        fs::create_directories(mDir / "appdata");
    }
    void TearDown() override {
        mGame.reset();
        base::singletones::DestroyAll();
        fs::current_path(mOldCwd);
        fs::remove_all(mDir);
    }
    WString Path(const std::string& sub) const { return base::FromUtf8((mDir / sub).string()); }
    TestGame& Make(std::vector<WString> args) {
        mGame = std::make_unique<TestGame>(Path("exe"), Path("appdata"), std::move(args));
        return *mGame;
    }
    void WriteConfig(const std::string& folder, const std::string& text) {
        std::ofstream(mDir / folder / "data" / "game.xml") << text;
    }

    fs::path mOldCwd;
    fs::path mDir;
    std::unique_ptr<TestGame> mGame;
};

TEST_F(GameApplicationTest, CommandLineChoosesDataRootOrFails) {
    struct Case {
        std::vector<WString> args;
        TWResultEnum result;
        const char* root;  // expected data root folder (under the scratch folder); null: none chosen
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {{}, TW_OK, "exe", {"load", "start"}},
        {{u"--data_path", u"@other"}, TW_OK, "other", {"load", "start"}},
        {{u"--data_path"}, TW_FAIL, nullptr, {}},
        {{u"--data_path", u"@other", u"x"}, TW_FAIL, nullptr, {}},
        {{u"--data_path", u"@missing"}, TW_FAIL, nullptr, {}},             // a root that cannot be entered
        {{u"somefile", u"--data_path"}, TW_OK, "exe", {"load", "start"}},  // only the first one counts
        {{u"--pack"}, TW_FAIL, "exe", {"load"}},
        {{u"--pack", u"x", u"y"}, TW_FAIL, "exe", {"load"}},
        {{u"--pack", u"out"}, TW_OK, "exe", {"load", "pack out"}},
    };
    for (const Case& c : cases) {
        std::vector<WString> args;
        for (const WString& a : c.args)
            args.push_back(a.starts_with(u"@") ? Path(base::ToUtf8(a.substr(1))) : a);
        TestGame& game = Make(args);
        fs::current_path(mOldCwd);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : base::ToUtf8(c.args[0]) + " ...");
        EXPECT_EQ(game.Init(), c.result);
        EXPECT_EQ(game.calls, c.calls);
        if (c.root) {
            EXPECT_EQ(fs::current_path(), fs::canonical(mDir / c.root));
            EXPECT_EQ(game.GetUserDataFolder(), Path("appdata") + u"/Pub/App/");
            EXPECT_TRUE(fs::is_directory(mDir / "appdata" / "Pub" / "App"));
        } else {
            EXPECT_EQ(fs::current_path(), mOldCwd);
            EXPECT_TRUE(game.GetUserDataFolder().empty());
        }
        mGame.reset();
        base::singletones::DestroyAll();
        fs::remove_all(mDir / "appdata" / "Pub");
    }
}

TEST_F(GameApplicationTest, InitOpensLogInUserDataAndSetsRootRectangle) {
    TestGame& game = Make({});
    ASSERT_EQ(game.Init(), TW_OK);
    const auto& rect = game.GetRootRect();
    EXPECT_EQ(rect.x, -171.f);
    EXPECT_EQ(rect.y, 0.f);
    EXPECT_EQ(rect.width, 1366.f);
    EXPECT_EQ(rect.height, 768.f);
    EXPECT_EQ(base::MainLog::Instance().GetLogFilePath(), Path("appdata") + u"/Pub/App/log.html");
    EXPECT_TRUE(fs::exists(mDir / "appdata" / "Pub" / "App" / "log.html"));
    EXPECT_EQ(file::UserDataFileContainer::Instance().GetRootPath(), Path("appdata") + u"/Pub/App/");
}

TEST_F(GameApplicationTest, DialogEffectsOfTheConfigurationAreHandedOver) {
    struct Case {
        const char* xml;
        TWResultEnum effectsResult;
        TWResultEnum result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"<Game><DialogEffects name=\"fx\"/></Game>", TW_OK, TW_OK, {"load", "effects fx", "start"}},
        {"<Game><DialogEffects name=\"fx\"/></Game>", TW_FAIL, TW_FAIL, {"load", "effects fx"}},
        {"<Game/>", TW_OK, TW_OK, {"load", "start"}},
        {"<Other><DialogEffects name=\"fx\"/></Other>", TW_OK, TW_OK, {"load", "start"}},
        {"<Game><DialogEff", TW_OK, TW_OK, {"load", "start"}},  // broken file: logged and skipped
        {"", TW_OK, TW_OK, {"load", "start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        WriteConfig("exe", c.xml);
        TestGame& game = Make({});
        game.effectsResult = c.effectsResult;
        EXPECT_EQ(game.Init(), c.result);
        EXPECT_EQ(game.calls, c.calls);
        mGame.reset();
        base::singletones::DestroyAll();
    }
}

TEST_F(GameApplicationTest, FrameRunsOnlyWithReadyDeviceAndInOrder) {
    TestGame& game = Make({});
    game.QueueDelete(new Deletable(game.calls));
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);  // no renderer: nothing happens
    EXPECT_TRUE(game.calls.empty());

    auto device = std::make_unique<render::RenderNull>();
    render::RenderNull* null = device.get();
    render::RenderInitParam param;
    param.width = 1024;
    param.height = 768;
    ASSERT_EQ(null->InitRender(nullptr, param), TW_OK);
    game.UseRender(std::move(device));
    null->drawable = false;
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    EXPECT_TRUE(game.calls.empty());

    null->drawable = true;
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);  // the device comes back through a reset first
    EXPECT_TRUE(game.calls.empty());
    null->journal.clear();
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"frame", "frames", "deleted"}));
    std::string journal;
    for (const auto& line : null->journal)
        journal += line + "\n";
    EXPECT_NE(journal.find("clear"), std::string::npos) << journal;
    EXPECT_NE(journal.find("present"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("draw"), std::string::npos) << journal;  // no bars

    game.ShowBars();
    null->journal.clear();
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    journal.clear();
    for (const auto& line : null->journal)
        journal += line + "\n";
    EXPECT_NE(journal.find("draw"), std::string::npos) << journal;
}

}  // namespace
