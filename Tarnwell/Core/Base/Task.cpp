/*
 * Keeps a tree of tasks that repeated Update passes drive. A pass updates the current children,
 * then moves tasks queued by AddTask to the end of the child list, removes children that are
 * finished and have no children of their own, and only then runs OnUpdate and the automatic stop.
 * Each task records its parent, so destroying or re-adding it takes it out of that parent's lists.
 */
#include "Tarnwell/Core/Base/Task.h"

#include <algorithm>

namespace base {

Task::Task(TaskOptions options)
    : mAutoStop(options.autoStop),
      mDeleteWhenDone(options.deleteWhenDone),
      mBlocking(options.blocking),
      mLock(options.withLock ? std::make_unique<CriticalSection>() : nullptr) {}

Task::~Task() {
    if (mParent)
        mParent->Detach(this);
    for (std::list<Task*>* list : {&mChildren, &mPending}) {
        std::list<Task*> tasks;
        tasks.swap(*list);
        for (Task* t : tasks) {
            // Clearing the parent first keeps the child's own destructor from calling Detach on
            // this task.
            t->mParent = nullptr;
            if (t->mDeleteWhenDone)
                delete t;
        }
    }
}

void Task::Detach(Task* child) {
    CriticalSectionGuard guard(mLock.get());
    mChildren.remove(child);
    mPending.remove(child);
}

TWResultEnum Task::OnUpdate(float) {
    return TW_OK;
}

bool Task::HasChildren() const {
    CriticalSectionGuard guard(mLock.get());
    return !mChildren.empty();
}

bool Task::HasPending() const {
    CriticalSectionGuard guard(mLock.get());
    return !mPending.empty();
}

TWResultEnum Task::Update(float dt) {
    if (mFinished && !HasChildren())
        return TW_OK;

    if (!mInitialized) {
        // Set before OnInit runs, so a failing OnInit is not called again on the next pass.
        mInitialized = true;
        TWResultEnum r = OnInit();
        if (TW_FAILED(r))
            return r;
    }

    for (Task* child : mChildren) {
        TWResultEnum r = child->Update(dt);
        if (TW_FAILED(r))
            return r;
    }
    std::list<Task*> done;
    {
        CriticalSectionGuard guard(mLock.get());
        // Tasks added during this pass were not in the loop above, so they are first updated in
        // the next pass.
        mChildren.splice(mChildren.end(), mPending);
        for (auto it = mChildren.begin(); it != mChildren.end();) {
            Task* child = *it;
            if (child->mFinished && !child->HasChildren()) {
                done.push_back(child);
                it = mChildren.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Task* child : done) {
        child->mParent = nullptr;
        if (child->mDeleteWhenDone)
            delete child;
    }

    TWResultEnum r = OnUpdate(dt);
    if (TW_FAILED(r))
        return r;

    {
        CriticalSectionGuard guard(mLock.get());
        // With autoStop, a task that has nothing pending and no blocking child stops itself, and
        // its non-blocking children are stopped with it.
        if (!mStopRequested && mPending.empty() && mAutoStop &&
            std::none_of(mChildren.begin(), mChildren.end(), [](const Task* t) { return t->mBlocking; })) {
            Stop();
        }
    }
    return TW_OK;
}

void Task::Stop() {
    {
        CriticalSectionGuard guard(mLock.get());
        for (Task* child : mChildren)
            child->Stop();
    }
    mStopRequested = true;
    OnStop();
}

void Task::AddTask(Task* task) {
    if (!task || task == this)
        return;
    if (task->mParent)
        task->mParent->Detach(task);  // a task lives in one tree only
    CriticalSectionGuard guard(mLock.get());
    task->mParent = this;
    mPending.push_back(task);
}

}  // namespace base
