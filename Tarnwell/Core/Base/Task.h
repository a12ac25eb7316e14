#pragma once

#include <atomic>
#include <list>
#include <memory>

#include "Tarnwell/Core/Base/CriticalSection.h"
#include "Tarnwell/Core/Base/Result.h"

namespace base {

// How a task behaves; callers name the ones they set: Task({.blocking = true, .withLock = true}).
struct TaskOptions {
    bool deleteWhenDone = false;  // the parent deletes the task once it has finished
    bool autoStop = false;        // the task stops itself when no pending task or blocking child is left
    bool blocking = false;        // a parent that stops itself waits for this task
    bool withLock = false;        // a lock guards the lists of children (tasks added from other threads)
};

// A node of the task tree that the main loop updates once per pass. Children are updated in order
// before their parent's own OnUpdate; tasks added during a pass first run in the next one.
class Task {
public:
    explicit Task(TaskOptions options = {});
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Leaves the parent's lists; deletes the children and pending tasks that are marked deleteWhenDone
    // (the others are only let go).
    virtual ~Task();

    virtual TWResultEnum OnInit() { return TW_OK; }
    virtual TWResultEnum OnUpdate(float dt);
    // Default: the task is finished.
    virtual void OnStop() { mFinished = true; }

    // One pass: initialise once, update the children, adopt the pending tasks, drop the finished ones,
    // then the task's own OnUpdate and the automatic stop. The first error is returned.
    TWResultEnum Update(float dt);
    // Stops the children first (depth first, in order), then this task.
    void Stop();
    // Appends to the pending list; the task joins the children at the end of the current children pass.
    void AddTask(Task* task);

    bool IsFinished() const { return mFinished; }
    void SetFinished(bool finished) { mFinished = finished; }
    bool IsStopRequested() const { return mStopRequested; }
    bool IsInitialized() const { return mInitialized; }
    bool IsBlocking() const { return mBlocking; }
    bool GetDeleteWhenDone() const { return mDeleteWhenDone; }
    bool HasChildren() const;
    bool HasPending() const;
    const std::list<Task*>& GetChildren() const { return mChildren; }

protected:
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mFinished{false};
    std::list<Task*> mChildren;
    std::list<Task*> mPending;
    bool mAutoStop;
    bool mDeleteWhenDone;
    bool mBlocking;
    bool mInitialized = false;
    std::unique_ptr<CriticalSection> mLock;

private:
    void Detach(Task* child);

    Task* mParent = nullptr;  // the task whose lists hold this one
};

}  // namespace base
