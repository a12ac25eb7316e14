#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace animation {

// Reads the little-endian records of the animation and mesh files from a byte buffer. Every read checks
// what is left, so a count or length that lies about the file fails instead of reading or allocating past
// it; after the first failure every read fails.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool U32(uint32_t& out) {
        if (!Has(4))
            return false;
        out = static_cast<uint32_t>(mData[mPos]) | static_cast<uint32_t>(mData[mPos + 1]) << 8 |
              static_cast<uint32_t>(mData[mPos + 2]) << 16 | static_cast<uint32_t>(mData[mPos + 3]) << 24;
        mPos += 4;
        return true;
    }
    // A float; one that is not a finite number fails like a short read.
    bool F32(float& out) {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        std::memcpy(&out, &bits, sizeof out);
        if (!std::isfinite(out))
            return Fail();
        return true;
    }
    // A u32 byte count followed by that many bytes.
    bool String(std::string& out) {
        uint32_t length = 0;
        if (!U32(length) || !Has(length))
            return false;
        out.assign(reinterpret_cast<const char*>(mData + mPos), length);
        mPos += length;
        return true;
    }
    // A count of records of at least `recordSize` bytes each that the rest of the buffer can hold.
    bool Count(uint32_t& out, size_t recordSize) {
        if (!U32(out))
            return false;
        if (recordSize != 0 && out > Left() / recordSize)
            return Fail();
        return true;
    }

    size_t Left() const { return mFailed ? 0 : mSize - mPos; }
    size_t Position() const { return mPos; }
    bool Failed() const { return mFailed; }

private:
    bool Has(size_t n) {
        if (mFailed || n > mSize - mPos)
            return Fail();
        return true;
    }
    bool Fail() {
        mFailed = true;
        return false;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
    bool mFailed = false;
};

}  // namespace animation
