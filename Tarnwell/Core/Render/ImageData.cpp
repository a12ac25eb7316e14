#include "Tarnwell/Core/Render/ImageData.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <string_view>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

namespace {

constexpr uint64_t kMaxEncodedImage = 256ull << 20;  // bytes of one image file read into memory
// No format read here packs more than about 33,000 bytes of RGBA into one byte of file (a 1-bit PNG at
// deflate's best ratio of 1032:1); a header that claims more describes a file that is not there, and
// believing it would allocate gigabytes for a few bytes of input.
constexpr uint64_t kMaxExpansion = 1 << 16;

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

// stb_image does not check PNG checksums and would show a damaged file as garbage: check the chunk
// structure and every chunk's checksum first.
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

// The format stb_image takes a file for: it looks for these signatures in this order and tries what has
// none as a TGA. PSD, Softimage PIC, PNM and HDR files are read by the library too, but not by the engine.
base::WString StbFormatOf(const std::vector<uint8_t>& b) {
    auto startsWith = [&b](std::string_view s) {
        return b.size() >= s.size() && std::memcmp(b.data(), s.data(), s.size()) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1A\n"))
        return u"png";
    if (startsWith("BM"))
        return u"bmp";
    if (startsWith("GIF8"))
        return u"gif";
    if (startsWith("8BPS") || startsWith("\x53\x80\xF6\x34"))
        return u"";
    size_t fill = 0;
    while (fill < b.size() && b[fill] == 0xFF)
        ++fill;
    if (fill > 0 && fill < b.size() && b[fill] == 0xD8)
        return u"jpg";
    if (startsWith("P5") || startsWith("P6") || startsWith("#?RADIANCE\n") || startsWith("#?RGBE\n"))
        return u"";
    return u"tga";
}

// stb_image 2.27 (the Debian package) writes past its Huffman tables when one table of a DHT segment
// counts more than 256 codes. Walk the segments as it does (entropy-coded data up to the next marker, every
// table of a DHT segment until its length is used up) and refuse such a file.
bool JpegTablesFit(const std::vector<uint8_t>& b) {
    auto at = [&b](size_t i) -> size_t { return i < b.size() ? b[i] : 0; };
    size_t i = 0;
    while (i + 1 < b.size()) {
        if (b[i] != 0xFF || b[i + 1] == 0xFF) {
            ++i;  // entropy-coded data or a fill byte
            continue;
        }
        const uint8_t marker = b[i + 1];
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // a stuffed zero or a marker without a segment
            continue;
        }
        const size_t length = at(i + 2) << 8 | at(i + 3);
        if (marker == 0xC4) {
            size_t table = i + 4;
            for (int64_t left = static_cast<int64_t>(length) - 2; left > 0;) {
                size_t codes = 0;
                for (int k = 1; k <= 16; ++k)
                    codes += at(table + k);
                if (codes > 256)
                    return false;
                table += 17 + codes;
                left -= static_cast<int64_t>(17 + codes);
            }
        }
        i += 2 + length;
    }
    return true;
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
    if (!SideFits(width, height))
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

// ---- stb_image ---------------------------------------------------------------------------------------

void ImageDataStb::Release::operator()(uint8_t* pixels) const {
    stbi_image_free(pixels);
}

TWResultEnum ImageDataStb::Open(base::Stream& stream, const base::WString& extension) {
    mStream = &stream;
    mRgba.reset();
    std::vector<uint8_t> bytes = base::ReadAll(stream, kMaxEncodedImage + 1);
    if (bytes.empty() || bytes.size() > kMaxEncodedImage)
        return TW_FAIL;
    // The extension names the format, as the decoder would otherwise go by the content alone.
    const base::WString format = extension.substr(1, 3);
    if (StbFormatOf(bytes) != format) {
        TW_LOG_ERROR(u"The file is not a %s image\n", format);
        return TW_FAIL;
    }
    if (format == u"png" && !PngLooksWhole(bytes)) {
        TW_LOG_ERROR(u"The PNG image is damaged or truncated\n");
        return TW_FAIL;
    }
    if (format == u"jpg" && !JpegTablesFit(bytes)) {
        TW_LOG_ERROR(u"The JPEG image has a damaged Huffman table\n");
        return TW_FAIL;
    }
    // The size comes from the header alone; nothing is decoded or allocated for a size that cannot be.
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        TW_LOG_ERROR(u"The image cannot be decoded (%s)\n", stbi_failure_reason());
        return TW_FAIL;
    }
    // The header query gives a top-down BMP's height as the file stores it: negative.
    if (height < 0 && height != INT_MIN)
        height = -height;
    if (!SideFits(width, height)) {
        TW_LOG_ERROR(u"The image is %dx%d, not a texture size (1 to %d a side)\n", width, height, mMaxSide);
        return TW_FAIL;
    }
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > bytes.size() * kMaxExpansion) {
        TW_LOG_ERROR(u"The image claims %dx%d pixels but holds only %d bytes\n", width, height, length);
        return TW_FAIL;
    }
    int decodedWidth = 0, decodedHeight = 0;
    mRgba.reset(stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &channels, 4));
    if (!mRgba) {
        TW_LOG_ERROR(u"The image cannot be decoded (%s)\n", stbi_failure_reason());
        return TW_FAIL;
    }
    if (decodedWidth != width || decodedHeight != height) {
        mRgba.reset();
        TW_LOG_ERROR(u"The image decodes to another size than its header gives\n");
        return TW_FAIL;
    }
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
    return TW_OK;
}

TWResultEnum ImageDataStb::Read(int pitch, uint8_t* dst, HitMask* mask) {
    if (!mRgba || pitch < mWidth * 4)
        return TW_FAIL;
    const uint8_t* s = mRgba.get();
    for (int y = 0; y < mHeight; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < mWidth; ++x, s += 4) {
            d[x] = static_cast<uint32_t>(s[3]) << 24 | static_cast<uint32_t>(s[0]) << 16 |
                   static_cast<uint32_t>(s[1]) << 8 | s[2];
            if (mask && s[3] >= kStbOpaqueFrom)
                mask->Set(static_cast<size_t>(y) * mWidth + x);
        }
    }
    mRgba.reset();
    return TW_OK;
}

// ---- raw ---------------------------------------------------------------------------------------------

ImageDataRaw::ImageDataRaw(int width, int height) {
    mWidth = width;
    mHeight = height;
}

TWResultEnum ImageDataRaw::Open(base::Stream& stream, const base::WString&) {
    mStream = &stream;
    if (!SideFits(mWidth, mHeight))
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
