// Price labels as the tower menu and the shop draw them: rich-text lines with the coin and gem icons of the
// "vard/ui" layout and the game's label font, through a real GL window. The picture is checked for where
// the icons and digits land and compared with a stored reference picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Transform.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Shell/AttributedString.h"

using namespace scene;

namespace {

constexpr uint32_t kBackground = 0xFF30343Cu;

bool Ink(uint32_t p) {
    return ChannelDistance(p, kBackground) > 40;
}

// The ink inside a rectangle of the picture.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool Empty() const { return maxX < 0; }
    float CentreX() const { return 0.5f * static_cast<float>(minX + maxX + 1); }
    float CentreY() const { return 0.5f * static_cast<float>(minY + maxY + 1); }
};

InkBox FindInk(const Picture& p, int x0, int y0, int x1, int y1) {
    InkBox b;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
            if (Ink(p.At(x, y))) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

class AttributedStringDraw : public ::testing::Test {
protected:
    void SetUp() override {
        std::string skip;
        window = std::make_unique<SceneWindow>(400, 280, skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        render::Render& r = window->Render();
        // As the tower menu sets its price labels up.
        ui = layer::OpenLayout(u"vard/ui");
        ASSERT_NE(ui, nullptr);
        ASSERT_EQ(r.CreateImage(u"ui/context_money", ui.get(), coin), TW_OK);
        ASSERT_EQ(r.CreateImage(u"ui/context_gem", ui.get(), gem), TW_OK);
        font = resource::ResourceManager::Instance().GetResource<render::BMFont>(u"vard/data/fonts/main_42_3",
                                                                                 render::ImagesFrom(r));
        ASSERT_TRUE(font);
        ASSERT_EQ(font->Load(), TW_OK);
    }
    void TearDown() override {
        font.Reset();
        coin.reset();
        gem.reset();
        ui.reset();
        window.reset();
    }
    AttributedString Label(const std::u16string& text) {
        AttributedString line;
        line.SetFont(font);
        line.SetIcon(u'$', coin.get());
        line.SetIcon(u'#', gem.get());
        line.SetText(text);
        return line;
    }

    std::unique_ptr<SceneWindow> window;
    std::unique_ptr<layer::ImageContainer> ui;
    std::unique_ptr<render::Image> coin, gem;
    resource::ResourceHandle<render::BMFont> font;
};

TEST_F(AttributedStringDraw, PriceLabelsAreCentredWithTheirIconsBeforeTheDigits) {
    struct Case {
        std::u16string text;
        float x, y, scale;
        const render::Image* icon;
    };
    const Case cases[] = {
        {u"$120", 200, 40, 1.0f, coin.get()},
        {u"#5", 200, 110, 1.0f, gem.get()},
        {u"$120", 200, 210, 2.0f, coin.get()},  // the start moves by half the width times the scale
    };
    const Picture shot = window->Frame(kBackground, [&](render::Graphics& g) {
        for (const Case& c : cases) {
            render::Transform2D t;
            t.Scale(c.scale, c.scale);
            t.Translate(c.x, c.y);
            EXPECT_EQ(Label(c.text).Draw(g, t), TW_OK);
        }
    });
    const std::string compared = CompareWithReference(shot, "price-labels");

    for (const Case& c : cases) {
        SCOPED_TRACE(base::ToUtf8(c.text) + " at scale " + std::to_string(c.scale));
        const AttributedString line = Label(c.text);
        ASSERT_EQ(line.Chunks().size(), 2u);
        const float iconWidth = static_cast<float>(c.icon->Width()) * c.scale;
        const float iconHeight = static_cast<float>(c.icon->Height()) * c.scale;
        const float left = c.x - 0.5f * line.TotalWidth() * c.scale;
        const int band = static_cast<int>(30 * c.scale);
        const int top = static_cast<int>(c.y) - band, bottom = static_cast<int>(c.y) + band;

        // The whole line is centred on the origin.
        const InkBox all = FindInk(shot, 0, top, shot.width, bottom);
        ASSERT_FALSE(all.Empty());
        EXPECT_NEAR(all.CentreX(), c.x, 4 * c.scale);
        // The icon comes first, from the left edge of the line, centred on the line vertically.
        const InkBox icon = FindInk(shot, 0, top, static_cast<int>(left + iconWidth), bottom);
        ASSERT_FALSE(icon.Empty());
        EXPECT_GE(icon.minX, static_cast<int>(left) - 1);
        EXPECT_LE(icon.maxX - icon.minX + 1, static_cast<int>(iconWidth) + 1);
        EXPECT_NEAR(icon.CentreY(), c.y, 0.1f * iconHeight + 1);
        // Then the digits, right of the icon and centred on the same line; the font's outline may reach a
        // little past the last advance.
        const InkBox digits = FindInk(shot, static_cast<int>(left + iconWidth), top, shot.width, bottom);
        ASSERT_FALSE(digits.Empty());
        EXPECT_LE(digits.maxX, static_cast<int>(left + line.TotalWidth() * c.scale + 2 * c.scale));
        EXPECT_NEAR(digits.CentreY(), c.y, 0.15f * font->GetSize() * c.scale);
    }
    EXPECT_EQ(compared, "");
}

}  // namespace
