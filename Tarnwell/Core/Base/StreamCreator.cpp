/*
 * Builds streams on demand: FileStreamCreator opens a new file stream on each Create, and
 * FrameStreamCreator gets a stream from another creator, owned or only borrowed, and wraps it in a
 * FrameStream over the window that starts at mBase and spans mSize.
 */
#include "Tarnwell/Core/Base/StreamCreator.h"

#include "Tarnwell/Core/Base/FileStream.h"
#include "Tarnwell/Core/Base/FrameStream.h"

namespace base {

TWResultEnum FileStreamCreator::Create(std::unique_ptr<Stream>& out) {
    out = FileStream::OpenNew(mPath, mAccess, mDisposition);
    return out ? TW_OK : TW_FAIL;
}

FrameStreamCreator::FrameStreamCreator(std::unique_ptr<StreamCreator> owned, uint64_t base, uint64_t size)
    : mOwned(std::move(owned)), mCreator(mOwned.get()), mBase(base), mSize(size) {}

FrameStreamCreator::FrameStreamCreator(StreamCreator& shared, uint64_t base, uint64_t size)
    : mCreator(&shared), mBase(base), mSize(size) {}

TWResultEnum FrameStreamCreator::Create(std::unique_ptr<Stream>& out) {
    // The output is cleared first, so every failure leaves it empty.
    out.reset();
    if (!mCreator)
        return TW_FAIL;
    std::unique_ptr<Stream> inner;
    TWResultEnum result = mCreator->Create(inner);
    if (result != TW_OK)
        return result;
    if (!inner)
        return TW_FAIL;
    out = std::make_unique<FrameStream>(std::move(inner), mBase, mSize);
    return TW_OK;
}

}  // namespace base
