/*
 * Tests SheetTokenizer, which splits a line at a separator, trims spaces and tabs but not carriage
 * returns, and can skip empty tokens. It also tests the sheet helpers that read ints, floats and
 * bools, and ClampToInt, which turns a double into an int inside the 32-bit range.
 */
#include "Vard/Data/SheetTokenizer.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SheetTokenizer, SplitsTrimsAndCounts) {
    struct Case {
        const char* text;
        bool skipEmpty;
        std::vector<std::string> tokens;
        int count;
    };
    // An empty text is one empty token unless empty tokens are skipped. A lone carriage return
    // survives skipping because it is not trimmed away.
    const Case cases[] = {
        {"a;b;c", false, {"a", "b", "c"}, 3},
        {" a ;\tb\t; c", false, {"a", "b", "c"}, 3},
        {"a;;b;", false, {"a", "", "b", ""}, 4},
        {"a;;b;", true, {"a", "b"}, 2},
        {"", false, {""}, 1},
        {"", true, {}, 0},
        {" ; \t;", true, {}, 0},
        {"a\r;b", false, {"a\r", "b"}, 2},  // carriage returns are not trimmed
        {"\r", true, {"\r"}, 1},
    };
    for (const auto& c : cases) {
        // Count and Rest run on separate tokenizers, so neither one has already used up the tokens
        // the other reads.
        SheetTokenizer counter(c.text, ';', c.skipEmpty);
        EXPECT_EQ(counter.Count(), c.count) << c.text;
        SheetTokenizer t(c.text, ';', c.skipEmpty);
        EXPECT_EQ(t.Rest(), c.tokens) << c.text;
        std::string token;
        EXPECT_FALSE(t.Next(token));
    }
}

// While reading is under way, Count still reports all three tokens, not only the ones left.
TEST(SheetTokenizer, CountIsCachedWhileReading) {
    SheetTokenizer t("a;b;c", ';', true);
    std::string token;
    ASSERT_TRUE(t.Next(token));
    EXPECT_EQ(t.Count(), 3);
    ASSERT_TRUE(t.Next(token));
    EXPECT_EQ(token, "b");
    EXPECT_EQ(t.Count(), 3);
}

TEST(SheetValues, NumbersReadLikeScanfAndMalformedOnesAreRefused) {
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    };
    // ParseInt reads a leading number and ignores what follows, so "7abc" gives 7 and "12\r" gives
    // 12. An overflowing value stops at the int maximum, and text with no number fails, which
    // makes ToInt give 0.
    const IntCase ints[] = {{"12", true, 12},
                            {" -3", true, -3},
                            {"7abc", true, 7},
                            {"abc", false, 0},
                            {"", false, 0},
                            {"12\r", true, 12},
                            {"99999999999", true, 2147483647}};
    for (const auto& c : ints) {
        int v = 0;
        EXPECT_EQ(sheet::ParseInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(sheet::ToInt(c.text), c.value) << c.text;
    }
    struct FloatCase {
        const char* text;
        float value;
    };
    // ToFloat gives 0 for text that is not a number and for NaN and infinity, while "1e3" is read
    // as 1000.
    const FloatCase floats[] = {{"1.5", 1.5f}, {"-0.25", -0.25f}, {"3", 3.0f},     {"x", 0.0f},
                                {"nan", 0.0f}, {"inf", 0.0f},     {"1e3", 1000.0f}};
    for (const auto& c : floats)
        EXPECT_FLOAT_EQ(sheet::ToFloat(c.text), c.value) << c.text;

    bool b = false;
    // ParseBool accepts "true", "false" and numbers, and reads 2 as true. It refuses "yes".
    EXPECT_TRUE(sheet::ParseBool("2", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(sheet::ParseBool("false", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(sheet::ParseBool("true", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(sheet::ParseBool("yes", b));
}

TEST(SheetValues, NumbersBecomeIntegersClampedToThe32BitRange) {
    const struct {
        double value;
        int expected;
    } cases[] = {{2.9, 2},
                 {-3.7, -3},
                 {2147483647.0, 2147483647},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {std::numeric_limits<double>::infinity(), 2147483647},
                 {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    // The cases show ClampToInt cutting toward zero (-3.7 gives -3) and holding out-of-range
    // values and infinities at the int limits. NaN gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(sheet::ClampToInt(c.value), c.expected) << c.value;
}
