/*
 * Exercises OpenLayoutIn and the ImageContainer it returns for both layout sources: a folder
 * holding layers.xml and a .psd file. Each fixture helper builds a fresh MemoryContainer with one
 * file and opens ui/menu from it. The tests then check entry order and defaults, layout and
 * content scaling, lookups and listings, image opening, PSD naming rules and the pixel stream.
 * Both scale globals are reset before and after every test.
 */
#include <gtest/gtest.h>

#include "LayerSupport.h"
#include "Tarnwell/Core/Layer/PsdFile.h"
#include "Tarnwell/Core/Layer/PsdFolder.h"
#include "Tarnwell/Core/Layer/PsdWriter.h"

using namespace layer;
using layertest::GroupEnd;
using layertest::GroupStart;
using layertest::MemoryContainer;
using layertest::SolidLayer;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLayoutScale(1.0f);
        SetContentScale(1.0f);
    }
    // Tests change the global scales, so tear-down resets them the same way.
    void TearDown() override { SetUp(); }

    // disk is a member so the container outlives the layout and the image descriptions that point
    // back at it; each call replaces it.
    std::unique_ptr<ImageContainer> Folder(const std::string& xml, const WString& root = u"") {
        disk = std::make_unique<MemoryContainer>(root);
        disk->Add(u"ui/menu/layers.xml", xml);
        return OpenLayoutIn(*disk, u"ui/menu");
    }

    std::unique_ptr<ImageContainer> Psd(const PsdDocument& doc, bool rle) {
        disk = std::make_unique<MemoryContainer>();
        disk->Add(u"ui/menu.psd", WritePsd(doc, rle));
        return OpenLayoutIn(*disk, u"ui/menu");
    }

    std::unique_ptr<MemoryContainer> disk;
};

// Nine Layer elements give only seven entries: the one with just x has no name and ends the
// reading, so after_the_end is never seen. Title and Caps carry capitals for the case tests.
const char* kMenuXml = R"(<?xml version="1.0"?>
<Layers>
  <Layer name="back" x="0" y="0" width="1024" height="768" ind="0"/>
  <Layer name="button/b1_ok/label" x="10" y="20" width="30" height="7" opacity="128" ind="3"/>
  <Layer name="button/b1_ok/icon" x="1" y="2" width="3" height="4" atlas="atlas0" tu1="0.25" tv1="0.5" tu2="0.75" tv2="1.0"/>
  <Layer name="button/b2_back/label" x="5" y="6" width="7" height="8"/>
  <Layer name="button/Caps/label"/>
  <Layer name="Title"/>
  <Layer name="zeta/a"/>
  <Layer x="1"/>
  <Layer name="after_the_end"/>
</Layers>
)";

// Read from the end: pin|center stays top-level, button and b1_ok open, hit|box and label land in
// button/b1_ok, both groups close and back follows.
PsdDocument ButtonDocument() {
    PsdDocument doc;
    doc.width = 200;
    doc.height = 100;
    doc.layers.push_back(SolidLayer(u"back", 0, 0, 200, 100, 0xFF000000));
    doc.layers.push_back(GroupEnd());
    doc.layers.push_back(GroupEnd());
    // The opacity of 200 belongs to the layer itself; the pixels' alpha of 0x80 is separate from
    // it.
    doc.layers.push_back(SolidLayer(u"label", 10, 20, 2, 2, 0x80FF0000, 200));
    doc.layers.push_back(SolidLayer(u"hit|box", 10, 20, 100, 40, 0xFF00FF00));
    doc.layers.push_back(GroupStart(u"b1_ok"));
    doc.layers.push_back(GroupStart(u"button"));
    // pin|center's 11 by 5 box is reduced to its centre point.
    doc.layers.push_back(SolidLayer(u"pin|center", 10, 20, 11, 5, 0xFFFFFFFF));
    return doc;
}

}  // namespace

TEST_F(LayoutTest, LayersXmlEntriesReadInOrderWithDefaults) {
    auto layout = Folder(kMenuXml);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->EntryCount(), 7u) << "a Layer without a name ends the reading";
    EXPECT_EQ(layout->EntryAt(0)->name, u"back");
    EXPECT_EQ(layout->EntryAt(6)->name, u"zeta/a");
    // EntryAt past the end returns nullptr.
    EXPECT_EQ(layout->EntryAt(7), nullptr);
    EXPECT_EQ(layout->FindEntry(u"after_the_end"), nullptr);

    const render::ImageInfo* label = layout->FindEntry(u"button/b1_ok/label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->opacity, 128);
    EXPECT_EQ(label->index, 3);
    EXPECT_TRUE(label->hasImage);
    EXPECT_FALSE(label->isRaw);
    EXPECT_FALSE(label->isAtlas);
    EXPECT_FLOAT_EQ(label->rect.x, 10);
    EXPECT_FLOAT_EQ(label->rect.y, 20);
    EXPECT_FLOAT_EQ(label->rect.width, 30);
    EXPECT_FLOAT_EQ(label->rect.height, 7);

    // With no opacity or ind attribute the defaults are 255 and 0.
    const render::ImageInfo* plain = layout->FindEntry(u"button/b2_back/label");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->opacity, 255);
    EXPECT_EQ(plain->index, 0);

    const render::ImageInfo* icon = layout->FindEntry(u"button/b1_ok/icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isAtlas);
    // The atlas attribute is resolved against the layout's folder.
    EXPECT_EQ(icon->atlasPath, u"ui/menu/atlas0");
    // tu1 0.25 and tu2 0.75 give u 0.25 and w 0.5; v is flipped, so it is 1 - tv2 = 0, and h is
    // tv2 - tv1 = 0.5.
    EXPECT_FLOAT_EQ(icon->atlasRect.u, 0.25f);
    EXPECT_FLOAT_EQ(icon->atlasRect.v, 0.0f);
    EXPECT_FLOAT_EQ(icon->atlasRect.w, 0.5f);
    EXPECT_FLOAT_EQ(icon->atlasRect.h, 0.5f);
}

TEST_F(LayoutTest, LayoutScaleTruncatesThenContentScaleMultiplies) {
    SetLayoutScale(1.5f);
    SetContentScale(2.0f);
    auto layout = Folder(R"(<Layers><Layer name="a" x="3" y="-3" width="5" height="1"/></Layers>)");
    const render::ImageInfo* a = layout->FindEntry(u"a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->rect.x, 8);       // 4.5 -> 4, times 2
    // -4.5 becoming -4 shows truncation toward zero, not flooring, before the content scale
    // applies.
    EXPECT_FLOAT_EQ(a->rect.y, -8);      // -4.5 -> -4, times 2
    EXPECT_FLOAT_EQ(a->rect.width, 14);  // 7.5 -> 7, times 2
    EXPECT_FLOAT_EQ(a->rect.height, 2);  // 1.5 -> 1, times 2
    EXPECT_FLOAT_EQ(a->contentScale, 2.0f);
}

TEST_F(LayoutTest, UnreadableLayersXmlGivesAnEmptyLayout) {
    // An empty file, an unclosed tag, a wrong root element and bytes that are not text all still
    // open, as an empty layout.
    const char* bad[] = {"", "<Layers><Layer name=\"a\"", "<Other><Layer name=\"a\"/></Other>", "\xff\xfe<x"};
    for (const char* xml : bad) {
        auto layout = Folder(xml);
        ASSERT_NE(layout, nullptr) << xml;
        EXPECT_EQ(layout->EntryCount(), 0u) << xml;
    }
    // Without layers.xml, a folder that exists gives an empty layout and one that does not gives
    // nullptr.
    MemoryContainer empty;
    empty.Add(u"ui/menu/other.png", std::string("x"));
    auto layout = OpenLayoutIn(empty, u"ui/menu");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->EntryCount(), 0u);
    EXPECT_EQ(OpenLayoutIn(empty, u"ui/none"), nullptr);
}

TEST_F(LayoutTest, HasEntryLowerCasesWhileFindEntryIsExact) {
    auto layout = Folder(kMenuXml);
    // FindEntry matches stored names exactly, while HasEntry lower-cases its argument first, so
    // the stored Title is not found by it but back is found from BACK.
    EXPECT_NE(layout->FindEntry(u"Title"), nullptr);
    EXPECT_FALSE(layout->HasEntry(u"Title"));
    EXPECT_FALSE(layout->HasEntry(u"title"));
    EXPECT_EQ(layout->FindEntry(u"title"), nullptr);
    EXPECT_TRUE(layout->HasEntry(u"BACK"));
    EXPECT_TRUE(layout->HasEntry(u"back"));
}

TEST_F(LayoutTest, ListingNormalisesTheFolderAndComparesNamesExactly) {
    auto layout = Folder(kMenuXml);
    struct Case {
        WString folder;
        bool recursive;
        bool strip;
        std::vector<WString> expected;
    };
    // The folder argument is lower-cased, backslashes become slashes and trailing separators are
    // dropped, but entry names are compared exactly; entries come in file order, non-recursive
    // listings skip deeper paths, and strip removes the folder prefix.
    const Case cases[] = {
        {u"button/b1_ok", false, true, {u"label", u"icon"}},
        {u"BUTTON\\b1_ok\\\\", false, false, {u"button/b1_ok/label", u"button/b1_ok/icon"}},
        {u"button", false, true, {}},
        {u"button/", true, true, {u"b1_ok/label", u"b1_ok/icon", u"b2_back/label", u"Caps/label"}},
        {u"", false, false, {u"back", u"Title"}},
        {u"button/caps", true, true, {}},  // lower-cased argument, stored upper-case name
    };
    for (const Case& c : cases) {
        std::vector<WString> out;
        EXPECT_EQ(layout->ListEntries(c.folder, c.recursive, out, c.strip), TW_OK);
        EXPECT_EQ(out, c.expected) << base::ToUtf8(c.folder);
    }

    std::vector<WString> subs;
    // Subfolders come back sorted by character value, capitals first, not in file order.
    layout->ListSubfolders(u"button\\", subs);
    EXPECT_EQ(subs, (std::vector<WString>{u"Caps", u"b1_ok", u"b2_back"}));
    subs.clear();
    layout->ListSubfolders(u"", subs);
    EXPECT_EQ(subs, (std::vector<WString>{u"button", u"zeta"}));
    // True for button in any case and for the empty path, false for the nested button/b1_ok and
    // for back, which is an entry.
    EXPECT_TRUE(layout->HasSubfolder(u"BUTTON"));
    EXPECT_TRUE(layout->HasSubfolder(u""));
    EXPECT_FALSE(layout->HasSubfolder(u"button/b1_ok"));
    EXPECT_FALSE(layout->HasSubfolder(u"back"));
}

TEST_F(LayoutTest, FolderImagesAreFilesOfTheParentAndAtlasEntriesAnswerAtOnce) {
    // With root vard/, GetPath is root + folder + "/", while image paths stay relative to the
    // container.
    auto layout = Folder(kMenuXml, u"vard/");
    disk->Add(u"ui/menu/back.png", std::string("png"));
    EXPECT_EQ(layout->GetPath(), u"vard/ui/menu/");

    int index = -1;
    // The bare entry name is looked up as ui/menu/back with each texture extension in turn; index
    // reports the one that matched.
    auto back = layout->OpenImage(u"back", TextureExtensions(), kTextureExtensionCount, &index);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(back->path, u"ui/menu/back.png");
    EXPECT_EQ(back->container, disk.get());
    EXPECT_TRUE(layout->ImageFileExists(u"back"));

    // label has an entry but no file beside the layout, so nothing opens.
    EXPECT_EQ(layout->OpenImage(u"button/b1_ok/label", TextureExtensions(), kTextureExtensionCount, &index),
              nullptr);
    EXPECT_FALSE(layout->ImageFileExists(u"button/b1_ok/label"));
    EXPECT_EQ(layout->OpenImage(u"missing", TextureExtensions(), kTextureExtensionCount, &index), nullptr);

    // Atlas entries are answered from their description without a file lookup, and here the atlas
    // path gains the vard/ root.
    auto icon = layout->OpenImage(u"button/b1_ok/icon", TextureExtensions(), kTextureExtensionCount, &index);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->info.isAtlas);
    EXPECT_EQ(icon->info.atlasPath, u"vard/ui/menu/atlas0");
}

TEST_F(LayoutTest, PsdEntriesAreNamedByTheirFoldersWithBoxAndCentreRules) {
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "PackBits" : "raw");
        auto layout = Psd(ButtonDocument(), rle);
        ASSERT_NE(layout, nullptr);
        // Group markers are not entries, so eight PSD layers give four, listed top-first.
        EXPECT_EQ(layout->EntryCount(), 4u);
        EXPECT_EQ(layout->EntryAt(0)->name, u"pin|center");
        EXPECT_EQ(layout->EntryAt(3)->name, u"back");

        const render::ImageInfo* label = layout->FindEntry(u"button/b1_ok/label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->index, 3);
        EXPECT_EQ(label->opacity, 200);
        EXPECT_TRUE(label->hasImage);
        EXPECT_TRUE(label->isRaw);

        const render::ImageInfo* box = layout->FindEntry(u"button/b1_ok/hit|box");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->hasImage);
        EXPECT_FLOAT_EQ(box->rect.x, 10);
        EXPECT_FLOAT_EQ(box->rect.y, 20);
        EXPECT_FLOAT_EQ(box->rect.width, 100);
        EXPECT_FLOAT_EQ(box->rect.height, 40);

        const render::ImageInfo* pin = layout->FindEntry(u"pin|center");
        ASSERT_NE(pin, nullptr);
        EXPECT_FALSE(pin->hasImage);
        // The centre is 10 + 11/2 and 20 + 5/2 with the halves dropped, giving 15 and 22, and the
        // size becomes 0.
        EXPECT_FLOAT_EQ(pin->rect.x, 15);
        EXPECT_FLOAT_EQ(pin->rect.y, 22);
        EXPECT_FLOAT_EQ(pin->rect.width, 0);
        EXPECT_FLOAT_EQ(pin->rect.height, 0);

        // A PSD answers no lower-cased or folder questions.
        EXPECT_FALSE(layout->HasEntry(u"back"));
        EXPECT_FALSE(layout->HasSubfolder(u"button"));
        std::vector<WString> out;
        layout->ListSubfolders(u"button", out);
        EXPECT_TRUE(out.empty());
        // Entry listing still works on a PSD, in top-first order; out is still empty after
        // ListSubfolders.
        layout->ListEntries(u"button/b1_ok", false, out, true);
        EXPECT_EQ(out, (std::vector<WString>{u"hit|box", u"label"}));
    }
}

TEST_F(LayoutTest, PsdPixelsStreamAsLittleEndianArgbWords) {
    SetContentScale(2.0f);
    auto layout = Psd(ButtonDocument(), true);
    ASSERT_NE(layout, nullptr);
    const render::ImageInfo* label = layout->FindEntry(u"button/b1_ok/label");
    // Scale 2 doubles the rect, but the stream below still holds the 2 by 2 source pixels.
    EXPECT_FLOAT_EQ(label->rect.x, 20);
    EXPECT_FLOAT_EQ(label->rect.width, 4);
    EXPECT_FLOAT_EQ(label->contentScale, 2.0f);

    const WString extensions[] = {u".dds", u"", u".png"};
    int index = -1;
    // The PSD serves the entry under its bare name, so only the empty extension matches, at index
    // 1.
    auto image = layout->OpenImage(u"button/b1_ok/label", extensions, 3, &index);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(image->info.isRaw);
    auto stream = image->container->OpenStream(image->path);  // what the texture loader opens
    ASSERT_NE(stream, nullptr);
    // 2 by 2 pixels of 4 bytes each.
    EXPECT_EQ(stream->GetSize(), 16u);
    uint8_t bytes[20] = {};
    EXPECT_EQ(stream->Read(bytes, sizeof bytes), 16u);
    // 0x80FF0000 stored little-endian is 00 00 FF 80.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_TRUE(stream->IsEnd());
    EXPECT_EQ(layout->OpenStream(u"nothing"), nullptr);
}

TEST_F(LayoutTest, DamagedPsdGivesNoLayoutAndFolderWinsOverFile) {
    disk = std::make_unique<MemoryContainer>();
    std::vector<uint8_t> psd = WritePsd(ButtonDocument(), true);
    // Keeping only a third of the bytes makes the PSD unreadable, so no layout opens.
    psd.resize(psd.size() / 3);
    disk->Add(u"a.psd", psd);
    EXPECT_EQ(OpenLayoutIn(*disk, u"a"), nullptr);

    // A file named just b, with no .psd suffix, is still read as a PSD.
    disk->Add(u"b", WritePsd(ButtonDocument(), false));
    auto b = OpenLayoutIn(*disk, u"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->EntryCount(), 4u);

    disk->Add(u"c.psd", WritePsd(ButtonDocument(), false));
    // With both c.psd and c/layers.xml present the folder is used, giving its single entry.
    disk->Add(u"c/layers.xml", std::string(R"(<Layers><Layer name="only"/></Layers>)"));
    auto c = OpenLayoutIn(*disk, u"c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->EntryCount(), 1u);
}
