#pragma once

#include <string>

#include "Tarnwell/Core/Base/Result.h"

namespace app {

// Keeps a program to one running instance per user-data folder. The first start holds an exclusive lock
// on "<folder>instance.lock" and listens on the local socket "<folder>instance.sock"; a later start finds
// the lock taken, pokes the first one through the socket and stands down. Both files are the user's own
// with mode 0600; a poke is a fixed word, and connections from other users or with other bytes are
// dropped, so nothing a peer sends is ever used as a path or a command.
class InstanceLock {
public:
    enum class Role { kFirst, kSecond };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `folder` ends with "/". kSecond when another process holds the lock (it has been poked). When the
    // lock cannot be used at all (a foreign or odd file in its place, no such folder) the reason is logged
    // and the program runs as the first instance.
    Role Acquire(const std::string& folder);
    // True once for every valid poke that arrived since the last call. Never blocks.
    bool TakePoke();
    bool HoldsLock() const { return mLockFd >= 0; }
    bool IsListening() const { return mListenFd >= 0; }

    static constexpr char kLockName[] = "instance.lock";
    static constexpr char kSocketName[] = "instance.sock";
    static constexpr char kPoke[] = "raise";

private:
    void Listen();
    static void Poke(const std::string& socketPath);
    void Close();

    int mLockFd = -1;
    int mListenFd = -1;
    std::string mSocketPath;
};

}  // namespace app
