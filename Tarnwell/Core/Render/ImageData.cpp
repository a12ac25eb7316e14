#include "Tarnwell/Core/Render/ImageData.h"

#include <IL/il.h>

#include <cstring>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

namespace {

constexpr uint64_t kMaxEncodedImage = 256ull << 20;  // bytes of one image file read into memory
constexpr int kMaxSide = 16384;

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint32_t Crc32(const uint8_t* data, size_t n) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The PNG decoder under DevIL can spin forever on a damaged stream: check the chunk structure and every
// chunk's checksum first.
bool PngLooksWhole(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0)
        return false;
    size_t at = 8;
    bool first = true;
    while (at + 12 <= b.size()) {
        uint32_t length = Be32(&b[at]);
        if (length > b.size() - at - 12)
            return false;
        const uint8_t* type = &b[at + 4];
        if (first && std::memcmp(type, "IHDR", 4) != 0)
            return false;
        first = false;
        if (Crc32(type, length + 4) != Be32(&b[at + 8 + length]))
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false;
}

}  // namespace

// ---- DDS ---------------------------------------------------------------------------------------------

TWResultEnum ImageDataDDS::Open(base::Stream& stream, const base::WString&) {
    mStream = &stream;
    uint8_t magic[4];
    if (stream.Read(magic, 4) != 4 || std::memcmp(magic, "DDS ", 4) != 0)
        return TW_FAIL;
    uint8_t header[124];
    if (stream.Read(header, sizeof header) != sizeof header)
        return TW_FAIL;
    uint32_t height = Le32(header + 8), width = Le32(header + 12), mips = Le32(header + 24);
    uint32_t pfFlags = Le32(header + 76);
    mFormat = kFormatArgb;
    if (pfFlags & 0x4) {
        const uint8_t* code = header + 80;
        if (std::memcmp(code, "DXT1", 4) == 0)
            mFormat = kFormatDxt1;
        else if (std::memcmp(code, "DXT3", 4) == 0)
            mFormat = kFormatDxt3;
        else if (std::memcmp(code, "DXT5", 4) == 0)
            mFormat = kFormatDxt5;
        else
            return TW_FAIL;
    }
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return TW_FAIL;
    uint64_t size = stream.GetSize();
    mPayloadSize = size > 128 ? size - 128 : 0;
    // A header that claims more pixels than the file holds is refused before anything is allocated.
    if (mPayloadSize < TextureLevelBytes(mFormat, static_cast<int>(width), static_cast<int>(height))) {
        TW_LOG_ERROR(u"DDS: the header claims %dx%d but the file holds %d bytes of pixels\n", width, height,
                     static_cast<uint32_t>(mPayloadSize));
        return TW_FAIL;
    }
    mWidth = static_cast<int>(width);
    mHeight = static_cast<int>(height);
    mLevels = mips == 0 ? 1 : static_cast<int>(mips);
    return TW_OK;
}

void DecodeBlockAlpha(int format, const uint8_t* b, uint8_t alpha[16]) {
    if (format == kFormatDxt1) {
        uint16_t c0 = static_cast<uint16_t>(b[0] | b[1] << 8), c1 = static_cast<uint16_t>(b[2] | b[3] << 8);
        uint32_t idx = Le32(b + 4);
        for (int i = 0; i < 16; ++i)
            alpha[i] = (c0 <= c1 && ((idx >> (2 * i)) & 3) == 3) ? 0 : 255;
    } else if (format == kFormatDxt3) {
        for (int i = 0; i < 16; ++i)
            alpha[i] = static_cast<uint8_t>(((b[i / 2] >> (4 * (i & 1))) & 0xF) * 17);
    } else if (format == kFormatDxt5) {
        int a0 = b[0], a1 = b[1];
        int values[8] = {a0, a1};
        if (a0 > a1) {
            for (int k = 1; k < 7; ++k)
                values[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        } else {
            for (int k = 1; k < 5; ++k)
                values[k + 1] = ((5 - k) * a0 + k * a1) / 5;
            values[6] = 0;
            values[7] = 255;
        }
        uint64_t bits = 0;
        for (int k = 0; k < 6; ++k)
            bits |= static_cast<uint64_t>(b[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i)
            alpha[i] = static_cast<uint8_t>(values[(bits >> (3 * i)) & 7]);
    } else {
        std::memset(alpha, 255, 16);
    }
}

TWResultEnum ImageDataDDS::Read(int pitch, uint8_t* dst, HitMask* mask) {
    if (!mStream)
        return TW_FAIL;
    size_t bytes = TextureLevelBytes(mFormat, mWidth, mHeight);
    int rowBytes = TextureLevelPitch(mFormat, mWidth);
    int rows = mFormat == kFormatArgb ? mHeight : (mHeight + 3) / 4;
    if (bytes == 0 || pitch < rowBytes)
        return TW_FAIL;
    if (pitch == rowBytes) {
        if (mStream->Read(dst, bytes) != bytes)
            return TW_FAIL;
    } else {
        for (int r = 0; r < rows; ++r)
            if (mStream->Read(dst + static_cast<size_t>(r) * pitch, rowBytes) !=
                static_cast<size_t>(rowBytes))
                return TW_FAIL;
    }
    if (!mask)
        return TW_OK;
    if (mFormat == kFormatArgb) {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                if (dst[static_cast<size_t>(y) * pitch + x * 4 + 3] > kDdsOpaqueAbove)
                    mask->Set(static_cast<size_t>(y) * mWidth + x);
        return TW_OK;
    }
    int blockBytes = mFormat == kFormatDxt1 ? 8 : 16;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < (mWidth + 3) / 4; ++bx) {
            uint8_t alpha[16];
            DecodeBlockAlpha(mFormat, dst + static_cast<size_t>(by) * pitch + bx * blockBytes, alpha);
            for (int i = 0; i < 16; ++i) {
                int x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                if (x < mWidth && y < mHeight && alpha[i] > kDdsOpaqueAbove)
                    mask->Set(static_cast<size_t>(y) * mWidth + x);
            }
        }
    return TW_OK;
}

// ---- DevIL -------------------------------------------------------------------------------------------

TWResultEnum ImageDataDevil::Open(base::Stream& stream, const base::WString& extension) {
    mStream = &stream;
    static bool initialised = false;
    if (!initialised) {
        ilInit();
        initialised = true;
    }
    ILenum type = IL_TYPE_UNKNOWN;
    base::WString e = extension.size() >= 4 ? extension.substr(1, 3) : u"";
    if (e == u"bmp")
        type = IL_BMP;
    else if (e == u"gif")
        type = IL_GIF;
    else if (e == u"jpg")
        type = IL_JPG;
    else if (e == u"png")
        type = IL_PNG;
    else if (e == u"tga")
        type = IL_TGA;
    if (type == IL_TYPE_UNKNOWN)
        return TW_FAIL;
    std::vector<uint8_t> bytes = base::ReadAll(stream, kMaxEncodedImage + 1);
    if (bytes.empty() || bytes.size() > kMaxEncodedImage)
        return TW_FAIL;
    if (type == IL_PNG && !PngLooksWhole(bytes)) {
        TW_LOG_ERROR(u"The PNG image is damaged or truncated\n");
        return TW_FAIL;
    }
    while (ilGetError() != IL_NO_ERROR) {
    }
    ILuint id = 0;
    ilGenImages(1, &id);
    ilBindImage(id);
    TWResultEnum result = TW_FAIL;
    if (ilLoadL(type, bytes.data(), static_cast<ILuint>(bytes.size()))) {
        mSourceBpp = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
        int w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
        if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
            mWidth = w;
            mHeight = h;
            mBytesPerPixel = 4;
            mLowerLeft = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
            const ILubyte* data = ilGetData();
            if (data) {
                mRgba.assign(data, data + static_cast<size_t>(w) * h * 4);
                result = TW_OK;
            }
        }
    }
    ILenum error = ilGetError();
    ilDeleteImages(1, &id);
    if (result != TW_OK)
        TW_LOG_ERROR(u"The image cannot be decoded (DevIL error 0x%x)\n", static_cast<uint32_t>(error));
    return result;
}

TWResultEnum ImageDataDevil::Read(int pitch, uint8_t* dst, HitMask* mask) {
    if (mRgba.empty() || pitch < mWidth * 4)
        return TW_FAIL;
    for (int y = 0; y < mHeight; ++y) {
        int src = mLowerLeft ? mHeight - 1 - y : y;
        const uint8_t* s = mRgba.data() + static_cast<size_t>(src) * mWidth * 4;
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < mWidth; ++x, s += 4) {
            uint32_t a = mSourceBpp == 3 ? 255u : s[3];
            d[x] = a << 24 | static_cast<uint32_t>(s[0]) << 16 | static_cast<uint32_t>(s[1]) << 8 | s[2];
            if (mask && a >= kDevilOpaqueFrom)
                mask->Set(static_cast<size_t>(y) * mWidth + x);
        }
    }
    mRgba.clear();
    mRgba.shrink_to_fit();
    return TW_OK;
}

// ---- raw ---------------------------------------------------------------------------------------------

ImageDataRaw::ImageDataRaw(int width, int height) {
    mWidth = width;
    mHeight = height;
}

TWResultEnum ImageDataRaw::Open(base::Stream& stream, const base::WString&) {
    mStream = &stream;
    if (mWidth <= 0 || mHeight <= 0 || mWidth > kMaxSide || mHeight > kMaxSide)
        return TW_FAIL;
    return TW_OK;
}

TWResultEnum ImageDataRaw::Read(int pitch, uint8_t* dst, HitMask* mask) {
    if (!mStream || pitch < mWidth * 4)
        return TW_FAIL;
    size_t rowBytes = static_cast<size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y) {
        uint8_t* row = dst + static_cast<size_t>(y) * pitch;
        if (mStream->Read(row, rowBytes) != rowBytes)
            return TW_FAIL;
        if (!mask)
            continue;
        for (int x = 0; x < mWidth; ++x)
            if (row[x * 4 + 3] >= kRawOpaqueFrom)
                mask->Set(static_cast<size_t>(y) * mWidth + x);
    }
    return TW_OK;
}

}  // namespace render
