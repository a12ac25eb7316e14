/*
 * Converts between UTF-8, UTF-16 and ASCII text, replacing malformed input with U+FFFD rather than
 * failing.
 */
#include "Tarnwell/Core/Base/WString.h"

#include <utf8.h>

namespace base {

WString FromUtf8(std::string_view utf8) {
    std::string valid;
    // The utfcpp function utf8to16 throws on malformed input, so invalid sequences are replaced
    // first.
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid), 0xFFFD);
    WString out;
    // A UTF-8 text never needs more UTF-16 units than it has bytes.
    out.reserve(valid.size());
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string ToUtf8(WStringView utf16) {
    std::string out;
    out.reserve(utf16.size());
    // Unpaired surrogates are replaced instead of failing the whole conversion.
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                // For example, D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        utf8::append(c, std::back_inserter(out));
    }
    return out;
}

WString FromAscii(std::string_view ascii) {
    WString out;
    out.reserve(ascii.size());
    // Each byte becomes the code unit of the same value, so bytes above 127 map to U+0080 to
    // U+00FF.
    for (unsigned char c : ascii)
        out.push_back(c);
    return out;
}

WString ToLowerAscii(WStringView s) {
    WString out(s);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

}  // namespace base
