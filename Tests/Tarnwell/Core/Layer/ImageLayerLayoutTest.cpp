/*
 * Checks that ImageLayer::FromLayout turns layout entries into positioned layers whose hit tests
 * follow the image's alpha. The fixture writes a PSD file and a layers.xml folder with a TGA atlas
 * into a fresh temporary data root, points the file manager at it and starts a renderer with no
 * device. Each test opens a layout by path, builds a layer from one entry and checks position,
 * image size, atlas rectangle and per-pixel hits. Singletons and the content scale are reset
 * before and after every test, so file manager state and scale never carry over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LayerSupport.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/HitTest.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/PsdWriter.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageInfo.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"

using namespace layer;

namespace {

// A 32-bit uncompressed TGA, top row first: opaque white except the texels listed as clear.
std::string Tga(int w, int h, const std::vector<std::pair<int, int>>& clear) {
    // Only the low byte of width and height is written, so w and h must stay below 256; every
    // texel then adds four bytes, three colour bytes and the alpha byte last.
    std::string out(18, '\0');
    out[2] = 2;  // true colour, uncompressed
    out[12] = static_cast<char>(w);
    out[14] = static_cast<char>(h);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, top-left origin
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool isClear = false;
            // A texel is clear when any listed (x, y) pair matches it; e.g. Tga(4, 4, {{3, 3}})
            // clears only the last of the 16 texels.
            for (auto [cx, cy] : clear)
                isClear = isClear || (cx == x && cy == y);
            out += std::string("\xFF\xFF\xFF", 3);
            out += isClear ? '\0' : '\xFF';
        }
    return out;
}

// Layouts on disk (a PSD and a layers.xml folder with an atlas) and a renderer without a device.
class ImageLayerLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons are dropped first so the file manager starts with no data root left over from
        // an earlier test.
        base::singletones::DestroyAll();
        SetContentScale(1.0f);
        mPrevious = std::filesystem::current_path();  // the file manager works in its data root
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-imagelayer-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so on success pattern holds the path of the new
        // directory.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mRoot.string())), TW_OK);
        render::RenderInitParam p;
        p.width = 256;
        p.height = 256;
        // RenderNull gets no window handle, only a 256 by 256 size.
        ASSERT_EQ(render.InitRender(nullptr, p), TW_OK);

        // doc.layers is read from its last element back: GroupStart(button) opens the group, the
        // icon becomes button/icon, GroupEnd closes it and hit|box stays at the top level.
        PsdDocument doc;
        doc.width = 64;
        doc.height = 64;
        PsdLayer icon = layertest::SolidLayer(u"icon", 10, 20, 4, 3, 0xFFFF0000);
        // Pixels are row-major ARGB words, so row 1, column 2 of this 4-wide layer is index 1 * 4
        // + 2 = 6; alpha 0 there makes it clear.
        icon.pixels[1 * 4 + 2] = 0x00FF0000;  // (2, 1) transparent
        doc.layers.push_back(layertest::SolidLayer(u"hit|box", 0, 0, 30, 30, 0xFF00FF00));
        doc.layers.push_back(layertest::GroupEnd());
        doc.layers.push_back(icon);
        doc.layers.push_back(layertest::GroupStart(u"button"));
        // Passing true makes WritePsd write PackBits-compressed channels.
        std::vector<uint8_t> psd = WritePsd(doc, true);
        Write("vard/buttons.psd", std::string(psd.begin(), psd.end()));

        // The atlas's bottom-right quarter is the "gem" entry; its own bottom-right texel is clear.
        Write("vard/menu/layers.xml", R"(<Layers>
            <Layer name="gem" x="3" y="4" width="2" height="2" atlas="atlas0" tu1="0.5" tv1="0" tu2="1" tv2="0.5"/>
            <Layer name="back" x="0" y="0" width="4" height="4"/></Layers>)");
        // Only texel (3, 3) is clear, which the gem entry sees as its own local (1, 1).
        Write("vard/menu/atlas0.tga", Tga(4, 4, {{3, 3}}));
    }
    void TearDown() override {
        // Undoes what SetUp changed and deletes the temporary tree; errors from remove_all are
        // ignored so cleanup cannot fail a test.
        base::singletones::DestroyAll();
        SetContentScale(1.0f);
        std::filesystem::current_path(mPrevious);
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    // Creates any missing parent folders, then writes the bytes verbatim in binary mode, replacing
    // an earlier file at that path.
    void Write(const std::string& relative, const std::string& bytes) {
        std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    render::RenderNull render;
    std::filesystem::path mRoot;
    std::filesystem::path mPrevious;
};

// Listener on the root that copies the base's hitLayer into last on each mouse-down and sets state
// to kHitHandled.
class Hits : public HitTestListener {
public:
    TWResultEnum OnMouseDown(float, float, float, int) override {
        last = hitLayer;
        state = kHitHandled;
        return TW_OK;
    }
    Layer* last = nullptr;
};

TEST_F(ImageLayerLayoutTest, PsdEntryBecomesAPlacedLayerWithItsOpacityMask) {
    auto layout = OpenLayout(u"vard/buttons");
    ASSERT_NE(layout, nullptr);
    render::ImageInfo info;
    // FromLayout also fills info with the entry's description.
    auto icon = ImageLayer::FromLayout(render, *layout, u"button/icon", &info);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(info.name, u"button/icon");
    // The position is the PSD layer's left and top, (10, 20), with no alignment set.
    EXPECT_FLOAT_EQ(icon->PositionX(), 10);
    EXPECT_FLOAT_EQ(icon->PositionY(), 20);
    EXPECT_EQ(icon->AlignH(), 0);
    EXPECT_EQ(icon->AlignV(), 0);
    ASSERT_NE(icon->GetImage(), nullptr);
    EXPECT_EQ(icon->GetImage()->Width(), 4u);
    EXPECT_EQ(icon->GetImage()->Height(), 3u);
    EXPECT_FALSE(icon->GetImage()->IsAtlas());

    // Clicks in screen space: on the opaque pixels the layer takes them, on the clear one and beside the
    // image they fall through to the layer below.
    RectHitLayer root(0, 0, 100, 100);
    auto hits = std::make_shared<Hits>();
    root.SetHitTestListener(hits);
    root.AddChild(icon.get());
    struct Case {
        float x, y;
        bool onIcon;
    };
    // The icon spans x 10 to 14 and y 20 to 23: (13.4, 22.4) is local (3.4, 2.4), on the last
    // texel; (12, 21) is local (2, 1), the clear texel; (14, 20), (10, 23) and (9.4, 20) lie just
    // outside the image.
    for (Case c : {Case{10, 20, true}, Case{13.4f, 22.4f, true}, Case{12, 21, false}, Case{14, 20, false},
                   Case{10, 23, false}, Case{9.4f, 20, false}}) {
        hits->last = nullptr;
        bool handled = false;
        root.OnMouseDown(c.x, c.y, 1, handled);
        EXPECT_TRUE(handled);  // the root's rectangle takes what the icon lets through
        EXPECT_EQ(hits->last == icon.get(), c.onIcon) << c.x << "," << c.y;
    }
    // Detaches the icon so root keeps no pointer to it when the test ends.
    root.RemoveChild(icon.get());
}

TEST_F(ImageLayerLayoutTest, ContentScaleMovesTheLayerAndScalesTheImage) {
    // Set before the layout opens, so every entry is read at scale 2.
    SetContentScale(2.0f);
    auto layout = OpenLayout(u"vard/buttons");
    ASSERT_NE(layout, nullptr);
    auto icon = ImageLayer::FromLayout(render, *layout, u"button/icon");
    ASSERT_NE(icon, nullptr);
    // Both the position (10, 20) and the 4-texel width double.
    EXPECT_FLOAT_EQ(icon->PositionX(), 20);
    EXPECT_FLOAT_EQ(icon->PositionY(), 40);
    EXPECT_EQ(icon->GetImage()->Width(), 8u);
    EXPECT_TRUE(icon->HitTestLocal(0, 0, 0));
    // Logical pixels map to the nearest texel: (4, 2) and (3, 1) read the clear texel (2, 1).
    EXPECT_FALSE(icon->HitTestLocal(3.6f, 1.6f, 0));
    EXPECT_FALSE(icon->HitTestLocal(2.6f, 0.6f, 0));
    // (5.6, 1.6) rounds to (6, 2), on texel (3, 1) beside the clear one; (6.4, 4.4) rounds to (6,
    // 4), on the bottom row.
    EXPECT_TRUE(icon->HitTestLocal(5.6f, 1.6f, 0));
    EXPECT_TRUE(icon->HitTestLocal(6.4f, 4.4f, 0));
}

TEST_F(ImageLayerLayoutTest, AtlasEntryShowsItsRectangleOfTheAtlas) {
    auto layout = OpenLayout(u"vard/menu");
    ASSERT_NE(layout, nullptr);
    auto gem = ImageLayer::FromLayout(render, *layout, u"gem");
    ASSERT_NE(gem, nullptr);
    const render::Image* image = gem->GetImage();
    ASSERT_TRUE(image->IsAtlas());
    // tu1 0.5 and tu2 1 give x 0.5 and width 0.5; v is flipped, so y is 1 - tv2 = 0.5 and height
    // is tv2 - tv1 = 0.5.
    EXPECT_FLOAT_EQ(image->AtlasRect().x, 0.5f);
    EXPECT_FLOAT_EQ(image->AtlasRect().y, 0.5f);
    EXPECT_FLOAT_EQ(image->AtlasRect().width, 0.5f);
    EXPECT_FLOAT_EQ(image->AtlasRect().height, 0.5f);
    float u = 1, v = 1;
    // MapUV turns entry-relative (1, 1) into atlas coordinates: 0.5 + 1 * 0.5 = 1 on each axis.
    image->MapUV(u, v);
    EXPECT_FLOAT_EQ(u, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // The position is the xml's x and y, unchanged at content scale 1.
    EXPECT_FLOAT_EQ(gem->PositionX(), 3);
    EXPECT_FLOAT_EQ(gem->PositionY(), 4);
    // The mask is the atlas's, read inside the entry's rectangle.
    EXPECT_TRUE(gem->HitTestLocal(0, 0, 0));
    EXPECT_TRUE(gem->HitTestLocal(1, 0, 0));
    // Local (1, 1) plus the rectangle's 2-texel offset into the 4 by 4 atlas gives texel (3, 3),
    // the clear one.
    EXPECT_FALSE(gem->HitTestLocal(1, 1, 0));
}

TEST_F(ImageLayerLayoutTest, EntriesWithoutAnImageGiveNoLayer) {
    auto psd = OpenLayout(u"vard/buttons");
    auto menu = OpenLayout(u"vard/menu");
    ASSERT_NE(psd, nullptr);
    ASSERT_NE(menu, nullptr);
    struct Case {
        ImageContainer* layout;
        const char16_t* name;
    };
    // missing has no entry, hit|box has no pixels, BUTTON/icon differs from button/icon only in
    // case, which the lookup does not ignore, and back has no image file.
    for (Case c : {Case{psd.get(), u"missing"}, Case{psd.get(), u"hit|box"}, Case{psd.get(), u"BUTTON/icon"},
                   Case{menu.get(), u"back"}}) {  // "back" names a file that is not there
        render::ImageInfo info;
        info.name = u"untouched";
        EXPECT_EQ(ImageLayer::FromLayout(render, *c.layout, c.name, &info), nullptr) << base::ToUtf8(c.name);
    }
    render::ImageInfo box;
    ImageLayer::FromLayout(render, *psd, u"hit|box", &box);
    EXPECT_EQ(box.name, u"hit|box");  // the description is copied out even without an image
    EXPECT_FLOAT_EQ(box.rect.width, 30);
}

}  // namespace
