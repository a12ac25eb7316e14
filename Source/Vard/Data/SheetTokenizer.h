#pragma once

#include <string>
#include <string_view>
#include <vector>

// The one splitter of every sheet: tokens separated by one character, each trimmed of spaces and tabs at
// both ends (carriage returns are kept). With skip-empty set, tokens that are empty after trimming are
// passed over. Text is handled as bytes.
class SheetTokenizer {
public:
    SheetTokenizer(std::string_view text, char separator, bool skipEmpty);

    // The next token; false after the last one.
    bool Next(std::string& token);
    // With skip-empty: the number of tokens Next would return; otherwise separators + 1. Computed once.
    int Count();

    // All tokens from the current position on.
    std::vector<std::string> Rest();

private:
    bool NextRaw(std::string& token);

    std::string mText;
    char mSeparator;
    size_t mPosition = 0;
    bool mSkipEmpty;
    bool mEnd = false;
    int mCount = -1;
};

// Value readers shared by the sheet loaders. A text that does not start with a number reads as 0.
namespace sheet {
// Leading spaces, a sign and decimal digits, like "%d"; values beyond the 32-bit range are clamped.
bool ParseInt(std::string_view text, int& out);
// A decimal number like "%f"; infinities and NaN are refused.
bool ParseFloat(std::string_view text, float& out);
int ToInt(std::string_view text);
float ToFloat(std::string_view text);
// The whole text (spaces and tabs around it allowed) is one decimal integer with an optional sign that
// fits 32 bits: "1x", "0x1", "1.5" and "99999999999" are not.
bool ParseWholeInt(std::string_view text, int& out);
// A number as a 32-bit integer: truncated toward zero, clamped to the 32-bit range; NaN gives 0.
int ClampToInt(double value);
// An integer (non-zero is true) or the words true/false.
bool ParseBool(std::string_view text, bool& out);
// Cuts one trailing carriage return.
void CutCarriageReturn(std::string& text);
// Splits text into lines (skip-empty as given) with the sheet tokenizer.
std::vector<std::string> SplitLines(std::string_view text, bool skipEmpty);
// Splits one line on ";" keeping empty fields.
std::vector<std::string> SplitFields(std::string_view line);
}  // namespace sheet
