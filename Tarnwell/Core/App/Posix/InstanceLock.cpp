/*
 * Keeps one running instance per folder by holding an exclusive flock on a lock file, with a Unix
 * stream socket beside it that lets a later start wake the holder. Acquire opens and checks the
 * lock file and tries the lock without waiting. When it gets the lock it calls Listen to bind the
 * socket. When another process has the lock it calls Poke on that process's socket and reports
 * kSecond. The holder calls TakePoke from time to time to drain pending connections. Close
 * releases both descriptors, and Acquire calls it first, so calling Acquire again starts over.
 */
#include "Tarnwell/Core/App/Posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Tarnwell/Core/Base/Log.h"

namespace app {

namespace {

// Zero-fills the address and refuses a path that does not fit with its NUL. On Linux sun_path
// holds 108 bytes, so a 107-character path fits and a 108-character path returns false.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

InstanceLock::~InstanceLock() {
    Close();
}

// The socket is removed before the lock is released. If the lock went first, a new instance could
// take it and bind its own socket, and this unlink would then delete that new socket.
void InstanceLock::Close() {
    if (mListenFd >= 0) {
        ::close(mListenFd);
        mListenFd = -1;
        ::unlink(mSocketPath.c_str());  // only the lock holder ever made it
    }
    if (mLockFd >= 0) {
        ::close(mLockFd);  // releases the lock
        mLockFd = -1;
    }
}

InstanceLock::Role InstanceLock::Acquire(const std::string& folder) {
    Close();
    const std::string lockPath = folder + kLockName;
    mSocketPath = folder + kSocketName;
    // O_NOFOLLOW makes the open fail on a symbolic link at that name. The mode 0600 applies only
    // when the file is created here.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        TW_LOG_ERROR(u"%s: cannot open the instance lock (%s); running without it\n", lockPath,
                     std::strerror(errno));
        return Role::kFirst;
    }
    struct stat st {};
    // fstat checks the descriptor that was actually opened, not the name, so the file tested is
    // the same file that gets locked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        TW_LOG_ERROR(u"%s: not a file of this user; running without the instance lock\n", lockPath);
        ::close(fd);
        return Role::kFirst;
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    // LOCK_NB makes a lock held by another process fail at once with EWOULDBLOCK instead of
    // waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            Poke(mSocketPath);
            return Role::kSecond;
        }
        TW_LOG_ERROR(u"%s: cannot lock (%s); running without the instance lock\n", lockPath,
                     std::strerror(error));
        return Role::kFirst;
    }
    // The lock lasts as long as this descriptor stays open.
    mLockFd = fd;
    Listen();
    return Role::kFirst;
}

void InstanceLock::Listen() {
    sockaddr_un address;
    if (!SocketAddress(mSocketPath, address)) {
        TW_LOG_ERROR(
            u"%s: the path is too long for a local socket; a second start cannot bring this window back\n",
            mSocketPath);
        return;
    }
    // Holding the lock, a socket file left there can only be a crashed instance's.
    struct stat st {};
    // lstat does not follow links, so a symbolic link with the socket's name counts as something
    // else and is left alone.
    if (::lstat(mSocketPath.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
            TW_LOG_ERROR(u"%s: something else has that name; a second start cannot bring this window back\n",
                         mSocketPath);
            return;
        }
        ::unlink(mSocketPath.c_str());
    }
    // The socket is non-blocking so that accept4 in TakePoke returns at once when no one is
    // waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The socket file is made by bind with the process's mask: none but the owner may connect.
    const mode_t oldMask = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(oldMask);
    if (bound == 0)
        ::chmod(mSocketPath.c_str(), 0600);
    if (bound != 0 || ::listen(fd, 4) != 0) {
        TW_LOG_ERROR(u"%s: cannot listen (%s); a second start cannot bring this window back\n", mSocketPath,
                     std::strerror(errno));
        ::close(fd);
        return;
    }
    mListenFd = fd;
}

void InstanceLock::Poke(const std::string& socketPath) {
    sockaddr_un address;
    if (!SocketAddress(socketPath, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        (void)::send(fd, kPoke, sizeof kPoke - 1, MSG_NOSIGNAL);
    else
        TW_LOG_ERROR(u"The running instance does not answer at %s\n", socketPath);
    ::close(fd);
}

// Accepts every pending connection in one call. The result is true when at least one connection
// carried exactly the word.
bool InstanceLock::TakePoke() {
    if (mListenFd < 0)
        return false;
    bool poked = false;
    for (;;) {
        const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        ucred peer{};
        socklen_t length = sizeof peer;
        // SO_PEERCRED reports the uid of the process that connected. For any other user, nothing
        // is read.
        const bool sameUser =
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
        // The poke was sent before the connection could be accepted; wait a moment for it, never long.
        char word[sizeof kPoke] = {};
        ssize_t got = 0;
        if (sameUser) {
            timeval limit{0, 200000};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            // The buffer holds 6 bytes, one more than "raise". A peer that sends "raise" and
            // closes gives 5. A peer that sends more gives 6 and fails the check below. A silent
            // peer makes recv give up after 200 ms.
            got = ::recv(fd, word, sizeof word, MSG_WAITALL);
        }
        ::close(fd);
        if (got == static_cast<ssize_t>(sizeof kPoke - 1) && std::memcmp(word, kPoke, sizeof kPoke - 1) == 0)
            poked = true;
    }
    return poked;
}

}  // namespace app
