#pragma once

#include <cstddef>
#include <cstdint>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"

namespace base {

// An open file of the operating system and the path it was opened with.
class FileHandlePosix {
public:
    enum Access { kRead = 0, kWrite = 1, kReadWrite = 2 };
    enum Disposition { kCreateOrTruncate = 0, kCreateNew = 1, kOpenExisting = 2 };

    FileHandlePosix() = default;
    ~FileHandlePosix();
    FileHandlePosix(const FileHandlePosix&) = delete;
    FileHandlePosix& operator=(const FileHandlePosix&) = delete;

    // Opens a regular file (folders are refused). TW_OK on success, TW_FAIL otherwise.
    [[nodiscard]] TWResultEnum Open(const WString& path, int access, int disposition);
    void Close();
    bool IsOpen() const { return mFd >= 0; }

    // Whole-count transfers: they retry after interruptions and stop only at the end of the file or an error.
    size_t Read(void* buffer, size_t count);
    size_t Write(const void* buffer, size_t count);
    // Reads at an absolute offset without moving the file position.
    size_t ReadAt(uint64_t offset, void* buffer, size_t count);
    // The new position, or -1 on error.
    int64_t Seek(int64_t offset, int origin);
    // -1 on error.
    int64_t GetSize() const;
    // Flushes written data to the storage device. TW_OK on success.
    TWResultEnum Sync();

    const WString& GetPath() const { return mPath; }

private:
    int mFd = -1;
    WString mPath;
};

}  // namespace base
