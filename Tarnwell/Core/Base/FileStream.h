#pragma once

#include "Tarnwell/Core/Base/Posix/FileHandlePosix.h"
#include "Tarnwell/Core/Base/Stream.h"

namespace base {

// A stream over an open file.
class FileStream : public Stream {
public:
    FileStream() = default;

    // Opens the file (access and disposition as FileHandlePosix). TW_OK on success.
    [[nodiscard]] TWResultEnum Open(const WString& path, int access, int disposition);
    // A new stream on the file, or null.
    static std::unique_ptr<FileStream> OpenNew(const WString& path, int access, int disposition);

    bool IsEnd() const override { return false; }
    uint64_t GetSize() const override;
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    // On a seek error the current position is returned.
    int64_t Seek(int64_t offset, int origin) override;

    FileHandlePosix& GetHandle() { return mHandle; }

private:
    FileHandlePosix mHandle;
};

}  // namespace base
