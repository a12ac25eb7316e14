#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/HitMask.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

// A decoder of one image. Open reads what is needed to know the size; Read writes the top level into
// locked texture memory (ARGB words 0xAARRGGBB or DXT blocks, one row every pitch bytes) and sets one mask
// bit per opaque pixel. The stream stays the caller's and must outlive the decoder.
class ImageData {
public:
    virtual ~ImageData() = default;
    virtual TWResultEnum Open(base::Stream& stream, const base::WString& extension) = 0;
    virtual TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) = 0;
    // For decoders that hold the whole top level in memory: turns it into the layout Read writes, where
    // it lies (rows of Width() * 4 bytes, no gaps), sets the mask the same way and gives the pixels, which
    // stay the decoder's until it is destroyed. Null when the decoder has no such copy; then use Read.
    virtual const uint8_t* ReadInPlace(HitMask* mask) {
        (void)mask;
        return nullptr;
    }
    virtual size_t GetByteSize() const { return static_cast<size_t>(mWidth) * mHeight * 4; }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int BytesPerPixel() const { return mBytesPerPixel; }
    int LevelCount() const { return mLevels; }
    int CompressedFormat() const { return mFormat; }
    // The largest width and height Open accepts; set before Open (the device's texture limit).
    void LimitSide(int maxSide) { mMaxSide = maxSide; }

protected:
    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 4;
    int mLevels = 1;
    base::WString mName;
    int mFormat = 0;
    base::Stream* mStream = nullptr;
    uint64_t mPayloadSize = 0;
    int mMaxSide = kMaxTextureSide;

    bool SideFits(int64_t width, int64_t height) const {
        return width > 0 && height > 0 && width <= mMaxSide && height <= mMaxSide;
    }
};

// DDS files: plain 32-bit or DXT1/DXT3/DXT5; only the top level is used.
class ImageDataDDS : public ImageData {
public:
    TWResultEnum Open(base::Stream& stream, const base::WString& extension) override;
    TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) override;
};

// BMP, GIF (first frame), PNG and TGA through stb_image and JPEG through libjpeg, decoded in Open to RGBA
// bytes with the top row first whatever the file's own row order; images without alpha come out opaque.
class ImageDataStb : public ImageData {
public:
    TWResultEnum Open(base::Stream& stream, const base::WString& extension) override;
    TWResultEnum Read(int pitch, uint8_t* destination, HitMask* mask) override;
    const uint8_t* ReadInPlace(HitMask* mask) override;

private:
    TWResultEnum OpenJpeg(const std::vector<uint8_t>& bytes);
    // A size the header gives is a texture size and one the file's bytes can hold; logs why not.
    bool SizeAccepted(int width, int height, size_t fileBytes) const;

    struct Release {
        void operator()(uint8_t* pixels) const;
    };
    std::unique_ptr<uint8_t, Release> mRgba;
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
constexpr int kDdsOpaqueAbove = 10;  // DDS: alpha > 10
constexpr int kStbOpaqueFrom = 50;   // BMP, GIF, JPEG, PNG, TGA: alpha >= 50
constexpr int kRawOpaqueFrom = 10;   // raw: alpha >= 10

}  // namespace render
