#pragma once

#include <vector>

#include "Tarnwell/Core/Base/Stream.h"

namespace base {

// A stream over an owned byte buffer. Writing past the end grows the buffer; seeking is clamped to 0..size.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes);
    MemoryStream(const void* data, size_t size);

    bool IsEnd() const override { return mPosition >= mBytes.size(); }
    uint64_t GetSize() const override { return mBytes.size(); }
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    // Sets the size; keeps the old bytes (up to the new size) when asked, otherwise zero-fills. The position
    // is clamped to the new size.
    virtual void Resize(size_t size, bool keepContents);

    uint64_t GetPosition() const { return mPosition; }
    const uint8_t* GetData() const { return mBytes.data(); }
    const std::vector<uint8_t>& GetBytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
};

// The position a seek of `offset` from `origin` (0 start, 1 current, 2 end) reaches, clamped to 0..size.
// -1 for an unknown origin.
int64_t ClampedSeekTarget(int64_t offset, int origin, uint64_t position, uint64_t size);

}  // namespace base
