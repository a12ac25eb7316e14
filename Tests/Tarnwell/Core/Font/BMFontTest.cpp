/*
 * Tests parsing of XML bitmap-font descriptions into BMFontFile and the text layout done by
 * BMFont. FontXml builds a synthetic font whose info, common and kerning parts can be altered per
 * test. ParseInto parses at scale 1 and moves the result into a BMFont through Assign. Lay runs
 * the layout stages in the order they depend on each other: Layout splits text into lines, Measure
 * sizes the lines, and BuildQuads places one textured quad per drawn glyph using both. The last
 * test loads the game's shipped fonts from TW_BIN_DIR.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/BMFont.h"

using render::BMFont;
using render::BMFontFile;
using render::GlyphQuad;
using render::TextExtent;
using render::TextLine;
using render::TextSettings;

namespace {

// A font of size 20, base 16: every listed character 10 wide (advance 10), "W" 30 wide, space 5.
std::string FontXml(const std::string& infoExtra = "charset=\"\"",
                    const std::string& commonExtra = "packed=\"0\"", const std::string& kernings = "") {
    // infoExtra fills the charset slot and commonExtra the packed slot, the two attributes tests
    // vary; kernings are inserted after the chars block.
    std::string xml =
        "<?xml version=\"1.0\"?><font>"
        "<info face=\"Test\" size=\"20\" bold=\"0\" italic=\"false\" " +
        infoExtra +
        " unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"1,2,3,4\" "
        "spacing=\"1,1\" outline=\"0\"/>"
        "<common lineHeight=\"24\" base=\"16\" scaleW=\"256\" scaleH=\"128\" pages=\"1\" " +
        commonExtra +
        " alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>"
        "<pages><page id=\"0\" file=\"test_0.png\"/></pages><chars>";
    // Puts glyph id in a 16x16 cell of the 256x128 page: 'A' (65) lands at x 16, y 64. Every glyph
    // has xoffset 1 and yoffset 2, which is why quad x0 is pen position + 1 and y0 is line top + 2
    // throughout.
    auto ch = [&](int id, int w, int adv) {
        xml += "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(id % 16 * 16) + "\" y=\"" +
               std::to_string(id / 16 % 8 * 16) + "\" width=\"" + std::to_string(w) +
               "\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"" + std::to_string(adv) +
               "\" page=\"0\" chnl=\"15\"/>";
    };
    // Space and tab take room (advance 5) but have zero width.
    ch(' ', 0, 5);
    ch('\t', 0, 5);
    // 'W' is absent from this list and is defined below with its wider metrics.
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz?"))
        ch(c, 8, 10);
    ch('W', 28, 30);
    xml += "</chars>" + kernings + "</font>";
    return xml;
}

// Copies the parse error out only when a pointer is given; on success the parsed file is moved
// into the font at scale 1.
bool ParseInto(const std::string& xml, BMFont& font, std::string* error = nullptr) {
    BMFontFile file;
    std::string err;
    if (!BMFontFile::Parse(xml.data(), xml.size(), 1.0f, 1.0f, file, err)) {
        if (error)
            *error = err;
        return false;
    }
    font.Assign(std::move(file), 1.0f, 1.0f);
    return true;
}

struct Laid {
    std::vector<TextLine> lines;
    TextExtent extent;
    std::vector<GlyphQuad> quads;
};

// Measure needs the lines and BuildQuads needs lines and extent, so the three calls must run in
// this order; alignH and alignV place the whole block.
Laid Lay(const BMFont& font, std::u16string_view text, const TextSettings& s, int alignH = 0,
         int alignV = 0) {
    Laid r;
    font.Layout(text, s, r.lines);
    r.extent = font.Measure(r.lines, s);
    font.BuildQuads(text, s, r.lines, r.extent, alignH, alignV, r.quads);
    return r;
}

class BMFontLayout : public ::testing::Test {
protected:
    // ASSERT in SetUp ends the test before layout runs on a font that failed to load.
    void SetUp() override { ASSERT_TRUE(ParseInto(FontXml(), font)); }
    BMFont font;
};

}  // namespace

TEST(BMFontParse, ReadsMetricsGlyphsAndScales) {
    BMFontFile file;
    std::string error;
    std::string xml = FontXml("charset=\"ANSI\"", "packed=\"0\"",
                              "<kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/></kernings>");
    // Font scale 2 doubles size 20 to 40, base 16 to 32 and xadvance 30 to 60; width 28 is scaled
    // by both 0.5 and 2 and stays 28.
    ASSERT_TRUE(BMFontFile::Parse(xml.data(), xml.size(), 2.0f, 0.5f, file, error)) << error;
    EXPECT_EQ(file.face, "Test");
    EXPECT_EQ(file.charset, "ANSI");
    EXPECT_FLOAT_EQ(file.size, 40);
    EXPECT_FLOAT_EQ(file.base, 32);
    EXPECT_EQ(file.padding[3], 4);
    ASSERT_EQ(file.pages.size(), 1u);
    EXPECT_EQ(file.pages[0], "test_0.png");
    const auto& w = file.glyphs.at(u'W');
    EXPECT_FLOAT_EQ(w.width, 28);  // x texture scale 0.5 x font scale 2
    EXPECT_FLOAT_EQ(w.xadvance, 60);
    // The kerning pair first A, second V is stored on V and looked up with A; -2 becomes -4 at
    // scale 2.
    EXPECT_FLOAT_EQ(file.glyphs.at(u'V').Kerning(u'A'), -4);
}

TEST(BMFontParse, AcceptsTheMisspeltCharsetAttribute) {
    BMFont font;
    std::string error;
    EXPECT_TRUE(ParseInto(FontXml("chasrset=\"\""), font, &error)) << error;
}

TEST(BMFontParse, RejectsBrokenFiles) {
    struct Case {
        const char* what;
        std::string xml;
    };
    const std::string good = FontXml();
    // Replaces the first match only; "xadvance=\"30\"" and the page-and-chnl text before
    // "</chars>" both occur only in W's entry.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string x = good;
        x.replace(x.find(from), from.size(), to);
        return x;
    };
    const std::vector<Case> cases = {
        {"packed 1", FontXml("charset=\"\"", "packed=\"1\"")},
        {"no charset at all", FontXml("")},
        {"not unicode", replace("unicode=\"1\"", "unicode=\"0\"")},
        {"alpha channel", replace("alphaChnl=\"0\"", "alphaChnl=\"1\"")},
        {"red channel", replace("redChnl=\"4\"", "redChnl=\"0\"")},
        {"missing size", replace("size=\"20\"", "")},
        {"missing base", replace("base=\"16\"", "")},
        {"signed integer", replace("pages=\"1\"", "pages=\"-1\"")},
        {"bad real", replace("xadvance=\"30\"", "xadvance=\"3x\"")},
        {"infinite real", replace("xadvance=\"30\"", "xadvance=\"inf\"")},
        {"bad boolean", replace("bold=\"0\"", "bold=\"yes\"")},
        {"short padding", replace("padding=\"1,2,3,4\"", "padding=\"1,2,3\"")},
        {"long spacing", replace("spacing=\"1,1\"", "spacing=\"1,1,1\"")},
        {"page id too high", replace("page id=\"0\"", "page id=\"1\"")},
        {"char on a missing page",
         replace("page=\"0\" chnl=\"15\"/></chars>", "page=\"3\" chnl=\"15\"/></chars>")},
        {"kerning without glyph",
         FontXml("charset=\"\"", "packed=\"0\"",
                 "<kernings><kerning first=\"65\" second=\"1234\" amount=\"1\"/></kernings>")},
        {"huge page count", replace("pages=\"1\"", "pages=\"4000000000\"")},
        {"wrong root", "<fnt/>"},
        {"not XML", "<font><info"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        BMFontFile file;
        std::string error;
        // Every rejection must also explain itself through a non-empty error.
        EXPECT_FALSE(BMFontFile::Parse(c.xml.data(), c.xml.size(), 1, 1, file, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(BMFontParse, LaterCharOverwritesEarlierAndIdsAreSixteenBit) {
    std::string xml = FontXml();
    const std::string extra =
        "<char id=\"65601\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" xoffset=\"0\" "
        "yoffset=\"0\" xadvance=\"77\" page=\"0\" chnl=\"15\"/></chars>";
    // Appended last, so this entry replaces A's advance of 10 with 77.
    xml.replace(xml.find("</chars>"), 8, extra);  // 65601 & 0xFFFF = 65 = 'A'
    BMFont font;
    ASSERT_TRUE(ParseInto(xml, font));
    EXPECT_FLOAT_EQ(font.File().glyphs.at(u'A').xadvance, 77);
}

TEST_F(BMFontLayout, MetricsFollowSizeAndBase) {
    EXPECT_FLOAT_EQ(font.GetSize(), 20);
    EXPECT_FLOAT_EQ(font.GetBase(), 16);
    // Descent is size minus base, 20 - 16; the line advance follows the size, 20, not lineHeight
    // 24.
    EXPECT_FLOAT_EQ(font.GetDescent(), 4);
    EXPECT_FLOAT_EQ(font.GetLineAdvance(), 20);
}

TEST_F(BMFontLayout, KerningNarrowsMeasuredAndDrawnText) {
    BMFont kerned;
    ASSERT_TRUE(ParseInto(FontXml("charset=\"\"", "packed=\"0\"",
                                  "<kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/></kernings>"),
                          kerned));
    TextSettings s;
    Laid plain = Lay(font, u"AVA", s), tight = Lay(kerned, u"AVA", s);
    // One A-V pair of -2 narrows the text by 2 and shifts V and every glyph after it by 2.
    EXPECT_FLOAT_EQ(plain.extent.width - tight.extent.width, 2);
    ASSERT_EQ(tight.quads.size(), 3u);
    EXPECT_FLOAT_EQ(plain.quads[1].x0 - tight.quads[1].x0, 2);  // the V moves towards the A
    EXPECT_FLOAT_EQ(plain.quads[2].x0 - tight.quads[2].x0, 2);
}

TEST_F(BMFontLayout, WrapsAtSpacesWithoutCountingThem) {
    TextSettings s;
    s.wrapWidth = 100;
    Laid r = Lay(font, u"abcdef ghijkl", s);  // two words of 60 with one space
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_FLOAT_EQ(r.lines[0].width, 60);
    EXPECT_EQ(r.lines[0].count, 6u);
    EXPECT_TRUE(r.lines[0].wrapped);
    EXPECT_EQ(r.lines[1].first, 7u);
    EXPECT_FLOAT_EQ(r.lines[1].width, 60);
    EXPECT_FALSE(r.lines[1].wrapped);
    EXPECT_FLOAT_EQ(r.extent.width, 60);
    EXPECT_FLOAT_EQ(r.extent.height, 40);
}

TEST_F(BMFontLayout, SplitsAWordLongerThanTheWrapWidth) {
    TextSettings s;
    s.wrapWidth = 100;
    // Ten letters fill exactly 100 and stay; the eleventh starts a new line.
    Laid r = Lay(font, u"abcdefghijklmno", s);  // 150 wide
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].count, 10u);
    EXPECT_FLOAT_EQ(r.lines[0].width, 100);
    EXPECT_TRUE(r.lines[0].wrapped);
    EXPECT_EQ(r.lines[1].count, 5u);

    // "W" (30) exceeds 20 alone, so it takes a line by itself instead of looping.
    s.wrapWidth = 20;  // a character wider than the wrap width stays alone on its line
    r = Lay(font, u"WaW", s);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_FLOAT_EQ(r.lines[0].width, 30);
    EXPECT_EQ(r.lines[1].count, 1u);
}

TEST_F(BMFontLayout, AMovedWordThatNoLongerFitsIsSplit) {
    TextSettings s;
    s.wrapWidth = 100;
    // "ab" then a 100-wide word: "ab" ends the first line, the long word wraps within itself.
    Laid r = Lay(font, u"ab cdefghijklm", s);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].count, 2u);
    EXPECT_EQ(r.lines[1].count, 10u);
    EXPECT_FLOAT_EQ(r.lines[1].width, 100);
    EXPECT_EQ(r.lines[2].count, 1u);
}

TEST_F(BMFontLayout, JustifiesWrappedLinesOnly) {
    TextSettings s;
    s.wrapWidth = 100;
    // Alignment 3 justifies; with widthFromLines false the block is the wrap width, 100, wide.
    s.alignment = 3;
    s.widthFromLines = false;
    Laid r = Lay(font, u"ab cd efghij kl", s);  // "ab cd" (45) wraps before "efghij" (60)
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].spaces, 1);
    EXPECT_FLOAT_EQ(r.extent.width, 100);
    // First line: the last glyph ends at the block's right edge (x1 = x + 1 + 8, advance 10 -> edge - 1).
    const GlyphQuad& d = r.quads[3];
    EXPECT_EQ(d.code, u'd');
    EXPECT_FLOAT_EQ(d.x0 - 1 + 10, 100);
    // Last line is left as it is.
    EXPECT_FLOAT_EQ(r.quads.back().x0, 1 + 60 + 5 + 10);

    // Without spaces, the room goes between the letters when justify-letters is set.
    s.wrapWidth = 95;
    r = Lay(font, u"abcdefghijkW", s);  // "abcdefghi" (90) wraps, 5 units of room over 8 gaps
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].count, 9u);
    EXPECT_FLOAT_EQ(r.quads[8].x0 - 1 + 10, 95);
    s.justifyLetters = false;
    r = Lay(font, u"abcdefghijkW", s);
    EXPECT_FLOAT_EQ(r.quads[8].x0, 81);
}

TEST_F(BMFontLayout, AlignsLinesWithinTheBlock) {
    struct Case {
        int alignment;
        float secondLineX;  // x0 of the first glyph of "ab" under "abcd"
    };
    // "abcd" is 40 and "ab" 20 wide: right alignment (1) shifts "ab" by 20, centring (2) by 10.
    for (Case c : {Case{0, 1}, Case{1, 21}, Case{2, 11}}) {
        TextSettings s;
        s.alignment = c.alignment;
        Laid r = Lay(font, u"abcd\nab", s);
        ASSERT_EQ(r.quads.size(), 6u);
        EXPECT_FLOAT_EQ(r.quads[4].x0, c.secondLineX) << c.alignment;
        EXPECT_FLOAT_EQ(r.quads[4].y0, 20 + 2) << c.alignment;
    }
}

TEST_F(BMFontLayout, IndentsTheFirstLineOfEachParagraph) {
    TextSettings s;
    s.firstLineIndent = 15;
    s.wrapWidth = 60;
    // "abc" after a 15 indent is 45; adding " def" gives 80, over 60, so "def" wraps; the line
    // after the newline starts a paragraph and is indented again.
    Laid r = Lay(font, u"abc def\nxy", s);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_FLOAT_EQ(r.lines[0].start, 15);
    EXPECT_FLOAT_EQ(r.lines[1].start, 0);  // wrapped lines start without indent
    EXPECT_FLOAT_EQ(r.lines[2].start, 15);
    EXPECT_FLOAT_EQ(r.quads[0].x0, 16);
    EXPECT_FLOAT_EQ(r.quads[3].x0, 1);
}

TEST_F(BMFontLayout, MissingCharactersUseTheFallbackOrTakeNoRoom) {
    TextSettings s;
    // U+0416 has no glyph: without a fallback it adds no width and no quad, leaving 20.
    Laid r = Lay(font, u"a\u0416b", s);
    EXPECT_FLOAT_EQ(r.extent.width, 20);
    EXPECT_EQ(r.quads.size(), 2u);
    s.fallback = u'?';
    r = Lay(font, u"a\u0416b", s);
    EXPECT_FLOAT_EQ(r.extent.width, 30);
    ASSERT_EQ(r.quads.size(), 3u);
    // The fallback quad takes the '?' cell's texture coordinates.
    EXPECT_FLOAT_EQ(r.quads[1].u0, ('?' % 16 * 16) / 256.0f);  // drawn with the "?" glyph
}

TEST_F(BMFontLayout, EmptyLinesAndLineSpacing) {
    TextSettings s;
    s.lineSpacing = 4;
    Laid r = Lay(font, u"a\n\nb", s);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[1].count, 0u);
    // Spacing 4 is added after each line but the last: 24 + 24 + 20.
    EXPECT_FLOAT_EQ(r.extent.height, 2 * (20 + 4) + 20);
    EXPECT_FLOAT_EQ(r.quads[1].y0, 2 * 24 + 2);
    // Empty text still measures one line high.
    EXPECT_FLOAT_EQ(Lay(font, u"", s).extent.height, 20);
    s.letterSpacing = 3;
    // Letter spacing goes only between letters: 10 + 3 + 10.
    EXPECT_FLOAT_EQ(Lay(font, u"ab", s).extent.width, 26);
}

TEST_F(BMFontLayout, BoxAlignmentMovesTheBlock) {
    struct Case {
        int h, v;
        float dx, dy;
    };
    // "abc": 30 x 20, base 16.
    for (Case c : {Case{0, 0, 0, 0}, Case{1, 1, -30, -20}, Case{2, 2, -15, -10}, Case{0, 3, 0, -16}}) {
        Laid r = Lay(font, u"abc", TextSettings(), c.h, c.v);
        EXPECT_FLOAT_EQ(r.quads[0].x0, 1 + c.dx) << c.h << c.v;
        EXPECT_FLOAT_EQ(r.quads[0].y0, 2 + c.dy) << c.h << c.v;
    }
}

TEST_F(BMFontLayout, QuadsCarryPageTextureCoordinates) {
    Laid r = Lay(font, u"A", TextSettings());
    ASSERT_EQ(r.quads.size(), 1u);
    const GlyphQuad& q = r.quads[0];
    // 'A' sits in cell x 16, y 64, divided by page size 256 x 128.
    EXPECT_FLOAT_EQ(q.u0, (65 % 16 * 16) / 256.0f);
    EXPECT_FLOAT_EQ(q.v0, (65 / 16 % 8 * 16) / 128.0f);
    EXPECT_FLOAT_EQ(q.u1 - q.u0, 8 / 256.0f);
    EXPECT_FLOAT_EQ(q.x1 - q.x0, 8);
    EXPECT_FLOAT_EQ(q.y1 - q.y0, 12);
}

TEST(GameFonts, EveryFontOfTheGameLoadsWithLettersDigitsAndKerning) {
    for (const char* name : {"main_32_1", "main_32_2", "main_42_1", "main_42_2", "main_42_3", "main_80"}) {
        // Reads the shipped font files from the build's binary folder in 64 KiB chunks.
        const std::string path = std::string(TW_BIN_DIR) + "/vard/data/fonts/" + name + ".fnt";
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f) << path;
        std::string xml;
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            xml.append(buf, n);
        std::fclose(f);
        BMFont font;
        std::string error;
        ASSERT_TRUE(ParseInto(xml, font, &error)) << name << ": " << error;
        // Checks Latin letters, digits, punctuation, Cyrillic letters and the em dash.
        for (char16_t c : std::u16string(u"AZaz09.,!?-\u0410\u042F\u0430\u044F\u0401\u0451\u2014"))
            EXPECT_TRUE(font.HasGlyph(c)) << name << " lacks " << static_cast<int>(c);
        // Compares 1 with 1 only when the V-after-A kerning is negative.
        EXPECT_FLOAT_EQ(font.File().glyphs.at(u'V').Kerning(u'A') < 0 ? 1 : 0, 1) << name;
        EXPECT_GT(font.GetSize(), 0);
        EXPECT_GT(font.GetBase(), 0);
    }
}
