#pragma once

#include <cstddef>
#include <cstdint>

#include "Tarnwell/Core/Base/WString.h"

namespace render {

// How a text is laid out into lines.
struct TextSettings {
    float letterSpacing = 0;     // added to every advance
    float wrapWidth = 0;         // lines longer than this wrap; 0 = no wrapping
    int alignment = 0;           // 0 left, 1 right, 2 centred, 3 justified
    char16_t lineBreak = 10;     // starts a new paragraph and takes no room
    char16_t fallback = 0;       // glyph used for characters the font lacks; 0 = none
    float lineSpacing = 0;       // added to the line advance between lines
    float firstLineIndent = 0;   // start position of the first line of each paragraph
    bool justifyLetters = true;  // justified lines without spaces spread the room between letters
    bool widthFromLines = true;  // when false and a wrap width is set, the block width is the wrap width
};

// One laid-out line of a text.
struct TextLine {
    float width = 0;       // without the start position and without a trailing space run it wrapped at
    size_t first = 0;      // index of its first character in the text
    size_t count = 0;      // characters it holds
    int spaces = 0;        // spaces and tabs among them
    float start = 0;       // the first-line indent for a paragraph's first line, else 0
    bool wrapped = false;  // ended by the wrap width rather than by a line break or the end of the text
};

// The measured extent of a laid-out text block.
struct TextExtent {
    float width = 0;
    float height = 0;
};

// Offset that moves a text block of the given extent to its box alignment: horizontal 0 left edge at the
// origin, 1 right edge, 2 centred; vertical 0 top, 1 bottom, 2 centred, 3 the first line's baseline.
void TextBoxOffset(const TextExtent& extent, float base, int alignH, int alignV, float& dx, float& dy);

// A bitmap font's metrics as every text user sees them.
class Font {
public:
    virtual ~Font() = default;

    virtual float GetBase() const { return mBase; }
    virtual float GetDescent() const { return mSize - mBase; }
    virtual float GetSize() const { return mSize; }
    virtual float GetLineAdvance() const { return mSize + mLineGap; }
    virtual float GetLineGap() const { return mLineGap; }
    virtual bool HasGlyph(char16_t) const { return false; }

protected:
    float mBase = 0;
    float mSize = 0;
    float mLineGap = 0;
};

}  // namespace render
