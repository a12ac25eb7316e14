#pragma once

#include "Tarnwell/Core/Base/Stream.h"

namespace base {

// Opens a FileStream on the path on Create.
class FileStreamCreator : public StreamCreator {
public:
    FileStreamCreator(WString path, int access, int disposition)
        : mPath(std::move(path)), mAccess(access), mDisposition(disposition) {}
    TWResultEnum Create(std::unique_ptr<Stream>& out) override;

private:
    WString mPath;
    int mAccess;
    int mDisposition;
};

// Wraps what another creator makes in a FrameStream [base, base + size).
class FrameStreamCreator : public StreamCreator {
public:
    FrameStreamCreator(std::unique_ptr<StreamCreator> owned, uint64_t base, uint64_t size);
    FrameStreamCreator(StreamCreator& shared, uint64_t base, uint64_t size);
    TWResultEnum Create(std::unique_ptr<Stream>& out) override;

private:
    std::unique_ptr<StreamCreator> mOwned;
    StreamCreator* mCreator;
    uint64_t mBase;
    uint64_t mSize;
};

}  // namespace base
