#pragma once

#include <cstdint>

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

    // Conversions by this spec alone (the HUD turns counters into text this way).
    WString Convert(int32_t v) const;
    WString Convert(uint32_t v) const;
    WString Convert(double v) const;
    WString Convert(WStringView text) const;
};

// One formatting job: a format text with "%" directives, fed its arguments one at a time.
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

    FormatSpec mSpec;
    WString mOutput;
    WString mFormat;
    unsigned mPosition = 0;
    bool mDone = false;
};

// Convenience: format with all arguments at once. Format(u"level_%02d_%02d", 1, 12) == u"level_01_12".
template <class... A>
WString Format(WStringView format, const A&... args);

}  // namespace base
