#pragma once

#include <mutex>

namespace base {

// A lock that the thread holding it may enter again (tasks stop their children while holding their own).
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    virtual ~CriticalSection() = default;

    virtual void Enter() { mMutex.lock(); }
    virtual void Leave() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a critical section for a scope; a null section is no lock at all.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSection* cs) : mCs(cs) {
        if (mCs)
            mCs->Enter();
    }
    ~CriticalSectionGuard() {
        if (mCs)
            mCs->Leave();
    }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSection* mCs;
};

}  // namespace base
