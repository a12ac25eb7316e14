/*
 * Builds small image files in memory (PNG and JPEG through stb_image_write, TGA, BMP, DDS and raw
 * bytes by hand) and runs them through ImageLoader. The tests check which decoder each extension
 * picks, size limits, row order, colour words, the per-pixel hit mask, and the refusal of damaged
 * or oversized files. Decode wraps each file in a MemoryStream and creates the ImageData. Only
 * when opening succeeds does it read the image into a vector of 32-bit words plus a HitMask,
 * either through Read or by copying what ReadInPlace returns. Later tests hand decoded data to
 * null-renderer textures and images, and the fixture writes files under a temporary data root so
 * CreateImage's name lookup can be tested.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageLoader.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Render/Texture.h"

using namespace render;
using Bytes = std::vector<uint8_t>;

namespace {

// Writes v little-endian into the four bytes starting at `at`, the byte order of every header
// built here; 124 becomes 7C 00 00 00. The caller must have sized b to hold at + 4 bytes.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A DDS file: magic, 124-byte header, payload. `code` empty for plain 32-bit pixels.
Bytes Dds(uint32_t w, uint32_t h, const char* code, const Bytes& payload) {
    // 128 bytes precede the payload: 4 of magic and the 124-byte header whose size field is
    // written next. Offsets 4 + 8 and 4 + 12 hold height and width, 4 + 76 the pixel-format flags
    // and 4 + 80 the four-character code. The flags are 0x4 when a code follows and 0x41
    // otherwise, the DDS bits for a four-character code and for RGB with alpha.
    Bytes b(128 + payload.size(), 0);
    std::memcpy(b.data(), "DDS ", 4);
    Put32(b, 4, 124);
    Put32(b, 4 + 8, h);
    Put32(b, 4 + 12, w);
    Put32(b, 4 + 76, code ? 0x4 : 0x41);
    if (code)
        std::memcpy(b.data() + 4 + 80, code, 4);
    // The payload is copied as given, so its length alone decides whether the claimed dimensions
    // can be met; several tests below give too few bytes on purpose.
    std::copy(payload.begin(), payload.end(), b.begin() + 128);
    return b;
}

enum class Encoding { Png, Jpg };

// Encodes RGBA pixels (top row first) into a PNG or JPEG file.
Bytes Encode(Encoding type, int w, int h, const Bytes& rgba) {
    Bytes out;
    // stb_image_write calls this once per chunk of output with context pointing at out, so the
    // whole encoded file accumulates there.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
    };
    // PNG keeps all four channels with a stride of w * 4 bytes. JPEG is written at quality 90, is
    // lossy and has no alpha channel, so tests comparing its colours allow a tolerance.
    if (type == Encoding::Png)
        stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), w * 4);
    else
        stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 90);
    return out;
}

}  // namespace

namespace {

// The 18-byte header of an uncompressed 32-bit TGA; bit 5 of the descriptor marks a top-left origin.
Bytes TgaHeader(int w, int h, bool topFirst) {
    // Byte 2 = 2 selects uncompressed true colour, and bytes 12 to 15 hold width and height
    // little-endian, so a side above 65535 cannot be expressed. Byte 16 gives 32 bits per pixel.
    // The descriptor 0x08 declares 8 alpha bits, and 0x28 adds the top-left bit 0x20.
    Bytes b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(w);
    b[13] = static_cast<uint8_t>(w >> 8);
    b[14] = static_cast<uint8_t>(h);
    b[15] = static_cast<uint8_t>(h >> 8);
    b[16] = 32;
    b[17] = topFirst ? 0x28 : 0x08;
    return b;
}

// An uncompressed 32-bit TGA, stored bottom row first (the format's usual lower-left origin) unless
// topFirst.
Bytes Tga(int w, int h, const Bytes& rgbaTopFirst, bool topFirst = false) {
    Bytes b = TgaHeader(w, h, topFirst);
    for (int row = 0; row < h; ++row) {
        // For bottom-up storage the file's first row is image row h - 1; with h = 2, file rows 0
        // and 1 hold image rows 1 and 0.
        const int y = topFirst ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgbaTopFirst[(y * w + x) * 4];
            // TGA stores each pixel as blue, green, red, alpha, so the RGBA input is reordered.
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return b;
}

// A 24-bit BMP, 2×2: top row red, green; bottom row blue, blue. Stored bottom-up unless topDown (a
// negative height).
Bytes Bmp24(bool topDown = false) {
    // A 14-byte file header plus a 40-byte info header. They give a total size of 54 + 16, pixel
    // data at offset 54, width 2, height 2 or -2, one plane, 24 bits per pixel and 16 bytes of
    // pixel data. Each row is two 3-byte pixels padded from 6 to 8 bytes, which gives the 16.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, 54 + 16);
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    // Casting -2 stores its two's-complement pattern, which BMP reads as a negative height: rows
    // stored top-down.
    Put32(b, 22, topDown ? static_cast<uint32_t>(-2) : 2);
    b[26] = 1;
    b[28] = 24;
    Put32(b, 34, 16);
    // Rows padded to 4 bytes, BGR.
    const Bytes top = {0, 0, 255, 0, 255, 0, 0, 0}, bottom = {255, 0, 0, 255, 0, 0, 0, 0};
    // A bottom-up file stores the bottom row first, so the red and green row comes last.
    for (const Bytes* row : topDown ? std::vector{&top, &bottom} : std::vector{&bottom, &top})
        b.insert(b.end(), row->begin(), row->end());
    return b;
}

// A 1×1 GIF87a, colour index 0 = white.
const Bytes kGif = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255,  255, 255, 0,  0,
                    0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1,   0,   ';'};

// 23 bytes found by fuzzing, once read as a TGA of 8275×124 pixels.
const Bytes kTinyTga = {0x01, 0x1a, 0x0a, 0x05, 0xff, 0x00, 0x01, 0x1a, 0x0a, 0x05, 0x44, 0x44,
                        0x53, 0x20, 0x7c, 0x00, 0x10, 0x23, 0x00, 0x07, 0x10, 0x00, 0x84};

// Everything one decoding attempt produced. open and read start at TW_FAIL, so an early return
// leaves them failing. made tells whether the loader created an ImageData at all, separately from
// whether it opened. w, h and pixels stay empty unless opening succeeded.
struct Decoded {
    TWResultEnum open = TW_FAIL;
    TWResultEnum read = TW_FAIL;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    HitMask mask;
    bool made = false;
};

// `inPlace`: the pixels the decoder converts where they lie, as textures take them when it can.
Decoded Decode(const Bytes& file, const std::u16string& ext, const ImageInfo* info = nullptr,
               int maxSide = kMaxTextureSide, bool inPlace = false) {
    // Returns at the first failing stage: no ImageData for the extension leaves made false, and a
    // failed open leaves read at TW_FAIL with sizes 0. Only after a successful open are pixels and
    // mask sized to w × h, one word and one bit per pixel, for the reader to fill.
    Decoded d;
    base::MemoryStream stream(file);
    auto data = ImageLoader::Instance().CreateImageData(stream, ext, info, d.open, maxSide);
    if (!data)
        return d;
    d.made = true;
    if (d.open != TW_OK)
        return d;
    d.w = data->Width();
    d.h = data->Height();
    d.pixels.assign(static_cast<size_t>(d.w) * d.h, 0);
    d.mask.Resize(d.pixels.size());
    if (inPlace) {
        // ReadInPlace returns the decoder's converted buffer or null. The words are copied out so
        // that the result does not refer to data's buffer once Decode returns.
        const uint8_t* pixels = data->ReadInPlace(&d.mask);
        d.read = pixels ? TW_OK : TW_FAIL;
        if (pixels)
            std::memcpy(d.pixels.data(), pixels, d.pixels.size() * 4);
        return d;
    }
    // A pitch of w * 4 packs the rows tightly into the word vector.
    d.read = data->Read(d.w * 4, reinterpret_cast<uint8_t*>(d.pixels.data()), &d.mask);
    return d;
}

TEST(ImageLoaderTest, ChoosesTheDecoderByExtension) {
    const Bytes png = Encode(Encoding::Png, 1, 1, {1, 2, 3, 255});
    struct Case {
        const char16_t* ext;
        bool made;
    };
    // Extensions match exactly: .jpeg, upper-case .PNG, a name without the dot, an empty one and
    // .txt create no ImageData. .bmp and .dds do create one even around PNG content, because made
    // only reports that a decoder was chosen, not that it opened.
    const Case cases[] = {{u".png", true},  {u".bmp", true}, {u".dds", true}, {u".jpeg", false},
                          {u".PNG", false}, {u"", false},    {u"png", false}, {u".txt", false}};
    for (const Case& c : cases) {
        base::MemoryStream s(png);
        TWResultEnum open = TW_OK;
        auto data = ImageLoader::Instance().CreateImageData(s, c.ext, nullptr, open);
        EXPECT_EQ(data != nullptr, c.made) << base::ToUtf8(c.ext);
    }
    // With no extension, an ImageInfo marked isRaw selects the raw decoder; 2 × 1 pixels need the
    // 8 bytes given.
    ImageInfo raw;
    raw.isRaw = true;
    raw.rect.width = 2;
    raw.rect.height = 1;
    EXPECT_TRUE(Decode(Bytes(8, 0), u"", &raw).made);
}

// The loader's size limit (the device's largest texture) holds for every decoder.
TEST(ImageLoaderTest, ImagesLargerThanTheLimitFailToOpen) {
    // Each file is 4 × 2 or 2 × 4, so a maxSide of 4 admits it and 3 refuses it whichever side is
    // the long one. The TGA case tests height, the others width.
    ImageInfo raw;
    raw.isRaw = true;
    raw.rect.width = 4;
    raw.rect.height = 2;
    struct Case {
        const char* name;
        const char16_t* ext;
        Bytes file;
        const ImageInfo* info;
    };
    const Case cases[] = {
        {"png", u".png", Encode(Encoding::Png, 4, 2, Bytes(32, 255)), nullptr},
        {"tga", u".tga", Tga(2, 4, Bytes(32, 255)), nullptr},
        {"dds", u".dds", Dds(4, 2, nullptr, Bytes(32, 255)), nullptr},
        {"raw", u"", Bytes(32, 255), &raw},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.file, c.ext, c.info, 4).read, TW_OK) << c.name;
        Decoded small = Decode(c.file, c.ext, c.info, 3);
        // Below the limit an ImageData is still made, but its opening fails.
        EXPECT_TRUE(small.made) << c.name;
        EXPECT_NE(small.open, TW_OK) << c.name;
    }
}

TEST(StbImageTest, PngKeepsColoursAndMasksFromAlpha50) {
    // Words come out as 0xAARRGGBB, so RGBA 255, 0, 0, 49 becomes 0x31FF0000. The mask is set from
    // alpha 50 up: pixel 0 at 49 and pixel 3 at 0 stay clear, while pixel 1 at exactly 50 is set.
    Bytes rgba = {255, 0, 0, 49, 0, 255, 0, 50, 0, 0, 255, 255, 10, 20, 30, 0};
    Decoded d = Decode(Encode(Encoding::Png, 2, 2, rgba), u".png");
    ASSERT_EQ(d.open, TW_OK);
    ASSERT_EQ(d.read, TW_OK);
    EXPECT_EQ(d.pixels, (std::vector<uint32_t>{0x31FF0000u, 0x3200FF00u, 0xFF0000FFu, 0x000A141Eu}));
    EXPECT_FALSE(d.mask.Get(0));
    EXPECT_TRUE(d.mask.Get(1));
    EXPECT_TRUE(d.mask.Get(2));
    EXPECT_FALSE(d.mask.Get(3));
}

TEST(StbImageTest, LowerLeftOriginIsStoredUpright) {
    Bytes rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0};  // top red, bottom clear blue
    // The TGA is written bottom row first, so a red pixel 0 shows the rows were turned upright.
    // Pixel 3, bottom-right, keeps alpha 0, and pixel 2's mask bit is clear.
    Decoded d = Decode(Tga(2, 2, rgba), u".tga");
    ASSERT_EQ(d.read, TW_OK);
    EXPECT_EQ(d.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(d.pixels[3], 0x000000FFu);
    EXPECT_TRUE(d.mask.Get(0));
    EXPECT_FALSE(d.mask.Get(2));
}

TEST(StbImageTest, ThreeByteImagesAreOpaque) {
    // 24-bit BMP has no alpha, so every word gets 0xFF. The order red, green, blue, blue also
    // confirms top row first.
    Decoded d = Decode(Bmp24(), u".bmp");
    ASSERT_EQ(d.read, TW_OK);
    EXPECT_EQ(d.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu}));
}

// Whatever order the file keeps its rows in, the first decoded row is the top one.
TEST(StbImageTest, EveryFormatIsStoredTopRowFirst) {
    // 16 × 16 opaque pixels: the first half of the bytes, the top eight rows, red, and the rest
    // blue.
    Bytes redOverBlue(16 * 16 * 4);
    for (size_t i = 0; i < redOverBlue.size(); i += 4) {
        const bool top = i < redOverBlue.size() / 2;
        redOverBlue[i] = top ? 255 : 0;
        redOverBlue[i + 2] = top ? 0 : 255;
        redOverBlue[i + 3] = 255;
    }
    struct Case {
        const char* name;
        const char16_t* ext;
        Bytes file;
        uint32_t top, bottom;  // first pixel of the top and of the bottom row
        int tolerance;
    };
    // Bmp24 is 2 × 2 with the same red-above-blue layout. The GIF is 1 × 1, so its single white
    // pixel is both the top and the bottom one.
    const Case cases[] = {
        {"png", u".png", Encode(Encoding::Png, 16, 16, redOverBlue), 0xFFFF0000u, 0xFF0000FFu, 0},
        {"jpeg", u".jpg", Encode(Encoding::Jpg, 16, 16, redOverBlue), 0xFFFF0000u, 0xFF0000FFu, 8},
        {"tga bottom-up", u".tga", Tga(16, 16, redOverBlue), 0xFFFF0000u, 0xFF0000FFu, 0},
        {"tga top-down", u".tga", Tga(16, 16, redOverBlue, true), 0xFFFF0000u, 0xFF0000FFu, 0},
        {"bmp bottom-up", u".bmp", Bmp24(), 0xFFFF0000u, 0xFF0000FFu, 0},
        {"bmp top-down", u".bmp", Bmp24(true), 0xFFFF0000u, 0xFF0000FFu, 0},
        {"gif", u".gif", kGif, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    };
    // Each of the four bytes is compared separately; JPEG gets 8 per channel for its lossy
    // colours, the rest must match exactly.
    auto near = [](uint32_t a, uint32_t b, int tolerance) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
                tolerance)
                return false;
        return true;
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.file, c.ext);
        ASSERT_EQ(d.read, TW_OK) << c.name;
        // The bottom row starts at index (h - 1) × w, for example 15 × 16 = 240.
        const uint32_t top = d.pixels.front(), bottom = d.pixels[static_cast<size_t>(d.h - 1) * d.w];
        EXPECT_TRUE(near(top, c.top, c.tolerance)) << c.name << " top " << std::hex << top;
        EXPECT_TRUE(near(bottom, c.bottom, c.tolerance)) << c.name << " bottom " << std::hex << bottom;
        // Every pixel here is opaque, so the first mask bit must be set.
        EXPECT_TRUE(d.mask.Get(0)) << c.name;
    }
}

// Textures take the pixels of these decoders where they were decoded: the same words and mask as Read.
TEST(StbImageTest, PixelsConvertedInPlaceEqualThoseRead) {
    // Byte i is i × 37 mod 256, so colours and alpha vary from pixel to pixel and the mask gets
    // both values; an odd 7 × 5 size keeps rows from lining up with powers of two.
    Bytes gradient(7 * 5 * 4);
    for (size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = static_cast<uint8_t>(i * 37);
    struct Case {
        const char* name;
        const char16_t* ext;
        Bytes file;
    };
    const Case cases[] = {
        {"png", u".png", Encode(Encoding::Png, 7, 5, gradient)},
        {"jpeg", u".jpg", Encode(Encoding::Jpg, 7, 5, gradient)},
        {"tga", u".tga", Tga(7, 5, gradient)},
        {"bmp", u".bmp", Bmp24()},
        {"gif", u".gif", kGif},
    };
    for (const Case& c : cases) {
        // Each file is decoded twice, through Read and through ReadInPlace, and the words and mask
        // bits must agree pixel by pixel.
        const Decoded read = Decode(c.file, c.ext);
        const Decoded inPlace = Decode(c.file, c.ext, nullptr, kMaxTextureSide, true);
        ASSERT_EQ(read.read, TW_OK) << c.name;
        ASSERT_EQ(inPlace.read, TW_OK) << c.name;
        EXPECT_EQ(inPlace.pixels, read.pixels) << c.name;
        for (size_t i = 0; i < read.pixels.size(); ++i)
            EXPECT_EQ(inPlace.mask.Get(i), read.mask.Get(i)) << c.name << " pixel " << i;
    }
    // Decoders that read from their stream have no such copy.
    EXPECT_NE(Decode(Dds(1, 1, nullptr, Bytes{1, 2, 3, 255}), u".dds", nullptr, kMaxTextureSide, true).read,
              TW_OK);
}

// Headers that claim more pixels than a texture may have, or than the file could hold, are refused from the
// header alone: before, tiny files like these made the decoder read past its buffer or ask for gigabytes.
TEST(StbImageTest, ImpossibleSizesFailBeforeDecoding) {
    // Appends tail bytes of 0x11, giving the file a body far smaller than its header claims.
    auto withTail = [](Bytes b, size_t tail) {
        b.resize(b.size() + tail, 0x11);
        return b;
    };
    // Overwrites width and height in Bmp24's header, leaving its 16 bytes of pixel data.
    auto bmp = [](uint32_t w, uint32_t h) {
        Bytes b = Bmp24();
        Put32(b, 18, w);
        Put32(b, 22, h);
        return b;
    };
    struct Case {
        const char* name;
        const char16_t* ext;
        Bytes file;
    };
    const Case cases[] = {
        {"23-byte tga", u".tga", kTinyTga},
        {"10-byte gif of 65535x65535", u".gif", {'G', 'I', 'F', '8', '9', 'a', 0xff, 0xff, 0xff, 0xff}},
        {"13-byte gif of 16000x16000",
         u".gif",
         {'G', 'I', 'F', '8', '9', 'a', 0x80, 0x3e, 0x80, 0x3e, 0, 0, 0}},
        {"tga of 16000x16000 with 64 bytes", u".tga", withTail(TgaHeader(16000, 16000, false), 64)},
        {"tga of 2000x2000 with 64 bytes", u".tga", withTail(TgaHeader(2000, 2000, true), 64)},
        {"tga wider than a texture", u".tga", withTail(TgaHeader(20000, 1, false), 80000)},
        {"bmp of 16000x16000 with 16 bytes", u".bmp", bmp(16000, 16000)},
        {"bmp of 65535x65535", u".bmp", bmp(65535, 65535)},
    };
    // Each case must make an ImageData whose opening fails. For example, 2000 × 2000 pixels at 4
    // bytes need 16,000,000 bytes, but the file has 64.
    for (const Case& c : cases) {
        Decoded d = Decode(c.file, c.ext);
        EXPECT_TRUE(d.made) << c.name;
        EXPECT_NE(d.open, TW_OK) << c.name;
    }
    // The same files at a size they can hold decode.
    EXPECT_EQ(Decode(withTail(TgaHeader(4, 4, true), 64), u".tga").read, TW_OK);
    // 20000 × 4 = 80000 bytes fits the file. With maxSide raised to 20000, the file refused above
    // decodes, so that refusal came from the texture limit alone.
    EXPECT_EQ(Decode(withTail(TgaHeader(20000, 1, false), 80000), u".tga", nullptr, 20000).read, TW_OK);
}

// The extension names the format: a file in another one, or in one the engine does not read (stb_image
// would take a PNM for anything without a signature of its own), does not load.
TEST(StbImageTest, ContentMustBeTheFormatTheExtensionNames) {
    // Valid files reused under wrong extensions; the two final checks show they do decode under
    // their own.
    const Bytes png = Encode(Encoding::Png, 2, 2, Bytes(16, 255)),
                jpg = Encode(Encoding::Jpg, 8, 8, Bytes(256, 255));
    const std::string pnm = "P6 1 1 255\n\xff\x00\x00";
    struct Case {
        const char* name;
        const char16_t* ext;
        Bytes file;
    };
    const Case cases[] = {
        {"png as jpg", u".jpg", png},
        {"jpeg as png", u".png", jpg},
        {"gif as bmp", u".bmp", kGif},
        {"bmp as tga", u".tga", Bmp24()},
        {"jpeg as tga", u".tga", jpg},
        {"pnm as tga", u".tga", Bytes(pnm.begin(), pnm.end())},
        {"tga as gif", u".gif", Tga(1, 1, Bytes(4, 255))},
    };
    // Opening must fail even though each file is a readable image in some format.
    for (const Case& c : cases) {
        Decoded d = Decode(c.file, c.ext);
        EXPECT_TRUE(d.made) << c.name;
        EXPECT_NE(d.open, TW_OK) << c.name;
    }
    EXPECT_EQ(Decode(png, u".png").read, TW_OK);
    EXPECT_EQ(Decode(jpg, u".jpg").read, TW_OK);
}

// A Huffman table of more than 256 codes made the decoder write past its tables (found by ImageDecodeFuzz).
TEST(StbImageTest, JpegWithAnOversizedHuffmanTableFails) {
    const Bytes jpg = Encode(Encoding::Jpg, 8, 8, Bytes(256, 255));
    // The unmodified JPEG must decode, so the failures below come only from the inserted table.
    ASSERT_EQ(Decode(jpg, u".jpg").read, TW_OK);
    // A DHT segment right after the start marker: DC table 0 with counts[k] codes of length k + 1.
    auto withTable = [&jpg](const std::vector<uint8_t>& counts) {
        size_t codes = 0;
        for (uint8_t n : counts)
            codes += n;
        // The segment length counts its own two bytes, the class and id byte, 16 counts and one
        // symbol per code. For counts summing to 256 that is 2 + 17 + 256 = 275, written
        // big-endian as 01 13.
        const size_t length = 2 + 17 + codes;
        Bytes table = {0xFF, 0xC4, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x00};
        table.insert(table.end(), counts.begin(), counts.end());
        table.insert(table.end(), codes, 0);
        Bytes file = jpg;
        // Inserted right after the two-byte start-of-image marker, ahead of the encoder's own
        // segments.
        file.insert(file.begin() + 2, table.begin(), table.end());
        return file;
    };
    // 256 codes, the most a table may have: 255 of 8 bits and one of 9.
    EXPECT_EQ(Decode(withTable({0, 0, 0, 0, 0, 0, 0, 255, 1, 0, 0, 0, 0, 0, 0, 0}), u".jpg").read, TW_OK);
    // 255 + 2 = 257 codes is one more than allowed, so opening must fail.
    EXPECT_NE(Decode(withTable({0, 0, 0, 0, 0, 0, 0, 255, 2, 0, 0, 0, 0, 0, 0, 0}), u".jpg").open, TW_OK);
    // Sixteen counts of 255 claim 4080 codes.
    EXPECT_NE(Decode(withTable(std::vector<uint8_t>(16, 255)), u".jpg").open, TW_OK);
}

// A fuzzed JPEG whose DC differences add up past int in stb_image's decoder (undefined behaviour, found by
// ImageDecodeFuzz). JPEG goes through libjpeg now, which refuses the file for what it lacks (a quantization
// table its frame names) before any sum is made.
TEST(StbImageTest, FuzzedJpegWithOverflowingDcSumsIsRefused) {
    // The file comes from the test data directory. A missing file gives an empty stream, which the
    // size check turns into a failure instead of a test of nothing.
    std::ifstream in(std::string(TW_TEST_DATA_DIR) + "/Data/image/dc-overflow.jpg", std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 1000u);
    Decoded d = Decode(file, u".jpg");
    EXPECT_TRUE(d.made);
    EXPECT_NE(d.open, TW_OK);
}

TEST(StbImageTest, DamagedFilesFailCleanly) {
    // 16 × 16 flat files of each format, damaged by halving or bit flipping, plus inputs of only a
    // few bytes.
    Bytes rgba(16 * 16 * 4, 200);
    const Bytes png = Encode(Encoding::Png, 16, 16, rgba), jpg = Encode(Encoding::Jpg, 16, 16, rgba),
                tga = Tga(16, 16, rgba), bmp = Bmp24();
    struct Case {
        const char16_t* ext;
        Bytes file;
    };
    auto half = [](const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() / 2); };
    // XORs every third byte from offset 8 on, leaving the first 8 bytes (the PNG signature) intact
    // so the damage reaches past the signature check.
    auto garbage = [](Bytes b) {
        for (size_t i = 8; i < b.size(); i += 3)
            b[i] ^= 0x5A;
        return b;
    };
    const Case cases[] = {
        {u".png", half(png)},
        {u".png", garbage(png)},
        {u".png", Bytes(8, 0)},
        {u".jpg", half(jpg)},
        {u".jpg", Bytes{0xFF, 0xD8, 0xFF}},
        {u".gif", half(kGif)},
        {u".gif", Bytes{'G', 'I', 'F'}},
        {u".tga", Bytes(10, 0)},
        {u".tga", half(tga)},
        {u".bmp", half(bmp)},
        {u".bmp", Bytes{'B', 'M'}},
        {u".png", Bytes{}},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.file, c.ext);
        // Some decoders accept a truncated body and fill the rest; none may report success on garbage
        // headers, and none may crash.
        if (c.file.size() < 20) {
            EXPECT_NE(d.open, TW_OK) << base::ToUtf8(c.ext) << " " << c.file.size();
        }
    }
}

TEST(DdsImageTest, PlainPixelsAreCopiedAndMaskedAboveAlpha10) {
    // Plain DDS pixels pass through byte for byte, so the words equal the payload. The mask needs
    // alpha above 10: alphas 0 and 10 stay clear, 11 and 255 are set, unlike the threshold of 50
    // for the stb decoders.
    Bytes payload = {1, 2, 3, 0, 4, 5, 6, 10, 7, 8, 9, 11, 10, 11, 12, 255};
    Decoded d = Decode(Dds(2, 2, nullptr, payload), u".dds");
    ASSERT_EQ(d.read, TW_OK);
    EXPECT_EQ(std::memcmp(d.pixels.data(), payload.data(), payload.size()), 0);
    EXPECT_FALSE(d.mask.Get(0));
    EXPECT_FALSE(d.mask.Get(1));
    EXPECT_TRUE(d.mask.Get(2));
    EXPECT_TRUE(d.mask.Get(3));
}

TEST(DdsImageTest, BlockAlphaFollowsTheS3tcRules) {
    struct Case {
        const char* name;
        int format;
        Bytes block;
        std::vector<int> expect;  // alpha of pixels 0, 1, 15
    };
    // Alpha of pixels 0, 1 and 15 of one 4 × 4 block. DXT1 index 3 is transparent only when colour
    // 0 ≤ colour 1 (0x1000 ≤ 0x2000 little-endian). DXT3 has four bits per pixel, low nibble
    // first, times 17: 0xF gives 255, 1 gives 17, 0xA gives 170. DXT5 with 200 > 60 interpolates
    // in sevenths: index 2 gives (6 × 200 + 60) / 7 = 180, index 7 gives (200 + 6 × 60) / 7 = 80.
    // With 60 ≤ 200, indices 6 and 7 are 0 and 255.
    const Case cases[] = {
        {"dxt1 c0<=c1 index 3", kFormatDxt1, {0x00, 0x10, 0x00, 0x20, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0}},
        {"dxt1 c0>c1 index 3",
         kFormatDxt1,
         {0x00, 0x20, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF},
         {255, 255, 255}},
        {"dxt1 c0<=c1 index 1", kFormatDxt1, {0, 0, 0, 0, 0x55, 0x55, 0x55, 0x55}, {255, 255, 255}},
        {"dxt3 explicit",
         kFormatDxt3,
         {0x1F, 0, 0, 0, 0, 0, 0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0},
         {255, 17, 170}},
        {"dxt5 sevenths",
         kFormatDxt5,
         {200, 60, 0x0A, 0, 0, 0, 0, 0xE0, 0, 0, 0, 0, 0, 0, 0, 0},
         {180, 60, 80}},
        {"dxt5 fifths", kFormatDxt5, {60, 200, 0x3E, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        uint8_t a[16];
        DecodeBlockAlpha(c.format, c.block.data(), a);
        EXPECT_EQ(a[0], c.expect[0]) << c.name;
        EXPECT_EQ(a[1], c.expect[1]) << c.name;
        EXPECT_EQ(a[15], c.expect[2]) << c.name;
    }
}

TEST(DdsImageTest, ClearDxt1BlockGivesSixteenClearBits) {
    // Colour 0 ≤ colour 1 and every index is 3, so all sixteen pixels are transparent and no mask
    // bit may be set.
    Bytes block = {0x00, 0x10, 0x00, 0x20, 0xFF, 0xFF, 0xFF, 0xFF};
    Decoded d = Decode(Dds(4, 4, "DXT1", block), u".dds");
    ASSERT_EQ(d.read, TW_OK);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(d.mask.Get(i)) << i;
}

TEST(DdsImageTest, BadFilesFailToOpen) {
    // One 4 × 4 DXT5 block is 16 bytes, so good is complete; each case breaks it in one way.
    Bytes good = Dds(4, 4, "DXT5", Bytes(16, 0));
    Bytes magic = good;
    magic[3] = 'X';
    struct Case {
        const char* name;
        Bytes file;
    };
    // Short payload: 8 × 8 DXT5 needs four blocks, 64 bytes, but gets 16. Lying size: 60000 ×
    // 60000 plain pixels in 64 bytes. Huge size: sides of 0xFFFFFFFF, whose product exceeds any
    // 32-bit count.
    const Case cases[] = {
        {"bad magic", magic},
        {"unknown code", Dds(4, 4, "DXT2", Bytes(16, 0))},
        {"short header", Bytes(good.begin(), good.begin() + 60)},
        {"short payload", Dds(8, 8, "DXT5", Bytes(16, 0))},
        {"lying size", Dds(60000, 60000, nullptr, Bytes(64, 0))},
        {"huge size", Dds(0xFFFFFFFF, 0xFFFFFFFF, "DXT1", Bytes(64, 0))},
        {"zero size", Dds(0, 4, nullptr, Bytes(64, 0))},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases)
        EXPECT_NE(Decode(c.file, u".dds").open, TW_OK) << c.name;
    EXPECT_EQ(Decode(good, u".dds").read, TW_OK);
}

TEST(RawImageTest, AlphaFrom10IsOpaqueAndShortDataFails) {
    ImageInfo info;
    info.isRaw = true;
    info.rect.width = 2;
    info.rect.height = 1;
    // Raw data has no header; info gives 2 × 1, needing 8 bytes. The mask is set from alpha 10 up,
    // so the first pixel is set and the second, at 9, clear; bytes 0, 0, 0, 10 give the word
    // 0x0A000000.
    Decoded d = Decode(Bytes{0, 0, 0, 10, 0, 0, 0, 9}, u"", &info);
    ASSERT_EQ(d.read, TW_OK);
    EXPECT_TRUE(d.mask.Get(0));
    EXPECT_FALSE(d.mask.Get(1));
    EXPECT_EQ(d.pixels[0], 0x0A000000u);
    // Four bytes for two pixels: reading does not succeed.
    EXPECT_NE(Decode(Bytes{0, 0, 0, 10}, u"", &info).read, TW_OK);
}

TEST(ImageHitTest, MapsLogicalPixelsThroughTheAtlas) {
    RenderNull r;
    RenderInitParam p;
    p.width = p.height = 16;
    ASSERT_EQ(r.InitRender(nullptr, p), TW_OK);
    // An 8×8 DDS whose mask is set only at texel (4, 2).
    Bytes payload(8 * 8 * 4, 0);
    // Alpha byte of texel (4, 2): row 2 × 8 plus column 4, times 4 bytes, plus 3 for alpha.
    payload[(2 * 8 + 4) * 4 + 3] = 255;
    base::MemoryStream s(Dds(8, 8, nullptr, payload));
    auto data = ImageLoader::Instance().CreateImageData(s, u".dds", nullptr);
    std::unique_ptr<Texture> t;
    r.CreateTexture(t);
    ASSERT_EQ(t->CreateFromImageData(*data), TW_OK);
    auto owner = std::make_shared<int>(0);
    // The atlas rect is in texture fractions: x 0.5 × 8 = texel 4, y 0.25 × 8 = texel 2, size 0.5
    // × 8 = 4 texels. Shown at 8 × 8 logical pixels, that gives scale 2.
    math::Rect atlas{0.5f, 0.25f, 0.5f, 0.5f};
    Image img(owner, t.get(), 8, 8, &atlas);  // 4×4 texels shown at twice the size
    EXPECT_EQ(img.AtlasX(), 4);
    EXPECT_EQ(img.AtlasY(), 2);
    EXPECT_FLOAT_EQ(img.ScaleX(), 2.0f);
    // Logical (0, 0) maps to texel (4, 2), the only masked one, and (2, 0) maps to the clear texel
    // (5, 2). x = 8 and x = -1 fall outside the 8-pixel width.
    EXPECT_TRUE(img.HitTest(0, 0));
    EXPECT_FALSE(img.HitTest(2, 0));
    EXPECT_FALSE(img.HitTest(8, 0));
    EXPECT_FALSE(img.HitTest(-1, 0));
    // Texture::HitTest takes texel coordinates directly, without the atlas.
    EXPECT_TRUE(t->HitTest(4, 2));
    EXPECT_FALSE(t->HitTest(8, 2));
    std::unique_ptr<Texture> rt;
    r.CreateTexture(rt);
    rt->CreateRenderTarget(4, 4);
    EXPECT_FALSE(rt->HitTest(0, 0));  // render targets have no mask
}

// A texture named without extension finds the DDS before the PNG; explicit endings load as given.
class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name includes the process id, so separate test processes do not share
        // files.
        dir = std::filesystem::temp_directory_path() / ("tw-texture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Write("pic.png", Encode(Encoding::Png, 2, 2, Bytes(16, 255)));
        Write("pic.dds", Dds(4, 4, nullptr, Bytes(64, 255)));
        Write("only.bmp", Bmp24());
        Write("only.jpeg", Encode(Encoding::Jpg, 2, 2, Bytes(16, 255)));
        Write("broken.png", Bytes{0x89, 'P', 'N', 'G', 0, 0});
        Write("loading.tga", kTinyTga);
        // Names passed to CreateImage resolve inside dir once it is the data root.
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(dir.string())), TW_OK);
        RenderInitParam p;
        p.width = p.height = 16;
        ASSERT_EQ(r.InitRender(nullptr, p), TW_OK);
    }
    void TearDown() override {
        // Destroying the singletons keeps the data root set here, and any loader state, from
        // carrying into other tests.
        base::singletones::DestroyAll();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const Bytes& b) {
        // The temporary stream is flushed and closed at the end of this statement, before any test
        // reads the file.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    std::filesystem::path dir;
    RenderNull r;
};

TEST_F(TextureFileTest, ExtensionSearchAndExplicitEndings) {
    struct Case {
        const char16_t* name;
        bool loads;
        unsigned width;
    };
    // pic without an extension loads the 4-wide DDS, not the 2-wide PNG. only.jpeg fails since
    // .jpeg has no decoder, and ONLY.BMP does not load only.bmp. broken.png and loading exist on
    // disk but do not load.
    const Case cases[] = {{u"pic", true, 4},         {u"pic.png", true, 2},   {u"only.bmp", true, 2},
                          {u"only.jpeg", false, 0},  {u"ONLY.BMP", false, 0}, {u"missing", false, 0},
                          {u"broken.png", false, 0}, {u"loading", false, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<Image> img;
        ImageInfo info;
        TWResultEnum result = r.CreateImage(c.name, nullptr, img, &info);
        EXPECT_EQ(result == TW_OK, c.loads) << base::ToUtf8(c.name);
        if (c.loads && img) {
            EXPECT_EQ(img->Width(), c.width) << base::ToUtf8(c.name);
            // On success info also carries the width, as a float.
            EXPECT_EQ(info.rect.width, static_cast<float>(c.width));
        }
    }
}

// A device with smaller textures than the engine's limit gets no image it cannot take.
TEST_F(TextureFileTest, ImagesLargerThanTheDeviceTakesDoNotLoad) {
    class SmallDevice : public RenderNull {
    public:
        // Called after InitRender, so the lowered limit applies to the loads that follow.
        void LimitTextures(int side) { mCaps.maxTextureWidth = mCaps.maxTextureHeight = side; }
    };
    SmallDevice small;
    RenderInitParam p;
    p.width = p.height = 16;
    ASSERT_EQ(small.InitRender(nullptr, p), TW_OK);
    small.LimitTextures(2);
    struct Case {
        const char16_t* name;
        bool loads;
    };
    // With sides limited to 2, the 2 × 2 PNG and BMP load and the 4 × 4 DDS does not.
    const Case cases[] = {{u"pic.png", true}, {u"only.bmp", true}, {u"pic.dds", false}};
    for (const Case& c : cases) {
        std::unique_ptr<Image> img;
        ImageInfo info;
        EXPECT_EQ(small.CreateImage(c.name, nullptr, img, &info) == TW_OK, c.loads) << base::ToUtf8(c.name);
    }
}

}  // namespace
