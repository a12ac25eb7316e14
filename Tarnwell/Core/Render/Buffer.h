#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Render/VertexType.h"

namespace render {

class Render;

// A GPU vertex or index buffer. Writing goes to memory the buffer keeps while it is locked; the device
// half receives the written range on unlock. Registers with the renderer for device loss and reset.
class Buffer {
public:
    explicit Buffer(Render* render);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Locks the whole buffer, discarding the old contents; the used count restarts at 0.
    virtual TWResultEnum Lock();
    virtual TWResultEnum Unlock();
    virtual void OnResetDevice();
    virtual void OnLostDevice();
    // True when there is no device buffer or it is not locked.
    virtual bool IsIdle() const { return !mHasDevice || !mLocked; }
    // The renderer is going away: drop the device buffer and forget it.
    void Detach();
    [[nodiscard]] TWResultEnum CreateVertex(const VertexType& type, int count, bool dynamic);
    [[nodiscard]] TWResultEnum CreateIndex(int indexSize, int count, bool dynamic);

    // Takes up to n elements from the locked buffer: the write pointer, the start element and how many
    // elements it could give.
    uint8_t* Take(int n, int& start, int& given);
    int Free() const { return mCount - mUsed; }

    int ElementSize() const { return mElementSize; }
    int Count() const { return mCount; }
    int Used() const { return mUsed; }
    bool IsLocked() const { return mLocked; }
    bool IsDynamic() const { return mDynamic; }
    const VertexType* GetVertexType() const { return mVertexType; }  // null for index buffers
    int IndexSize() const { return mVertexType ? 0 : mElementSize; }
    const uint8_t* Memory() const { return mMemory.data(); }

protected:
    // Device half: make the device buffer of mCount × mElementSize bytes, drop it, upload the bytes
    // [0, used) after a lock.
    virtual TWResultEnum DeviceCreate() = 0;
    virtual void DeviceRelease() = 0;
    virtual TWResultEnum DeviceUpload(const uint8_t* data, size_t bytes) = 0;

    Render* mRender;
    int mElementSize = 0;
    int mCount = 0;
    int mUsed = 0;
    bool mLocked = false;
    bool mDynamic = false;
    bool mHasDevice = false;
    const VertexType* mVertexType = nullptr;
    std::vector<uint8_t> mMemory;

private:
    [[nodiscard]] TWResultEnum Create(int elementSize, int count, bool dynamic);
};

// Space handed out by a BufferDoubleCache.
struct Reservation {
    uint8_t* data = nullptr;
    Buffer* buffer = nullptr;
    int start = 0;
};

// A big primary dynamic buffer plus overflow buffers made on demand, for one vertex format or index size.
class BufferDoubleCache {
public:
    [[nodiscard]] TWResultEnum InitVertex(Render& render, const VertexType& type);
    [[nodiscard]] TWResultEnum InitIndex(Render& render, int indexSize, int primaryCount, int overflowCount);

    TWResultEnum BeginFrame();  // a second begin without an end fails
    TWResultEnum EndFrame();    // unlocks every buffer locked during the frame
    TWResultEnum Reserve(int n, Reservation& out);

    size_t OverflowBufferCount() const { return mOverflow.size(); }
    Buffer* Primary() const { return mPrimary.get(); }
    bool InFrame() const { return mInFrame; }

private:
    TWResultEnum MakeBuffer(std::unique_ptr<Buffer>& out, int count);
    TWResultEnum TakeFrom(Buffer& buffer, int n, Reservation& out);

    Render* mRender = nullptr;
    const VertexType* mType = nullptr;
    int mIndexSize = 0;
    std::unique_ptr<Buffer> mPrimary;
    std::vector<std::unique_ptr<Buffer>> mOverflow;
    int mOverflowCount = 0;
    bool mInFrame = false;
};

}  // namespace render
