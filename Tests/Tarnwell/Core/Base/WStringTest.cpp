#include "Tarnwell/Core/Base/WString.h"

#include <gtest/gtest.h>

using base::FromUtf8;
using base::ToUtf8;

TEST(WString, RoundTripsUtf8ThroughUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", u"\u041F\u0440\u0438"},  // Cyrillic
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                  // outside the basic plane: a surrogate pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

TEST(WString, ReplacesBrokenSequencesInsteadOfFailing) {
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}),
              "a\xEF\xBF\xBD"
              "b");
}
