#pragma once

#include <string>
#include <string_view>

namespace base {

// Paths, names and texts are UTF-16 in memory; files hold UTF-8.
using WString = std::u16string;
using WStringView = std::u16string_view;

// Conversions between UTF-8 and UTF-16. Invalid sequences are replaced by U+FFFD; they never throw.
WString FromUtf8(std::string_view utf8);
std::string ToUtf8(WStringView utf16);

// A UTF-16 string from plain ASCII (every byte becomes one code unit); for literals and numbers.
WString FromAscii(std::string_view ascii);

// Letter-case folding of ASCII letters only, as used for case-insensitive names.
WString ToLowerAscii(WStringView s);

}  // namespace base
