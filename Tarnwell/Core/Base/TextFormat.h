#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "Tarnwell/Core/Base/WString.h"

namespace base {

// The directive that waits for an argument.
struct FormatSpec {
    int width = 0;
    int precision = 0;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool upperCase = false;
    bool alternate = false;
    int floatStyle = 0;  // 0 general, 1 exponent, 2 fixed
    int alignment = 0;   // 0 right, 1 left, 2 centred
    int base = 0;        // 0 decimal, 1 hexadecimal, 2 octal, 3 binary

    FormatSpec() = default;
    FormatSpec(int width_, int precision_) : width(width_), precision(precision_) {}

    // Conversions by these settings alone (the HUD turns counters into text this way).
    WString Convert(int32_t v) const;
    WString Convert(uint32_t v) const;
    WString Convert(double v) const;
    WString Convert(WStringView text) const;

private:
    WString ConvertInteger(uint32_t magnitude, bool isSigned, bool negative) const;
    WString Pad(WString text) const;
};

// One formatting job: a format text with "%" directives, fed its arguments one at a time. The argument's
// type decides how it is rendered; the conversion letter only chooses base, floating style and case.
class TextFormat {
public:
    explicit TextFormat(WStringView format);

    TextFormat& Feed(int32_t v);
    TextFormat& Feed(uint32_t v);
    TextFormat& Feed(double v);
    TextFormat& Feed(WStringView text);

    // Appends the rest of the format literally and returns the text.
    WString Finish();

    bool Done() const { return mDone; }

private:
    void CopyStep();
    void Append(const WString& converted);

    FormatSpec mSpec;
    WString mOutput;
    WString mFormat;
    unsigned mPosition = 0;
    bool mDone = false;
};

// Feeds any supported argument: integers of every width (narrowed to 32 bits), floats, UTF-16 texts and
// UTF-8 texts.
inline void FeedArgument(TextFormat& f, WStringView text) {
    f.Feed(text);
}
inline void FeedArgument(TextFormat& f, const WString& text) {
    f.Feed(WStringView(text));
}
inline void FeedArgument(TextFormat& f, const char16_t* text) {
    f.Feed(WStringView(text ? text : u""));
}
inline void FeedArgument(TextFormat& f, std::string_view utf8) {
    f.Feed(WStringView(FromUtf8(utf8)));
}
inline void FeedArgument(TextFormat& f, const std::string& utf8) {
    FeedArgument(f, std::string_view(utf8));
}
inline void FeedArgument(TextFormat& f, const char* utf8) {
    FeedArgument(f, std::string_view(utf8 ? utf8 : ""));
}
inline void FeedArgument(TextFormat& f, bool v) {
    f.Feed(static_cast<int32_t>(v ? 1 : 0));
}
template <std::floating_point F>
void FeedArgument(TextFormat& f, F v) {
    f.Feed(static_cast<double>(v));
}
template <std::integral I>
requires(!std::is_same_v<I, bool>) void FeedArgument(TextFormat& f, I v) {
    if constexpr (std::is_signed_v<I>) {
        f.Feed(static_cast<int32_t>(v));
    } else {
        f.Feed(static_cast<uint32_t>(v));
    }
}

template <class E>
requires std::is_enum_v<E>
void FeedArgument(TextFormat& f, E v) {
    FeedArgument(f, static_cast<std::underlying_type_t<E>>(v));
}

// Format with all arguments at once. Format(u"level_%02d_%02d", 1, 12) == u"level_01_12".
template <class... A>
WString Format(WStringView format, const A&... args) {
    TextFormat f(format);
    (FeedArgument(f, args), ...);
    return f.Finish();
}

}  // namespace base
