#include "Tarnwell/Core/Render/Buffer.h"

#include <algorithm>

#include "Tarnwell/Core/Render/Render.h"

namespace render {

Buffer::Buffer(Render* render) : mRender(render) {
    if (mRender)
        mRender->RegisterBuffer(this);
}

Buffer::~Buffer() {
    if (mRender)
        mRender->UnregisterBuffer(this);
}

TWResultEnum Buffer::Create(int elementSize, int count, bool dynamic) {
    if (elementSize <= 0 || count <= 0)
        return TW_FAIL;
    mElementSize = elementSize;
    mCount = count;
    mDynamic = dynamic;
    mUsed = 0;
    mMemory.assign(static_cast<size_t>(elementSize) * count, 0);
    TWResultEnum r = DeviceCreate();
    mHasDevice = r == TW_OK;
    return r;
}

TWResultEnum Buffer::CreateVertex(const VertexType& type, int count, bool dynamic) {
    mVertexType = &type;
    return Create(type.stride, count, dynamic);
}

TWResultEnum Buffer::CreateIndex(int indexSize, int count, bool dynamic) {
    if (indexSize != 2 && indexSize != 4)
        return TW_FAIL;
    mVertexType = nullptr;
    return Create(indexSize, count, dynamic);
}

void Buffer::Detach() {
    if (mHasDevice)
        DeviceRelease();
    mHasDevice = false;
    mLocked = false;
    mRender = nullptr;
}

TWResultEnum Buffer::Lock() {
    if (!mHasDevice)
        return TW_FAIL;
    mLocked = true;
    mUsed = 0;
    return TW_OK;
}

TWResultEnum Buffer::Unlock() {
    if (!mLocked)
        return TW_OK;
    mLocked = false;
    if (!mHasDevice)
        return TW_FAIL;
    return DeviceUpload(mMemory.data(), static_cast<size_t>(mUsed) * mElementSize);
}

void Buffer::OnLostDevice() {
    if (!mDynamic || !mHasDevice)
        return;
    mLocked = false;
    mUsed = 0;
    DeviceRelease();
    mHasDevice = false;
}

void Buffer::OnResetDevice() {
    if (!mDynamic || mHasDevice || mCount == 0)
        return;
    mHasDevice = DeviceCreate() == TW_OK;
}

uint8_t* Buffer::Take(int n, int& start, int& given) {
    start = mUsed;
    given = std::max(0, std::min(n, mCount - mUsed));
    uint8_t* p = mMemory.data() + static_cast<size_t>(mUsed) * mElementSize;
    mUsed += given;
    return p;
}

TWResultEnum BufferDoubleCache::InitVertex(Render& render, const VertexType& type) {
    mRender = &render;
    mType = &type;
    mIndexSize = 0;
    mOverflowCount = type.overflowCount;
    return MakeBuffer(mPrimary, type.primaryCount);
}

TWResultEnum BufferDoubleCache::InitIndex(Render& render, int indexSize, int primaryCount,
                                          int overflowCount) {
    mRender = &render;
    mType = nullptr;
    mIndexSize = indexSize;
    mOverflowCount = overflowCount;
    return MakeBuffer(mPrimary, primaryCount);
}

TWResultEnum BufferDoubleCache::MakeBuffer(std::unique_ptr<Buffer>& out, int count) {
    if (mType)
        return mRender->CreateVertexBuffer(*mType, count, true, out);
    return mRender->CreateIndexBuffer(mIndexSize, count, true, out);
}

TWResultEnum BufferDoubleCache::BeginFrame() {
    if (mInFrame)
        return TW_FAIL;
    mInFrame = true;
    return TW_OK;
}

TWResultEnum BufferDoubleCache::EndFrame() {
    mInFrame = false;
    TWResultEnum result = TW_OK;
    auto unlock = [&](Buffer* b) {
        if (b && b->IsLocked()) {
            TWResultEnum r = b->Unlock();
            if (result == TW_OK)
                result = r;
        }
    };
    unlock(mPrimary.get());
    for (auto& b : mOverflow)
        unlock(b.get());
    return result;
}

TWResultEnum BufferDoubleCache::TakeFrom(Buffer& buffer, int n, Reservation& out) {
    if (!buffer.IsLocked()) {
        TWResultEnum r = buffer.Lock();
        if (r != TW_OK)
            return r;
    }
    int start = 0, given = 0;
    uint8_t* p = buffer.Take(n, start, given);
    if (given < n)
        return TW_FAIL;
    out.data = p;
    out.buffer = &buffer;
    out.start = start;
    return TW_OK;
}

// A buffer not locked in this frame counts as empty: the lock discards it.
static int FreeSpace(const Buffer& b) {
    return b.IsLocked() ? b.Free() : b.Count();
}

TWResultEnum BufferDoubleCache::Reserve(int n, Reservation& out) {
    if (n <= 0 || !mPrimary)
        return TW_FAIL;
    if (FreeSpace(*mPrimary) >= n)
        return TakeFrom(*mPrimary, n, out);
    for (auto& b : mOverflow)
        if (FreeSpace(*b) >= n)
            return TakeFrom(*b, n, out);
    if (n > mOverflowCount)
        return TW_FAIL;
    std::unique_ptr<Buffer> fresh;
    TWResultEnum r = MakeBuffer(fresh, mOverflowCount);
    if (r != TW_OK)
        return r;
    mOverflow.push_back(std::move(fresh));
    return TakeFrom(*mOverflow.back(), n, out);
}

}  // namespace render
