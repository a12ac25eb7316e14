#pragma once

#include <atomic>
#include <thread>

#include "Tarnwell/Core/Base/Task.h"

namespace base {

class Thread;

// A task that can run its own loop on an operating-system thread.
class ThreadBase : public Task {
protected:
    using Task::Task;
};

// Priority levels: 0 idle, 1 below normal, 2 normal, 3 above normal, 4 high, 5 realtime; others mean normal.
class ThreadPosix : public ThreadBase {
public:
    // Ends the loop after its current pass and waits for it. Owners should Join before destroying a
    // running thread: by the time this runs, the derived parts are gone.
    ~ThreadPosix() override;

    // Registers the thread (see SetThreadStartHook), then runs Run on a new thread with the priority.
    virtual void Start(int priority);
    // The loop: while the task is not finished or still has children, Update with the time since the
    // previous pass (skipped while paused). Runs on the calling thread when called directly.
    virtual void Run();
    virtual void SetPriority(int priority);
    // Waits until the loop started by Start has ended.
    void Join();

    void SetPaused(bool paused) { mPaused = paused; }
    bool IsPaused() const { return mPaused; }
    int GetPriority() const { return mPriority; }

protected:
    // Only Thread is ever constructed.
    using ThreadBase::ThreadBase;

    std::atomic<bool> mPaused{false};

private:
    void ApplyPriority();

    std::thread mThread;
    std::atomic<bool> mQuit{false};
    std::atomic<int> mPriority{2};
    std::atomic<int> mTid{0};
};

class Thread : public ThreadPosix {
public:
    using ThreadPosix::ThreadPosix;
};

// Called by Start for every thread before it runs; the application keeps the started threads.
using ThreadStartHook = void (*)(Thread& thread);
void SetThreadStartHook(ThreadStartHook hook);

}  // namespace base
