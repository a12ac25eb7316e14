#include "Tarnwell/Core/Base/TextFormat.h"

#include "Tarnwell/Core/Base/Result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

using base::FormatSpec;
using base::TextFormat;
using base::WString;

namespace {

using Arg = std::variant<int32_t, uint32_t, double, WString>;

struct Case {
    const char16_t* format;
    std::vector<Arg> args;
    const char16_t* expected;
};

WString FormatCase(const Case& c) {
    TextFormat f(c.format);
    for (const Arg& a : c.args) {
        std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, WString>) {
                    f.Feed(base::WStringView(v));
                } else {
                    f.Feed(v);
                }
            },
            a);
    }
    return f.Finish();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const Case kCases[] = {
    // Plain text, "%" handling and cut-short directives.
    {u"plain", {}, u"plain"},
    {u"100%", {}, u"100%"},
    {u"%%", {}, u"%"},
    {u"a%%b%d", {int32_t{3}}, u"a%b3"},
    {u"%5q", {}, u"q"},
    {u"%5-d", {int32_t{3}}, u"-d"},  // flag after a digit: cut at "-", the argument finds no directive
    {u"%l5d", {int32_t{3}}, u"5d"},  // digit after a length letter
    {u"%1.2.3f", {1.0}, u".3f"},     // a second "." is not allowed
    {u"%*d", {int32_t{3}}, u"*d"},
    {u"%\u00e9d", {int32_t{3}}, u"\u00e9d"},  // outside 1..127
    {u"x%5", {int32_t{3}}, u"x"},             // unfinished directive at the end of the format
    {u"%ld|%hd|%Lf", {int32_t{1}, int32_t{2}, 0.5}, u"1|2|0.500000"},
    // Missing and surplus arguments.
    {u"a%d b%d", {int32_t{1}}, u"a1 b"},
    {u"%d-%d-%s", {int32_t{1}}, u"1--%s"},  // first unfilled directive dropped, the rest literal
    {u"%d", {int32_t{1}, int32_t{2}}, u"1"},
    {u"no directive", {int32_t{1}}, u"no directive"},
    // Integers: widths, zero padding, alignment, signs.
    {u"level_%02d_%02d", {int32_t{1}, int32_t{12}}, u"level_01_12"},
    {u"%02d", {int32_t{123}}, u"123"},
    {u"%5d", {int32_t{-42}}, u"  -42"},
    {u"%05d", {int32_t{-42}}, u"-0042"},
    {u"%-5d|", {int32_t{42}}, u"42   |"},
    {u"%=6d", {int32_t{42}}, u"  42  "},
    {u"%=5d", {int32_t{42}}, u" 42  "},
    {u"%-05d|", {int32_t{42}}, u"00042|"},  // zero padding ignores the alignment
    {u"%+d %+d", {int32_t{5}, int32_t{-5}}, u"+5 -5"},
    {u"%+05d", {int32_t{5}}, u"+0005"},
    {u"% d", {int32_t{5}}, u" 5"},
    {u"%+ d", {int32_t{5}}, u"+5"},
    {u"%d", {int32_t{-2147483647 - 1}}, u"-2147483648"},
    {u"%+u", {uint32_t{4000000000u}}, u"4000000000"},  // unsigned values get no sign
    {u"%d", {uint32_t{7}}, u"7"},
    {u"%i|%c|%u", {int32_t{1}, int32_t{65}, int32_t{-3}}, u"1|65|-3"},
    // Other bases.
    {u"%#x", {int32_t{255}}, u"0xff"},
    {u"%X", {int32_t{255}}, u"FF"},
    {u"%#X", {int32_t{255}}, u"0XFF"},
    {u"%o", {int32_t{8}}, u"10"},
    {u"%#o", {int32_t{8}}, u"010"},
    {u"%b", {int32_t{5}}, u"101"},
    {u"%#b", {int32_t{5}}, u"101"},
    {u"%x", {int32_t{-1}}, u"ffffffff"},
    {u"%o", {int32_t{-8}}, u"37777777770"},
    {u"%+x", {int32_t{10}}, u"a"},
    {u"%#06x", {int32_t{255}}, u"0x00ff"},
    {u"%08X", {uint32_t{0xBEEFu}}, u"0000BEEF"},
    // The argument's type decides the rendering.
    {u"%s", {int32_t{7}}, u"7"},
    {u"%d", {WString(u"ab")}, u"ab"},
    {u"%5s|", {WString(u"ab")}, u"   ab|"},
    {u"%-5s|", {WString(u"ab")}, u"ab   |"},
    {u"%=5s|", {WString(u"ab")}, u" ab  |"},
    {u"%05s", {WString(u"ab")}, u"   ab"},
    {u"%1s", {WString(u"abc")}, u"abc"},
    {u"%s", {WString(u"")}, u""},
    {u"%s", {1.5}, u"1.5"},
    // Fixed.
    {u"%.2f", {3.14159}, u"3.14"},
    {u"%.0f", {2.0}, u"2.000000"},
    {u"%f", {0.0}, u"0.000000"},
    {u"%f", {-1.5}, u"-1.500000"},
    {u"%.1f", {0.25}, u"0.3"},  // exactly half: up
    {u"%.2f", {0.125}, u"0.13"},
    {u"%.1f", {-0.25}, u"-0.3"},  // half up on the magnitude
    {u"%.3f", {9.9996}, u"10.000"},
    {u"%.9f", {1.0 / 3.0}, u"0.3333333"},  // precision capped at 7
    {u"%.2f", {0.001}, u"0.00"},
    {u"%.1f", {0.05}, u"0.1"},
    {u"%f", {1e20}, u"100000000000000000000.000000"},
    {u"%+f %+f", {1.0, 0.0}, u"+1.000000 0.000000"},
    {u"% .1f", {2.0}, u" 2.0"},
    {u"%8.2f|", {1.5}, u"    1.50|"},
    {u"%-8.2f|", {1.5}, u"1.50    |"},
    {u"%08.2f|", {1.5}, u"    1.50|"},  // zero padding is ignored for floats
    // Exponent.
    {u"%e", {1500.0}, u"1.500000e+003"},
    {u"%e", {0.0}, u"0.000000e+000"},
    {u"%E", {0.00012345}, u"1.234500E-004"},
    {u"%.2e", {9.996}, u"1.00e+001"},
    {u"%.1e", {-2.25}, u"-2.3e+000"},
    {u"%e", {1e300}, u"1.000000e+300"},
    // General.
    {u"%g", {100.0}, u"100"},
    {u"%g", {0.5}, u"0.5"},
    {u"%g", {12.25}, u"12.25"},
    {u"%g", {12345678.0}, u"1.23457e+007"},
    {u"%G", {12345678.0}, u"1.23457E+007"},
    {u"%g", {0.0}, u"0"},
    {u"%g", {-0.0}, u"0"},
    {u"%g", {999999.0}, u"999999"},
    {u"%g", {9999995.0}, u"1e+007"},  // rounds up into the exponent form
    {u"%g", {123456.0}, u"123456"},
    {u"%g", {1234567.0}, u"1.23457e+006"},  // exponent equal to the digit count
    {u"%g", {0.0001}, u"0.0001"},           // exponent -4: still fixed
    {u"%g", {0.00001234}, u"1.234e-005"},   // exponent -5
    {u"%g", {0.000099999996}, u"0.0001"},   // rounding moves it to exponent -4
    {u"%.2g", {0.125}, u"0.13"},
    {u"%.3g", {2.5}, u"2.5"},
    {u"%.12g", {1.0 / 3.0}, u"0.3333333"},
    {u"%g", {-3.0}, u"-3"},
    {u"%+g", {3.0}, u"+3"},
    {u"%6g|", {1.5}, u"   1.5|"},
    // Not a number and infinities, whatever the flags.
    {u"%f", {kNaN}, u"NaN"},
    {u"%+e", {kInf}, u"+INF"},
    {u"%g", {-kInf}, u"-INF"},
    {u"%5f|", {kNaN}, u"  NaN|"},
    {u"%-6g|", {kInf}, u"+INF  |"},
    // Several directives with text between them.
    {u"vard/levels_%s/level_%02d_%02d.cache",
     {WString(u"normal"), int32_t{0}, int32_t{3}},
     u"vard/levels_normal/level_00_03.cache"},
    {u"tower%dshot", {int32_t{2}}, u"tower2shot"},
};

TEST(TextFormatTest, FormatsEveryCase) {
    for (const Case& c : kCases) {
        EXPECT_EQ(base::ToUtf8(FormatCase(c)), base::ToUtf8(c.expected))
            << "format: " << base::ToUtf8(c.format);
    }
}

TEST(TextFormatTest, DoneOnlyWhenNoDirectiveWaits) {
    TextFormat f(u"%d and %d");
    EXPECT_FALSE(f.Done());
    f.Feed(int32_t{1});
    EXPECT_FALSE(f.Done());
    f.Feed(int32_t{2});
    EXPECT_TRUE(f.Done());
    EXPECT_TRUE(TextFormat(u"no directive").Done());
}

TEST(TextFormatTest, SpecOnItsOwnConvertsWithoutFormat) {
    EXPECT_EQ(FormatSpec(0, 0).Convert(int32_t{1250}), u"1250");
    EXPECT_EQ(FormatSpec(0, 0).Convert(2.5), u"2.5");
    EXPECT_EQ(FormatSpec(4, 0).Convert(uint32_t{7}), u"   7");
    EXPECT_EQ(FormatSpec(0, 0).Convert(base::WStringView(u"x")), u"x");
}

TEST(TextFormatTest, HugeWidthIsBounded) {
    WString out = base::Format(u"%999999999d", 1);
    EXPECT_LE(out.size(), 4096u);
    EXPECT_EQ(out.back(), u'1');
}

TEST(TextFormatTest, FormatHelperTakesAnyArgumentType) {
    EXPECT_EQ(
        base::Format(u"%s=%d/%d %s %g", std::string("k\xc3\xa9"), int64_t{-3}, uint16_t{4}, u"w", 0.25f),
        u"k\u00e9=-3/4 w 0.25");
    enum class Kind : uint8_t { kTower = 7 };
    EXPECT_EQ(base::Format(u"%d %d", TW_FAIL, Kind::kTower), u"1 7");
}

}  // namespace
