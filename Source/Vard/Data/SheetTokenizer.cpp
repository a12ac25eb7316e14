/*
 * Splits sheet text into trimmed fields on one separator character and converts field text to
 * numbers and booleans. SheetTokenizer walks the text once from its position, trimming only spaces
 * and tabs. The sheet functions wrap strtol, strtof and a strict digit scan, and fall back to 0
 * where a plain value is needed.
 */
#include "Vard/Data/SheetTokenizer.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}
}  // namespace

SheetTokenizer::SheetTokenizer(std::string_view text, char separator, bool skipEmpty)
    : mText(text), mSeparator(separator), mSkipEmpty(skipEmpty) {}

// After the last separator the remainder is returned once as the final token. So "a;b;" gives "a",
// "b" and "", and an empty text gives one empty token.
bool SheetTokenizer::NextRaw(std::string& token) {
    if (mEnd)
        return false;
    size_t at = mText.find(mSeparator, mPosition);
    if (at == std::string::npos) {
        token = Trim(std::string_view(mText).substr(mPosition));
        mPosition = mText.size();
        mEnd = true;
    } else {
        token = Trim(std::string_view(mText).substr(mPosition, at - mPosition));
        mPosition = at + 1;
    }
    return true;
}

bool SheetTokenizer::Next(std::string& token) {
    while (NextRaw(token)) {
        if (!mSkipEmpty || !token.empty())
            return true;
    }
    return false;
}

// The count is cached in mCount and covers the whole text from its start, whatever has already
// been read. With skipEmpty it is counted on a fresh copy, so this tokenizer's position does not
// move.
int SheetTokenizer::Count() {
    if (mCount >= 0)
        return mCount;
    if (mSkipEmpty) {
        SheetTokenizer copy(mText, mSeparator, true);
        std::string token;
        int n = 0;
        while (copy.Next(token))
            ++n;
        mCount = n;
    } else {
        int n = 1;
        for (char c : mText)
            if (c == mSeparator)
                ++n;
        mCount = n;
    }
    return mCount;
}

std::vector<std::string> SheetTokenizer::Rest() {
    std::vector<std::string> out;
    std::string token;
    while (Next(token))
        out.push_back(std::move(token));
    return out;
}

namespace sheet {

bool ParseInt(std::string_view text, int& out) {
    // strtol skips leading whitespace and stops at the first non-digit, so "12abc" gives 12. Only
    // text with no digits at the start fails, and out is then unchanged.
    std::string s(text);  // strtol needs a terminated string
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    if (end == begin)
        return false;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    out = static_cast<int>(v);
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    float v = std::strtof(begin, &end);
    // Infinities and NaN are rejected, leaving out unchanged.
    if (end == begin || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

int ToInt(std::string_view text) {
    int v = 0;
    return ParseInt(text, v) ? v : 0;
}

bool ParseWholeInt(std::string_view text, int& out) {
    const std::string s = Trim(text);
    // Unlike ParseInt, the whole trimmed text must be an optional sign followed by digits.
    size_t at = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
    if (at == s.size())
        return false;
    long long v = 0;
    for (; at < s.size(); ++at) {
        if (s[at] < '0' || s[at] > '9')
            return false;
        v = v * 10 + (s[at] - '0');
        // INT_MAX + 1 is allowed so that -2147483648 fits; stopping there keeps v from overflowing
        // on long digit runs.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (s[0] == '-')
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

int ClampToInt(double value) {
    // NaN gives 0 and values past the int range saturate; others truncate toward zero, so 3.9
    // gives 3 and -3.9 gives -3.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

float ToFloat(std::string_view text) {
    float v = 0;
    return ParseFloat(text, v) ? v : 0.0f;
}

bool ParseBool(std::string_view text, bool& out) {
    int v = 0;
    // Any integer prefix wins, so "2" and "1x" read as true; only leading blanks are removed
    // before the word match.
    if (ParseInt(text, v)) {
        out = v != 0;
        return true;
    }
    std::string s(text);
    while (!s.empty() && (IsBlank(s.front())))
        s.erase(s.begin());
    if (s == "true" || s == "True" || s == "TRUE") {
        out = true;
        return true;
    }
    if (s == "false" || s == "False" || s == "FALSE") {
        out = false;
        return true;
    }
    return false;
}

void CutCarriageReturn(std::string& text) {
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
}

std::vector<std::string> SplitLines(std::string_view text, bool skipEmpty) {
    // Lines are trimmed of spaces and tabs but not of a trailing carriage return, which
    // CutCarriageReturn removes.
    return SheetTokenizer(text, '\n', skipEmpty).Rest();
}

std::vector<std::string> SplitFields(std::string_view line) {
    // Empty fields are kept so each value stays in its column.
    return SheetTokenizer(line, ';', false).Rest();
}

}  // namespace sheet
