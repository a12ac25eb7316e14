/*
 * A growable byte buffer that is read and written at a cursor, plus a helper for clamped seeking.
 * Reads stop at the end. Writes past the end grow the buffer, and Seek and Resize keep the cursor
 * within 0..size.
 */
#include "Tarnwell/Core/Base/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace base {

// Example: position 10, size 20, origin 1. An offset of -15 reaches -5 and is clamped to 0, and an
// offset of +50 is clamped to 20.
int64_t ClampedSeekTarget(int64_t offset, int origin, uint64_t position, uint64_t size) {
    uint64_t from;
    switch (origin) {
        case 0:
            from = 0;
            break;
        case 1:
            from = position;
            break;
        case 2:
            from = size;
            break;
        default:
            return -1;
    }
    // Sizes stay far below 2^63, so the sum in 128 bits cannot overflow.
    __int128 target = static_cast<__int128>(from) + offset;
    if (target < 0)
        target = 0;
    if (target > static_cast<__int128>(size))
        target = size;
    return static_cast<int64_t>(target);
}

MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

MemoryStream::MemoryStream(const void* data, size_t size)
    : mBytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t MemoryStream::Read(void* buffer, size_t count) {
    if (mPosition >= mBytes.size())
        return 0;
    size_t n = std::min(count, mBytes.size() - mPosition);
    if (n)
        std::memcpy(buffer, mBytes.data() + mPosition, n);
    mPosition += n;
    return n;
}

size_t MemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0)
        return 0;
    // The limit is checked before the addition, so mPosition + count below cannot wrap around.
    if (count > mBytes.max_size() - mPosition)
        return 0;
    if (mPosition + count > mBytes.size())
        mBytes.resize(mPosition + count);
    std::memcpy(mBytes.data() + mPosition, buffer, count);
    mPosition += count;
    return count;
}

int64_t MemoryStream::Seek(int64_t offset, int origin) {
    int64_t target = ClampedSeekTarget(offset, origin, mPosition, mBytes.size());
    // An unknown origin gets -1 from the helper and leaves the position unchanged. The current
    // position is returned in either case.
    if (target >= 0)
        mPosition = static_cast<size_t>(target);
    return static_cast<int64_t>(mPosition);
}

void MemoryStream::Resize(size_t size, bool keepContents) {
    if (keepContents) {
        mBytes.resize(size);
    } else {
        mBytes.assign(size, 0);
    }
    // Shrinking below the cursor moves it to the new end: a position of 30 becomes 10 after
    // Resize(10).
    mPosition = std::min(mPosition, size);
}

}  // namespace base
