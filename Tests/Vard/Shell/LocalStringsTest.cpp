#include "Vard/Shell/LocalStrings.h"

#include <gtest/gtest.h>

#include "ScratchSupport.h"
#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Shell/AttributedString.h"

TEST(LocalStrings, ParsesLinesAndLineBreaks) {
    LocalStrings s;
    s.SetAppendPath(u"");
    s.Load(
        "\xEF\xBB\xBFgame_caption;Ostvarren\r\n"
        "  spaced  ;  value with spaces  \n"
        "three;second;third\n"
        "bare\n"
        "\n   \n"
        "slash;\\\n"
        "two_lines;a\\nb\n"
        "other_slash;a\\tb\n"
        "utf;\xD0\x9F\xD1\x80\xD0\xB8\n"
        "dup;first\n"
        "dup;second\n"
        "space_before_cr;Hello \r\n"
        "bare_cr\r\n"
        "three_cr;v;w\r\n"
        "\r\n");
    struct Case {
        const char16_t* key;
        const char16_t* value;
    };
    const Case cases[] = {
        {u"game_caption", u"Ostvarren"},  // the byte-order mark is not part of the key
        {u"spaced", u"value with spaces"},
        {u"three", u"second"},
        {u"bare", u""},
        {u"slash", u"\\"},
        {u"two_lines", u"a\nb"},
        {u"other_slash", u"a\\tb"},
        {u"utf", u"\u041F\u0440\u0438"},
        {u"dup", u"second"},
        {u"space_before_cr", u"Hello "},  // trimmed first, then the carriage return goes
        {u"bare_cr", u""},
        {u"three_cr", u"v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.GetString(c.key), c.value) << base::ToUtf8(c.key);
    EXPECT_FALSE(s.HasKey(u"\r"));  // a line of only a carriage return is an empty line
    EXPECT_FALSE(s.HasKey(u""));
}

TEST(LocalStrings, MissingKeyReadsQuestionMarksAndIsAppendedOnce) {
    ScratchFolder dir;
    dir.Write("strings_en.csv", "known;Known\n");
    LocalStrings s;
    s.SetAppendPath(base::FromUtf8(dir.Path() + "strings_en.csv"));
    s.Load(dir.Read("strings_en.csv"));
    EXPECT_EQ(s.GetString(u"known"), u"Known");
    EXPECT_EQ(s.GetString(u"absent_key"), u"???");
    EXPECT_EQ(s.GetString(u"absent_key"), u"???");
    EXPECT_EQ(dir.Read("strings_en.csv"), "known;Known\nabsent_key;???\r\n");

    // Without a loose file nothing is created.
    LocalStrings t;
    t.SetAppendPath(base::FromUtf8(dir.Path() + "nowhere.csv"));
    EXPECT_EQ(t.GetString(u"x"), u"???");
    EXPECT_FALSE(dir.Exists("nowhere.csv"));
}

namespace {
// A font whose digits and space are 10 units wide; its page has no texture (nothing is drawn here).
resource::ResourceHandle<render::BMFont> FixedFont() {
    std::string xml =
        "<font><info face=\"t\" size=\"10\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
        "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>"
        "<common lineHeight=\"12\" base=\"10\" scaleW=\"64\" scaleH=\"64\" pages=\"1\" packed=\"0\" "
        "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/><pages><page id=\"0\" "
        "file=\"p.png\"/></pages><chars>";
    for (char c : std::string("0123456789 "))
        xml += "<char id=\"" + std::to_string(int(c)) +
               "\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"10\" "
               "page=\"0\" chnl=\"15\"/>";
    xml += "</chars></font>";
    auto font = resource::ResourceManager::Instance().GetResource<render::BMFont>(
        u"attributed_string_test_font",
        [](const base::WString&) { return std::make_unique<render::Image>(nullptr, nullptr, 64, 64); });
    EXPECT_EQ(font->LoadFromMemory(xml.data(), xml.size(), u"", u"test"), TW_OK);
    return font;
}
}  // namespace

TEST(AttributedString, SplitsTextAroundIcons) {
    const render::Image coin(nullptr, nullptr, 24, 24), gem(nullptr, nullptr, 20, 20);
    AttributedString line;
    line.SetText(u"$5 #2");  // the font and the icons may come after the text
    line.SetFont(FixedFont());
    line.SetIcon(u'$', &coin);
    line.SetIcon(u'#', &gem);

    struct Case {
        const char16_t* text;
        std::vector<std::u16string> pieces;  // "$" / "#" stand for an icon chunk
        float width;
    };
    const Case cases[] = {
        {u"$5 #2", {u"$", u"5 ", u"#", u"2"}, 24 + 20 + 20 + 10},
        {u"$120", {u"$", u"120"}, 54},
        {u"120$", {u"120", u"$", u""}, 54},
        {u"", {u""}, 0},
        {u"$$", {u"$", u"$", u""}, 48},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (i > 0)
            line.SetText(c.text);
        std::vector<std::u16string> pieces;
        for (const auto& chunk : line.Chunks()) {
            if (auto* text = dynamic_cast<const AttributedStringChunk*>(chunk.get()))
                pieces.push_back(text->Text());
            else if (auto* icon = dynamic_cast<const AttributedImageChunk*>(chunk.get()))
                pieces.push_back(icon->Image() == &coin ? u"$" : u"#");
        }
        EXPECT_EQ(pieces, c.pieces) << base::ToUtf8(c.text);
        EXPECT_FLOAT_EQ(line.TotalWidth(), c.width) << base::ToUtf8(c.text);
    }
}
