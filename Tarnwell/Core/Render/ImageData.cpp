#include "Tarnwell/Core/Render/ImageData.h"

#include <jpeglib.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

// ---- JPEG through libjpeg --------------------------------------------------------------------------
// stb_image's JPEG decoder (2.27, the Debian package) wrote past its Huffman tables and overflowed its DC
// sums on damaged files; libjpeg checks every segment and every sum.

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg knows only this part
    std::jmp_buf leave;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void LeaveJpeg(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->leave, 1);
}

// Warnings (a file cut short: the rest is filled with grey) do not stop the decoding.
void IgnoreJpegMessage(j_common_ptr, int) {}

enum class JpegResult { kDecoded, kUnreadable, kRefusedSize };

// Decodes to RGBA bytes (opaque, top row first) in memory from malloc, which the caller frees. `width` and
// `height` come from the header; `accept` may refuse that size before anything is allocated. An error
// jumps back from inside libjpeg: nothing here may need a destructor.
JpegResult DecodeJpeg(const uint8_t* data, size_t size, bool (*accept)(int, int, const void*),
                      const void* context, uint8_t** rgba, int* width, int* height,
                      char (&message)[JMSG_LENGTH_MAX]) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = LeaveJpeg;
    errors.manager.emit_message = IgnoreJpegMessage;
    errors.message[0] = '\0';
    uint8_t* volatile pixels = nullptr;
    if (setjmp(errors.leave)) {
        std::free(pixels);
        jpeg_destroy_decompress(&info);
        std::memcpy(message, errors.message, sizeof message);
        return JpegResult::kUnreadable;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    *width = static_cast<int>(std::min<JDIMENSION>(info.image_width, INT_MAX));
    *height = static_cast<int>(std::min<JDIMENSION>(info.image_height, INT_MAX));
    if (!accept(*width, *height, context)) {
        jpeg_destroy_decompress(&info);
        return JpegResult::kRefusedSize;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t pitch = static_cast<size_t>(*width) * 4;
    pixels = static_cast<uint8_t*>(std::malloc(pitch * static_cast<size_t>(*height)));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, sizeof message, "out of memory");
        return JpegResult::kUnreadable;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + pitch * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *rgba = pixels;
    return JpegResult::kDecoded;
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
    // Both decoders allocate with malloc (stb_image's default allocator).
    std::free(pixels);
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
    // The size comes from the header alone; nothing is decoded or allocated for a size that cannot be.
    const int length = static_cast<int>(bytes.size());
    if (format == u"jpg")
        return OpenJpeg(bytes);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        TW_LOG_ERROR(u"The image cannot be decoded (%s)\n", stbi_failure_reason());
        return TW_FAIL;
    }
    // The header query gives a top-down BMP's height as the file stores it: negative.
    if (height < 0 && height != INT_MIN)
        height = -height;
    if (!SizeAccepted(width, height, bytes.size()))
        return TW_FAIL;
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

bool ImageDataStb::SizeAccepted(int width, int height, size_t fileBytes) const {
    if (!SideFits(width, height)) {
        TW_LOG_ERROR(u"The image is %dx%d, not a texture size (1 to %d a side)\n", width, height, mMaxSide);
        return false;
    }
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > fileBytes * kMaxExpansion) {
        TW_LOG_ERROR(u"The image claims %dx%d pixels but holds only %d bytes\n", width, height,
                     static_cast<int>(fileBytes));
        return false;
    }
    return true;
}

TWResultEnum ImageDataStb::OpenJpeg(const std::vector<uint8_t>& bytes) {
    struct Check {
        const ImageDataStb* image;
        size_t fileBytes;
    } check{this, bytes.size()};
    const auto accept = [](int width, int height, const void* context) {
        const Check& c = *static_cast<const Check*>(context);
        return c.image->SizeAccepted(width, height, c.fileBytes);
    };
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const JpegResult result =
        DecodeJpeg(bytes.data(), bytes.size(), accept, &check, &pixels, &width, &height, message);
    if (result == JpegResult::kUnreadable)
        TW_LOG_ERROR(u"The image cannot be decoded (%s)\n", message);
    if (result != JpegResult::kDecoded)
        return TW_FAIL;
    mRgba.reset(pixels);
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
    return TW_OK;
}

TWResultEnum ImageDataStb::Read(int pitch, uint8_t* dst, HitMask* mask) {
    if (!mRgba || pitch < mWidth * 4)
        return TW_FAIL;
    const uint8_t* pixels = ReadInPlace(mask);
    const size_t row = static_cast<size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * pitch, pixels + y * row, row);
    mRgba.reset();
    return TW_OK;
}

const uint8_t* ImageDataStb::ReadInPlace(HitMask* mask) {
    if (!mRgba)
        return nullptr;
    // RGBA bytes become the little-endian words 0xAARRGGBB: red and blue change places.
    uint8_t* p = mRgba.get();
    const size_t pixels = static_cast<size_t>(mWidth) * mHeight;
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        std::swap(p[0], p[2]);
        if (mask && p[3] >= kStbOpaqueFrom)
            mask->Set(i);
    }
    return mRgba.get();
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
