/*
 * Adapts a FileHandlePosix to the Stream interface. It forwards reads, writes and seeks to the
 * handle and turns the handle's negative error results into sizes and positions.
 */
#include "Tarnwell/Core/Base/FileStream.h"

namespace base {

TWResultEnum FileStream::Open(const WString& path, int access, int disposition) {
    return mHandle.Open(path, access, disposition);
}

std::unique_ptr<FileStream> FileStream::OpenNew(const WString& path, int access, int disposition) {
    auto stream = std::make_unique<FileStream>();
    if (stream->Open(path, access, disposition) != TW_OK)
        return nullptr;
    return stream;
}

uint64_t FileStream::GetSize() const {
    int64_t size = mHandle.GetSize();
    // A negative size from the handle, which is an error, is reported as 0.
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

size_t FileStream::Read(void* buffer, size_t count) {
    return mHandle.Read(buffer, count);
}

size_t FileStream::Write(const void* buffer, size_t count) {
    return mHandle.Write(buffer, count);
}

int64_t FileStream::Seek(int64_t offset, int origin) {
    int64_t at = mHandle.Seek(offset, origin);
    if (at >= 0)
        return at;
    // An offset of 0 from origin 1 reads the current position. When that also fails, the result is
    // 0.
    int64_t current = mHandle.Seek(0, 1);
    return current < 0 ? 0 : current;
}

}  // namespace base
