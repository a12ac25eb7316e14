#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// One bit per texture pixel (bit x + y × width, lowest bit first); a set bit counts as opaque.
class HitMask {
public:
    void Resize(size_t bits) {
        mBits = bits;
        mBytes.assign((bits + 7) / 8, 0);
    }
    void Set(size_t i, bool on = true) {
        if (i >= mBits)
            return;
        if (on)
            mBytes[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
        else
            mBytes[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
    }
    bool Get(size_t i) const { return i < mBits && (mBytes[i >> 3] >> (i & 7)) & 1u; }
    size_t Size() const { return mBits; }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }
    void Clear() {
        mBits = 0;
        mBytes.clear();
    }

private:
    size_t mBits = 0;
    std::vector<uint8_t> mBytes;
};

}  // namespace render
