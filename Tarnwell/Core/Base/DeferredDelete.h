#pragma once

#include <cstddef>
#include <vector>

namespace base {

// An object that may be queued for deletion at a fixed point of the frame.
class DeferredDeletable {
public:
    virtual ~DeferredDeletable() = default;
};

// Deletes queued objects when asked, in the order they were queued.
class DeferredDeleteManager {
public:
    DeferredDeleteManager() = default;
    DeferredDeleteManager(const DeferredDeleteManager&) = delete;
    DeferredDeleteManager& operator=(const DeferredDeleteManager&) = delete;
    // Deletes what is still queued.
    virtual ~DeferredDeleteManager();

    // Takes ownership; an object already queued is not queued twice.
    void QueueDelete(DeferredDeletable* object);
    // Deletes every queued object in order and empties the queue. Objects queued by those destructors
    // wait for the next call.
    void ProcessDeletes();
    size_t QueuedCount() const { return mQueue.size(); }

private:
    std::vector<DeferredDeletable*> mQueue;
};

}  // namespace base
