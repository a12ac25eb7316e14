/*
 * Presents mSize bytes starting at mBase inside another stream, with a position of its own. The
 * inner stream is owned, shared or borrowed depending on the constructor. A FileStream is read
 * with positioned ReadAt calls. Any other stream is seeked before each read, so several frames can
 * share one inner stream.
 */
#include "Tarnwell/Core/Base/FrameStream.h"

#include <algorithm>

#include "Tarnwell/Core/Base/FileStream.h"
#include "Tarnwell/Core/Base/MemoryStream.h"

namespace base {

FrameStream::FrameStream(std::unique_ptr<Stream> owned, uint64_t base, uint64_t size)
    : mOwned(std::move(owned)),
      mStream(mOwned.get()),
      mFile(dynamic_cast<FileStream*>(mStream)),
      mBase(base),
      mSize(size) {}

FrameStream::FrameStream(std::shared_ptr<Stream> shared, uint64_t base, uint64_t size)
    : mOwned(std::move(shared)),
      mStream(mOwned.get()),
      mFile(dynamic_cast<FileStream*>(mStream)),
      mBase(base),
      mSize(size) {}

// Borrows the stream, so the caller must keep it alive for as long as the frame exists.
FrameStream::FrameStream(Stream& shared, uint64_t base, uint64_t size)
    : mStream(&shared), mFile(dynamic_cast<FileStream*>(mStream)), mBase(base), mSize(size) {}

size_t FrameStream::Read(void* buffer, size_t count) {
    if (!mStream || mPosition >= mSize)
        return 0;
    // Worked example: with size 100, position 90 and count 50, 10 bytes are read.
    uint64_t n = std::min<uint64_t>(count, mSize - mPosition);
    size_t got;
    if (mFile) {
        got = mFile->GetHandle().ReadAt(mBase + mPosition, buffer, static_cast<size_t>(n));
    } else {
        int64_t at = static_cast<int64_t>(mBase + mPosition);
        // If the seek does not land at the asked offset, the read returns 0 and the position stays
        // put.
        if (mStream->Seek(at, 0) != at)
            return 0;
        got = mStream->Read(buffer, static_cast<size_t>(n));
    }
    mPosition += got;
    return got;
}

int64_t FrameStream::Seek(int64_t offset, int origin) {
    int64_t target = ClampedSeekTarget(offset, origin, mPosition, mSize);
    // A negative target leaves the position unchanged; the return value is the position after the
    // call.
    if (target >= 0)
        mPosition = static_cast<uint64_t>(target);
    return static_cast<int64_t>(mPosition);
}

}  // namespace base
