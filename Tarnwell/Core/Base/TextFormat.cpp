/*
 * Implements printf-like formatting for UTF-16 text in two layers: FormatSpec turns one value into
 * text from its settings, and TextFormat walks a format string, copying literal text to the output
 * and halting at each complete directive with its settings parsed into mSpec. Each Feed converts
 * its argument by that spec, appends the result and advances to the next directive through
 * CopyStep. Once the format has no further directive, mDone is set and later arguments are
 * ignored. Floating-point values are built from decimal digits that snprintf produces and are then
 * rounded half up by hand, so 0.125 at two decimals becomes 0.13.
 */
#include "Tarnwell/Core/Base/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace base {

namespace {

// Widths and precisions beyond this are clamped: a format text must not make the formatter allocate
// without bound.
constexpr int kMaxWidth = 4096;

// Phases of a directive character.
enum Phase { kNotAllowed = 0, kFlag = 1, kDigit = 2, kLength = 4, kConversion = 5 };

// Conversion characters: the radix (0 decimal, 1 hexadecimal, 2 octal, 3 binary) or floating style
// (0 shortest, 1 exponent, 2 fixed) each one selects; -1 leaves the field as it is.
struct Conversion {
    char16_t ch;
    int base;
    int floatStyle;
    bool upperCase;
};

// Each entry sets only the fields it does not mark -1, so 'x' sets base 1 and keeps the float
// style, while 'f' sets float style 2 and keeps the base; upperCase is only ever switched on,
// never off.
constexpr Conversion kConversions[] = {
    {u'd', 0, -1, false}, {u'i', 0, -1, false}, {u'u', 0, -1, false}, {u'c', 0, -1, false},
    {u's', 0, -1, false}, {u'p', 0, -1, false}, {u'n', 0, -1, false}, {u'x', 1, -1, false},
    {u'X', 1, -1, true},  {u'o', 2, -1, false}, {u'b', 3, -1, false}, {u'e', -1, 1, false},
    {u'E', -1, 1, true},  {u'f', -1, 2, false}, {u'g', -1, 0, false}, {u'G', -1, 0, true},
};

const Conversion* FindConversion(char16_t ch) {
    for (const Conversion& c : kConversions) {
        if (c.ch == ch)
            return &c;
    }
    return nullptr;
}

// Decimal digits of a non-negative finite double: value = 0.d1 d2 d3 ... x 10^(exp + 1), i.e. the first
// digit stands for 10^exp.
struct Decimal {
    std::string digits;
    int exp = 0;
};

Decimal ToDecimal(double magnitude, int significant) {
    // "%.*e" gives the digits correctly rounded to nearest; more are asked for when the cut below
    // needs them.
    std::string buf(significant + 16, '\0');
    // Asking for significant - 1 decimals in exponent form yields exactly `significant` digits:
    // 1234.5 with 3 gives "1.23e+03", collected below as digits "123" and exp 3.
    int n = std::snprintf(buf.data(), buf.size(), "%.*e", significant - 1, magnitude);
    buf.resize(n);
    Decimal d;
    size_t e = buf.find('e');
    // Only the digits before 'e' are kept, which drops the decimal point and any sign.
    for (size_t i = 0; i < e; ++i) {
        if (buf[i] >= '0' && buf[i] <= '9')
            d.digits.push_back(buf[i]);
    }
    d.exp = std::stoi(buf.substr(e + 1));
    return d;
}

// Rounds half up to `keep` significant digits (keep may be zero or negative: the value then rounds to
// zero or to one unit of the digit at 10^(exp - keep + 1)). The result has exactly max(keep, 1) digits.
Decimal RoundHalfUp(double magnitude, int keep) {
    constexpr int kQuick = 40;
    Decimal d = ToDecimal(magnitude, kQuick);
    if (keep >= 0 && keep < kQuick) {
        // The quick digits were themselves rounded; when the rest reads exactly "5000...", the true value
        // may lie just below the half, so take every digit of the double (at most 767 are significant).
        bool tie = d.digits[keep] == '5';
        // For 0.125 kept to 2 digits, the quick digits read "125000…", so a tie is suspected and
        // every digit is fetched; they are still 125 followed by zeros, so the value rounds up to
        // "13" with exp -1, that is 0.13.
        for (size_t i = keep + 1; tie && i < d.digits.size(); ++i)
            tie = d.digits[i] == '0';
        if (tie)
            d = ToDecimal(magnitude, 800);
    }
    if (keep < 0) {
        return Decimal{"0", d.exp - keep + 1};
    }
    // Only the first dropped digit decides: 5 or more rounds up, so exact ties go away from zero.
    bool up = keep < static_cast<int>(d.digits.size()) && d.digits[keep] >= '5';
    if (keep == 0) {
        return up ? Decimal{"1", d.exp + 1} : Decimal{"0", d.exp + 1};
    }
    d.digits.resize(keep, '0');
    if (up) {
        // Carry through trailing nines: 9.96 kept to 2 digits gives "99" plus a carry, both nines
        // become 0, no digit is left to raise, so a leading 1 is inserted and the surplus last
        // digit dropped, giving "10" with exp 1, that is 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exp;
        }
    }
    return d;
}

// The digit of the rounded value at 10^power.
char DigitAt(const Decimal& d, int power) {
    // Positions above the leading digit or past the last kept digit read as zero.
    int index = d.exp - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[index];
}

std::string FixedText(double magnitude, int decimals) {
    std::string out;
    if (magnitude == 0) {
        out = "0";
    } else {
        // The digit count puts the last kept digit at 10^-decimals: for 3.14159 with 2 decimals
        // the exponent is 0 and keep is 3, so "314" prints as 3.14. For 0.004, keep is 0 and the
        // result is "0", printing 0.00; 0.006 rounds to "1" at 10^-2 and prints 0.01.
        Decimal d = RoundHalfUp(magnitude, ToDecimal(magnitude, 40).exp + 1 + decimals);
        // Rounding may have added a digit in front; the digits are positioned by their exponent.
        for (int power = std::max(d.exp, 0); power >= 0; --power)
            out.push_back(DigitAt(d, power));
        out.push_back('.');
        for (int power = -1; power >= -decimals; --power)
            out.push_back(DigitAt(d, power));
        return out;
    }
    // Only zero reaches this point; it prints as 0, the point, and `decimals` zeros.
    out.push_back('.');
    out.append(decimals, '0');
    return out;
}

std::string ExponentText(const Decimal& d, bool upperCase) {
    std::string out;
    // The first digit goes before the point and the rest after it; the exponent gets a sign and at
    // least three digits, so digits "15" with exp 2 become "1.5e+002".
    out.push_back(d.digits[0]);
    out.push_back('.');
    out.append(d.digits, 1, std::string::npos);
    out.push_back(upperCase ? 'E' : 'e');
    int e = d.exp;
    out.push_back(e < 0 ? '-' : '+');
    e = std::abs(e);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", e);
    out += buf;
    return out;
}

void StripFractionZeros(std::string& s) {
    // Only text that has a point is trimmed, so "100" keeps its zeros while "1.500" becomes "1.5"
    // and "2.000" becomes "2".
    if (s.find('.') == std::string::npos)
        return;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
}

}  // namespace

WString FormatSpec::Pad(WString text) const {
    // Clamped here as well, because a FormatSpec built directly through its constructor may carry
    // any width.
    int width_ = std::min(width, kMaxWidth);
    if (static_cast<int>(text.size()) >= width_)
        return text;
    size_t fill = width_ - text.size();
    if (alignment == 1) {
        text.append(fill, u' ');
    } else if (alignment == 2) {
        // Centring puts the odd space on the right: a fill of 5 becomes 2 spaces before and 3
        // after. Any alignment other than 1 or 2 right-aligns.
        text.insert(0, fill / 2, u' ');
        text.append(fill - fill / 2, u' ');
    } else {
        text.insert(0, fill, u' ');
    }
    return text;
}

WString FormatSpec::ConvertInteger(uint32_t value, bool isSigned, bool negative) const {
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* digitSet = upperCase ? kUpper : kLower;
    // Bases 1, 2 and 3 select radix 16, 8 and 2; any other value gives decimal.
    unsigned radix = base == 1 ? 16 : base == 2 ? 8 : base == 3 ? 2 : 10;

    WString digits;
    do {
        // Digits come out least significant first, so each one is inserted at the front; the
        // do-while makes 0 print as one digit.
        digits.insert(digits.begin(), static_cast<char16_t>(digitSet[value % radix]));
        value /= radix;
    } while (value != 0);

    WString lead;  // sign or hexadecimal prefix, kept in front of zero padding
    // A sign or "0x" goes into lead so that zero padding lands between it and the digits: -42 with
    // zeroPad and width 6 becomes "-00042". Signs apply only to signed decimal values.
    if (base == 1 && alternate) {
        lead = upperCase ? u"0X" : u"0x";
    } else if (base == 2 && alternate) {
        digits.insert(digits.begin(), u'0');
    } else if (base == 0 && isSigned) {
        if (negative) {
            lead = u"-";
        } else if (plusSign) {
            lead = u"+";
        } else if (spaceSign) {
            digits.insert(digits.begin(), u' ');
        }
    }

    int width_ = std::min(width, kMaxWidth);
    // Zero padding ignores the alignment and never calls Pad.
    if (zeroPad) {
        int length = static_cast<int>(lead.size() + digits.size());
        if (length < width_)
            digits.insert(0, width_ - length, u'0');
        return lead + digits;
    }
    return Pad(lead + digits);
}

WString FormatSpec::Convert(int32_t v) const {
    // Non-decimal bases print the two's-complement bit pattern, so -1 in hexadecimal is ffffffff;
    // the negative flag has no effect in those bases.
    if (base != 0)
        return ConvertInteger(static_cast<uint32_t>(v), true, v < 0);
    // Negating in unsigned arithmetic keeps the most negative value valid: -2147483648 becomes the
    // magnitude 2147483648.
    uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return ConvertInteger(magnitude, true, v < 0);
}

WString FormatSpec::Convert(uint32_t v) const {
    return ConvertInteger(v, false, false);
}

WString FormatSpec::Convert(WStringView text) const {
    return Pad(WString(text));
}

WString FormatSpec::Convert(double v) const {
    // An unset precision of 0 means 6; larger precisions are capped at 7.
    int p = precision == 0 ? 6 : std::min(precision, 7);
    if (std::isnan(v))
        return Pad(u"NaN");
    if (std::isinf(v))
        return Pad(v < 0 ? u"-INF" : u"+INF");

    std::string sign;
    // Zero, negative zero included, gets no sign, and '+' takes precedence over ' '.
    if (v < 0) {
        sign = "-";
    } else if (v > 0 && plusSign) {
        sign = "+";
    } else if (v > 0 && spaceSign) {
        sign = " ";
    }
    double magnitude = std::fabs(v);

    std::string body;
    if (floatStyle == 2) {
        body = FixedText(magnitude, p);
    } else if (floatStyle == 1) {
        // Exponent style keeps p + 1 significant digits, one before the point and p after; zero is
        // written as p + 1 zeros with exponent 0.
        Decimal d = magnitude == 0 ? Decimal{std::string(p + 1, '0'), 0} : RoundHalfUp(magnitude, p + 1);
        body = ExponentText(d, upperCase);
    } else if (magnitude == 0) {
        body = "0";
    } else {
        // General style keeps p significant digits. It prints in fixed form when the rounded
        // exponent lies in [-4, p) and in exponent form otherwise, then strips trailing fraction
        // zeros: 123.456 with p 6 gives "123.456", and 10000000 gives "1e+007".
        Decimal d = RoundHalfUp(magnitude, p);
        int n = d.exp;
        if (n >= -4 && n < p) {
            for (int power = std::max(n, 0); power >= 0; --power)
                body.push_back(DigitAt(d, power));
            body.push_back('.');
            for (int power = -1; power >= n - p + 1; --power)
                body.push_back(DigitAt(d, power));
            StripFractionZeros(body);
        } else {
            std::string mantissa = ExponentText(d, upperCase);
            size_t e = mantissa.find(upperCase ? 'E' : 'e');
            std::string head = mantissa.substr(0, e);
            StripFractionZeros(head);
            body = head + mantissa.substr(e);
        }
    }
    return Pad(FromAscii(sign + body));
}

TextFormat::TextFormat(WStringView format) : mFormat(format) {
    CopyStep();
}

void TextFormat::CopyStep() {
    // The spec is reset on every call, so each directive starts from default settings.
    mSpec = FormatSpec();
    const unsigned size = static_cast<unsigned>(mFormat.size());
    while (mPosition < size) {
        char16_t c = mFormat[mPosition];
        if (c != u'%') {
            mOutput.push_back(c);
            ++mPosition;
            continue;
        }
        ++mPosition;
        // A lone '%' at the very end is copied literally.
        if (mPosition == size) {
            mOutput.push_back(u'%');
            break;
        }
        int highest = 0;
        int width = 0;
        int precision = 0;
        bool alternate = false;
        bool digitSeen = false;
        bool inPrecision = false;
        bool complete = false;
        while (mPosition < size) {
            char16_t ch = mFormat[mPosition];
            int phase = kNotAllowed;
            // Only ASCII characters can belong to a directive; anything else stays kNotAllowed and
            // cuts the directive short.
            if (ch >= 1 && ch <= 127) {
                switch (ch) {
                    case u'-':
                        phase = kFlag;
                        mSpec.alignment = 1;
                        break;
                    case u'=':
                        phase = kFlag;
                        mSpec.alignment = 2;
                        break;
                    case u'+':
                        phase = kFlag;
                        mSpec.plusSign = true;
                        break;
                    case u' ':
                        phase = kFlag;
                        mSpec.spaceSign = true;
                        break;
                    case u'#':
                        phase = kFlag;
                        alternate = true;
                        break;
                    case u'.':
                        // A second '.' is not allowed; digits after the first '.' go to the
                        // precision.
                        phase = inPrecision ? kNotAllowed : kDigit;
                        inPrecision = true;
                        digitSeen = true;
                        break;
                    case u'h':
                    case u'l':
                    case u'L':
                        phase = kLength;
                        break;
                    default:
                        if (const Conversion* conv = FindConversion(ch)) {
                            phase = kConversion;
                            if (conv->base >= 0)
                                mSpec.base = conv->base;
                            if (conv->floatStyle >= 0)
                                mSpec.floatStyle = conv->floatStyle;
                            mSpec.upperCase = mSpec.upperCase || conv->upperCase;
                        } else if (ch == u'0' && !digitSeen) {
                            phase = kFlag;
                            mSpec.zeroPad = true;
                        } else if (ch >= u'0' && ch <= u'9') {
                            phase = kDigit;
                            digitSeen = true;
                            int& target = inPrecision ? precision : width;
                            // The number is accumulated in decimal and clamped as it grows, so
                            // "%99999d" gives width 4096.
                            target = std::min(target * 10 + (ch - u'0'), kMaxWidth);
                        }
                        break;
                }
            }
            // Characters must come in non-decreasing phase order: flags, then width and precision,
            // then length, then conversion. In "%5-d" the '-' follows a digit, so "%5" is dropped
            // and "-d" is copied as text; "%%" ends the same way and prints one '%'.
            if (phase == kNotAllowed || phase < highest) {
                // Cut short: the directive read so far is dropped and this character is ordinary text.
                mOutput.push_back(ch);
                ++mPosition;
                break;
            }
            highest = phase;
            ++mPosition;
            // Width, precision and the alternate flag are stored only when the directive
            // completes.
            if (phase == kConversion) {
                mSpec.width = width;
                mSpec.precision = precision;
                mSpec.alternate = alternate;
                complete = true;
                break;
            }
        }
        if (complete)
            return;
    }
    // Reached when the format ends before another complete directive; Feed calls after this are
    // ignored.
    mDone = true;
}

void TextFormat::Append(const WString& converted) {
    mOutput += converted;
    // Moves on to the next directive at once, so the literal text that follows is already in the
    // output before the next argument arrives.
    CopyStep();
}

TextFormat& TextFormat::Feed(int32_t v) {
    if (!mDone)
        Append(mSpec.Convert(v));
    return *this;
}

TextFormat& TextFormat::Feed(uint32_t v) {
    if (!mDone)
        Append(mSpec.Convert(v));
    return *this;
}

TextFormat& TextFormat::Feed(double v) {
    if (!mDone)
        Append(mSpec.Convert(v));
    return *this;
}

TextFormat& TextFormat::Feed(WStringView text) {
    if (!mDone)
        Append(mSpec.Convert(text));
    return *this;
}

WString TextFormat::Finish() {
    // A directive that was parsed but never fed is not printed: with no arguments, "a %d b" yields
    // "a  b", because CopyStep has already moved past the %d.
    if (mPosition < mFormat.size())
        mOutput.append(mFormat, mPosition, WString::npos);
    mPosition = static_cast<unsigned>(mFormat.size());
    mDone = true;
    return mOutput;
}

}  // namespace base
