/*
 * Owns queued DeferredDeletable objects and deletes them in batches.
 */
#include "Tarnwell/Core/Base/DeferredDelete.h"

#include <algorithm>

namespace base {

DeferredDeleteManager::~DeferredDeleteManager() {
    // Loops because destructors run in one batch may queue further objects.
    while (!mQueue.empty())
        ProcessDeletes();
}

void DeferredDeleteManager::QueueDelete(DeferredDeletable* object) {
    if (!object || std::find(mQueue.begin(), mQueue.end(), object) != mQueue.end())
        return;
    mQueue.push_back(object);
}

void DeferredDeleteManager::ProcessDeletes() {
    std::vector<DeferredDeletable*> batch;
    batch.swap(mQueue);
    for (DeferredDeletable* object : batch)
        delete object;
}

}  // namespace base
