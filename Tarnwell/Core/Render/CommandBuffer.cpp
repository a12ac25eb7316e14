#include "Tarnwell/Core/Render/CommandBuffer.h"

#include <algorithm>

namespace render {

size_t CommandBuffer::Write(const void* data, size_t count) {
    size_t need = mPos + count;
    if (need > mBytes.size()) {
        size_t grown = mBytes.size() + mBytes.size() / 2;
        mBytes.resize(std::max(grown, need + 1024));
    }
    std::memcpy(mBytes.data() + mPos, data, count);
    mPos += count;
    return count;
}

size_t CommandBuffer::Read(void* data, size_t count) {
    size_t avail = mEnd > mPos ? mEnd - mPos : 0;
    size_t n = std::min(avail, count);
    if (n)
        std::memcpy(data, mBytes.data() + mPos, n);
    mPos += n;
    return n;
}

}  // namespace render
