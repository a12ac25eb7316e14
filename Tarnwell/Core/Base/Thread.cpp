/*
 * Runs a Task tree on its own std::thread. Start creates the thread, which records its kernel
 * thread id, applies the stored priority as a nice value and loops in Run, updating with the frame
 * time until the task is finished with no children or the destructor sets mQuit.
 */
#include "Tarnwell/Core/Base/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Tarnwell/Core/Base/Timer.h"

namespace base {

namespace {

ThreadStartHook gStartHook = nullptr;

// Maps levels to nice values, from 19 for idle to -20 for realtime; level 2 and unknown levels get
// 0.
int NiceFor(int priority) {
    switch (priority) {
        case 0:
            return 19;
        case 1:
            return 5;
        case 3:
            return -5;
        case 4:
            return -10;
        case 5:
            return -20;
        default:
            return 0;
    }
}

}  // namespace

void SetThreadStartHook(ThreadStartHook hook) {
    gStartHook = hook;
}

ThreadPosix::~ThreadPosix() {
    mQuit = true;
    Join();
}

void ThreadPosix::Join() {
    if (mThread.joinable()) {
        // A thread cannot join itself, so a Join from inside Run detaches instead.
        if (mThread.get_id() == std::this_thread::get_id()) {
            mThread.detach();
        } else {
            mThread.join();
        }
    }
}

void ThreadPosix::Start(int priority) {
    if (mThread.joinable())
        return;
    if (gStartHook)
        gStartHook(static_cast<Thread&>(*this));
    mPriority = priority;
    mThread = std::thread([this] {
        mTid = static_cast<int>(::syscall(SYS_gettid));
        ApplyPriority();
        Run();
    });
}

void ThreadPosix::Run() {
    TimerLocal timer;
    timer.Start();
    while (!mQuit && (!IsFinished() || HasChildren())) {
        float dt = timer.Tick();
        // Paused passes still tick the timer, so the first dt after resuming excludes the paused
        // time.
        if (!mPaused)
            Update(dt);
    }
    timer.Tick();
}

void ThreadPosix::SetPriority(int priority) {
    mPriority = priority;
    ApplyPriority();
}

void ThreadPosix::ApplyPriority() {
    // Raising a priority needs privileges; without them the thread keeps its priority.
    if (mTid != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(mTid.load()), NiceFor(mPriority));
}

}  // namespace base
