#include "Tarnwell/Core/Base/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/DeferredDelete.h"
#include "Tarnwell/Core/Base/Thread.h"
#include "Tarnwell/Core/Base/Timer.h"

namespace {

using base::Task;

// A task that records its updates and stops in a shared journal.
class Probe : public Task {
public:
    Probe(std::vector<std::string>& journal, std::string name, base::TaskOptions options = {})
        : Task([&] {
              options.withLock = true;
              return options;
          }()),
          mJournal(journal),
          mName(std::move(name)) {}
    ~Probe() override { mJournal.push_back("~" + mName); }
    TWResultEnum OnInit() override {
        mJournal.push_back("init " + mName);
        return mInitResult;
    }
    TWResultEnum OnUpdate(float) override {
        mJournal.push_back(mName);
        if (mOnUpdate)
            mOnUpdate();
        return mUpdateResult;
    }
    void OnStop() override {
        mJournal.push_back("stop " + mName);
        Task::OnStop();
    }

    std::vector<std::string>& mJournal;
    std::string mName;
    TWResultEnum mInitResult = TW_OK;
    TWResultEnum mUpdateResult = TW_OK;
    std::function<void()> mOnUpdate;
};

TEST(TaskTest, ChildrenBeforeParentAndAddedTaskRunsNextPassAfterExistingChildren) {
    std::vector<std::string> j;
    Probe root(j, "root");
    Probe a(j, "a"), b(j, "b"), late(j, "late");
    root.AddTask(&a);
    root.AddTask(&b);
    bool added = false;
    a.mOnUpdate = [&] {
        if (!added)
            root.AddTask(&late);
        added = true;
    };

    root.Update(0.f);  // a and b are still pending during this children pass
    EXPECT_EQ(j, (std::vector<std::string>{"init root", "root"}));
    j.clear();
    root.Update(0.f);  // a adds "late" during the children pass
    EXPECT_EQ(j, (std::vector<std::string>{"init a", "a", "init b", "b", "root"}));
    j.clear();
    root.Update(0.f);
    EXPECT_EQ(j, (std::vector<std::string>{"a", "b", "init late", "late", "root"}));
    EXPECT_EQ(root.GetChildren().size(), 3u);
}

TEST(TaskTest, FinishedChildStaysWhileItHasChildrenAndIsDeletedWhenDone) {
    std::vector<std::string> j;
    Probe root(j, "root");
    auto* mid = new Probe(j, "mid", {.deleteWhenDone = true});
    Probe leaf(j, "leaf");
    root.AddTask(mid);
    mid->AddTask(&leaf);
    root.Update(0.f);
    root.Update(0.f);
    mid->SetFinished(true);
    root.Update(0.f);
    ASSERT_EQ(root.GetChildren().size(), 1u);  // leaf keeps it in the tree
    j.clear();
    root.Update(0.f);
    EXPECT_EQ(j,
              (std::vector<std::string>{"leaf", "mid", "root"}));  // a finished task with children still runs
    leaf.SetFinished(true);
    j.clear();
    root.Update(0.f);  // mid drops leaf in its pass; root then removes and deletes mid
    EXPECT_EQ(j, (std::vector<std::string>{"mid", "~mid", "root"}));
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(TaskTest, FinishedTaskWithoutChildrenDoesNothing) {
    std::vector<std::string> j;
    Probe t(j, "t");
    t.SetFinished(true);
    EXPECT_EQ(t.Update(0.f), TW_OK);
    EXPECT_TRUE(j.empty());
}

TEST(TaskTest, AutoStopWaitsForBlockingChildrenAndPendingTasks) {
    std::vector<std::string> j;
    Probe root(j, "root", {.autoStop = true});
    Probe blocker(j, "blocker", {.blocking = true});
    Probe free(j, "free");
    root.AddTask(&blocker);
    root.Update(0.f);  // spliced before the check: a blocking child is present
    EXPECT_FALSE(root.IsStopRequested());
    blocker.SetFinished(true);
    root.mOnUpdate = [&] { root.AddTask(&free); };
    root.Update(0.f);  // blocker removed, but "free" is pending at the check
    EXPECT_FALSE(root.IsStopRequested());
    root.mOnUpdate = nullptr;
    j.clear();
    root.Update(0.f);  // only the non-blocking "free" is left
    EXPECT_TRUE(root.IsStopRequested());
    EXPECT_TRUE(root.IsFinished());
    // Depth first: the children are stopped before the parent.
    EXPECT_EQ(j, (std::vector<std::string>{"root", "stop free", "stop root"}));
}

TEST(TaskTest, WithoutAutoStopNothingStops) {
    std::vector<std::string> j;
    Probe root(j, "root");
    root.Update(0.f);
    EXPECT_FALSE(root.IsStopRequested());
    EXPECT_FALSE(root.IsFinished());
}

TEST(TaskTest, StopIsDepthFirstInOrder) {
    std::vector<std::string> j;
    Probe root(j, "root"), a(j, "a"), a1(j, "a1"), b(j, "b");
    root.AddTask(&a);
    root.AddTask(&b);
    a.AddTask(&a1);
    root.Update(0.f);
    root.Update(0.f);
    j.clear();
    root.Stop();
    EXPECT_EQ(j, (std::vector<std::string>{"stop a1", "stop a", "stop b", "stop root"}));
    EXPECT_TRUE(a1.IsStopRequested());
}

TEST(TaskTest, ErrorsStopThePassAndAreReturned) {
    std::vector<std::string> j;
    Probe root(j, "root"), a(j, "a"), b(j, "b");
    root.AddTask(&a);
    root.AddTask(&b);
    root.Update(0.f);
    a.mUpdateResult = TW_FAIL;
    j.clear();
    EXPECT_EQ(root.Update(0.f), TW_FAIL);
    EXPECT_EQ(j, (std::vector<std::string>{"init a", "a"}));

    Probe bad(j, "bad");
    bad.mInitResult = static_cast<TWResultEnum>(3);
    j.clear();
    EXPECT_EQ(bad.Update(0.f), 3);
    EXPECT_EQ(bad.Update(0.f), TW_OK);  // initialised once only
    EXPECT_EQ(j, (std::vector<std::string>{"init bad", "bad"}));
}

TEST(TaskTest, DestructorDeletesOwnedChildrenOnly) {
    std::vector<std::string> j;
    Probe kept(j, "kept");
    {
        Probe root(j, "root");
        root.AddTask(new Probe(j, "owned", {.deleteWhenDone = true}));
        root.AddTask(&kept);
    }
    EXPECT_EQ(j, (std::vector<std::string>{"~root", "~owned"}));  // the probe body logs first
}

struct Tracked : base::DeferredDeletable {
    Tracked(std::vector<int>& log, int id, base::DeferredDeleteManager* requeue = nullptr)
        : mLog(log), mId(id), mRequeue(requeue) {}
    ~Tracked() override {
        mLog.push_back(mId);
        if (mRequeue)
            mRequeue->QueueDelete(new Tracked(mLog, mId + 100));
    }
    std::vector<int>& mLog;
    int mId;
    base::DeferredDeleteManager* mRequeue;
};

TEST(DeferredDeleteTest, DeletesInOrderOnceEvenWhenQueuedTwice) {
    std::vector<int> log;
    {
        base::DeferredDeleteManager m;
        auto* a = new Tracked(log, 1);
        m.QueueDelete(a);
        m.QueueDelete(new Tracked(log, 2, &m));
        m.QueueDelete(a);
        EXPECT_EQ(m.QueuedCount(), 2u);
        m.ProcessDeletes();
        EXPECT_EQ(log, (std::vector<int>{1, 2}));
        EXPECT_EQ(m.QueuedCount(), 1u);  // queued by a destructor: next time
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2, 102}));  // the manager's own destruction empties the queue
}

class CountingThread : public base::Thread {
public:
    CountingThread() : Thread({.withLock = true}) {}
    TWResultEnum OnUpdate(float dt) override {
        total += dt;
        if (++passes == 5)
            SetFinished(true);
        return TW_OK;
    }
    int passes = 0;
    float total = 0;
};

base::Thread* gStarted = nullptr;

TEST(ThreadTest, RunLoopsUntilFinishedOnItsOwnThreadAndRegisters) {
    base::SetThreadStartHook([](base::Thread& t) { gStarted = &t; });
    {
        CountingThread t;
        t.Start(2);
        EXPECT_EQ(gStarted, &t);
        t.Join();
        EXPECT_EQ(t.passes, 5);
    }
    base::SetThreadStartHook(nullptr);

    CountingThread direct;
    direct.Run();
    EXPECT_EQ(direct.passes, 5);
    EXPECT_GE(direct.total, 0.f);

    CountingThread paused;
    paused.SetPaused(true);
    paused.SetFinished(true);
    paused.Run();  // finished and childless: the loop does not run
    EXPECT_EQ(paused.passes, 0);
}

TEST(TimerTest, TicksMeasureElapsedSeconds) {
    base::TimerLocal timer;
    timer.Start();
    EXPECT_GT(timer.GetFrequency(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    float dt = timer.Tick();
    EXPECT_GE(dt, 0.019f);
    EXPECT_LT(dt, 5.f);
    EXPECT_EQ(timer.GetFrameTime(), dt);
    EXPECT_LT(timer.Tick(), dt);  // measured from the previous tick, not from Start
}

// Taken while the test program loads, before its main.
const auto kProgramLoaded = std::chrono::steady_clock::now();

TEST(TimerTest, TimeSinceTheProcessStartedCountsFromBeforeMain) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double sinceLoaded =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramLoaded).count();
    const double sinceStart = base::SecondsSinceProcessStart();
    // The system keeps the start in ticks of 10 ms; loading the program took a little before that.
    EXPECT_GE(sinceStart, sinceLoaded - 0.011);
    EXPECT_LT(sinceStart, sinceLoaded + 5.0);
}

}  // namespace

namespace {

TEST(TaskTest, DestroyedChildLeavesItsParent) {
    std::vector<std::string> j;
    Probe root(j, "root");
    {
        Probe shortLived(j, "short");
        Probe pending(j, "pending");
        root.AddTask(&shortLived);
        root.Update(0.f);
        root.AddTask(&pending);
        EXPECT_TRUE(root.HasChildren());
        EXPECT_TRUE(root.HasPending());
    }
    EXPECT_FALSE(root.HasChildren());
    EXPECT_FALSE(root.HasPending());
    j.clear();
    EXPECT_EQ(root.Update(0.f), TW_OK);
    EXPECT_EQ(j, (std::vector<std::string>{"root"}));
}

TEST(TaskTest, AddingToAnotherParentMovesTheTask) {
    std::vector<std::string> j;
    Probe first(j, "first"), second(j, "second"), child(j, "child");
    first.AddTask(&child);
    second.AddTask(&child);
    EXPECT_FALSE(first.HasPending());
    EXPECT_TRUE(second.HasPending());
}

}  // namespace
