// Image layers made from layout entries, drawn through a real GL window: atlas rectangles, PSD pixels and
// positions must come out texel for texel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/PsdWriter.h"

using namespace scene;

namespace {

constexpr uint32_t kBackground = 0xFF102030u;

// Texel (x, y) of the 8 x 8 atlas: every texel its own colour.
uint32_t AtlasTexel(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(30 * x + 10) << 16 | static_cast<uint32_t>(30 * y + 10) << 8 |
           static_cast<uint32_t>(x < 4 ? 0x40 : 0xC0);
}

// Pixel (x, y) of the 5 x 3 PSD layer; (2, 1) is transparent.
uint32_t IconPixel(int x, int y) {
    if (x == 2 && y == 1)
        return 0x00FFFFFFu;
    return 0xFF000000u | static_cast<uint32_t>(200 - 30 * x) << 16 | static_cast<uint32_t>(60 * y) << 8 |
           0x33u;
}

// A 32-bit uncompressed TGA, top row first.
std::string Tga(int w, int h, uint32_t (*texel)(int, int)) {
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(w);
    out[14] = static_cast<char>(h);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, top-left origin
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = texel(x, y);
            for (int s : {0, 8, 16, 24})
                out += static_cast<char>((p >> s) & 0xFF);
        }
    return out;
}

class LayoutScene : public ::testing::Test {
protected:
    void SetUp() override {
        std::string skip;
        window = std::make_unique<SceneWindow>(128, 96, skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        previous = std::filesystem::current_path();  // the file manager works in its data root
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-layout-scene-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(root.string())), TW_OK);
        // "gem" is the atlas's bottom-right quarter (v counts from the bottom in the file), "tile" its
        // top-left quarter.
        Write("vard/menu/layers.xml", R"(<Layers>
            <Layer name="gem" x="40" y="10" width="4" height="4" atlas="atlas0" tu1="0.5" tv1="0" tu2="1" tv2="0.5"/>
            <Layer name="tile" x="60" y="10" width="4" height="4" atlas="atlas0" tu1="0" tv1="0.5" tu2="0.5" tv2="1"/>
            </Layers>)");
        Write("vard/menu/atlas0.tga", Tga(8, 8, AtlasTexel));
        layer::PsdDocument doc;
        doc.width = 64;
        doc.height = 64;
        layer::PsdLayer icon;
        icon.name = u"icon";
        icon.left = 10;
        icon.top = 20;
        icon.width = 5;
        icon.height = 3;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                icon.pixels.push_back(IconPixel(x, y));
        doc.layers.push_back(icon);
        const std::vector<uint8_t> psd = layer::WritePsd(doc, true);
        Write("vard/buttons.psd", std::string(psd.begin(), psd.end()));
    }
    void TearDown() override {
        window.reset();
        if (!root.empty()) {
            std::filesystem::current_path(previous);
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::unique_ptr<SceneWindow> window;
    std::filesystem::path root, previous;
};

TEST_F(LayoutScene, ImageLayersFromLayoutsDrawTheirTexelsInPlace) {
    auto menu = layer::OpenLayout(u"vard/menu");
    auto buttons = layer::OpenLayout(u"vard/buttons");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(buttons, nullptr);
    auto gem = layer::ImageLayer::FromLayout(window->Render(), *menu, u"gem");
    auto tile = layer::ImageLayer::FromLayout(window->Render(), *menu, u"tile");
    auto icon = layer::ImageLayer::FromLayout(window->Render(), *buttons, u"icon");
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(icon, nullptr);
    layer::Layer tree;
    tree.AddChild(gem.get());
    tree.AddChild(tile.get());
    tree.AddChild(icon.get());
    const Picture shot =
        window->Frame(kBackground, [&](render::Graphics& g) { EXPECT_EQ(tree.DrawTree(g), TW_OK); });
    SavePng(shot, OutputFolder() / "layout-images.png");

    // What each screen pixel must show: the entry's texel where an entry lies, else the background.
    auto expected = [](int x, int y) -> uint32_t {
        if (x >= 40 && x < 44 && y >= 10 && y < 14)
            return AtlasTexel(x - 40 + 4, y - 10 + 4);
        if (x >= 60 && x < 64 && y >= 10 && y < 14)
            return AtlasTexel(x - 60, y - 10);
        if (x >= 10 && x < 15 && y >= 20 && y < 23) {
            const uint32_t p = IconPixel(x - 10, y - 20);
            return (p >> 24) == 0xFF ? p : kBackground;
        }
        return kBackground;
    };
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (ChannelDistance(shot.At(x, y), expected(x, y)) > 1 && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shot.At(x, y)
                              << " instead of " << expected(x, y);
    EXPECT_EQ(wrong, 0);
    for (layer::ImageLayer* l : {gem.get(), tile.get(), icon.get()})
        tree.RemoveChild(l);
}

}  // namespace
