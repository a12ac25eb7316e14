/*
 * Wraps a POSIX file descriptor, mapping the engine's access and disposition codes to open flags
 * and running each transfer to its full count. Open first closes any previous file, refuses
 * folders, and records the path only on success. Read, ReadAt and Write all go through
 * TransferAll, which loops over partial results and EINTR. On a closed handle, reads and writes
 * return 0, Seek and GetSize return -1, and Sync returns TW_FAIL.
 */
#include "Tarnwell/Core/Base/Posix/FileHandlePosix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace base {

namespace {

// Repeats a partial read or write until `count` bytes are through, the call is interrupted for good, or
// the end is reached; `step(done)` transfers from offset `done` on. Returns the bytes moved.
template <class Step>
size_t TransferAll(size_t count, Step step) {
    // Example: count 100, the first step returns 60 and the second returns 0 at end of file, so 60
    // is returned. A -1 with any errno other than EINTR also stops the loop and keeps the bytes
    // already moved.
    size_t done = 0;
    while (done < count) {
        ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

FileHandlePosix::~FileHandlePosix() {
    Close();
}

TWResultEnum FileHandlePosix::Open(const WString& path, int access, int disposition) {
    // The old descriptor is dropped first, so a failed Open leaves the handle closed instead of
    // still on the previous file.
    Close();
    int flags = O_CLOEXEC;
    switch (access) {
        case kRead:
            flags |= O_RDONLY;
            break;
        case kWrite:
            flags |= O_WRONLY;
            break;
        case kReadWrite:
            flags |= O_RDWR;
            break;
        default:
            return TW_FAIL;
    }
    switch (disposition) {
        case kCreateOrTruncate:
            flags |= O_CREAT | O_TRUNC;
            break;
        case kCreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case kOpenExisting:
            break;
        default:
            return TW_FAIL;
    }
    std::string native = ToUtf8(path);
    // A path containing a NUL would be cut short by c_str and open a different name, so such paths
    // are refused, along with empty ones.
    if (native.empty() || native.find('\0') != std::string::npos)
        return TW_FAIL;
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return TW_FAIL;
    struct stat st;
    // Opening a directory read-only can succeed, so fstat checks the file type, and the descriptor
    // is closed again for a folder.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return TW_FAIL;
    }
    mFd = fd;
    mPath = path;
    return TW_OK;
}

void FileHandlePosix::Close() {
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mPath.clear();
}

size_t FileHandlePosix::Read(void* buffer, size_t count) {
    if (mFd < 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    return TransferAll(count, [&](size_t done) { return ::read(mFd, out + done, count - done); });
}

size_t FileHandlePosix::ReadAt(uint64_t offset, void* buffer, size_t count) {
    // Offsets above INT64_MAX do not fit a signed 64-bit offset, so they read nothing.
    if (mFd < 0 || offset > static_cast<uint64_t>(INT64_MAX))
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    return TransferAll(count, [&](size_t done) {
        // Each retry passes offset + done, because pread takes its offset per call and never moves
        // the file position.
        return ::pread(mFd, out + done, count - done, static_cast<off_t>(offset + done));
    });
}

size_t FileHandlePosix::Write(const void* buffer, size_t count) {
    if (mFd < 0)
        return 0;
    auto* in = static_cast<const unsigned char*>(buffer);
    return TransferAll(count, [&](size_t done) { return ::write(mFd, in + done, count - done); });
}

int64_t FileHandlePosix::Seek(int64_t offset, int origin) {
    if (mFd < 0)
        return -1;
    // Any origin other than 0, 1 or 2 is refused before lseek is called.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0)
        return -1;
    off_t at = ::lseek(mFd, static_cast<off_t>(offset), whence);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

int64_t FileHandlePosix::GetSize() const {
    if (mFd < 0)
        return -1;
    struct stat st;
    if (::fstat(mFd, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

TWResultEnum FileHandlePosix::Sync() {
    if (mFd < 0)
        return TW_FAIL;
    return ::fsync(mFd) == 0 ? TW_OK : TW_FAIL;
}

}  // namespace base
