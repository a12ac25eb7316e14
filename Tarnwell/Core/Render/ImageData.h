#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/HitMask.h"

namespace render {

// A decoder of one image. Open reads what is needed to know the size; Read writes the top level into
// locked texture memory (ARGB words 0xAARRGGBB or DXT blocks, one row every pitch bytes) and sets one mask
// bit per opaque pixel. The stream stays the caller's and must outlive the decoder.
class ImageData {
public:
    virtual ~ImageData() = default;
    virtual TWResultEnum Open(base::Stream& stream, const base::WString& extension) = 0;
    virtual TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) = 0;
    virtual size_t GetByteSize() const { return static_cast<size_t>(mWidth) * mHeight * 4; }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int BytesPerPixel() const { return mBytesPerPixel; }
    int LevelCount() const { return mLevels; }
    int CompressedFormat() const { return mFormat; }

protected:
    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 4;
    int mLevels = 1;
    base::WString mName;
    int mFormat = 0;
    base::Stream* mStream = nullptr;
    uint64_t mPayloadSize = 0;
};

// DDS files: plain 32-bit or DXT1/DXT3/DXT5; only the top level is used.
class ImageDataDDS : public ImageData {
public:
    TWResultEnum Open(base::Stream& stream, const base::WString& extension) override;
    TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) override;
};

// BMP, GIF, JPEG, PNG and TGA through DevIL, decoded to RGBA in Open.
class ImageDataDevil : public ImageData {
public:
    TWResultEnum Open(base::Stream& stream, const base::WString& extension) override;
    TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) override;
    bool OriginLowerLeft() const { return mLowerLeft; }

private:
    std::vector<uint8_t> mRgba;  // top-to-bottom as DevIL delivered it
    int mSourceBpp = 4;
    bool mLowerLeft = false;
};

// Raw little-endian ARGB words, row by row from the top, size given by the container.
class ImageDataRaw : public ImageData {
public:
    ImageDataRaw(int width, int height);
    TWResultEnum Open(base::Stream& stream, const base::WString& extension) override;
    TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) override;
};

// Alpha of the 16 pixels of one S3TC block (format 1 DXT1, 2 DXT3, 3 DXT5), row by row.
void DecodeBlockAlpha(int format, const uint8_t* block, uint8_t alpha[16]);

// Opacity thresholds of the decoders.
constexpr int kDdsOpaqueAbove = 10;   // DDS: alpha > 10
constexpr int kDevilOpaqueFrom = 50;  // DevIL: alpha >= 50
constexpr int kRawOpaqueFrom = 10;    // raw: alpha >= 10

}  // namespace render
