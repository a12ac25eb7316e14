#include <gtest/gtest.h>

#include "LayerSupport.h"
#include "Tarnwell/Core/Layer/PsdReader.h"
#include "Tarnwell/Core/Layer/PsdWriter.h"

using namespace layer;
using layertest::GroupEnd;
using layertest::GroupStart;
using layertest::SolidLayer;

namespace {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Bytes& tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    Bytes& raw(std::initializer_list<uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
};

// A document written byte by byte: one 2x1 layer "a" at (2, 1) with opacity 128, hidden, red and blue raw,
// green PackBits, no transparency channel.
std::vector<uint8_t> HandMadePsd() {
    Bytes layerInfo;
    layerInfo.u16(1);                       // one layer
    layerInfo.u32(1).u32(2).u32(2).u32(4);  // top, left, bottom, right
    layerInfo.u16(3);                       // channels
    layerInfo.u16(0).u32(4).u16(1).u32(6).u16(2).u32(4);
    layerInfo.tag("8BIM").tag("norm").u8(128).u8(0).u8(2).u8(0);
    layerInfo.u32(12).u32(0).u32(0).u8(1).raw({'a', 0, 0});  // extra: mask, ranges, name padded to 4
    layerInfo.u16(0).raw({10, 20});                          // red, raw
    layerInfo.u16(1).u16(2).raw({0xFF, 30});                 // green, one row of PackBits: 30 twice
    layerInfo.u16(0).raw({40, 50});                          // blue, raw
    Bytes file;
    file.tag("8BPS").u16(1).raw({0, 0, 0, 0, 0, 0}).u16(3).u32(3).u32(4).u16(8).u16(3);
    file.u32(0).u32(0);
    file.u32(static_cast<uint32_t>(layerInfo.b.size() + 4)).u32(static_cast<uint32_t>(layerInfo.b.size()));
    file.b.insert(file.b.end(), layerInfo.b.begin(), layerInfo.b.end());
    return file.b;
}

PsdDocument NestedDocument() {
    PsdDocument doc;
    doc.width = 64;
    doc.height = 48;
    // Bottom first: background, then the folder "button" (divider, content, start) holding "b1_ok".
    doc.layers.push_back(SolidLayer(u"back", 0, 0, 64, 48, 0xFF102030));
    doc.layers.push_back(GroupEnd());
    doc.layers.push_back(GroupEnd());
    PsdLayer gradient = SolidLayer(u"label", 10, 20, 30, 7, 0);
    for (size_t i = 0; i < gradient.pixels.size(); ++i)
        gradient.pixels[i] = 0x80000000u | static_cast<uint32_t>(i * 7);
    doc.layers.push_back(gradient);
    doc.layers.push_back(SolidLayer(u"hit|box", 10, 20, 100, 40, 0xFF00FF00, 40));
    doc.layers.push_back(GroupStart(u"b1_ok"));
    doc.layers.push_back(SolidLayer(u"Über", 1, 2, 3, 4, 0x12345678));
    doc.layers.push_back(GroupStart(u"button"));
    doc.layers.push_back(SolidLayer(u"pin|center", 10, 20, 11, 5, 0xFFFFFFFF));
    return doc;
}

}  // namespace

TEST(PsdReader, ReadsAHandMadeFileWithRawAndPackBitsChannels) {
    std::vector<uint8_t> file = HandMadePsd();
    PsdDocument doc;
    std::string error;
    ASSERT_TRUE(ReadPsd(file.data(), file.size(), doc, error)) << error;
    EXPECT_EQ(doc.width, 4);
    EXPECT_EQ(doc.height, 3);
    ASSERT_EQ(doc.layers.size(), 1u);
    const PsdLayer& l = doc.layers[0];
    EXPECT_EQ(l.name, u"a");
    EXPECT_EQ(l.left, 2);
    EXPECT_EQ(l.top, 1);
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(l.height, 1);
    EXPECT_EQ(l.opacity, 128);
    EXPECT_TRUE(l.hidden);
    EXPECT_EQ(l.kind, PsdLayer::Kind::Image);
    ASSERT_EQ(l.pixels.size(), 2u);
    EXPECT_EQ(l.pixels[0], 0xFF0A1E28u);
    EXPECT_EQ(l.pixels[1], 0xFF141E32u);
}

TEST(PsdReader, WrittenDocumentsReadBackWithGroupsAndUnicodeNames) {
    const PsdDocument original = NestedDocument();
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "PackBits" : "raw");
        std::vector<uint8_t> file = WritePsd(original, rle);
        PsdDocument doc;
        std::string error;
        ASSERT_TRUE(ReadPsd(file.data(), file.size(), doc, error)) << error;
        EXPECT_EQ(doc.width, 64);
        EXPECT_EQ(doc.height, 48);
        ASSERT_EQ(doc.layers.size(), original.layers.size());
        for (size_t i = 0; i < doc.layers.size(); ++i) {
            SCOPED_TRACE(i);
            const PsdLayer& a = original.layers[i];
            const PsdLayer& b = doc.layers[i];
            EXPECT_EQ(b.kind, a.kind);
            if (a.kind == PsdLayer::Kind::GroupEnd)
                continue;
            EXPECT_EQ(b.name, a.name);
            if (a.kind != PsdLayer::Kind::Image)
                continue;
            EXPECT_EQ(b.left, a.left);
            EXPECT_EQ(b.top, a.top);
            EXPECT_EQ(b.width, a.width);
            EXPECT_EQ(b.height, a.height);
            EXPECT_EQ(b.opacity, a.opacity);
            EXPECT_EQ(b.pixels, a.pixels);
        }
    }
}

TEST(PsdReader, PackBitsRoundTripsAndRejectsOverruns) {
    std::vector<uint8_t> row;
    for (int i = 0; i < 300; ++i)
        row.push_back(static_cast<uint8_t>(i < 140 ? 7 : i % 3 == 0 ? i : 9));
    std::vector<uint8_t> packed;
    PackBits(row.data(), row.size(), packed);
    std::vector<uint8_t> back(row.size());
    ASSERT_TRUE(UnpackBits(packed.data(), packed.size(), back.data(), back.size()));
    EXPECT_EQ(back, row);

    struct Case {
        const char* what;
        std::vector<uint8_t> packed;
        size_t count;
        bool ok;
    };
    const Case cases[] = {
        {"literal of 3", {2, 1, 2, 3}, 3, true},
        {"repeat of 4", {0xFD, 5}, 4, true},
        {"no-op byte is skipped", {0x80, 0, 9}, 1, true},
        {"literal longer than the row", {3, 1, 2, 3, 4}, 3, false},
        {"repeat longer than the row", {0xFD, 5}, 3, false},
        {"literal cut short", {3, 1, 2}, 4, false},
        {"repeat without its byte", {0xFD}, 4, false},
        {"input ends before the row", {0, 1}, 2, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.count);
        EXPECT_EQ(UnpackBits(c.packed.data(), c.packed.size(), out.data(), out.size()), c.ok) << c.what;
    }
}

TEST(PsdReader, DamagedFilesFailWithAMessage) {
    const std::vector<uint8_t> good = WritePsd(NestedDocument(), true);
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
        return f;
    };
    // Offsets in the header: version 4, channels 12, height 14, width 18, depth 22, mode 24; the layer info
    // length at 38, the layer count at 42, the first record's rectangle at 44 (its bottom at 52).
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    };
    const Case cases[] = {
        {"signature", patched(0, {'8', 'B', 'P', 'X'}), "8BPS"},
        {"large document", patched(4, {0, 2}), "PSB"},
        {"colour mode", patched(24, {0, 1}), "colour mode 1"},
        {"bit depth", patched(22, {0, 16}), "bit depth 16"},
        {"huge canvas", patched(14, {0x7F, 0xFF, 0xFF, 0xFF}), "size"},
        {"lying layer count", patched(42, {0x7F, 0xFF}), "layer count"},
        {"huge layer", patched(52, {0x00, 0x00, 0x75, 0x31}), "rectangle"},
        {"layer larger than its data", patched(52, {0x00, 0x00, 0x70, 0x00}), "exceed"},
        {"layer info past the end", patched(38, {0x7F, 0, 0, 0}), "layer info"},
    };
    for (const Case& c : cases) {
        PsdDocument doc;
        std::string error;
        EXPECT_FALSE(ReadPsd(c.file.data(), c.file.size(), doc, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PsdReader, EveryTruncationFailsCleanly) {
    const std::vector<uint8_t> good = WritePsd(NestedDocument(), true);
    // The merged image is not read, so cuts inside it still read; every cut before it must fail.
    size_t layerEnd = 0;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        PsdDocument doc;
        std::string error;
        if (ReadPsd(good.data(), cut, doc, error)) {
            layerEnd = cut;
            break;
        }
        EXPECT_FALSE(error.empty()) << cut;
    }
    ASSERT_GT(layerEnd, 100u);
    PsdDocument doc;
    std::string error;
    ASSERT_TRUE(ReadPsd(good.data(), layerEnd, doc, error));
    EXPECT_EQ(doc.layers.size(), NestedDocument().layers.size());
}

TEST(PsdReader, PackBitsRowThatOverrunsItsChannelFails) {
    PsdDocument one;
    one.width = one.height = 8;
    one.layers.push_back(SolidLayer(u"x", 0, 0, 8, 8, 0xFF336699));
    std::vector<uint8_t> file = WritePsd(one, true);
    PsdDocument doc;
    std::string error;
    ASSERT_TRUE(ReadPsd(file.data(), file.size(), doc, error)) << error;
    // The record's extra data length sits at 98 (rectangle 44, channel list 62, blend data 86); the channel
    // data follows the extra data. The first row count of the first channel is made larger than the channel.
    const size_t extraLength =
        (size_t{file[98]} << 24) | (size_t{file[99]} << 16) | (size_t{file[100]} << 8) | file[101];
    const size_t firstCount = 102 + extraLength + 2;
    ASSERT_LT(firstCount + 1, file.size());
    ASSERT_EQ(file[firstCount], 0);
    file[firstCount] = 0x7F;
    EXPECT_FALSE(ReadPsd(file.data(), file.size(), doc, error));
    EXPECT_NE(error.find("PackBits"), std::string::npos) << error;
}
