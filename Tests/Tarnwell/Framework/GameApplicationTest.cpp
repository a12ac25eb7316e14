/*
 * Tests for framework::GameApplication run through a TestGame subclass that records each hook it
 * reaches in `calls`, against a scratch folder tree made fresh for each test. The tests cover
 * start-up, logging, rendering, windowing and input. Start-up tests check which data root Init
 * enters, which hooks run and in what order, and where the user data folder and log end up. Other
 * tests attach a RecordingBoard as the root frame, feed input through input::InputSdl or the
 * game's own key and touch calls, and compare the recorded lines. Rendering tests give the game a
 * render::RenderNull and read its journal to see whether a frame cleared, drew and presented.
 */
#include "Tarnwell/Framework/GameApplication.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/UserDataFileContainer.h"
#include "Tarnwell/Core/Input/Sdl/InputSdl.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

namespace fs = std::filesystem;
using base::WString;

namespace {

// A game application with recorded hooks and folders chosen by the test.
class TestGame : public framework::GameApplication {
public:
    // Sets the folders, arguments and size limits that Init would otherwise find itself. The later
    // tests' expected root rectangle x of -171 comes from these limits: (1366 − 1024) / 2 = 171.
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
    void SetInstalledDataFolder(const WString& folder) { installedDataFolder = folder; }
    // Each recorded hook returns a value the test can set, so a test can fail start-up at a chosen
    // step and read from `calls` how far it got.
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
    // Records the element's name attribute so a test can tell which configuration file was read;
    // with ownDialogEffects set, the element goes to the base handling instead.
    TWResultEnum OnDialogEffects(const tinyxml2::XMLElement& e) override {
        if (ownDialogEffects)
            return GameApplication::OnDialogEffects(e);
        calls.push_back(std::string("effects ") + e.Attribute("name"));
        return effectsResult;
    }
    TWResultEnum UpdateFrames(float) override {
        calls.push_back("frames");
        return TW_OK;
    }
    // failDraws is tested before drawSquare, so a failing draw wins even when the square is
    // wanted.
    TWResultEnum DrawFrames(render::Graphics& graphics) override {
        if (failDraws)
            return TW_FAIL;
        if (!drawSquare)
            return GameApplication::DrawFrames(graphics);
        graphics.SetColor(1, 1, 1, 1);
        return graphics.DrawRect(10, 10, 20, 20);
    }
    // Replaces the renderer, so DoFrame can run against a RenderNull without a window.
    void UseRender(std::unique_ptr<render::Render> r) { mRender = std::move(r); }
    using GameApplication::ApplyFit;
    void UseMonitors(std::vector<framework::MonitorInfo> m) { monitors = std::move(m); }
    // Two 10-pixel bars down the left and right edges of a 1024 × 768 picture, enough to make
    // DoFrame draw something when no frame draws.
    void ShowBars() {
        barsDrawn = true;
        bars[0] = {0, 0, 10, 768};
        bars[1] = {1014, 0, 10, 768};
    }

    // Hook names in the order they ran; Deletable also appends here so deferred deletions show up
    // among the hooks.
    std::vector<std::string> calls;
    TWResultEnum startResult = TW_OK;
    TWResultEnum effectsResult = TW_OK;
    bool ownDialogEffects = false;  // hand the configuration to the application's own handling
    bool failDraws = false;
    bool drawSquare = false;
};

// A root frame that records its set-up, the widget-level pointer events and the keys it receives.
class RecordingBoard : public widget::BaseBoard {
public:
    // The optional flag is set in the destructor, which lets a test see whether and when the frame
    // was deleted without touching it.
    explicit RecordingBoard(std::vector<std::string>& log, bool* deleted = nullptr)
        : mLog(log), mDeleted(deleted) {}
    ~RecordingBoard() override {
        if (mDeleted)
            *mDeleted = true;
    }
    TWResultEnum InitFrame() override {
        mLog.push_back("init");
        return initResult;
    }
    TWResultEnum OnWidgetMouseDown(float x, float y, int button) override {
        // pressIsDouble is only called when it has been set, so boards made without it always log
        // a plain "down".
        return Add(pressIsDouble && pressIsDouble() ? "double down" : "down", x, y, button);
    }
    TWResultEnum OnWidgetMouseUp(float x, float y, int button) override { return Add("up", x, y, button); }
    TWResultEnum OnWidgetMouseMove(float x, float y) override { return Add("move", x, y, 0); }
    TWResultEnum OnWidgetMouseDrag(float x, float y) override { return Add("drag", x, y, 0); }
    TWResultEnum OnWidgetMouseWheel(float x, float y, int16_t delta) override {
        return Add("wheel", x, y, delta);
    }
    TWResultEnum OnKeyDown(widget::Widget*, int key) override { return Add("keydown", 0, 0, key); }
    TWResultEnum OnKeyUp(widget::Widget*, int key) override { return Add("keyup", 0, 0, key); }
    TWResultEnum OnChar(widget::Widget*, int c) override { return Add("char", 0, 0, c); }

    // Returned from InitFrame, so a test can make the frame's set-up fail.
    TWResultEnum initResult = TW_OK;
    // Asked at each press: whether it is the second press of a double click.
    std::function<bool()> pressIsDouble;

private:
    // Each event becomes one line with one decimal per coordinate, such as "down 50.0 30.0 3",
    // which the tests compare as text or read back with sscanf.
    TWResultEnum Add(const char* what, float x, float y, int n) {
        char line[96];
        std::snprintf(line, sizeof line, "%s %.1f %.1f %d", what, x, y, n);
        mLog.push_back(line);
        return TW_OK;
    }
    std::vector<std::string>& mLog;
    bool* mDeleted;
};

// Builds a full-screen fit for one monitor of the given size, as the tests hand it to ApplyFit;
// the fit call itself is expected to succeed.
framework::ScreenFit FullScreenFit(int width, int height) {
    framework::FitRequest request;
    request.monitors = {framework::MonitorInfo{0, 0, width, height, 0, 0, width, height, true}};
    request.windowed = false;
    framework::ScreenFit fit;
    EXPECT_EQ(framework::FitScreen(request, fit), TW_OK);
    return fit;
}

// Its destructor appends "deleted" to the game's calls, so the test sees in which step of a frame
// the queued deletion ran.
struct Deletable : base::DeferredDeletable {
    explicit Deletable(std::vector<std::string>& calls) : mCalls(calls) {}
    ~Deletable() override { mCalls.push_back("deleted"); }
    std::vector<std::string>& mCalls;
};

// Each test gets a scratch folder with exe/data, other/data and appdata, and a clean singleton
// state before and after.
class GameApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        mOldCwd = fs::current_path();
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders; leftovers from an earlier run are removed first.
        mDir = fs::temp_directory_path() / ("tw_gameapp_" + std::to_string(::getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir / "exe" / "data");
        fs::create_directories(mDir / "other" / "data");
        fs::create_directories(mDir / "appdata");
    }
    // The game is destroyed before the singletons, and the working directory is restored before
    // the scratch folder is removed, because Init moves the working directory into that folder.
    void TearDown() override {
        mGame.reset();
        base::singletones::DestroyAll();
        fs::current_path(mOldCwd);
        fs::remove_all(mDir);
    }
    // Scratch paths go to the game as wide strings, the form the expected folder values are
    // compared in.
    WString Path(const std::string& sub) const { return base::FromUtf8((mDir / sub).string()); }
    // A new game replaces and destroys the previous one held by the fixture.
    TestGame& Make(std::vector<WString> args) {
        mGame = std::make_unique<TestGame>(Path("exe"), Path("appdata"), std::move(args));
        return *mGame;
    }
    // Writes data/game.xml in "exe" or "other", the configuration file a data root carries.
    void WriteConfig(const std::string& folder, const std::string& text) {
        std::ofstream(mDir / folder / "data" / "game.xml") << text;
    }

    fs::path mOldCwd;
    fs::path mDir;
    std::unique_ptr<TestGame> mGame;
};

// Null root cases expect Init to fail before choosing a root: no hook runs, the working directory
// stays put and no user data folder is set. The "--pack" cases choose a root and run OnLoad, and
// only a single following argument reaches StartPackScreen in place of OnStart.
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
        // Each case starts from the original directory, so a changed current path can only come
        // from Init.
        fs::current_path(mOldCwd);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : base::ToUtf8(c.args[0]) + " ...");
        EXPECT_EQ(game.Init(), c.result);
        EXPECT_EQ(game.calls, c.calls);
        if (c.root) {
            EXPECT_EQ(fs::current_path(), fs::canonical(mDir / c.root));
            // The user data folder is the application data folder with the publisher and
            // application folders appended and a trailing slash.
            EXPECT_EQ(game.GetUserDataFolder(), Path("appdata") + u"/Pub/App/");
            EXPECT_TRUE(fs::is_directory(mDir / "appdata" / "Pub" / "App"));
        } else {
            EXPECT_EQ(fs::current_path(), mOldCwd);
            EXPECT_TRUE(game.GetUserDataFolder().empty());
        }
        // The game, the singletons and the created user data folder are all cleared, so the next
        // case's directory check proves Init created the folder again.
        mGame.reset();
        base::singletones::DestroyAll();
        fs::remove_all(mDir / "appdata" / "Pub");
    }
}

// An installed game keeps its data apart from the executable: start-up takes it from there when nothing
// beside the executable is a data root, and the configuration it reads is that data root's.
TEST_F(GameApplicationTest, AnInstalledGameFindsItsDataApartFromTheExecutable) {
    // Each configuration names its own folder in its DialogEffects element, so the "effects" hook
    // line shows which file Init read.
    struct Case {
        const char* name;
        std::vector<const char*> configs;  // folders whose data/game.xml exists
        std::vector<WString> args;
        const char* root;
    };
    const Case cases[] = {
        {"beside the executable first", {"exe", "other"}, {}, "exe"},
        {"the installed data root", {"other"}, {}, "other"},
        {"neither: beside the executable", {}, {}, "exe"},
        {"the command line before both", {"exe", "other"}, {u"--data_path", u"@other"}, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"exe", "other"})
            fs::remove(mDir / folder / "data" / "game.xml");
        for (const char* folder : c.configs)
            WriteConfig(folder, std::string("<Game><DialogEffects name=\"") + folder + "\"/></Game>");
        std::vector<WString> args;
        for (const WString& a : c.args)
            args.push_back(a.starts_with(u"@") ? Path(base::ToUtf8(a.substr(1))) : a);
        TestGame& game = Make(args);
        // Relative to the executable folder, "../other" is the scratch "other" folder.
        game.SetInstalledDataFolder(u"../other");
        fs::current_path(mOldCwd);
        EXPECT_EQ(game.Init(), TW_OK);
        EXPECT_EQ(fs::current_path(), fs::canonical(mDir / c.root));
        EXPECT_EQ(game.GetDataRoot(), Path(c.root));
        std::vector<std::string> expected = {"load", "start"};
        // A configuration was read only when the chosen root has one; then its effects hook runs
        // between load and start. In the "neither" case no effects line is expected.
        if (std::find_if(c.configs.begin(), c.configs.end(),
                         [&](const char* f) { return std::string(f) == c.root; }) != c.configs.end())
            expected.insert(expected.begin() + 1, std::string("effects ") + c.root);
        EXPECT_EQ(game.calls, expected);
        mGame.reset();
        base::singletones::DestroyAll();
        fs::remove_all(mDir / "appdata" / "Pub");
    }
}

// 1366 wide by 768 high with x at −171 puts the 1024-wide design area at virtual x 0 to 1024, with
// 171 units to spare on each side.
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

// Init reports a failing effects hook as its own failure and skips OnStart. A root element other
// than Game, a broken file and an empty file all leave the effects hook out while start-up still
// succeeds.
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

// Without an override the configuration goes to the dialog effects manager, whose verdict Init returns.
TEST_F(GameApplicationTest, DialogEffectsConfigurationReachesTheEffectsManager) {
    // Afterwards the manager is asked which effect it assigned to the dialog "options". An unknown
    // effect kind fails Init and leaves no assignment, and a configuration without effects also
    // leaves none.
    struct Case {
        const char* xml;
        TWResultEnum result;
        const char* effectOfOptions;  // what the manager assigns to the dialog "options" afterwards
    };
    const Case cases[] = {
        {"<Game><DialogEffects><Data/><Dialogs><options effects=\"slide\"/></Dialogs></DialogEffects></Game>",
         TW_OK, "slide"},
        {"<Game><DialogEffects><Data><NoSuchKind name=\"slide\"/></Data></DialogEffects></Game>", TW_FAIL,
         nullptr},
        {"<Game/>", TW_OK, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        WriteConfig("exe", c.xml);
        TestGame& game = Make({});
        game.ownDialogEffects = true;
        EXPECT_EQ(game.Init(), c.result);
        const std::string* effect = widget::DialogEffectsManager::Instance().EffectNameOf("options");
        if (c.effectOfOptions) {
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(*effect, c.effectOfOptions);
        } else {
            EXPECT_EQ(effect, nullptr);
        }
        mGame.reset();
        base::singletones::DestroyAll();
    }
}

// No Init is run here; the test drives DoFrame directly with a queued deletion and a renderer
// attached by hand.
TEST_F(GameApplicationTest, FrameRunsOnlyWithReadyDeviceAndInOrder) {
    TestGame& game = Make({});
    game.QueueDelete(new Deletable(game.calls));
    // The queued Deletable is not deleted either, so deferred deletes only run as part of a frame
    // that really draws.
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);  // no renderer: nothing happens
    EXPECT_TRUE(game.calls.empty());

    auto device = std::make_unique<render::RenderNull>();
    render::RenderNull* null = device.get();
    render::RenderInitParam param;
    param.width = 1024;
    param.height = 768;
    ASSERT_EQ(null->InitRender(nullptr, param), TW_OK);
    game.UseRender(std::move(device));
    // A device that cannot draw makes DoFrame succeed without calling any hook.
    null->drawable = false;
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    EXPECT_TRUE(game.calls.empty());

    null->drawable = true;
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);  // the device comes back through a reset first
    EXPECT_TRUE(game.calls.empty());
    null->journal.clear();
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    // Within a frame the order is OnFrameUpdate, then UpdateFrames, then the queued deletes.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"frame", "frames", "deleted"}));
    std::string journal;
    for (const auto& line : null->journal)
        journal += line + "\n";
    EXPECT_NE(journal.find("clear"), std::string::npos) << journal;
    EXPECT_NE(journal.find("present"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("draw"), std::string::npos) << journal;  // no bars

    // With bars set, the same frame also issues a draw command, coming from the bars as the
    // default DrawFrames has no frames to draw.
    game.ShowBars();
    null->journal.clear();
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    journal.clear();
    for (const auto& line : null->journal)
        journal += line + "\n";
    EXPECT_NE(journal.find("draw"), std::string::npos) << journal;
}

// A case does not fit when the 1366 × 768 client area plus the window frame and title bar is
// larger than the work area: 1366 × 768 and 1380 × 790 are too small, 1400 × 820 and 1920 × 1050
// are large enough.
TEST_F(GameApplicationTest, WindowedModeLeavesRoomForTheWindowFrame) {
    struct Case {
        int workWidth, workHeight;
        bool doesNotFit;
    };
    // 1366 x 768 of client area plus a frame on every side and a title bar.
    const Case cases[] = {{1366, 768, true}, {1380, 790, true}, {1920, 1050, false}, {1400, 820, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.workWidth) + " x " + std::to_string(c.workHeight));
        TestGame& game = Make({});
        // Each case uses a monitor 30 pixels taller than its work area, with the work area
        // starting 30 pixels from the top.
        game.UseMonitors({framework::MonitorInfo{0, 0, c.workWidth, c.workHeight + 30, 0, 30, c.workWidth,
                                                 c.workHeight, true}});
        EXPECT_EQ(game.WindowedDoesNotFit(), c.doesNotFit);
    }
}

// SetRootFrame runs InitFrame at once and gives the frame the root rectangle, but the frame only
// enters the manager's stack with the manager's next Update.
TEST_F(GameApplicationTest, RootFrameGetsTheRootRectangleAndInitRunsOnceBeforeItJoins) {
    TestGame& game = Make({});
    ASSERT_EQ(game.Init(), TW_OK);
    widget::FrameManager& manager = *game.GetFrameManager();
    std::vector<std::string> log;
    bool firstDeleted = false, secondDeleted = false;
    auto firstOwned = std::make_unique<RecordingBoard>(log, &firstDeleted);
    RecordingBoard* first = firstOwned.get();
    ASSERT_EQ(game.SetRootFrame(std::move(firstOwned)), TW_OK);
    EXPECT_EQ(log, std::vector<std::string>{"init"});
    const layer::RectHitLayer& root = *first->GetRootLayer();
    EXPECT_EQ(root.RectX(), -171.f);
    EXPECT_EQ(root.RectY(), 0.f);
    EXPECT_EQ(root.RectWidth(), 1366.f);
    EXPECT_EQ(root.RectHeight(), 768.f);
    EXPECT_FALSE(manager.Contains(first));  // queued: it joins with the manager's next update
    ASSERT_EQ(manager.Update(0), TW_OK);
    EXPECT_TRUE(manager.Contains(first));
    EXPECT_EQ(manager.GetActiveFrame(), first);
    // Passing the pointer of the current root again neither runs InitFrame nor changes who deletes
    // it.
    EXPECT_EQ(game.SetRootFrame(first), TW_OK);  // the same frame again changes nothing, ownership included
    EXPECT_EQ(log.size(), 1u);

    // The replacement: the old frame leaves with the next update and is deleted after it.
    auto secondOwned = std::make_unique<RecordingBoard>(log, &secondDeleted);
    RecordingBoard* second = secondOwned.get();
    ASSERT_EQ(game.SetRootFrame(std::move(secondOwned)), TW_OK);
    EXPECT_TRUE(manager.Contains(first));
    EXPECT_FALSE(firstDeleted);
    ASSERT_EQ(manager.Update(0), TW_OK);
    EXPECT_FALSE(manager.Contains(first));
    EXPECT_TRUE(manager.Contains(second));
    // The old root leaves the stack in Update but is deleted only when the game processes its
    // deletes.
    game.ProcessDeletes();
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(game.GetRootFrame(), second);

    // A frame whose set-up fails is not added and, being owned, deleted; the previous one still goes.
    bool failedDeleted = false;
    auto failing = std::make_unique<RecordingBoard>(log, &failedDeleted);
    failing->initResult = TW_FAIL;
    // A failing InitFrame leaves no root frame, yet the previous root is still removed with the
    // next update, so the stack ends empty.
    EXPECT_EQ(game.SetRootFrame(std::move(failing)), TW_FAIL);
    EXPECT_TRUE(failedDeleted);
    EXPECT_EQ(game.GetRootFrame(), nullptr);
    ASSERT_EQ(manager.Update(0), TW_OK);
    game.ProcessDeletes();
    EXPECT_TRUE(secondDeleted);
    EXPECT_TRUE(manager.Stack().empty());
}

// All four combinations of ownership and stack state: at game destruction an owned frame is
// deleted whether it joined the stack or was still queued, and a borrowed one survives detached
// from the manager, for the test to delete.
TEST_F(GameApplicationTest, RootFrameOwnershipAtExit) {
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "borrowed");
        for (bool joined : {true, false}) {
            SCOPED_TRACE(joined ? "in the stack" : "still queued");
            std::vector<std::string> log;
            bool deleted = false;
            // The raw pointer stays usable in the borrowed case after the game is gone.
            auto* frame = new RecordingBoard(log, &deleted);
            TestGame& game = Make({});
            ASSERT_EQ(game.Init(), TW_OK);
            base::MaybeOwned<widget::Frame> given =
                owned ? base::MaybeOwned<widget::Frame>(std::unique_ptr<RecordingBoard>(frame))
                      : base::MaybeOwned<widget::Frame>(frame);
            ASSERT_EQ(game.SetRootFrame(std::move(given)), TW_OK);
            if (joined) {
                ASSERT_EQ(game.GetFrameManager()->Update(0), TW_OK);
            }
            mGame.reset();
            EXPECT_EQ(deleted, owned);
            if (!owned) {
                EXPECT_EQ(frame->GetManager(), nullptr);
                delete frame;
            }
            base::singletones::DestroyAll();
        }
    }
}

// Virtual coordinates are window coordinates scaled to the 768-unit design height, with bars
// removed and the root rectangle's −171 x offset applied. A press in a bar never reaches the
// board, which then logs only "init".
TEST_F(GameApplicationTest, WindowPointsReachTheRootFrameInVirtualUnits) {
    struct Case {
        const char* what;
        int width, height;  // the monitor, full screen
        float x, y;         // a window point
        bool inside;        // within the root rectangle
        float vx, vy;       // the virtual point
    };
    // Letterbox 1280 × 1024: the scale is 1.25, the picture is 960 high with 32-pixel bars, and
    // window y 33 gives (33 − 32) / 1.25 = 0.8. Pillarbox 2560 × 1080: the scale is 1.40625 and
    // the bars are about 320 wide, so x 321 gives (321 − 320) / 1.40625 − 171 ≈ −170.3.
    const Case cases[] = {
        {"identity", 1024, 768, 100, 200, true, 100, 200},
        {"letterbox: centre", 1280, 1024, 640, 512, true, 512, 384},
        {"letterbox: top left of the picture", 1280, 1024, 0, 33, true, 0, 0.8f},
        {"letterbox: in the top bar", 1280, 1024, 640, 10, false, 0, 0},
        {"letterbox: in the bottom bar", 1280, 1024, 640, 1010, false, 0, 0},
        {"pillarbox: left edge of the picture", 2560, 1080, 321, 1, true, -170.3f, 0.7f},
        {"pillarbox: centre", 2560, 1080, 1280, 540, true, 512, 384},
        {"pillarbox: in the left bar", 2560, 1080, 100, 540, false, 0, 0},
        {"pillarbox: in the right bar", 2560, 1080, 2500, 540, false, 0, 0},
        {"wide, no bars", 1920, 1080, 0, 1079, true, -170.5f, 767.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame& game = Make({});
        ASSERT_EQ(game.Init(), TW_OK);
        std::vector<std::string> log;
        ASSERT_EQ(game.SetRootFrame(std::make_unique<RecordingBoard>(log)), TW_OK);
        ASSERT_EQ(game.GetFrameManager()->Update(0), TW_OK);
        // The fit is applied after the root joins the stack, so the board's rectangle set up in
        // Init stays and only the window-to-virtual mapping changes.
        game.ApplyFit(FullScreenFit(c.width, c.height));
        // The game serves as both arguments of the SDL input adapter, so button events go through
        // the same path as real window input.
        input::InputSdl input(&game, &game);
        input.ButtonDown(c.x, c.y, SDL_BUTTON_LEFT, 1);
        if (!c.inside) {
            EXPECT_EQ(log, std::vector<std::string>{"init"});
        } else {
            ASSERT_EQ(log.size(), 2u);
            float x = 0, y = 0;
            ASSERT_EQ(std::sscanf(log[1].c_str(), "down %f %f 1", &x, &y), 2) << log[1];
            EXPECT_NEAR(x, c.vx, 0.6f);
            EXPECT_NEAR(y, c.vy, 0.6f);
        }
        mGame.reset();
        base::singletones::DestroyAll();
    }
}

// Presses carry SDL button numbers (right 3, left 1). A move with no button down arrives as "move"
// and one with a button held as "drag". Touches arrive as left-button presses, drags and releases,
// and a cancelled touch as a release.
TEST_F(GameApplicationTest, EveryKindOfInputIsForwardedToTheFrames) {
    TestGame& game = Make({});
    ASSERT_EQ(game.Init(), TW_OK);
    std::vector<std::string> log;
    auto owned = std::make_unique<RecordingBoard>(log);
    RecordingBoard* board = owned.get();
    // The board asks the game during each press, so the log shows whether PressIsDouble was true
    // while that press was being handled.
    board->pressIsDouble = [&game] { return game.PressIsDouble(); };
    ASSERT_EQ(game.SetRootFrame(std::move(owned)), TW_OK);
    ASSERT_EQ(game.GetFrameManager()->Update(0), TW_OK);
    // 2048 × 1536 is exactly twice 1024 × 768, so every window point halves: (100, 60) becomes
    // (50, 30).
    game.ApplyFit(FullScreenFit(2048, 1536));  // virtual = window / 2
    input::InputSdl input(&game, &game);
    // The wheel carries no position of its own; it is reported at the last pointer position, (120,
    // 80) halved.
    input.Move(100, 60);
    input.ButtonDown(100, 60, SDL_BUTTON_RIGHT, 1);
    input.Move(120, 80);
    input.ButtonUp(120, 80, SDL_BUTTON_RIGHT);
    input.ButtonDown(120, 80, SDL_BUTTON_LEFT, 2);
    input.ButtonUp(120, 80, SDL_BUTTON_LEFT);
    input.Wheel(-120);
    input.Leave(-400, 80);  // outside the picture: the frames hear nothing of the leave itself
    // Keys and characters go straight to the game and carry no position; U+0416 is logged as its
    // decimal code 1046.
    game.KeyDown(27);
    game.KeyUp(27);
    game.Char(u'\u0416');
    game.TouchBegin({10, 20});
    game.TouchMove({30, 40});
    game.TouchEnd({30, 40});
    game.TouchBegin({50, 60});
    game.TouchCancel({50, 60});
    const std::vector<std::string> expect = {
        "init",
        "move 50.0 30.0 0",
        "down 50.0 30.0 3",
        "drag 60.0 40.0 0",
        "up 60.0 40.0 3",
        "double down 60.0 40.0 1",  // a double click is a press, known as the second one while it is handled
        "up 60.0 40.0 1",
        "wheel 60.0 40.0 -120",
        "keydown 0.0 0.0 27",
        "keyup 0.0 0.0 27",
        "char 0.0 0.0 1046",
        "down 10.0 20.0 1",
        "drag 30.0 40.0 0",
        "up 30.0 40.0 1",
        "down 50.0 60.0 1",
        "up 50.0 60.0 1",
    };
    EXPECT_EQ(log, expect);
    EXPECT_FALSE(game.PressIsDouble());
}

}  // namespace

// Keeps the text of every log line (the log may outlive the test body: it writes its last line at exit).
class LogLines : public base::LogOutput {
public:
    // The lines are held through a shared pointer so the log can keep writing into them after the
    // test's own reference is gone.
    explicit LogLines(std::shared_ptr<std::vector<std::string>> lines) : mLines(std::move(lines)) {}
    void Write(const WString& text) override { mLines->push_back(base::ToUtf8(text)); }

private:
    std::shared_ptr<std::vector<std::string>> mLines;
};

// A draw that keeps failing makes each DoFrame return a failure, but every frame is still
// presented and the failure is logged only once; the first successful frame afterwards draws
// again.
TEST_F(GameApplicationTest, AFailedDrawIsLoggedOnceAndTheNextFramesStillDraw) {
    TestGame& game = Make({});
    auto lines = std::make_shared<std::vector<std::string>>();
    // A plain output added to the main log captures every line, so the test can count the failure
    // messages.
    base::MainLog::Instance().AddPlainOutput(std::make_unique<LogLines>(lines));
    auto device = std::make_unique<render::RenderNull>();
    render::RenderNull* null = device.get();
    render::RenderInitParam param;
    param.width = 1024;
    param.height = 768;
    ASSERT_EQ(null->InitRender(nullptr, param), TW_OK);
    game.UseRender(std::move(device));
    // Returns the commands recorded since the last call and clears them, so each check only sees
    // one frame.
    auto journal = [&] {
        std::string text;
        for (const auto& line : null->journal)
            text += line + "\n";
        null->journal.clear();
        return text;
    };
    auto failureLines = [&] {
        return std::count_if(lines->begin(), lines->end(), [](const std::string& l) {
            return l.find("Drawing a frame failed") != std::string::npos;
        });
    };

    game.drawSquare = true;
    game.failDraws = true;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(game.DoFrame(0.016f), TW_OK);
        EXPECT_NE(journal().find("present"), std::string::npos);  // the frame was closed and shown
    }
    // Three failed frames in a row leave exactly one failure line in the log.
    EXPECT_EQ(failureLines(), 1);
    game.failDraws = false;
    EXPECT_EQ(game.DoFrame(0.016f), TW_OK);
    const std::string drawn = journal();
    EXPECT_NE(drawn.find("draw"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("present"), std::string::npos) << drawn;
}
