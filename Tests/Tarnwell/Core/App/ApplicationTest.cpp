#include "Tarnwell/Core/App/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace {

using app::Application;
using base::WString;

std::vector<std::string> gJournal;

// A child task that finishes after a number of passes.
class Countdown : public base::Task {
public:
    explicit Countdown(int passes) : Task({.blocking = true}), mLeft(passes) {}
    TWResultEnum OnUpdate(float) override {
        gJournal.push_back("child");
        if (--mLeft == 0)
            SetFinished(true);
        return TW_OK;
    }
    int mLeft;
};

// An application whose Init adds a child, or asks for a stop.
class LoopApp : public Application {
public:
    TWResultEnum Init() override {
        gJournal.push_back("init");
        if (stopInInit)
            Stop();
        if (childPasses > 0)
            AddTask(&child);
        return TW_FAIL;  // not examined by RunApplication
    }
    ~LoopApp() override {
        gJournal.push_back(resource::ResourceManager::Exists() ? "~app, resources alive"
                                                               : "~app, resources gone");
    }
    bool stopInInit = false;
    int childPasses = 0;
    Countdown child{0};
};

LoopApp* gNext = nullptr;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        gJournal.clear();
        Application::SetFactory([]() -> Application* { return gNext; });
    }
    void TearDown() override {
        base::singletones::DestroyAll();
        Application::SetFactory(nullptr);
    }
    LoopApp& MakeApp() {
        gNext = new LoopApp();
        Application& a = Application::Instance();
        EXPECT_EQ(&a, gNext);
        return *gNext;
    }
};

TEST_F(ApplicationTest, LoopRunsWhileTheChildLivesAndEndsAfterOnePassWithout) {
    LoopApp& a = MakeApp();
    a.childPasses = 3;
    a.child.mLeft = 3;
    a.RunApplication();
    // The child is pending in the first pass, then runs three passes; the loop ends once it is removed.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"init", "child", "child", "child"}));
    EXPECT_TRUE(a.IsFinished());
    EXPECT_FALSE(a.HasChildren());
    EXPECT_EQ(a.GetExitCode(), 0);
}

TEST_F(ApplicationTest, StopDuringInitSkipsTheLoop) {
    LoopApp& a = MakeApp();
    a.stopInInit = true;
    a.childPasses = 1;
    a.child.mLeft = 1;
    a.RunApplication();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"init"}));
    EXPECT_FALSE(a.IsInitialized());
}

TEST_F(ApplicationTest, StopEndsTheLoopThroughTheChildren) {
    LoopApp& a = MakeApp();
    a.childPasses = 1;
    a.child.mLeft = 1000000;
    a.Init();
    a.Update(0.f);
    a.Update(0.f);
    EXPECT_TRUE(a.HasChildren());
    a.Stop();  // the child's default OnStop finishes it
    a.Update(0.f);
    EXPECT_FALSE(a.HasChildren());
}

class Worker : public base::Thread {
public:
    Worker() : Thread({.withLock = true}) {}
    TWResultEnum OnUpdate(float) override { return TW_OK; }
};

TEST_F(ApplicationTest, StartedThreadsKeepTheApplicationUntilFinished) {
    LoopApp& a = MakeApp();
    a.SetStopWhenNoThreads(true);
    a.childPasses = 1;  // a blocking child keeps the application from stopping itself
    a.child.mLeft = 1000000;
    a.Init();
    Worker w;
    w.Start(1);
    ASSERT_EQ(a.GetThreads().size(), 1u);
    a.Update(0.f);
    a.Update(0.f);
    EXPECT_FALSE(a.IsFinished());
    EXPECT_FALSE(a.IsStopRequested());
    w.Stop();  // finishes the worker, whose loop then ends
    w.Join();
    a.Update(0.f);
    EXPECT_TRUE(a.GetThreads().empty());
    EXPECT_TRUE(a.IsFinished());
    EXPECT_TRUE(a.IsStopRequested());  // no threads left and stopWhenNoThreads
    EXPECT_TRUE(a.child.IsStopRequested());
}

TEST_F(ApplicationTest, OnStopStopsTheStartedThreads) {
    LoopApp& a = MakeApp();
    Worker w;
    w.Start(2);
    a.Stop();
    w.Join();
    EXPECT_TRUE(w.IsStopRequested());
    EXPECT_TRUE(w.IsFinished());
}

TEST_F(ApplicationTest, WithoutThreadsStopIsRequestedOnlyWhenAsked) {
    LoopApp& a = MakeApp();
    a.SetStopWhenNoThreads(false);
    a.Update(0.f);
    EXPECT_TRUE(a.IsFinished());
    // autoStop with no blocking child stops it anyway at the end of the pass.
    EXPECT_TRUE(a.IsStopRequested());
}

TEST_F(ApplicationTest, ApplicationIsDestroyedBeforeTheResourceManager) {
    (void)resource::ResourceManager::Instance();  // constructed before the application
    MakeApp();
    base::singletones::DestroyAll();
    ASSERT_FALSE(gJournal.empty());
    EXPECT_EQ(gJournal.front(), "~app, resources alive");
    EXPECT_FALSE(resource::ResourceManager::Exists());
    EXPECT_FALSE(Application::Exists());
}

TEST(ApplicationFoldersTest, ExecutableFolder) {
    EXPECT_EQ(app::ApplicationSdl::FolderOfExecutable("/opt/game/ostvarren"), u"/opt/game");
    EXPECT_EQ(app::ApplicationSdl::FolderOfExecutable("/ostvarren"), u"/");
    EXPECT_EQ(app::ApplicationSdl::FolderOfExecutable("ostvarren"), u"");
}

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : mName(name) {
        if (const char* v = std::getenv(name))
            mOld = v;
    }
    ~EnvGuard() {
        if (mOld) {
            ::setenv(mName, mOld->c_str(), 1);
        } else {
            ::unsetenv(mName);
        }
    }
    void Set(const char* value) {
        if (value) {
            ::setenv(mName, value, 1);
        } else {
            ::unsetenv(mName);
        }
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

TEST(ApplicationFoldersTest, AppDataFolderFromXdgOrHome) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", u"/x/data"},
        {"/x/data/", "/home/u", u"/x/data"},
        {nullptr, "/home/u", u"/home/u/.local/share"},
        {"", "/home/u/", u"/home/u/.local/share"},
        {"relative", "/home/u", u"/home/u/.local/share"},  // not absolute: ignored
    };
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(app::ApplicationSdl::FindAppDataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
