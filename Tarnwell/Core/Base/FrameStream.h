#pragma once

#include "Tarnwell/Core/Base/Stream.h"

namespace base {

class FileStream;

// A read-only window [base, base + size) of another stream. Every read first seeks the underlying stream
// to base + position, so several frame streams may share one underlying stream. Reads never go past the
// window's size; seeking is clamped to 0..size.
class FrameStream : public Stream {
public:
    FrameStream(std::unique_ptr<Stream> owned, uint64_t base, uint64_t size);
    // Shares ownership of the underlying stream (a pack file's handle used by all of its entries).
    FrameStream(std::shared_ptr<Stream> shared, uint64_t base, uint64_t size);
    FrameStream(Stream& shared, uint64_t base, uint64_t size);

    bool IsEnd() const override { return mPosition >= mSize; }
    uint64_t GetSize() const override { return mSize; }
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t offset, int origin) override;

    uint64_t GetPosition() const { return mPosition; }

private:
    std::shared_ptr<Stream> mOwned;
    Stream* mStream;
    FileStream* mFile;  // the same stream when it is a file: read at an offset, without a separate seek
    uint64_t mBase;
    uint64_t mSize;
    uint64_t mPosition = 0;
};

}  // namespace base
